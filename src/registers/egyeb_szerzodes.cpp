/*
 * Keeps the occupational health contract of the user's employer: one row per employer, edited on
 * three pages, and printed with two RTF template texts merged into it. The constructor sets up
 * queries, widgets and the report layout once; FormShow then opens the data, creates a missing
 * contract row and fills the labels and logo. Recounting staff and choosing or clearing the logo
 * go through PostInTransaction, which posts the row and commits. For printing, each template is
 * merged with the current dataset rows and kept as HTML, which fillReport copies into the named
 * report elements together with the parties' data. The datasets' current rows are the shared
 * state, so FormShow has to run before a printout.
 */
#include "registers/egyeb_szerzodes.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "core/printing.h"
#include "core/texthelpers.h"
#include "core/townlookup.h"
#include "platform/db/error.h"
#include "platform/office/rtf_reader.h"
#include "platform/office/rtf_writer.h"
#include "platform/report/document.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "registers/richtexteditor.h"
#include "registers/zvwords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace registers {

namespace {

// Names the table for updateTable and, with "_kod" added, the key field. The select and the insert
// spell the table name out, so a rename has to reach those too.
const QString T = QStringLiteral("egyeb_szerzodes");
// Runs parallel to CountColumns: index i pairs a class with the column that stores its head count,
// so "C" goes to letszem_c. Reordering one array without the other would store counts under the
// wrong class.
const char* const Classes[] = {"A", "B", "C", "D"};
// These must match the table's column names exactly, letszem_c included; the edits on the head
// count page bind to the same four names.
const char* const CountColumns[] = {"letszam_a", "letszam_b", "letszem_c", "letszam_d"};
// At 96 pixels to an inch of 25.4 mm, 80 pixels come to about 21.17 mm. The title band is 4 mm
// higher than this, which leaves 2 mm above and below the logo.
constexpr double LogoMm = 80 * 25.4 / 96;   // 80 pixels on paper

// Lets labels and report lines be filled without checking the dataset first: for a closed or empty
// one a null field is handed on, and no column is looked up.
QString fieldText(const db::DataSet& ds, const char* column)
{
    return core::PrintedText(ds.isActive() && !ds.isEmpty() ? ds.findField(QLatin1String(column)) : nullptr);
}

// Works for both parties, since the partner and the owner dataset use the same three column names.
QString address(const db::DataSet& ds)
{
    return core::AddressLine(fieldText(ds, "isz"), fieldText(ds, "telepules"), fieldText(ds, "cim"));
}

// A logo that can be read, at most 80x80 pixels (larger ones scaled keeping
// their proportions); null when the file is missing or no picture.
QImage logoImage(const QString& path)
{
    // The path comes from the contract row and the file may have been moved or deleted since it
    // was chosen, so its existence is tested at each load.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // A 160x40 picture becomes 80x20, while one of 50x30 is returned as it is; small logos are not
    // enlarged.
    if (image.width() > 80 || image.height() > 80)
        return image.scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

// Only prepares things: no query is opened in this body. Widgets are built before SetUpList, which
// needs DBEditKeltHely, and the report layout is built last with its data left empty.
TFormEgyeb_Szerzodes::TFormEgyeb_Szerzodes(core::App& app, QWidget* parent) : TFormSablon02(app, parent)
{
    setObjectName(QStringLiteral("FormEgyeb_Szerzodes"));
    setWindowTitle(QStringLiteral("Foglalkozás-egészségügyi szerződés"));
    // Root of the two folders the form reads: Picture for the logos and Minta for the contract
    // templates.
    ProgramFolder = QCoreApplication::applicationDirPath();

    // One row, no list: the row is made by the form itself.
    Panel_SzuresSav->hide();
    DBGrid->hide();
    SpeedButtonInsert->hide();
    m_column->setStretchFactor(PanelAlap, 1);
    // Cleared ahead of the SetUpList call near the end of the constructor: with the grid and the
    // insert button hidden, the list helper is left without paging, grid, search or insert button.
    List.paging = {};
    List.grid = nullptr;
    List.find = {};
    List.buttons.insert = nullptr;

    ZQueryEgyeb_Szerzodes.setObjectName(QStringLiteral("ZQueryEgyeb_Szerzodes"));
    ZQueryEgyeb_Szerzodes.setSql(QStringLiteral("select *\nfrom egyeb_szerzodes\nwhere (egyeb_szerzodes_pkod=:pkod)"));
    // The row is selected by the employer's code but identified by its own key,
    // egyeb_szerzodes_kod, when changes are written back.
    ZQueryEgyeb_Szerzodes.updateTable = T;
    ZQueryEgyeb_Szerzodes.keyField = T + QStringLiteral("_kod");
    ZQueryPartner.setObjectName(QStringLiteral("ZQueryPartner"));
    // Loads all partners; FormShow then moves to the user's employer. Labels, printout and merge
    // read whichever row is current, so moving this query elsewhere would change the contracting
    // party.
    ZQueryPartner.setSql(QStringLiteral("select *\nfrom partner\norder by nev"));
    ZQueryPartner.readOnly = true;
    ZQueryTelephely.setObjectName(QStringLiteral("ZQueryTelephely"));
    ZQueryTelephely.setSql(QStringLiteral("select *\nfrom telephely\nwhere telephely_pkod=:parampkod\n"
                                          "order by telephely_kod asc"));
    ZQueryTelephely.readOnly = true;
    ZQueryFixData_Helyseg.setObjectName(QStringLiteral("ZQueryFixData_Helyseg"));
    ZQueryFixData_Helyseg.setSql(QStringLiteral("select *\nfrom fixdata_helyseg\norder by telepules"));
    ZQueryFixData_Helyseg.readOnly = true;
    // Leavers are not counted; a row without a status is.
    ZQueryFEOsztaly.setObjectName(QStringLiteral("ZQueryFEOsztaly"));
    // "is distinct from" treats null as an ordinary value. With a plain <> the comparison would
    // yield null for an employee without a status, and the row would drop out of the count.
    ZQueryFEOsztaly.setSql(QStringLiteral("select feosztaly\nfrom dolgozo\n"
                                          "where (dolgozo_pkod = :PKOD) and (dolgozo_tkod = :TKOD) and\n"
                                          "      (feosztaly=:OSZTALY) and (statusz is distinct from 'Kilépett')"));
    ZQueryFEOsztaly.readOnly = true;

    db::DataSource* src = &DataSourceEgyeb_Szerzodes;
    // Creates an edit on the contract row, named after its column. A width of 0 means no limit;
    // otherwise the width is a maximum in pixels.
    auto edit = [src](QWidget* parent, const char* field, int width = 0) {
        auto* e = ui::bound<ui::DbEdit>(parent, QStringLiteral("DBEdit_%1").arg(QLatin1String(field)), src,
                                        QLatin1String(field));
        if (width > 0)
            e->setMaximumWidth(width);
        return e;
    };
    auto combo = [src](QWidget* parent, const char* field, const QStringList& items) {
        auto* c = ui::bound<ui::DbComboBox>(parent, QStringLiteral("DBComboBox_%1").arg(QLatin1String(field)), src,
                                            QLatin1String(field));
        c->addItems(items);
        return c;
    };

    auto* layout = new QVBoxLayout(PanelAlap);
    // The two parties, read-only.
    auto* parties = new QHBoxLayout;
    auto* cegBox = new QGroupBox(QStringLiteral(" Cégadatok "), PanelAlap);
    // Plain labels, not bound to a dataset: they show what FillInfo last wrote and do not follow
    // later changes by themselves.
    LabelCeg = new QLabel(cegBox);
    LabelCeg->setObjectName(QStringLiteral("LabelCeg"));
    LabelCeg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(cegBox))->addWidget(LabelCeg);
    auto* feszBox = new QGroupBox(QStringLiteral(" Foglalkozás-egészségügyi szolgáltató adatai "), PanelAlap);
    LabelFesz = new QLabel(feszBox);
    LabelFesz->setObjectName(QStringLiteral("LabelFesz"));
    LabelFesz->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(feszBox))->addWidget(LabelFesz);
    parties->addWidget(cegBox, 1);
    parties->addWidget(feszBox, 1);
    layout->addLayout(parties);

    PageControl = new core::TPageControl(PanelAlap);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl, 1);

    // Alapadatok
    auto* basic = new QWidget;
    basic->setObjectName(QStringLiteral("TabSheetAlap"));
    auto* form = new QFormLayout(basic);
    DBEditKeltHely = edit(basic, "kelthely");
    DBEditKeltHely->setObjectName(QStringLiteral("DBEditKeltHely"));
    form->addRow(QStringLiteral("Kelt helye:"), DBEditKeltHely);
    DBGridHelyseg = new ui::DbGrid(basic);
    DBGridHelyseg->setObjectName(QStringLiteral("DBGridHelyseg"));
    // The data source has the form as its Qt parent, so it is deleted with the form and needs no
    // member of its own.
    DBGridHelyseg->setDataSource(new db::DataSource(&ZQueryFixData_Helyseg, this));
    DBGridHelyseg->setMaximumHeight(120);
    form->addRow(QString(), DBGridHelyseg);
    // Joins the place edit with the town grid below it. The town query stays closed until FormShow
    // opens it.
    TownList = new core::TownLookup(DBEditKeltHely, DBGridHelyseg, &ZQueryFixData_Helyseg, this);
    auto* kelt = ui::bound<ui::DbDateEdit>(basic, QStringLiteral("DBDateEditKelt"), src, QStringLiteral("datum_kelt"));
    core::AttachDateEditHelpers(kelt);
    kelt->setMaximumWidth(120);
    form->addRow(QStringLiteral("Szerződéskötés ideje:"), kelt);
    form->addRow(QStringLiteral("Eljáró biróság:"), edit(basic, "birosag"));
    form->addRow(QStringLiteral("Fizetési mód:"),
                 combo(basic, "fizetes", {QStringLiteral("készpénzben"), QStringLiteral("átutalással")}));
    auto* hataly = ui::bound<ui::DbDateEdit>(basic, QStringLiteral("DBDateEditHataly"), src, QStringLiteral("datum_hataly"));
    core::AttachDateEditHelpers(hataly);
    hataly->setMaximumWidth(120);
    form->addRow(QStringLiteral("Szerződés hatálya:"), hataly);
    form->addRow(QStringLiteral("Fizetés ideje:"),
                 combo(basic, "fizetesido",
                       {QStringLiteral("havonta"), QStringLiteral("negyedévente"), QStringLiteral("félévente"),
                        QStringLiteral("évente")}));
    form->addRow(QString(), ui::bound<ui::DbCheckBox>(basic, QStringLiteral("DBCheckBoxKeplet"), src, QStringLiteral("keplet")));
    // The check box went straight into the layout, so it is fetched again by its object name to
    // get its caption. The two name strings have to stay equal, or the lookup gives null.
    qobject_cast<ui::DbCheckBox*>(basic->findChild<ui::DbCheckBox*>(QStringLiteral("DBCheckBoxKeplet")))
        ->setText(QStringLiteral("Képlet megjelenítése a szövegben"));
    auto* templates = new QHBoxLayout;
    SpeedButtonSzoveg1 = makeButton(basic, "SpeedButtonSzoveg1", QStringLiteral("Szerződés szövegének szerkesztése I. rész"));
    SpeedButtonSzoveg2 = makeButton(basic, "SpeedButtonSzoveg2", QStringLiteral("Szerződés szövegének szerkesztése II. rész"));
    templates->addWidget(SpeedButtonSzoveg1);
    templates->addWidget(SpeedButtonSzoveg2);
    templates->addStretch(1);
    form->addRow(QString(), templates);
    PageControl->addTab(basic, QStringLiteral("Alapadatok"));

    // Létszám adatok
    auto* counts = new QWidget;
    counts->setObjectName(QStringLiteral("TabSheetLetszam"));
    auto* countsLayout = new QHBoxLayout(counts);
    auto* heads = new QFormLayout;
    heads->addRow(QStringLiteral("Teljes létszám:"), edit(counts, "letszam", 80));
    heads->addRow(QStringLiteral("A osztály:"), edit(counts, "letszam_a", 80));
    heads->addRow(QStringLiteral("B osztály:"), edit(counts, "letszam_b", 80));
    heads->addRow(QStringLiteral("C osztály:"), edit(counts, "letszem_c", 80));
    heads->addRow(QStringLiteral("D osztály:"), edit(counts, "letszam_d", 80));
    // Replaces the class counts and the total with freshly counted ones, so figures typed into
    // these edits by hand are overwritten.
    SpeedButton1 = makeButton(counts, "SpeedButton1", QStringLiteral("Újra számol"));
    heads->addRow(QString(), SpeedButton1);
    auto* fees = new QFormLayout;
    fees->addRow(QStringLiteral("A kategória/Forint/Fő:"), edit(counts, "ft_a", 100));
    fees->addRow(QStringLiteral("B kategória/Forint/Fő:"), edit(counts, "ft_b", 100));
    fees->addRow(QStringLiteral("C kategória/Forint/Fő:"), edit(counts, "ft_c", 100));
    fees->addRow(QStringLiteral("D kategória/Forint/Fő:"), edit(counts, "ft_d", 100));
    countsLayout->addLayout(heads);
    countsLayout->addSpacing(24);
    countsLayout->addLayout(fees);
    countsLayout->addStretch(1);
    PageControl->addTab(counts, QStringLiteral("Létszám adatok"));

    // Embléma
    auto* logo = new QWidget;
    logo->setObjectName(QStringLiteral("TabSheetEmblema"));
    auto* logoLayout = new QGridLayout(logo);
    Image1 = new QLabel(logo);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Four pixels more than the largest logo, leaving 2 on each side for the frame around an 80x80
    // picture.
    Image1->setFixedSize(84, 84);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    logoLayout->addWidget(Image1, 0, 0, Qt::AlignTop);
    FileListBox1 = new QListWidget(logo);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setMinimumWidth(200);
    // The list spans three rows so that the picture and the note can stand beside it on the left.
    logoLayout->addWidget(FileListBox1, 0, 1, 3, 1);
    auto* logoButtons = new QVBoxLayout;
    SpeedButtonFelvetel = makeButton(logo, "SpeedButtonFelvetel", QStringLiteral("Felvétel"));
    SpeedButtonTorles = makeButton(logo, "SpeedButtonTorles", QStringLiteral("Törlés"));
    logoButtons->addWidget(SpeedButtonFelvetel);
    logoButtons->addWidget(SpeedButtonTorles);
    logoButtons->addStretch(1);
    logoLayout->addLayout(logoButtons, 0, 2);
    auto* note = new QLabel(QStringLiteral("A kép legfeljebb 80×80 képpont méretű, BMP formátumú lehet, "
                                           "és a program PICTURE könyvtárában kell lennie."),
                            logo);
    note->setWordWrap(true);
    logoLayout->addWidget(note, 1, 0, 1, 1);
    auto* stored = edit(logo, "emblema");
    // The stored path can be read here but not typed: it changes through the two buttons, which
    // also refresh the picture.
    stored->setReadOnly(true);
    logoLayout->addWidget(stored, 3, 0, 1, 3);
    logoLayout->setColumnStretch(1, 1);
    PageControl->addTab(logo, QStringLiteral("Embléma"));

    // Without a contract row only the first page can be chosen.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // Going back to page 0 raises this signal once more, but with index 0 the condition is
        // false, so the call does not repeat itself.
        if (index != 0 && (!ZQueryEgyeb_Szerzodes.isActive() || ZQueryEgyeb_Szerzodes.isEmpty()))
            PageControl->setCurrentIndex(0);
    });
    // The handlers may throw, as PostInTransaction passes a database error on, and an exception
    // must not leave a Qt slot into the event loop. That is why each click runs inside
    // core::Guarded.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButtonFelvetel, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonFelvetelClick(); }); });
    connect(SpeedButtonTorles, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonTorlesClick(); }); });
    connect(SpeedButtonSzoveg1, &QToolButton::clicked, this, [this] { core::Guarded([this] { EditTemplate(1); }); });
    connect(SpeedButtonSzoveg2, &QToolButton::clicked, this, [this] { core::Guarded([this] { EditTemplate(2); }); });

    core::RecordList::Config config;
    config.query = &ZQueryEgyeb_Szerzodes;
    config.source = src;
    config.deleteWord = QStringLiteral("Dolgozóhoz");
    config.reopenAfterDelete = false;
    config.escapeNeedsEnabledGrid = false;
    // The default values are switched off because the row does not start in the list: the insert
    // in EnsureContract sets datum_kelt and keplet itself.
    config.defaultEmployee = false;
    config.defaultBooleansFalse = false;
    config.defaultDatumKelt = false;
    SetUpList(config, DBEditKeltHely);

    // Needs to run once only, as it adds bands to QuickRep1; a second call would add them all
    // again.
    buildReport();
    PrintLayouts = 1;
}

// Gives an invalid QVariant when there is no user row or no such column. Callers rely on it:
// FormShow tests the employer's code with isNull, and toBool turns it into false in
// EnsureContract.
QVariant TFormEgyeb_Szerzodes::userValue(const char* column) const
{
    const db::DataSet* user = List.UserRow();
    const db::Field* f = user ? user->findField(QLatin1String(column)) : nullptr;
    return f ? f->value() : QVariant();
}

QString TFormEgyeb_Szerzodes::contractText(const char* column) const
{
    return fieldText(ZQueryEgyeb_Szerzodes, column);
}

void TFormEgyeb_Szerzodes::FormShow()
{
    TFormSablon02::FormShow();   // finds the user's row and opens the employer's contract
    // Closed and opened again at each show, so that changes made to the service provider's data
    // since the last show appear in the labels and on paper.
    dm().ZQueryTulajdonos.close();
    dm().ZQueryTulajdonos.open();
    // Taken only after the base FormShow, because userValue reads the user row that the base call
    // finds.
    const QVariant pkod = userValue("partner_kod");
    ZQueryPartner.close();
    ZQueryPartner.open();
    // Puts the partner query on the user's employer. FillInfo, fillReport and the template merge
    // read this current row without searching again.
    ZQueryPartner.locate(QStringLiteral("partner_kod"), pkod, db::LocateMode::Exact);
    ZQueryTelephely.close();
    ZQueryTelephely.setParam(QStringLiteral("parampkod"), pkod);
    ZQueryTelephely.open();
    // The town list does not depend on the employer, so a query that is already open is left as it
    // is.
    if (!ZQueryFixData_Helyseg.isActive())
        ZQueryFixData_Helyseg.open();
    PageControl->setCurrentIndex(0);
    // Without an employer code no contract is created, since the row would belong to nobody. This
    // has to come before ShowLogo, which reads the contract row.
    if (ZQueryEgyeb_Szerzodes.isEmpty() && !pkod.isNull())
        EnsureContract();

    // Emptied first, or a second show of the form would list the pictures twice.
    FileListBox1->clear();
    const QDir pictures(ProgramFolder + QStringLiteral("/Picture"));
    for (const QFileInfo& f : pictures.entryInfoList({QStringLiteral("*.bmp"), QStringLiteral("*.BMP")}, QDir::Files,
                                                      QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(f.fileName(), FileListBox1);
        // The list shows the bare file name, while the full path travels with the item;
        // SpeedButtonFelvetelClick stores that path in the contract row.
        item->setData(Qt::UserRole, f.absoluteFilePath());
    }
    ShowLogo();
    FillInfo();
    DBEditKeltHely->setFocus();
}

void TFormEgyeb_Szerzodes::FormClose()
{
    // The town list is hidden before the query it shows is closed, and this form's own queries are
    // closed before the base class finishes.
    TownList->Hide();
    ZQueryPartner.close();
    ZQueryTelephely.close();
    ZQueryFixData_Helyseg.close();
    TFormSablon02::FormClose();
}

void TFormEgyeb_Szerzodes::FillInfo()
{
    const db::Query& p = ZQueryPartner;
    // Reads the partner query's current row, so it has to follow the locate in FormShow. Postal
    // code and town share a line here, with the street on the next one; the provider's address
    // below is put on one line by address().
    LabelCeg->setText(QStringList{fieldText(p, "nev"), fieldText(p, "isz") + QLatin1Char(' ') + fieldText(p, "telepules"),
                                  fieldText(p, "cim"), QStringLiteral("Vezető: ") + fieldText(p, "vezeto"),
                                  QStringLiteral("Adószám: ") + fieldText(p, "adoszam"),
                                  QStringLiteral("Telefon: ") + fieldText(p, "telefon"),
                                  QStringLiteral("Bankszámla: ") + fieldText(p, "bankszamla"),
                                  QStringLiteral("E-mail: ") + fieldText(p, "email")}
                          .join(QLatin1Char('\n')));
    const db::Query& o = dm().ZQueryTulajdonos;
    LabelFesz->setText(QStringList{QStringLiteral("Fesz. neve: ") + fieldText(o, "nev"), address(o),
                                   QStringLiteral("ANTSZ eng. szám: ") + fieldText(o, "antszengedely"),
                                   QStringLiteral("Cégjegyzék: ") + fieldText(o, "cegjegyzek"),
                                   QStringLiteral("Adószám: ") + fieldText(o, "adoszam"),
                                   QStringLiteral("Telefon: ") + fieldText(o, "telefon"),
                                   QStringLiteral("Bankszámla: ") + fieldText(o, "bankszamla"),
                                   QStringLiteral("E-mail: ") + fieldText(o, "email")}
                           .join(QLatin1Char('\n')));
}

// --- the contract row ------------------------------------------------------------

void TFormEgyeb_Szerzodes::EnsureContract()
{
    // One row per employer also when two workstations open the form at
    // once: the second insert finds the first one's row.
    db::Connection& c = dm().ZConnection;
    // The user row decides whether a place is filled in: with kelthely_van false or null the
    // column gets null and the user types the place.
    const bool place = userValue("kelthely_van").toBool();
    c.startTransaction();
    try {
        // The unique employer code carries the one-row rule: on a conflict nothing is inserted and
        // nothing fails, and the commit simply ends an empty change. The user name is cut to 20
        // characters.
        c.exec(QStringLiteral("insert into egyeb_szerzodes (egyeb_szerzodes_pkod, kelthely, datum_kelt, keplet,\n"
                              "  c_userid, c_date, c_time)\n"
                              "values ($1, $2, current_date, false, $3, current_date, to_char(localtime, 'HH24:MI:SS'))\n"
                              "on conflict (egyeb_szerzodes_pkod) do nothing"),
               {userValue("partner_kod"), place ? userValue("kelthely") : QVariant(),
                app().settings.LoginName.left(20)});
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
    // The insert went straight to the connection and the dataset knows nothing of it, so the query
    // is read again to pick up the new row, or the one another workstation made.
    ZQueryEgyeb_Szerzodes.close();
    ZQueryEgyeb_Szerzodes.open();
    // Runs after the commit, because the recount starts a transaction of its own and needs an open
    // row to write to. If counting fails, the contract row stays, without new counts.
    SpeedButton1Click();
}

// Common path for changes made by buttons. The change callback only sets field values; posting and
// committing happen here. With no open contract row it returns without calling the callback, so
// callers need no check of their own.
void TFormEgyeb_Szerzodes::PostInTransaction(const std::function<void()>& change)
{
    db::Query& q = ZQueryEgyeb_Szerzodes;
    if (!q.isActive() || q.isEmpty())
        return;
    db::Connection& c = dm().ZConnection;
    // A row the user is already editing is not put into edit again. His unposted changes are then
    // stored together with the button's change.
    if (!q.isEditing())
        q.edit();
    // Called before the transaction starts, so an exception from the callback leaves nothing to
    // roll back; the row then stays in edit.
    change();
    c.startTransaction();
    try {
        q.post();
        c.commit();
    } catch (...) {
        c.rollback();
        // A refused post keeps the row in edit with the user's changes, to be
        // corrected or cancelled; a row that left edit before the commit failed
        // is read again, so that the screen shows what is stored.
        if (!q.isEditing()) {
            q.close();
            q.open();
        }
        // Passed on after the clean-up, so the caller does not go on as if the change had been
        // stored: ShowLogo, for one, is skipped.
        throw;
    }
}

// Counts the employees of the user's employer and site in each of the four classes and stores the
// results in the contract row. Also run by EnsureContract, to give a new row its first figures.
void TFormEgyeb_Szerzodes::SpeedButton1Click()
{
    int counts[4] = {};
    for (int i = 0; i < 4; ++i) {
        ZQueryFEOsztaly.close();
        // A null employer or site code matches no row in SQL, so the counts then come out as 0.
        ZQueryFEOsztaly.setParam(QStringLiteral("PKOD"), userValue("partner_kod"));
        ZQueryFEOsztaly.setParam(QStringLiteral("TKOD"), userValue("telephely_kod"));
        ZQueryFEOsztaly.setParam(QStringLiteral("OSZTALY"), QLatin1String(Classes[i]));
        ZQueryFEOsztaly.open();
        // The number of rows read is the head count; the values themselves are not looked at.
        counts[i] = ZQueryFEOsztaly.recordCount();
        ZQueryFEOsztaly.close();
    }
    // All four queries are finished before the row is touched, so a failed count leaves the stored
    // figures as they were.
    PostInTransaction([&] {
        for (int i = 0; i < 4; ++i)
            ZQueryEgyeb_Szerzodes.fieldByName(QLatin1String(CountColumns[i])).setValue(counts[i]);
        // The total is the sum of the classes, not a count of its own: 3, 2, 0 and 1 give 6. An
        // employee whose feosztaly is none of A to D is therefore not in it.
        ZQueryEgyeb_Szerzodes.fieldByName(QStringLiteral("letszam")).setValue(counts[0] + counts[1] + counts[2] + counts[3]);
    });
}

void TFormEgyeb_Szerzodes::SpeedButtonFelvetelClick()
{
    QListWidgetItem* item = FileListBox1->currentItem();
    if (!item)
        return;
    // Takes the full path kept with the list item. The row stores this path and not the picture,
    // so the file has to stay where it is for the logo to appear.
    const QString path = item->data(Qt::UserRole).toString();
    PostInTransaction([&] { ZQueryEgyeb_Szerzodes.fieldByName(QStringLiteral("emblema")).setValue(path); });
    ShowLogo();
}

void TFormEgyeb_Szerzodes::SpeedButtonTorlesClick()
{
    // With no logo stored there is nothing to clear, and the row is not posted needlessly.
    if (contractText("emblema").isEmpty())
        return;
    // Only the reference in the row becomes null; the picture file remains in the folder and in
    // the list.
    PostInTransaction([&] { ZQueryEgyeb_Szerzodes.fieldByName(QStringLiteral("emblema")).setValue(QVariant()); });
    ShowLogo();
}

void TFormEgyeb_Szerzodes::ShowLogo()
{
    // Loads from the stored path, so after a change it must be called once the new value is in the
    // row. A file that cannot be read leaves the frame empty.
    const QImage image = logoImage(contractText("emblema"));
    if (image.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(image));
}

// Refuses nothing: it always returns true, and only brings the first page forward with the cursor
// in the place field.
bool TFormEgyeb_Szerzodes::CheckRecord()
{
    PageControl->setCurrentIndex(0);
    DBEditKeltHely->setFocus();
    return true;
}

bool TFormEgyeb_Szerzodes::onKeyPress(QKeyEvent* event)
{
    // Escape is handled here alone and reported as used, so the base class does not see it; other
    // keys go on to the base class.
    if (event->key() != Qt::Key_Escape)
        return TFormSablon02::onKeyPress(event);
    core::Guarded([this] {
        // Escape works in two steps: the first press drops unposted changes and keeps the form
        // open, the next one closes it. EditGuard comes before the cancel, so an exception from it
        // leaves the changes in place.
        if (ZQueryEgyeb_Szerzodes.isEditing()) {
            List.EditGuard();
            ZQueryEgyeb_Szerzodes.cancel();
        } else {
            setModalResult(ui::mrCancel);
        }
    });
    return true;
}

// --- the templates ---------------------------------------------------------------

QString TFormEgyeb_Szerzodes::TemplatePath(int part) const
{
    // Part 1 gives Minta/szerzodes1_1.rtf under the program folder and part 2 gives
    // szerzodes1_2.rtf; the first digit is fixed. The path does not depend on the employer.
    return ProgramFolder + QStringLiteral("/Minta/szerzodes1_%1.rtf").arg(part);
}

// Edits the very file that the printout merges, so a changed text applies to the contracts of all
// employers printed from this folder.
void TFormEgyeb_Szerzodes::EditTemplate(int part)
{
    const QString path = TemplatePath(part);
    if (!QFileInfo::exists(path)) {
        ui::Dialogs::message(QStringLiteral("Hiányzik a szerzodes1_%1.rtf állomány! A művelet megszakad!").arg(part));
        return;
    }
    auto* words = app().forms().form<TFormWords>(QStringLiteral("TFormWords"));
    if (!words)
        return;
    words->ensureCreated();
    // The editor is told which file to use before LoadTemplate is called, and it is shown only if
    // loading succeeded.
    words->TemplateFileName = path;
    if (words->LoadTemplate())
        words->showModal();
}

// Pairs the dataset names handed to the merge with this form's queries. They are pointers, so the
// merge sees the rows current at that moment; renaming an entry would cut off templates that use
// the old name.
office::MergeDatasets TFormEgyeb_Szerzodes::MergeDatasets() const
{
    return {{QStringLiteral("EGYEB_SZERZODES"), &ZQueryEgyeb_Szerzodes},
            {QStringLiteral("PARTNER"), &ZQueryPartner},
            {QStringLiteral("TELEPHELY"), &ZQueryTelephely},
            {QStringLiteral("FIXDATA_HELYSEG"), &ZQueryFixData_Helyseg},
            {QStringLiteral("FEOSZTALY"), &ZQueryFEOsztaly}};
}

// Leaves the merged text as RTF in MergeStream. Each call overwrites the previous result, so a
// caller has to convert it before merging the next part. On false a message has been shown and
// MergeStream is unchanged.
bool TFormEgyeb_Szerzodes::MergeTemplate(const QString& path)
{
    QFile file(path);
    // A missing file and one that cannot be opened get separate messages; the second also tells
    // the system's reason.
    if (!file.exists()) {
        ui::Dialogs::message(QStringLiteral("Hiányzik a %1 állomány! A művelet megszakad!").arg(QFileInfo(path).fileName()));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ui::Dialogs::message(QStringLiteral("A(z) %1 állomány nem olvasható: %2").arg(path, file.errorString()));
        return false;
    }
    // The merge works on a copy in memory, and the file was opened for reading only, so the
    // template keeps its fields for the next contract.
    QTextDocument doc;
    office::RtfReader::read(file.readAll(), &doc);
    office::mergeTemplate(doc, MergeDatasets());
    MergeStream = office::RtfWriter::toRtf(doc);
    return true;
}

// --- the printout ------------------------------------------------------------------

QString TFormEgyeb_Szerzodes::SigningLine() const
{
    // Without a row fieldByName is not called, and a null date is passed on instead.
    const bool row = ZQueryEgyeb_Szerzodes.isActive() && !ZQueryEgyeb_Szerzodes.isEmpty();
    return core::PlaceDateLine(
        contractText("kelthely"),
        core::DateToText(row ? ZQueryEgyeb_Szerzodes.fieldByName(QStringLiteral("datum_kelt")).asDate() : QDate()));
}

// Lays out the fixed parts once, in millimetres. Elements whose content depends on the data get an
// empty text and a name, by which fillReport finds them; a name changed here must be changed there
// as well.
void TFormEgyeb_Szerzodes::buildReport()
{
    report::Report& r = QuickRep1;
    r.title = QStringLiteral("Foglalkozás-egészségügyi szerződés");
    r.page.paper = report::Paper::Letter;
    r.page.orientation = report::Orientation::Portrait;
    r.page.left = r.page.right = 15;
    r.page.top = r.page.bottom = 12;
    const double W = r.page.bandWidth();
    const report::Font n = report::arial(10);
    const report::Font bold = report::arial(10, report::Bold);

    report::Band& title = r.addBand(report::BandKind::Title, LogoMm + 4);
    title.frame = report::AllSides;
    title.framePen = report::pen(0.53);
    report::Element& logo = title.addImage(QImage(), {2, 2, LogoMm, LogoMm});
    logo.name = QStringLiteral("QRImageLogo");
    // The heading is centred over the full band width and not beside the logo, so it stays in
    // place when the logo is hidden.
    title.addText(QStringLiteral("FOGLALKOZÁS-EGÉSZSÉGÜGYI SZERZŐDÉS"), {0, 0, W, LogoMm + 4}, report::arial(16, report::Bold),
                  Qt::AlignCenter);

    report::Band& parties = r.addBand(report::BandKind::Detail, 120);
    double y = 4;
    const double cx = 8, vx = 55;
    auto line = [&](const QString& caption, const QString& name) {
        parties.addText(caption, {cx, y, vx - cx - 1, 5}, n, Qt::AlignLeft | Qt::AlignVCenter);
        parties.addText(QString(), {vx, y, W - vx, 5}, bold, Qt::AlignLeft | Qt::AlignVCenter).name = name;
        y += 5.5;
    };
    parties.addText(QStringLiteral("amely létrejött egyrészről"), {0, y, W, 5}, n, Qt::AlignLeft | Qt::AlignVCenter);
    y += 7;
    line(QStringLiteral("Cég (EV) neve:"), QStringLiteral("QRLabelPNev"));
    line(QStringLiteral("Címe:"), QStringLiteral("QRLabelPCim"));
    line(QStringLiteral("Telefonszáma:"), QStringLiteral("QRLabelPTelefon"));
    line(QStringLiteral("E-mail:"), QStringLiteral("QRLabelPEmail"));
    line(QStringLiteral("Adószáma:"), QStringLiteral("QRLabelPAdoszam"));
    line(QStringLiteral("Bankszámla száma:"), QStringLiteral("QRLabelPBankszamla"));
    line(QStringLiteral("Kapcsolattartó neve:"), QStringLiteral("QRLabelPVezeto"));
    parties.addText(QStringLiteral("továbbiakban, mint"), {cx, y, vx - cx - 1, 5}, n, Qt::AlignLeft | Qt::AlignVCenter);
    parties.addText(QStringLiteral("Megbízó"), {vx, y, W - vx, 5}, bold, Qt::AlignLeft | Qt::AlignVCenter);
    y += 8;
    parties.addText(QStringLiteral("másrészről a foglalkozás-egészségügyi szolgáltató;"), {0, y, W, 5}, n,
                    Qt::AlignLeft | Qt::AlignVCenter);
    y += 7;
    line(QStringLiteral("FESZ neve:"), QStringLiteral("QRLabelTNev"));
    line(QStringLiteral("Címe:"), QStringLiteral("QRLabelTCim"));
    line(QStringLiteral("Telefonszáma:"), QStringLiteral("QRLabelTTelefon"));
    line(QStringLiteral("E-mail:"), QStringLiteral("QRLabelTEmail"));
    line(QStringLiteral("Adószáma:"), QStringLiteral("QRLabelTAdoszam"));
    line(QStringLiteral("Bankszámla száma:"), QStringLiteral("QRLabelTBankszamla"));
    line(QStringLiteral("Kapcsolattartó neve:"), QStringLiteral("QRLabelTKapcsolat"));
    // Replaces the provisional 120 with the height used: two blocks of seven lines take 77 mm, the
    // steps between them bring y to 103, and 4 mm of margin make 107.
    parties.height = y + 4;

    report::Band& part1 = r.addBand(report::BandKind::Detail, 8);
    part1.addRichText(QString(), {0, 0, W, 8}, n).name = QStringLiteral("QRRichText1");

    // The fee formula: (Ae/A + Be/B + Ce/C + De/D) × 100 = F
    report::Band& formula = r.addBand(report::BandKind::Detail, 22);
    // Decided when printing, because this layout is built before the contract is opened. The
    // formula appears only for a contract with keplet set; a null there counts as false.
    formula.beforePrint = [this](report::Band&) {
        const db::Query& q = ZQueryEgyeb_Szerzodes;
        return q.isActive() && !q.isEmpty() && q.fieldByName(QStringLiteral("keplet")).value().toBool();
    };
    const report::Font big = report::arial(14);
    // The row runs from 62 mm left of the centre: 6 mm for the bracket, four fractions of 13,
    // three plus signs of 7 and 6 for the closing bracket make 85, and the 30 mm result text ends
    // it at 115.
    double x = W / 2 - 62;
    formula.addText(QStringLiteral("("), {x, 4, 5, 14}, report::arial(22), Qt::AlignCenter);
    x += 6;
    const char* const letters[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        const QString letter = QLatin1String(letters[i]);
        // These texts are constant and share one name, so a lookup by QRFormula cannot single one
        // of them out.
        formula.addText(letter + QStringLiteral("e"), {x, 3, 12, 7}, big, Qt::AlignCenter).name = QStringLiteral("QRFormula");
        formula.addHLine(x + 1, 11, 10, report::pen(0.3));
        formula.addText(letter, {x, 12, 12, 7}, big, Qt::AlignCenter).name = QStringLiteral("QRFormula");
        x += 13;
        // Three plus signs stand between four fractions; none follows the last.
        if (i < 3) {
            formula.addText(QStringLiteral("+"), {x, 7.5, 6, 7}, big, Qt::AlignCenter).name = QStringLiteral("QRFormula");
            x += 7;
        }
    }
    formula.addText(QStringLiteral(")"), {x, 4, 5, 14}, report::arial(22), Qt::AlignCenter);
    x += 6;
    formula.addText(QStringLiteral("× 100 = F"), {x, 7.5, 30, 7}, big, Qt::AlignLeft | Qt::AlignVCenter).name =
        QStringLiteral("QRFormula");

    report::Band& part2 = r.addBand(report::BandKind::Detail, 8);
    part2.addRichText(QString(), {0, 0, W, 8}, n).name = QStringLiteral("QRRichText2");

    report::Band& signature = r.addBand(report::BandKind::Detail, 45);
    signature.addText(QStringLiteral("Kelt:"), {0, 6, 12, 5}, n, Qt::AlignLeft | Qt::AlignVCenter);
    signature.addText(QString(), {12, 6, 120, 5}, n, Qt::AlignLeft | Qt::AlignVCenter).name = QStringLiteral("QRLabelKelt");
    // Two blocks of 70 mm, the left one starting 5 mm from the left edge and the right one ending
    // 5 mm before the right edge, hence its start at W - 75.
    const double sw = 70;
    signature.addText(QString(), {5, 22, sw, 5}, n, Qt::AlignCenter).name = QStringLiteral("QRLabelVezeto");
    signature.addHLine(5, 28, sw, report::pen(0.2, Qt::DotLine));
    signature.addText(QStringLiteral("Megbízó"), {5, 29, sw, 5}, n, Qt::AlignCenter);
    signature.addText(QString(), {W - sw - 5, 22, sw, 5}, n, Qt::AlignCenter).name = QStringLiteral("QRLabelTulajdonos");
    signature.addHLine(W - sw - 5, 28, sw, report::pen(0.2, Qt::DotLine));
    signature.addText(QStringLiteral("Megbízott szolgáltató"), {W - sw - 5, 29, sw, 5}, n, Qt::AlignCenter);

    // The data is filled in just before printing, so the layout built in the constructor always
    // takes the rows current at that time.
    r.beforePrint = [this](report::Report&) { return fillReport(); };
}

bool TFormEgyeb_Szerzodes::fillReport()
{
    report::Report& r = QuickRep1;
    // Writes the value to the element of that name in each title and detail band that has one. A
    // name that no band knows is passed over silently, so a misspelling shows only as an empty
    // place on paper.
    auto set = [&r](const char* name, const QString& value) {
        for (report::BandKind kind : {report::BandKind::Title, report::BandKind::Detail})
            for (report::Band* b : r.bands(kind))
                if (report::Element* e = b->element(QLatin1String(name)))
                    e->text = value;
    };
    const db::Query& p = ZQueryPartner;
    const db::Query& o = dm().ZQueryTulajdonos;
    set("QRLabelPNev", fieldText(p, "nev"));
    set("QRLabelPCim", address(p));
    set("QRLabelPTelefon", fieldText(p, "telefon"));
    set("QRLabelPEmail", fieldText(p, "email"));
    set("QRLabelPAdoszam", fieldText(p, "adoszam"));
    set("QRLabelPBankszamla", fieldText(p, "bankszamla"));
    set("QRLabelPVezeto", fieldText(p, "vezeto"));
    set("QRLabelTNev", fieldText(o, "nev"));
    set("QRLabelTCim", address(o));
    set("QRLabelTTelefon", fieldText(o, "telefon"));
    set("QRLabelTEmail", fieldText(o, "email"));
    set("QRLabelTAdoszam", fieldText(o, "adoszam"));
    set("QRLabelTBankszamla", fieldText(o, "bankszamla"));
    set("QRLabelTKapcsolat", fieldText(o, "kapcsolat"));
    set("QRLabelKelt", SigningLine());
    set("QRLabelVezeto", fieldText(p, "vezeto"));
    set("QRLabelTulajdonos", fieldText(o, "nev"));
    set("QRRichText1", m_part1Html);
    set("QRRichText2", m_part2Html);
    // Relies on the title band and its logo element made in buildReport; neither is checked for
    // null.
    report::Element* logo = r.band(report::BandKind::Title)->element(QStringLiteral("QRImageLogo"));
    logo->image = logoImage(contractText("emblema"));
    // Set on each run, so a logo chosen after a printout without one becomes visible again.
    logo->visible = !logo->image.isNull();
    return true;
}

// Gives the finished document without showing it, or an empty one when there is no contract or a
// template cannot be merged. The HTML of both parts must be ready before prepare, since fillReport
// copies it into the report.
report::Document TFormEgyeb_Szerzodes::PrepareReport()
{
    const db::Query& q = ZQueryEgyeb_Szerzodes;
    if (!q.isActive() || q.isEmpty())
        return {};
    if (!MergeTemplate(TemplatePath(1)))
        return {};
    // Converted at once, because merging part two overwrites MergeStream.
    m_part1Html = office::RtfReader::toHtml(MergeStream);
    if (!MergeTemplate(TemplatePath(2)))
        return {};
    m_part2Html = office::RtfReader::toHtml(MergeStream);
    return QuickRep1.prepare();
}

// Follows the same steps as PrepareReport but ends in the preview window; a change to the merge
// order belongs in both. A missing template stops it before the preview opens.
void TFormEgyeb_Szerzodes::PreviewReport()
{
    const db::Query& q = ZQueryEgyeb_Szerzodes;
    if (!q.isActive() || q.isEmpty())
        return;
    if (!MergeTemplate(TemplatePath(1)))
        return;
    m_part1Html = office::RtfReader::toHtml(MergeStream);
    if (!MergeTemplate(TemplatePath(2)))
        return;
    m_part2Html = office::RtfReader::toHtml(MergeStream);
    QuickRep1.preview();
    QCoreApplication::processEvents();
}

} // namespace registers
