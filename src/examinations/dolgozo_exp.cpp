/*
 * Builds the notification form for an occupational disease or increased exposure, keeps the list
 * of biological values belonging to each notification, and fills two printed documents from the
 * current row. The constructor sets up the queries, then the pages and reports, and FormShow loads
 * the user's data and site. A print request goes through printComposite, which parks the chosen
 * report in m_printing for PreviewReport to pick up. CurrentPrintData gathers the row, the user,
 * the employee, the site and the biological values into one ExpPrintData, and FillPages turns that
 * into boxes, labels and ticks. List and BioList are linked as master and detail, so BioList
 * depends on List having a current notification.
 */
#include "examinations/dolgozo_exp.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/dbinfolabel.h"
#include "core/formregistry.h"
#include "core/printpanel.h"
#include "core/texthelpers.h"
#include "platform/db/error.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace examinations {

namespace {

// A TColor value, so it has to pass through ui::fromTColor before Qt can use it, as the cell
// colour callback in buildBio does.
constexpr int UrineRowColor = 0x003D97F1;
// The longest diagnozis that AppendExposureCode will write, counted in QString characters with the
// separating blanks included.
constexpr int DiagnozisSize = 120;
const QString DiagnozisFull = QStringLiteral("A diagnózis mezőbe nem fér el több kód!");

// The order of d.pages is the index order used later: buildPages puts its own widgets in Pages[1],
// hands Pages[2] to buildBio and Pages[3] to buildSheetAnswers. Reordering the captions without
// those indexes would put content under the wrong heading.
VizsgalatDescriptor expDescriptor()
{
    VizsgalatDescriptor d;
    d.table = QStringLiteral("dolgozo_exp");
    d.journalLink = false;
    d.duplicateCheck = false;
    // OwnDefaults relies on this descriptor for the date of issue and sets only the year part of
    // the identifier and the reporting date itself.
    d.dateToday = true;
    d.defaultAlairas = false;
    d.hasSigner = false;
    d.hasMunkahely = false;
    d.deleteSecondLine = QStringLiteral("Minden a Bejelentéshez kapcsolodó adat törlésre kerül!");
    d.dateLabel = QStringLiteral("Kelt");
    d.extraFields = {{QStringLiteral("datum_bejelentes"), QStringLiteral("Bejelentés")},
                     {QStringLiteral("diagnozis"), QStringLiteral("Diagnózis")}};
    d.pages = {QStringLiteral("Bejelentés <F9>"), QStringLiteral("Munkakörök megadása"),
               QStringLiteral("Biológiai paraméterek"), QStringLiteral("Vizsgálati lap adatai")};
    return d;
}

// The literals are decoded as UTF-8 explicitly, because the entries hold accented letters that a
// Latin-1 conversion would garble.
QStringList items(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* s : list)
        out << QString::fromUtf8(s);
    return out;
}

// An invalid date gives an empty string, so a missing date leaves its boxes blank instead of
// printing zeros. The format must be plain Latin-1 text such as yyyyMMdd.
QString digits(const QDate& date, const char* format)
{
    return date.isValid() ? date.toString(QLatin1String(format)) : QString();
}

// A value padded to n characters on the left with blanks, so that the boxes
// after a shorter value stay blank; longer values are cut.
QString blanksTo(const QString& text, int n)
{
    // The blanks go after the text: "12" with n = 5 becomes "12" and three blanks, while "1234567"
    // becomes "12345". The result therefore has exactly n characters, for an empty text too.
    return text.left(n).leftJustified(n, QLatin1Char(' '));
}

} // namespace

namespace explists {
// Each list here is a function-local static, built on the first call and then shared, so the
// returned reference stays valid for the life of the program. The entries are offered by the combo
// boxes, and their text is what the bound column receives, so changing a wording does not change
// rows already saved.
const QStringList& Bejelento()
{
    static const QStringList l = items({"1 - Foglalkozás-egészségügyi alapszolgálat orvosa",
                                        "2 - Foglalkozás-egészségügyi szakellátó hely orvosa", "3 - OMFI",
                                        "4 - Egyéb orvos"});
    return l;
}
const QStringList& BejelentettEset()
{
    static const QStringList l = items({"1 - foglalkozási megbetegedés", "2 - fokozott expozíció"});
    return l;
}
const QStringList& Keresokepesseg()
{
    static const QStringList l = items({"1 - keresőképes", "2 - keresőképtelen", "3 - halálos"});
    return l;
}
const QStringList& Elofordulas()
{
    static const QStringList l = items({"1 - egyedi", "2 - tömeges"});
    return l;
}
const QStringList& Regio()
{
    static const QStringList l = items({"01 - Közép-magyarországi régió", "02 - Dél-dunántúli régió",
                                        "03 - Közép-dunántúli régió", "04 - Nyugat-dunántúli régió",
                                        "05 - Dél-alföldi régió", "06 - Észak-alföldi régió",
                                        "07 - Észak-magyarországi régió"});
    return l;
}
const QStringList& Megye()
{
    static const QStringList l = items(
        {"01 - Budapest", "02 - Baranya", "03 - Bács-Kiskun", "04 - Békés", "05 - Borsod-Abaúj-Zemplén",
         "06 - Csongrád", "07 - Fejér", "08 - Győr-Moson-Sopron", "09 - Hajdú-Bihar", "10 - Heves",
         "11 - Komárom-Esztergom", "12 - Nógrád", "13 - Pest", "14 - Somogy", "15 - Szabolcs-Szatmár-Bereg",
         "16 - Jász-Nagykun-Szolnok", "17 - Tolna", "18 - Vas", "19 - Veszprém", "20 - Zala"});
    return l;
}
const QStringList& Eredmeny()
{
    static const QStringList l =
        items({"1 - elfogadva", "2 - módosítva", "3 - elutasítva", "4 - kiegészítésre visszaküldve"});
    return l;
}
// FillPages compares the stored answer with "Nem" exactly, so this spelling has to stay in step
// with that test.
const QStringList& IgenNem()
{
    static const QStringList l = items({"Igen", "Nem"});
    return l;
}
// The leading digit carries meaning: FillPages picks the tick box from the first character alone.
// An added or renumbered entry needs a matching tick and a wider range check there.
const QStringList& Intezkedes()
{
    static const QStringList l =
        items({"1 - Intézkedési terv", "2 - Határozati intézkedés", "3 - Bírságolás (és összege)", "4 - Egyéb",
               "5 - Nem történt intézkedés (indokolással)"});
    return l;
}
} // namespace explists

// The parts have fixed places so that each digit lands in its own box: stamp "1234", year "24" and
// sequence "7" give "1234 24007". The stamp and year are cut if too long, but the sequence is only
// padded, so "1234" would make the result ten characters long. An empty sequence becomes "000".
QString NotificationId(const QString& stamp, const QString& year, const QString& sequence)
{
    return blanksTo(stamp, 5) + blanksTo(year, 2) + sequence.rightJustified(3, QLatin1Char('0'));
}

// Blanks the values in all the sheets of one printed page; the sheets themselves and their groups
// remain.
void PageBoxes::clear()
{
    for (auto& s : m_sheets)
        s->clear();
}

QStringList PageBoxes::names() const
{
    QStringList out;
    for (const auto& s : m_sheets)
        out += s->names();
    return out;
}

// Group names are searched in the order the sheets were added, so if two sheets of a page shared a
// name the first would win. An unknown name throws std::out_of_range instead of being ignored,
// which brings a mistyped group name to light at the first print.
report::BoxSheet& PageBoxes::sheetOf(const QString& name) const
{
    for (const auto& s : m_sheets)
        if (s->names().contains(name))
            return *s;
    throw std::out_of_range("no box group named " + name.toStdString());
}

// --- the form ----------------------------------------------------------------------------

TFormDolgozo_Exp::TFormDolgozo_Exp(core::App& app, QWidget* parent)
    : TFormVizsgalat(app, expDescriptor(), parent), BioList(app)
{
    // The base class has already created the common widgets and the list by now; the rest of the
    // constructor adapts those and adds what is particular to notifications.
    setObjectName(QStringLiteral("FormDolgozo_Exp"));
    setWindowTitle(QStringLiteral("Bejelentés foglalkozási megbetegedésről [a 27/1996. (VIII. 28.) NM rendelet alapján]"));
    // A notification has no journal entry: its heading shows only the name.
    DBInfoLabelNaploszam->hide();
    // The caption label is found by its text, because there is no member for it here. If the base
    // form's caption is reworded, this comparison must follow or the label stays visible next to a
    // hidden value.
    for (QLabel* l : PanelClient->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Naplószám:"))
            l->hide();

    // The parameter has the name of the first linked column in BioList.masterLink, set in
    // buildBio, which ties the rows to the selected notification. Ordering by the key keeps the
    // grid and the printout in the same sequence.
    ZQueryDolgozo_Exp_Bio.setSql(QStringLiteral("select *\nfrom dolgozo_exp_bio\n"
                                                "where (dolgozo_exp_bio_ekod=:dolgozo_exp_bio_ekod)\n"
                                                "order by dolgozo_exp_bio_kod"));
    ZQueryDolgozo_Exp_Bio.updateTable = QStringLiteral("dolgozo_exp_bio");
    ZQueryDolgozo_Exp_Bio.keyField = QStringLiteral("dolgozo_exp_bio_kod");
    // Printing reads the same table through a query of its own, so walking through the rows does
    // not move the cursor of the grid or disturb a row being edited there.
    ZQueryBioPrint.setSql(QStringLiteral("select parameter, ertek, me, vervizelet\nfrom dolgozo_exp_bio\n"
                                         "where (dolgozo_exp_bio_dkod=:dkod) and (dolgozo_exp_bio_ekod=:ekod)\n"
                                         "order by dolgozo_exp_bio_kod"));
    ZQueryBioPrint.readOnly = true;
    // Both keys come from the signed-in user's row; readSite sets them and opens the query.
    ZQueryTelephely.setSql(QStringLiteral("select isz, telepules, cim\nfrom telephely\n"
                                          "where (telephely_kod=:tkod) and (telephely_pkod=:pkod)"));
    ZQueryTelephely.readOnly = true;

    // The widgets must exist before the lines that follow use them: DBDateEditKelt, for one, is
    // assigned in buildPages.
    buildPages();
    buildReports();
    List.firstEdit = DBDateEditKelt;

    SpeedButtonPrint->setText(QStringLiteral("Nyomtatás <F12>"));
    // Removes the connections from this button's click to List, which would otherwise start a
    // print at once alongside the panel opened by the next connection.
    disconnect(SpeedButtonPrint, &QAbstractButton::clicked, &List, nullptr);
    // The lambda reads PanelPrinterCenter when the button is clicked, not now, so it may be
    // connected before the panel is created just below.
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { PanelPrinterCenter->Popup(); });
    PanelPrinterCenter = new core::TPanelPrinterCenter(
        this, core::TPanelPrinterCenter::Radio,
        {QStringLiteral("Bejelentés nyomtatása <F5>"), QStringLiteral("Vizsgálatilap nyomtatása <F6> ")});
    // The index follows the order of the captions given to the panel: 1 is the examination sheet,
    // and any other value, including no choice, prints the notification.
    PanelPrinterCenter->onStart = [this](core::TPanelPrinterCenter& p) {
        if (p.CheckedIndex() == 1)
            PrintSheet();
        else
            PrintNotification();
    };
    PrintLayouts = 2;
}

TFormDolgozo_Exp::~TFormDolgozo_Exp() = default;

namespace {

// An editable box accepts text outside the list, so code that reads such a column must cope with
// free text and with an empty value. Only the region box is created with editable = false.
ui::DbComboBox* combo(QWidget* parent, const char* name, db::DataSource* src, const char* field,
                      const QStringList& list, bool editable = true)
{
    auto* c = ui::bound<ui::DbComboBox>(parent, QLatin1String(name), src, QLatin1String(field));
    c->addItems(list);
    c->setEditable(editable);
    c->setMinimumContentsLength(12);
    // The width follows the twelve characters set above instead of the longest entry; otherwise
    // long entries such as those of Bejelento would stretch the whole page.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// chars limits only the width on screen, not how much can be typed. With chars = 2 the box is at
// most four zeros wide plus 16 pixels for the frame; 0 leaves the width to the layout.
ui::DbEdit* edit(QWidget* parent, const char* name, db::DataSource* src, const char* field, int chars = 0)
{
    auto* e = ui::bound<ui::DbEdit>(parent, QLatin1String(name), src, QLatin1String(field));
    if (chars > 0)
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (chars + 2) + 16);
    return e;
}

ui::DbMemo* memo(QWidget* parent, const char* name, db::DataSource* src, const char* field)
{
    auto* m = ui::bound<ui::DbMemo>(parent, QLatin1String(name), src, QLatin1String(field));
    // Room for three lines of the current font plus a margin, so the memo stays usable when the
    // layout is squeezed.
    m->setMinimumHeight(m->fontMetrics().lineSpacing() * 3 + 10);
    return m;
}

} // namespace

// The first page goes into m_own and the others into Pages[1] to Pages[3]. Apart from the
// biological values, the bound controls here share DataSourceVizsgalat, so they edit one and the
// same notification row whichever page is showing.
void TFormDolgozo_Exp::buildPages()
{
    db::DataSource* src = &DataSourceVizsgalat;

    // Page 1: the notification's data.
    auto* grid = new QGridLayout(m_own);
    grid->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    // A logical column takes two grid columns, the caption in col * 2 and the control in col * 2 +
    // 1. r is captured by reference, so each ++r below moves the following calls to the next line.
    // span counts grid columns: 3 from column 1 covers columns 1 to 3, the full width beside the
    // caption.
    auto row = [&](const QString& caption, QWidget* w, int col = 0, int span = 1) {
        auto* l = new QLabel(caption, m_own);
        l->setBuddy(w);
        grid->addWidget(l, r, col * 2);
        grid->addWidget(w, r, col * 2 + 1, 1, span);
    };
    DBDateEditKelt = ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditKelt"), src, QStringLiteral("datum_kelt"));
    DBDateEditBejelentes =
        ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditBejelentes"), src, QStringLiteral("datum_bejelentes"));
    row(QStringLiteral("Kelt:"), DBDateEditKelt);
    row(QStringLiteral("Bejelentés dátuma:"), DBDateEditBejelentes, 1);
    ++r;
    // The only list on the form that takes no free text.
    DBComboBoxRegio = combo(m_own, "DBComboBoxRegio", src, "regio", explists::Regio(), false);
    row(QStringLiteral("Régió:"), DBComboBoxRegio);
    row(QStringLiteral("Megye:"), combo(m_own, "DBComboBoxMegye", src, "megye", explists::Megye()), 1);
    ++r;
    auto* id = new QHBoxLayout;
    id->addWidget(edit(m_own, "DBEditBejazonEv", src, "bejazon_ev", 2));
    id->addWidget(new QLabel(QStringLiteral("-"), m_own));
    id->addWidget(edit(m_own, "DBEditBejazonSorszam", src, "bejazon_sorszam", 3));
    // Not bound to the notification: it only displays the stamp number that FormShow reads from
    // the user's row, and is read-only for that reason.
    EditPecsetszam = new QLineEdit(m_own);
    EditPecsetszam->setObjectName(QStringLiteral("EditPecsetszam"));
    EditPecsetszam->setReadOnly(true);
    EditPecsetszam->setToolTip(QStringLiteral("Orvos pecsétszáma"));
    EditPecsetszam->setMaximumWidth(EditPecsetszam->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12 + 16);
    // The two insertions put the stamp in front of what is already there: year, dash, sequence
    // becomes stamp, year, dash, sequence, and the dash at index 1 then completes stamp - year -
    // sequence, the order NotificationId prints.
    id->insertWidget(0, EditPecsetszam);
    id->insertWidget(1, new QLabel(QStringLiteral("-"), m_own));
    id->addStretch();
    auto* idBox = new QWidget(m_own);
    id->setContentsMargins(0, 0, 0, 0);
    idBox->setLayout(id);
    row(QStringLiteral("Bejelentésazonosító:"), idBox);
    row(QStringLiteral("Bejelentő:"), combo(m_own, "DBComboBoxBejelento", src, "bejelento", explists::Bejelento()), 1);
    ++r;
    row(QStringLiteral("A bejelentett eset:"),
        combo(m_own, "DBComboBoxEset", src, "bejelenteteset", explists::BejelentettEset()));
    row(QStringLiteral("Keresőképesség:"),
        combo(m_own, "DBComboBoxKeresokepesseg", src, "keresokepesseg", explists::Keresokepesseg()), 1);
    ++r;
    auto* diag = new QHBoxLayout;
    // No width limit is given, so the field can fill the line. AppendExposureCode writes to the
    // same column from the exposure code list.
    DBEditDiagnozis = edit(m_own, "DBEditDiagnozis", src, "diagnozis");
    SpeedButtonExpozicio = makeButton(m_own, "SpeedButtonExpozicio", QStringLiteral("..."),
                                      QStringLiteral("Expozicíó kiválasztása"));
    diag->addWidget(DBEditDiagnozis, 1);
    diag->addWidget(SpeedButtonExpozicio);
    auto* diagBox = new QWidget(m_own);
    diag->setContentsMargins(0, 0, 0, 0);
    diagBox->setLayout(diag);
    row(QStringLiteral("Diagnózis:"), diagBox, 0, 3);
    ++r;
    row(QStringLiteral("Előfordulás jellege:"), combo(m_own, "DBComboBoxElofordulas", src, "elofordulas",
                                                       explists::Elofordulas()));
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // An empty row below the last one takes the spare height, which keeps the controls together at
    // the top.
    grid->setRowStretch(r + 1, 1);

    // Page 2: the job and the outcome.
    {
        QWidget* p = Pages[1];
        auto* cols = new QHBoxLayout(p);
        auto* left = new QFormLayout;
        auto* right = new QVBoxLayout;
        cols->addLayout(left, 3);
        cols->addLayout(right, 2);
        auto* feor = new QHBoxLayout;
        feor->addWidget(edit(p, "DBEditFeor", src, "feor", 6));
        feor->addWidget(edit(p, "DBEditFeorSzoveg", src, "feorszoveg"), 1);
        left->addRow(QStringLiteral("Jelenlegi munkakör (FEOR):"), feor);
        left->addRow(QStringLiteral("Korábbi munkakörei:"), memo(p, "DBMemoKorabbi", src, "korabbimunkakor"));
        auto* ido = new QHBoxLayout;
        ido->addWidget(edit(p, "DBEditIdo", src, "ido", 2));
        ido->addWidget(new QLabel(QStringLiteral("Összesen (hónap):"), p));
        ido->addWidget(edit(p, "DBEditOsszido", src, "osszido", 2));
        ido->addStretch();
        left->addRow(QStringLiteral("Expozíciós idő (hónap):"), ido);
        left->addRow(QStringLiteral("Audiometria:"), memo(p, "DBMemoAudiometria", src, "audiometria"));
        left->addRow(QStringLiteral("Felügyelőség véleménye:"), edit(p, "DBEditFelugyeloseg", src, "felugyeloseg"));
        left->addRow(QStringLiteral("A bejelentés:"),
                     combo(p, "DBComboBoxEredmeny", src, "bejelenteseredmeny", explists::Eredmeny()));
        auto* nums = new QHBoxLayout;
        nums->addWidget(edit(p, "DBEditMegbetegedes", src, "megbetegedes", 3));
        nums->addWidget(new QLabel(QStringLiteral("Elfogadott expozíció:"), p));
        nums->addWidget(edit(p, "DBEditExpozicio", src, "expozicio", 3));
        nums->addWidget(new QLabel(QStringLiteral("Csatolt dokumentumok:"), p));
        nums->addWidget(edit(p, "DBEditCsatolt", src, "csatoltdoksi", 2));
        nums->addStretch();
        left->addRow(QStringLiteral("Elfogadott megbetegedés:"), nums);
        left->addRow(QStringLiteral("Végső diagnózis:"), edit(p, "DBEditVegsoDiagnozis", src, "vegsodiagnozis"));

        right->addWidget(new QLabel(QStringLiteral("A dolgozó munkakörei:"), p));
        // The grid gets its data source in FormShow, not here, because it belongs to the employee
        // form, which need not exist when this form is built.
        DBGridFeor = new ui::DbGrid(p);
        DBGridFeor->setObjectName(QStringLiteral("DBGridFeor"));
        DBGridFeor->addColumn(QStringLiteral("feor"), QStringLiteral("FEOR"));
        DBGridFeor->addColumn(QStringLiteral("beosztas"), QStringLiteral("Beosztás"));
        right->addWidget(DBGridFeor, 1);
        SpeedButtonFeor = makeButton(p, "SpeedButtonFeor", QStringLiteral("Dolgozó beosztásának felvétele (ENTER a listán)"));
        right->addWidget(SpeedButtonFeor);
        connect(SpeedButtonFeor, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonFeorClick(); }); });
        // Enter on either key block does the same as the button and is reported as handled; other
        // keys return false. The call runs under core::Guarded like the button's, so both ways
        // treat a db::Abort alike.
        DBGridFeor->onKeyPress = [this](QKeyEvent* e) {
            if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
                return false;
            core::Guarded([this] { SpeedButtonFeorClick(); });
            return true;
        };
    }

    // The remaining pages are built by methods of their own, with the page widget as parent; both
    // create the layout of that page, so nothing else may set one on it.
    buildBio(Pages[2]);
    buildSheetAnswers(Pages[3]);

    for (ui::DbDateEdit* d : {DBDateEditKelt, DBDateEditBejelentes})
        core::AttachDateEditHelpers(d);
    connect(SpeedButtonExpozicio, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { SpeedButtonExpozicioClick(); }); });
}

// Builds the grid, the entry fields and the buttons of the biological values, then hands them to
// BioList, which runs insert, post, cancel and delete. These rows have their own data source and
// are posted separately from the notification.
void TFormDolgozo_Exp::buildBio(QWidget* p)
{
    auto* col = new QVBoxLayout(p);
    DBGridBio = new ui::DbGrid(p);
    DBGridBio->setObjectName(QStringLiteral("DBGridBio"));
    col->addWidget(DBGridBio, 1);
    auto* edits = new QHBoxLayout;
    db::DataSource* src = &DataSourceDolgozo_Exp_Bio;
    DBEditParameter = edit(p, "DBEditParameter", src, "parameter");
    edits->addWidget(new QLabel(QStringLiteral("Paraméter:"), p));
    edits->addWidget(DBEditParameter);
    edits->addWidget(new QLabel(QStringLiteral("Érték:"), p));
    edits->addWidget(edit(p, "DBEditErtek", src, "ertek"));
    edits->addWidget(new QLabel(QStringLiteral("Me:"), p));
    edits->addWidget(edit(p, "DBEditMe", src, "me"));
    // One flag separates the two kinds of sample: ticked means urine, clear means blood. The row
    // colour and the split into print columns both depend on it.
    auto* vizelet = ui::bound<ui::DbCheckBox>(p, QStringLiteral("DBCheckBoxVizelet"), src, QStringLiteral("vervizelet"));
    vizelet->setText(QStringLiteral("Pipálva vizeletben, egyébként vérben"));
    edits->addWidget(vizelet);
    edits->addStretch();
    col->addLayout(edits);
    auto* buttons = new QHBoxLayout;
    SpeedButtonBioInsert = makeButton(p, "SpeedButtonBioInsert", QStringLiteral("Új paraméter"));
    SpeedButtonBioPost = makeButton(p, "SpeedButtonBioPost", QStringLiteral("Rögzítés"));
    SpeedButtonBioCancel = makeButton(p, "SpeedButtonBioCancel", QStringLiteral("Mégsem"));
    SpeedButtonBioDelete = makeButton(p, "SpeedButtonBioDelete", QStringLiteral("Töröl"));
    for (QToolButton* b : {SpeedButtonBioInsert, SpeedButtonBioPost, SpeedButtonBioCancel, SpeedButtonBioDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    col->addLayout(buttons);

    // Urine rows stand out, except the selected row of the focused grid.
    DBGridBio->setCellColor([this](int row, const QString&) -> std::optional<QColor> {
        // This test comes first so that the selection colour wins over the urine colour. Once the
        // grid loses focus the selected urine row is coloured again like the others.
        if (DBGridBio->hasFocus() && DBGridBio->currentIndex().row() == row)
            return std::nullopt;
        if (DBGridBio->valueAt(row, QStringLiteral("vervizelet")).toBool())
            return ui::fromTColor(UrineRowColor);
        // No value means no special colour, so blood rows keep the grid's normal look.
        return std::nullopt;
    });

    // A reference, not a copy: the assignments below change BioList itself. They, and the grid,
    // buttons, link and callback after them, are in place before bind() is called.
    core::RecordList::Config& c = BioList.config;
    c.query = &ZQueryDolgozo_Exp_Bio;
    c.source = &DataSourceDolgozo_Exp_Bio;
    c.fields = {{QStringLiteral("parameter"), QStringLiteral("Paraméter"), true},
                {QStringLiteral("ertek"), QStringLiteral("Érték")},
                {QStringLiteral("me"), QStringLiteral("Me")}};
    // The urine rows show by their colour.
    for (const char* hidden : {"vervizelet", "dolgozo_exp_bio_kod", "dolgozo_exp_bio_pkod", "dolgozo_exp_bio_tkod",
                               "dolgozo_exp_bio_dkod", "dolgozo_exp_bio_ekod", "c_userid", "c_date", "c_time",
                               "m_userid", "m_date", "m_time", "group_name"})
        c.fields.push_back({QLatin1String(hidden), QString(), false, false});
    // The fields of this table listed above have no datum_kelt, so there is no date for the list
    // to fill in on a new row.
    c.defaultDatumKelt = false;
    BioList.grid = DBGridBio;
    BioList.firstEdit = DBEditParameter;
    BioList.buttons.insert = SpeedButtonBioInsert;
    BioList.buttons.post = SpeedButtonBioPost;
    BioList.buttons.cancel = SpeedButtonBioCancel;
    BioList.buttons.remove = SpeedButtonBioDelete;
    // The keys are matched by position: dolgozo_exp_kod goes with dolgozo_exp_bio_ekod and
    // dolgozo_exp_dkod with dolgozo_exp_bio_dkod. CurrentPrintData filters by the same pairs, so a
    // change here must be made there too. The message covers the case where there is no
    // notification to attach a value to.
    BioList.masterLink = {&List,
                          {QStringLiteral("dolgozo_exp_kod"), QStringLiteral("dolgozo_exp_dkod")},
                          {QStringLiteral("dolgozo_exp_bio_ekod"), QStringLiteral("dolgozo_exp_bio_dkod")},
                          QStringLiteral("Biológiai paramétereket csak adott bejelentéshez lehet felvenni!")};
    // A new row starts as a blood value with an explicit false, so the flag is not left null if
    // the user never touches the check box.
    BioList.insertDefaults = [this] {
        ZQueryDolgozo_Exp_Bio.fieldByName(QStringLiteral("vervizelet")).setValue(false);
    };
    BioList.bind();
    // While a value is edited the form prints nothing.
    connect(&ZQueryDolgozo_Exp_Bio, &db::DataSet::stateChanged, this,
            [this](db::State s) { SpeedButtonPrint->setEnabled(s != db::State::Insert && s != db::State::Edit); });
}

// Sets out the questions of the examination sheet in the numbering of the printed form. The
// answers are columns of the notification row itself, prefixed with the question's number, and
// FillPages reads them back by the same names.
void TFormDolgozo_Exp::buildSheetAnswers(QWidget* page)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(page);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    outer->addWidget(ScrollBox1);
    // Created without a parent because setWidget hands it to the scroll area, which then owns it.
    // The controls below are children of this widget, not of the page.
    auto* p = new QWidget;
    ScrollBox1->setWidget(p);
    db::DataSource* src = &DataSourceVizsgalat;
    auto* form = new QFormLayout(p);
    // Creates a bound check box with its caption; the numbered boxes of question 3 correspond in
    // order to the tick marks FillPages sets.
    auto check = [&](const char* name, const char* field, const QString& text) {
        auto* c = ui::bound<ui::DbCheckBox>(p, QLatin1String(name), src, QLatin1String(field));
        c->setText(text);
        return c;
    };
    // Puts several controls side by side in one form row. They are created as children of p and
    // move to the box when added to its layout, so the box owns them afterwards; the stretch at
    // the end keeps them to the left.
    auto line = [&](std::initializer_list<QWidget*> ws) {
        auto* box = new QWidget(p);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : ws)
            h->addWidget(w);
        h->addStretch();
        return box;
    };
    auto label = [&](const QString& t) { return new QLabel(t, p); };

    form->addRow(label(QStringLiteral("1. Korábbi munkahelyein előfordult-e:")));
    form->addRow(QStringLiteral("Fokozott expozíció:"),
                 line({combo(p, "DBComboBoxExp1", src, "_1_expozicio", explists::IgenNem()),
                       label(QStringLiteral("Ha igen, mikor (év):")), edit(p, "DBEditExp1Ev", src, "_1_expozicio_ev", 4)}));
    form->addRow(QStringLiteral("Megbetegedés:"),
                 line({combo(p, "DBComboBoxMeg1", src, "_1_megbetegedes", explists::IgenNem()),
                       label(QStringLiteral("Ha igen, mikor (év):")),
                       edit(p, "DBEditMeg1Ev", src, "_1_megbetegedes_ev", 4)}));
    form->addRow(label(QStringLiteral("2. A kóroki tényezők műszeres vizsgálata")));
    form->addRow(QStringLiteral("Mérések iránya:"), edit(p, "DBEditMeresirany", src, "_2_meresirany"));
    // The array counts from 0 while control and column names count from 1: i = 0 makes
    // DBDateEditMeres1, bound to _2_meresido1. The loop has to finish before the row below uses
    // the four pointers.
    for (int i = 0; i < 4; ++i) {
        DBDateEditMeres[i] = ui::bound<ui::DbDateEdit>(p, QStringLiteral("DBDateEditMeres%1").arg(i + 1), src,
                                                        QStringLiteral("_2_meresido%1").arg(i + 1));
        core::AttachDateEditHelpers(DBDateEditMeres[i]);
    }
    form->addRow(QStringLiteral("Mérések időpontja:"),
                 line({DBDateEditMeres[0], DBDateEditMeres[1], DBDateEditMeres[2], DBDateEditMeres[3]}));
    form->addRow(label(QStringLiteral("3. A megbetegedés, fokozott expozíció oka")));
    form->addRow(QStringLiteral("Műszaki megelőzés:"),
                 line({check("DBCheckBoxMegelozes1", "_3_megelozes1", QStringLiteral("Teljes hiánya")),
                       check("DBCheckBoxMegelozes2", "_3_megelozes2", QStringLiteral("Részleges jellege")),
                       check("DBCheckBoxMegelozes3", "_3_megelozes3", QStringLiteral("Elégtelen hatékonyság")),
                       check("DBCheckBoxMegelozes4", "_3_megelozes4", QStringLiteral("Egyéb"))}));
    form->addRow(QStringLiteral("Egyéb ok:"), edit(p, "DBEditMegelozesEgyeb", src, "_3_megelozesegyeb"));
    form->addRow(QStringLiteral("Egyéni védelem:"),
                 line({check("DBCheckBoxEvedelem1", "_3_evedelem1", QStringLiteral("Teljes hiánya")),
                       check("DBCheckBoxEvedelem2", "_3_evedelem2", QStringLiteral("Nem megfelelő mennyisége")),
                       check("DBCheckBoxEvedelem3", "_3_evedelem3", QStringLiteral("Nem megfelelő minősége"))}));
    form->addRow(QString(),
                 line({check("DBCheckBoxEvedelem4", "_3_evedelem4", QStringLiteral("Használatának elmulasztása")),
                       check("DBCheckBoxEvedelem5", "_3_evedelem5", QStringLiteral("Egyéb"))}));
    form->addRow(QStringLiteral("Egyéb ok:"), edit(p, "DBEditEvedelemEgyeb", src, "_3_evedelemegyeb"));
    form->addRow(QStringLiteral("4. Előzetes vizsgálatok:"),
                 line({check("DBCheckBoxElozetes", "_4_elozetes", QStringLiteral("Igen")),
                       label(QStringLiteral("Gyakorisága (hónapokban):")),
                       edit(p, "DBEditElozetesGyakori", src, "_4_elozetesgyakori", 2)}));
    form->addRow(QStringLiteral("5. Időszakos vizsgálatok:"),
                 line({check("DBCheckBoxIdoszakos", "_5_idoszakos", QStringLiteral("Igen")),
                       label(QStringLiteral("Gyakorisága (hónapokban):")),
                       edit(p, "DBEditIdoszakosGyakori", src, "_5_idoszakosgyakori", 2)}));
    form->addRow(QStringLiteral("6. Hozzájárult-e:"),
                 check("DBCheckBoxHozzajarul", "_6_hozzajarul",
                       QStringLiteral("A munkavállaló magatartásával hozzájárult")));
    // Free text is possible here, which is why FillPages checks the first character before
    // choosing a tick.
    form->addRow(QStringLiteral("7. Intézkedés formája:"),
                 combo(p, "DBComboBoxIntezkedes", src, "_7_intezkedes", explists::Intezkedes()));
    form->addRow(QStringLiteral("Bírság összege:"), edit(p, "DBEditBirsag", src, "_7_birsag", 20));
    form->addRow(QStringLiteral("Indokolás:"), edit(p, "DBEditIndok", src, "_7_intezkedesindok"));
    form->addRow(QStringLiteral("8. Intézkedés tartalma:"), memo(p, "DBMemoIntezkedes", src, "_8_intezkedes"));
    form->addRow(QStringLiteral("9. Körülmények:"), memo(p, "DBMemoKorulmenyek", src, "_9_korulmenyek"));
}

// The base call must come first, since the stamp number and the site keys are taken from the
// user's row it loads.
void TFormDolgozo_Exp::FormShow()
{
    TFormVizsgalat::FormShow();   // the user's row, the notification list and its values
    EditPecsetszam->setText(userValue("alairas_pecsetszam").toString());
    readSite();
    // Without an employee form there is no source to attach and the job list simply keeps what it
    // had.
    if (core::CurrentEmployee* employee = app().FormDolgozok)
        DBGridFeor->setDataSource(&employee->DataSourceDolgozo_Feor());
    ScrollBox1->verticalScrollBar()->setValue(0);
    // Each showing starts with the notification selected, so a choice made last time cannot lead
    // to the wrong document.
    PanelPrinterCenter->SetChecked(0);
    PanelPrinterCenter->hide();
    // Done last, after the scroll and panel changes, so that the keyboard ends up in the list of
    // notifications.
    DBGrid->setFocus();
}

void TFormDolgozo_Exp::FormClose()
{
    // The form's own read-only queries are closed before the base class does its closing.
    ZQueryTelephely.close();
    ZQueryBioPrint.close();
    TFormVizsgalat::FormClose();
}

void TFormDolgozo_Exp::readSite()
{
    // Closing first makes the query run again with the new keys; an open one would go on showing
    // the earlier site. If no site matches, the query is open but empty and CurrentPrintData
    // leaves the address blank.
    ZQueryTelephely.close();
    ZQueryTelephely.setParam(QStringLiteral("tkod"), userValue("telephely_kod"));
    ZQueryTelephely.setParam(QStringLiteral("pkod"), userValue("partner_kod"));
    ZQueryTelephely.open();
}

void TFormDolgozo_Exp::OwnDefaults()
{
    // The date is taken once, so the year of the identifier and the reporting date agree even if
    // midnight passes between the two assignments.
    const QDate today = Today();
    // Only the last two digits are kept: 2009 becomes "2009" and then "09", with its leading zero.
    // Padding to four digits first makes the cut at position 2 hold for any year.
    field(QStringLiteral("bejazon_ev")).setValue(QString::number(today.year()).rightJustified(4, QLatin1Char('0')).mid(2, 2));
    field(QStringLiteral("datum_bejelentes")).setValue(today);
}

void TFormDolgozo_Exp::SpeedButtonFeorClick()
{
    CopyJob(QStringLiteral("feor"), QStringLiteral("feorszoveg"), false, true);
}

void TFormDolgozo_Exp::SpeedButtonExpozicioClick()
{
    // While a biological value is being edited the code list does not open; EditGuard deals with
    // the pending edit and the click has no further effect.
    if (ZQueryDolgozo_Exp_Bio.isEditing()) {
        BioList.EditGuard();
        return;
    }
    app().forms().open(QStringLiteral("TFormExpozicioKodok"));
}

// Adds one code to the diagnosis, separated by a blank, and leaves the row in edit or insert
// state: nothing is posted here. Failure is signalled by throwing db::Abort, so callers must be
// ready for it and can take a normal return as success.
void TFormDolgozo_Exp::AppendExposureCode(const QString& codePart)
{
    db::Query& q = ZQueryDolgozo_Exp;
    // A first record still being inserted counts as a row even if the dataset reports itself
    // empty; otherwise its diagnosis would be read as blank and overwritten. A closed query counts
    // as no row.
    const bool hasRow = q.isActive() && (!q.isEmpty() || q.state() == db::State::Insert);
    const QString current = hasRow ? q.fieldByName(QStringLiteral("diagnozis")).asString() : QString();
    // "A1" followed by "B2" gives "A1 B2"; the first code goes in without a leading blank. The
    // same code added twice appears twice.
    const QString next = current.isEmpty() ? codePart : current + QLatin1Char(' ') + codePart;
    // Checked before the row is touched, so a refusal changes neither the text nor the dataset's
    // state. The limit itself is allowed: 120 characters pass, 121 are refused.
    if (next.size() > DiagnozisSize) {
        ui::Dialogs::message(DiagnozisFull);
        throw db::Abort();
    }
    // An edit already under way is continued; otherwise the current row is opened, or a new
    // notification is started if there is none. The new one goes through List so that it receives
    // the usual defaults.
    if (!q.isEditing()) {
        if (hasRow)
            q.edit();
        else
            List.InsertRecord();
        // Tested again because neither call above is taken to have succeeded; setting the value
        // outside edit state would have no row to work on.
        if (!q.isEditing())
            throw db::Abort();   // the insert was refused
    }
    q.fieldByName(QStringLiteral("diagnozis")).setValue(next);
}

// F5 and F6 print directly, whatever is chosen in the panel. The base class sees a key only if
// HandlePrintKeys did not take it, because the second operand is then evaluated.
bool TFormDolgozo_Exp::onKeyDown(QKeyEvent* event)
{
    return core::HandlePrintKeys(event, PanelPrinterCenter,
                                 {{Qt::Key_F5, [this] { PrintNotification(); }},
                                  {Qt::Key_F6, [this] { PrintSheet(); }}})
        || TFormVizsgalat::onKeyDown(event);
}

void TFormDolgozo_Exp::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 2750}});
}

// --- printing ------------------------------------------------------------------------

void TFormDolgozo_Exp::printComposite(report::CompositeReport& composite)
{
    // PreviewReport has no parameter, so the choice travels through this member. It is set only
    // while PrintRecord runs, which means the preview must be started before that call returns.
    m_printing = &composite;
    PrintRecord();   // the guard, the empty list and the second try
    m_printing = nullptr;
}

// Both entry points share the same checks in PrintRecord and differ only in the composite they
// name. The buttons, keys and panel all end up in these two.
void TFormDolgozo_Exp::PrintNotification() { printComposite(QRCompositeReport1); }
void TFormDolgozo_Exp::PrintSheet() { printComposite(QRCompositeReport2); }

// With no choice pending, as when the base class asks for a preview by itself, the notification is
// shown.
void TFormDolgozo_Exp::PreviewReport()
{
    (m_printing ? m_printing : &QRCompositeReport1)->preview();
}

// Collects the print data so that FillPages need not touch queries or other forms. Sources that
// are unavailable leave their members empty, and those places stay blank on paper.
ExpPrintData TFormDolgozo_Exp::CurrentPrintData()
{
    ExpPrintData d;
    // The three accessors read the current row when called instead of copying it now. They hold a
    // pointer to this form, so the result is to be used while the form exists and the list stays
    // on the same row.
    d.row = [this](const char* n) { return RowText(n); };
    d.rowBool = [this](const char* n) { return RowBool(n); };
    d.rowDate = [this](const char* n) {
        // An empty list, an unknown column and a null value all end in an invalid QDate, which
        // digits() turns into an empty string.
        const db::Field* f = listHasRows() ? ZQueryVizsgalat.findField(QLatin1String(n)) : nullptr;
        return f && !f->isNull() ? f->asDate() : QDate();
    };
    d.stampNumber = userValue("alairas_pecsetszam").toString();
    d.doctorName = userValue("nev").toString();
    // The employer and personal data come from the employee form; without it they stay empty,
    // while the notification's own data can still be printed.
    if (core::CurrentEmployee* e = app().FormDolgozok) {
        db::Query& partner = e->ZQueryPartner();
        // An open but empty partner query is treated like a closed one, since there would be no
        // row to read the fields from.
        if (partner.isActive() && !partner.isEmpty()) {
            d.employerName = partner.fieldByName(QStringLiteral("nev")).asString();
            d.adoszam = partner.fieldByName(QStringLiteral("adoszam")).asString();
            d.adoazonosito = partner.fieldByName(QStringLiteral("adoazonosito")).asString();
            d.ksh = partner.fieldByName(QStringLiteral("ksh")).asString();
        }
        d.name = Person("nev");
        d.taj = Person("taj");
        d.neme = Person("neme");
        d.birthPlace = Person("szuletes_hely");
        d.mother = Person("anyn");
        d.postalCode = Person("isz");
        d.town = Person("telepules");
        d.address = Person("cim");
        d.born = e->Value(QStringLiteral("datum_szuletes")).toDate();
    }
    // Uses the row fetched by readSite when the form was shown; the site is not read again for
    // each print.
    if (ZQueryTelephely.isActive() && !ZQueryTelephely.isEmpty()) {
        QStringList parts;
        for (const char* n : {"isz", "telepules", "cim"})
            parts << ZQueryTelephely.fieldByName(QLatin1String(n)).asString();
        d.siteAddress = core::JoinPresent(parts);
    }
    // Without a current notification there are no keys to search by, and both sample lists stay
    // empty.
    if (listHasRows()) {
        // The query must be closed before its parameters change so that open() fetches the values
        // of this notification and not those of the one printed before.
        ZQueryBioPrint.close();
        ZQueryBioPrint.setParam(QStringLiteral("dkod"), ZQueryVizsgalat.fieldByName(QStringLiteral("dolgozo_exp_dkod")).value());
        ZQueryBioPrint.setParam(QStringLiteral("ekod"), ZQueryVizsgalat.fieldByName(QStringLiteral("dolgozo_exp_kod")).value());
        ZQueryBioPrint.open();
        for (ZQueryBioPrint.first(); !ZQueryBioPrint.eof(); ZQueryBioPrint.next()) {
            // The row is copied into a plain structure and goes to urine if vervizelet is set,
            // else to blood. Each list keeps the key order of the query, which decides which
            // values fit on the page.
            ExpPrintData::Bio b{ZQueryBioPrint.fieldByName(QStringLiteral("parameter")).asString(),
                                ZQueryBioPrint.fieldByName(QStringLiteral("ertek")).asString(),
                                ZQueryBioPrint.fieldByName(QStringLiteral("me")).asString()};
            (ZQueryBioPrint.fieldByName(QStringLiteral("vervizelet")).asBool() ? d.urine : d.blood) << b;
        }
        ZQueryBioPrint.close();
    }
    return d;
}

QString TFormDolgozo_Exp::LabelText(const char* name) const
{
    // Rich text elements are kept apart in m_rich and are looked up first. A name found in neither
    // place gives an empty string, and if a label occurs more than once the first one answers.
    if (const report::Element* rich = m_rich.value(QLatin1String(name)))
        return rich->text;
    const QList<report::Element*> es = m_rep.all(name);
    return es.isEmpty() ? QString() : es.first()->text;
}

// Writes the data into report elements that are reused from one print to the next. That is why
// everything is blanked first: several branches below set a value only under a condition, and the
// previous notification's text would otherwise remain.
void TFormDolgozo_Exp::FillPages(const ExpPrintData& d)
{
    for (PageBoxes& s : m_sheets)
        s.clear();
    for (report::Element* e : std::as_const(m_rich))
        e->text.clear();
    // Ticks are cleared by group, including those that tickOnly sets again further down.
    for (auto& group : m_ticks)
        for (report::Element* e : group)
            e->checked = false;
    // A label filled below should also be listed here, so that it starts out empty.
    for (const char* n : {"QRLabelOrvos", "QRLabelBejDatum", "QRLabelDiagnozis", "QRLabelMunkaltato",
                          "QRLabelTelephely", "QRLabelNev", "QRLabelSzulHely", "QRLabelAnyn", "QRLabelLakcim",
                          "QRLabelFeorSzoveg", "QRLabelFelugyeloseg",
                          "QRLabelVegsoDiagnozis", "QRLabelOrvos2", "QRLabelMeresirany", "QRLabelMegelozesEgyeb",
                          "QRLabelEvedelemEgyeb", "QRLabelBirsag", "QRLabelIndok"})
        m_rep.set(n, {});
    // Clears the 24 labels of the biological values: two kinds, four rows and three parts each,
    // from QRLabelBioV1p to QRLabelBioU4m. The fill loop below writes only as many rows as there
    // are values.
    for (int i = 1; i <= 4; ++i)
        for (const char* kind : {"V", "U"})
            for (const char* part : {"p", "e", "m"})
                m_rep.set(QStringLiteral("QRLabelBio%1%2%3").arg(QLatin1String(kind)).arg(i).arg(QLatin1String(part)).toLatin1().constData(), {});

    // Built once, because the first page and the examination sheet must carry the same identifier.
    const QString id = NotificationId(d.stampNumber, d.row("bejazon_ev"), d.row("bejazon_sorszam"));
    const QString birth = digits(d.born, "yyyyMMdd");
    // Only a leading capital N gives "2"; any other text, an empty one included, gives "1".
    const QString neme = d.neme.startsWith(QLatin1Char('N')) ? QStringLiteral("2") : QStringLiteral("1");

    // The notification, first page.
    PageBoxes& s1 = m_sheets[0];
    s1.set(QStringLiteral("regio"), d.row("regio"));
    s1.set(QStringLiteral("megye"), d.row("megye"));
    s1.set(QStringLiteral("azonosito"), id);
    s1.set(QStringLiteral("bejelento"), d.row("bejelento"));
    s1.set(QStringLiteral("eset"), d.row("bejelenteteset"));
    s1.set(QStringLiteral("keresokepesseg"), d.row("keresokepesseg"));
    s1.set(QStringLiteral("elofordulas"), d.row("elofordulas"));
    s1.set(QStringLiteral("adoszam"), d.adoszam);
    s1.set(QStringLiteral("adoazonosito"), d.adoazonosito);
    s1.set(QStringLiteral("ksh"), d.ksh);
    s1.set(QStringLiteral("taj"), d.taj);
    s1.set(QStringLiteral("neme"), neme);
    s1.set(QStringLiteral("szuletes"), birth);
    s1.set(QStringLiteral("isz"), d.postalCode);
    m_rep.set("QRLabelOrvos", d.doctorName);
    // An invalid date is replaced by an empty text, so nothing is printed in its place.
    const QDate bej = d.rowDate("datum_bejelentes");
    m_rep.set("QRLabelBejDatum", bej.isValid() ? bej.toString(QStringLiteral("yyyy.MM.dd.")) : QString());
    m_rep.set("QRLabelDiagnozis", d.row("diagnozis"));
    m_rep.set("QRLabelMunkaltato", d.employerName);
    m_rep.set("QRLabelTelephely", d.siteAddress);
    m_rep.set("QRLabelNev", d.name);
    m_rep.set("QRLabelSzulHely", d.birthPlace);
    m_rep.set("QRLabelAnyn", d.mother);
    // Only the parts that are present are joined, so a missing street or town leaves no stray
    // comma.
    QStringList lakcim;
    for (const QString& s : {d.town, d.address})
        if (!s.isEmpty())
            lakcim << s;
    m_rep.set("QRLabelLakcim", lakcim.join(QStringLiteral(", ")));

    // The notification, second page.
    PageBoxes& s2 = m_sheets[1];
    s2.set(QStringLiteral("feor"), d.row("feor"));
    s2.set(QStringLiteral("ido"), d.row("ido"));
    s2.set(QStringLiteral("osszido"), d.row("osszido"));
    s2.set(QStringLiteral("eredmeny"), d.row("bejelenteseredmeny"));
    s2.set(QStringLiteral("megbetegedes"), d.row("megbetegedes"));
    s2.set(QStringLiteral("expozicio"), d.row("expozicio"));
    s2.set(QStringLiteral("csatoltdoksi"), d.row("csatoltdoksi"));
    s2.set(QStringLiteral("kelt"), digits(d.rowDate("datum_kelt"), "yyyyMMdd"));
    m_rep.set("QRLabelFeorSzoveg", d.row("feorszoveg"));
    // value() returns a null pointer for an unknown key and the result is used directly, so the
    // four rich text names in this method must have been registered in m_rich beforehand.
    m_rich.value(QStringLiteral("QRRichKorabbi"))->text = d.row("korabbimunkakor");
    m_rich.value(QStringLiteral("QRRichAudiometria"))->text = d.row("audiometria");
    m_rep.set("QRLabelFelugyeloseg", d.row("felugyeloseg"));
    m_rep.set("QRLabelVegsoDiagnozis", d.row("vegsodiagnozis"));
    m_rep.set("QRLabelOrvos2", d.doctorName);
    // Pairs the letter in the label names with the matching list: V for blood, U for urine.
    const std::pair<const char*, const QVector<ExpPrintData::Bio>*> columns[] = {{"V", &d.blood}, {"U", &d.urine}};
    for (const auto& [kind, rows] : columns) {
        // The page has four lines per kind: with six values the last two are not printed, and with
        // two values lines three and four stay blank. The cast to int is needed because size()
        // returns a wider type on some Qt versions.
        for (int i = 0; i < std::min<int>(4, rows->size()); ++i) {
            const auto& b = rows->at(i);
            // Labels count from 1: the second urine value, i = 1, gives QRLabelBioU2, and the
            // suffixes p, e and m select parameter, value and unit.
            const QString base = QStringLiteral("QRLabelBio%1%2").arg(QLatin1String(kind)).arg(i + 1);
            m_rep.set((base + QLatin1Char('p')).toLatin1().constData(), b.parameter);
            m_rep.set((base + QLatin1Char('e')).toLatin1().constData(), b.ertek);
            m_rep.set((base + QLatin1Char('m')).toLatin1().constData(), b.me);
        }
    }

    // The examination sheet.
    PageBoxes& s3 = m_sheets[2];
    s3.set(QStringLiteral("azonosito"), id);
    s3.set(QStringLiteral("taj"), d.taj);
    // Each column name also yields its year column and box group: _1_expozicio leads to
    // _1_expozicio_ev and to the group exp_ev.
    const std::pair<const char*, const char*> earlier[] = {{"_1_expozicio", "exp"}, {"_1_megbetegedes", "meg"}};
    for (const auto& [column, name] : earlier) {
        // Only the exact answer "Nem" ticks the box and leaves the year blank. Any other content,
        // an unanswered question included, passes the stored year on to the boxes.
        const bool nem = d.row(column) == QStringLiteral("Nem");
        Ticks(name)[0]->checked = nem;
        if (!nem)
            s3.set(QLatin1String(name) + QStringLiteral("_ev"), d.row((QByteArray(column) + "_ev").constData()));
    }
    // Only year and month are printed: a day in March 2009 becomes "200903", and a missing
    // measurement leaves its boxes blank.
    for (int i = 1; i <= 4; ++i)
        s3.set(QStringLiteral("meresido%1").arg(i),
               digits(d.rowDate(QStringLiteral("_2_meresido%1").arg(i).toLatin1().constData()), "yyyyMM"));
    m_rep.set("QRLabelMeresirany", d.row("_2_meresirany"));
    // Ticks count from 0 and columns from 1, so tick 0 shows _3_megelozes1. The group must hold at
    // least four elements, and the next one five.
    for (int i = 0; i < 4; ++i)
        Ticks("megelozes")[i]->checked = d.rowBool(QStringLiteral("_3_megelozes%1").arg(i + 1).toLatin1().constData());
    for (int i = 0; i < 5; ++i)
        Ticks("evedelem")[i]->checked = d.rowBool(QStringLiteral("_3_evedelem%1").arg(i + 1).toLatin1().constData());
    m_rep.set("QRLabelMegelozesEgyeb", d.row("_3_megelozesegyeb"));
    m_rep.set("QRLabelEvedelemEgyeb", d.row("_3_evedelemegyeb"));
    // The preliminary and periodic examinations follow the same rule, so their columns, tick group
    // and box group are listed here and handled by one loop.
    const struct {
        const char* flag;
        const char* often;
        const char* ticks;
        const char* boxes;
    } visits[] = {{"_4_elozetes", "_4_elozetesgyakori", "elozetes", "elozetesgyakori"},
                  {"_5_idoszakos", "_5_idoszakosgyakori", "idoszakos", "idoszakosgyakori"}};
    for (const auto& v : visits) {
        // Tick 0 stands for yes and tick 1 for no, so one of them is marked in either case. The
        // interval is printed only with a yes; a number left in the row after the flag was cleared
        // does not reach the paper.
        const bool yes = d.rowBool(v.flag);
        report::tickOnly(Ticks(v.ticks), yes ? 0 : 1);
        if (yes)
            s3.set(QLatin1String(v.boxes), d.row(v.often));
    }

    // The examination sheet, second page.
    report::tickOnly(Ticks("hozzajarul"), d.rowBool("_6_hozzajarul") ? 0 : 1);
    const QString measure = d.row("_7_intezkedes");
    // The first character gives the index: "3 - ..." yields '3' - '1' = 2, the third tick. An
    // empty answer gives -1, and is tested first because at(0) needs at least one character.
    const int which = measure.isEmpty() ? -1 : measure.at(0).unicode() - '1';
    // Free text can produce an index outside 0 to 4, for example "9" gives 8; it is reduced to -1,
    // which matches no tick.
    report::tickOnly(Ticks("intezkedes"), which >= 0 && which < 5 ? which : -1);
    // The amount and the reasoning are printed as stored, whichever measure was chosen.
    m_rep.set("QRLabelBirsag", d.row("_7_birsag"));
    m_rep.set("QRLabelIndok", d.row("_7_intezkedesindok"));
    m_rich.value(QStringLiteral("QRRichIntezkedes"))->text = d.row("_8_intezkedes");
    m_rich.value(QStringLiteral("QRRichKorulmenyek"))->text = d.row("_9_korulmenyek");
}

} // namespace examinations
