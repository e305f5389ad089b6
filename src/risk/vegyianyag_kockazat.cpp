/*
 * Runs the window for chemical risk assessments: a list of protocols for one employer and site,
 * and under each protocol its points, one for each chemical. A new point begins with a sample
 * picked in the catalogue form, whose key travels through a property to the insert defaults, where
 * copySample fills the point. Later the point can be refreshed from the same sample. The points
 * query follows the current protocol, so deleting, duplicating and printing start from the
 * protocol's key. Printing first loads separate queries for the employer and the points and then
 * prepares the report.
 */
#include "risk/vegyianyag_kockazat.h"

#include "core/app.h"
#include "core/dbinfolabel.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/printing.h"
#include "core/rowcopy.h"
#include "core/townlookup.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace risk {

namespace {

const QString Table = QStringLiteral("vegyianyag_kockazat");
const QString Key = QStringLiteral("vegyianyag_kockazat_kod");
const QString PointTable = QStringLiteral("vegyianyag_kockazat_pont");
const QString PointKey = QStringLiteral("vegyianyag_kockazat_pont_kod");
// A point holds two references: PointParent leads to its protocol and PointSample to the catalogue
// sample it was filled from. The second is what makes a later refresh possible.
const QString PointParent = QStringLiteral("vegyianyag_kockazat_pont_tkod");
const QString PointSample = QStringLiteral("vegyianyag_kockazat_pont_mkod");
const QString SampleKey = QStringLiteral("fixdata_vegyianyag_minta_kod");

} // namespace

const QStringList& TFormVegyianyag_Kockazat::ExposureTimes()
{
    // Built on the first call and kept for the life of the program, so the reference can be held.
    // The order here is the order in the drop-down list. That box is editable, so stored values
    // may also differ from these texts.
    static const QStringList times = {
        QStringLiteral("5 > 30 perc/műszak/hét"), QStringLiteral("30 perc >1 óra/műszak/hét"),
        QStringLiteral("1 >2 óra/műszak/hét"),    QStringLiteral("2 >3 óra/műszak/hét"),
        QStringLiteral("3 >4 óra/műszak/hét"),    QStringLiteral("4 >5 óra/műszak/hét"),
        QStringLiteral("5 >6 óra/műszak/hét"),    QStringLiteral("6 >7 óra/műszak/hét"),
        QStringLiteral("7 >8 óra/műszak/hét"),    QStringLiteral("5 min > 15 min/hét"),
        QStringLiteral("30 min > 1h/hét"),        QStringLiteral("1h > 2h/hét"),
        QStringLiteral("5min>15 min/hó"),         QStringLiteral("30 min>1 h/hó"),
        QStringLiteral("1h>2 h/hó"),              QStringLiteral("5 > 15 min/év"),
        QStringLiteral("30 min > 1h/év"),         QStringLiteral("1h > 2h/év")};
    return times;
}

const QStringList& TFormVegyianyag_Kockazat::Units()
{
    // The unit box is not editable, unlike the other combo boxes on the point panel, so a unit
    // missing here cannot be typed in by the user.
    static const QStringList units = {QStringLiteral("gramm"), QStringLiteral("kg"), QStringLiteral("tonna"),
                                      QStringLiteral("liter"), QStringLiteral("dl"), QStringLiteral("db")};
    return units;
}

const QStringList& TFormVegyianyag_Kockazat::Consequences()
{
    // Offered beside each of the five risk levels. The boxes are editable, so code that reads the
    // column should not expect just these four texts.
    static const QStringList classes = {QStringLiteral("A. Elkerülhetetlen"), QStringLiteral("B. Lehetséges"),
                                        QStringLiteral("C. Nem valószínű, de előfordulhat"),
                                        QStringLiteral("D. Szinte kizárt")};
    return classes;
}

const QStringList& TFormVegyianyag_Kockazat::RiskLevels()
{
    // buildPointPanel reads indexes 0 to 4, so five entries are required, and entry i belongs to
    // the columns numbered i + 1. The second text stops at a comma because a separate label
    // supplies the end of its sentence.
    static const QStringList levels = {
        QStringLiteral("1. A kockázat jelentéktelen, intézkedést nem igényel"),
        QStringLiteral("2. A kockázat olyan mértékű, hogy intézkedést igényel ugyan, "),
        QStringLiteral("3. A kockázat olyan mértékű, hogy sürgős intézkedést igényel"),
        QStringLiteral("4. A kockázat olyan mértékű, hogy azonnali beavatkozást, intézkedést igényel"),
        QStringLiteral("5. A kockázat olyan mértékű, hogy a munkavégzés azonnali leállítását igényli")};
    return levels;
}

// Reads a head count stored as text. " 12 " gives 12, while a null or empty value, a text such as
// "12 fő" and a number too large for int give 0. The caller cannot tell these cases from a stored
// zero.
int TFormVegyianyag_Kockazat::HeadCount(const QVariant& stored)
{
    bool ok = false;
    const int n = stored.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

TFormVegyianyag_Kockazat::TFormVegyianyag_Kockazat(core::App& app, QWidget* parent)
    : core::TFormSablon03(app, parent), ZQueryKockazat(&dm().ZConnection), ZQueryPont(&dm().ZConnection),
      ZQueryHelyseg(&dm().ZConnection), ZQueryPartnerPrint(&dm().ZConnection), ZQueryPontPrint(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormVegyianyag_Kockazat"));
    setWindowTitle(QStringLiteral("Vegyianyag kockázatelemzése"));
    PrintLayouts = 1;

    ZQueryKockazat.setObjectName(QStringLiteral("ZQueryKockazat"));
    // Limits the list to one employer (pkod) and one site (tkod), oldest protocol first. Note that
    // :tkod means the site here, while in the two point queries it means the key of the protocol.
    ZQueryKockazat.setSql(QStringLiteral("select * \nfrom vegyianyag_kockazat\n"
                                         "where (vegyianyag_kockazat_pkod=:pkod)and(vegyianyag_kockazat_tkod=:tkod)\n"
                                         "order by datum_keltido"));
    ZQueryKockazat.updateTable = Table;
    ZQueryKockazat.keyField = Key;
    ZQueryPont.setObjectName(QStringLiteral("ZQueryPont"));
    ZQueryPont.setSql(QStringLiteral("select * \nfrom vegyianyag_kockazat_pont\n"
                                     "where (vegyianyag_kockazat_pont_tkod=:tkod) \norder by nev"));
    ZQueryPont.updateTable = PointTable;
    ZQueryPont.keyField = PointKey;
    // Links the points to the protocol list: the key of the current protocol becomes :tkod of the
    // points query. This is why the point list needs no parameter code of its own.
    ZQueryPont.setMaster(&DataSourceKockazat, {Key}, {QStringLiteral("tkod")});
    ZQueryHelyseg.setSql(QStringLiteral("select *\nfrom fixdata_helyseg\norder by telepules"));
    ZQueryPartnerPrint.setSql(QStringLiteral("select nev, isz, telepules, cim, telefon, vezeto, vezetomegsz\n"
                                             "from partner\nwhere partner_kod = :pkod"));
    // The same select as for the screen, but without a master link. readPrintEmployer sets its
    // parameter, so a printout can walk through the points without moving the current row in the
    // grid.
    ZQueryPontPrint.setSql(QStringLiteral("select * \nfrom vegyianyag_kockazat_pont\n"
                                          "where (vegyianyag_kockazat_pont_tkod=:tkod) \norder by nev"));

    // The two grids come from the template; this form gives them their sources and columns. The
    // point grid shows just the name, and the other values are edited on the panel beneath.
    DBGridTorzs->setDataSource(&DataSourceKockazat);
    DBGridTorzs->addColumn(QStringLiteral("datum_keltido"), QStringLiteral("Dátum"), 120);
    DBGridPont->setDataSource(&DataSourcePont);
    DBGridPont->addColumn(QStringLiteral("nev"), QStringLiteral("Vegyianyag neve"), 600);

    // The panels must be built before the lists are set up, because SetUpList and SetUpPoints
    // receive DBEditKelthely and DBEditMennyiseg, which are created in these calls.
    buildMasterPanel();
    buildPointPanel();
    buildReports();

    // The template's refresh and help buttons do nothing on this form.
    List.buttons.refresh = nullptr;
    PointList.buttons.refresh = nullptr;
    // Printing needs a protocol, not a point.
    PointList.buttons.print = nullptr;
    // The buttons do not do what their names suggest: SpeedButtonPrint_Pont prints the protocol,
    // SpeedButtonPrint opens the duplication panel, and SpeedButton10 on that panel starts the
    // copying.
    connect(SpeedButtonPrint_Pont, &QToolButton::clicked, this, [this] { core::Guarded([this] { PrintClick(); }); });
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonDuplicateClick(); }); });
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonDuplicateStart(); }); });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { PanelAlap->show(); });

    ZQueryKockazat.beforeInsert = [this](db::DataSet&) {
        // A point cannot be made without a sample, so a protocol is refused while the catalogue is
        // empty. Throwing db::Abort from beforeInsert stops the insert after the user has read the
        // message.
        if (!dm().ZConnection.scalar(QStringLiteral("select exists (select 1 from fixdata_vegyianyag_minta)")).toBool()) {
            ui::Dialogs::message(QStringLiteral("Nincsen felvéve mintajegyzőkönyv!"));
            throw db::Abort();
        }
        const db::DataSet* user = List.UserRow();
        // Both keys must be positive, since the protocol belongs to an employer and a site
        // together. With partner_kod 12 and telephely_kod 0 the insert is refused, as it is when
        // there is no user row.
        if (!user || user->fieldByName(QStringLiteral("partner_kod")).asInteger() <= 0
            || user->fieldByName(QStringLiteral("telephely_kod")).asInteger() <= 0) {
            ui::Dialogs::message(QStringLiteral("Nincsen beállítva a bejelentkezett felhasználóhoz Partner/Telephely páros!"));
            throw db::Abort();
        }
    };
    // The points are removed in the hook that runs before the delete, so that none is left
    // pointing to a protocol that no longer exists.
    ZQueryKockazat.beforeDelete = [this](db::DataSet&) { deletePoints(); };

    core::RecordList::Config list;
    list.query = &ZQueryKockazat;
    list.source = &DataSourceKockazat;
    list.findOnDigits = false;
    list.deleteShowsServerText = true;
    list.defaultEmployee = false;
    list.defaultPlaceOfIssue = true;
    // The general date default is off because insertDefaults below sets datum_keltido to today
    // itself.
    list.defaultDatumKelt = false;
    list.fields = {{QStringLiteral("vegyianyag_kockazat_pkod"), QStringLiteral("Partner"), true},
                   {QStringLiteral("vegyianyag_kockazat_tkod"), QStringLiteral("Telephely"), true},
                   {QStringLiteral("datum_keltido"), QStringLiteral("Dátum")}};
    List.insertDefaults = [this] {
        // These are just starting values, and the user can change the date and the examiner on the
        // panel before saving. The examiner's name is filled in only if a user row is found.
        ZQueryKockazat.fieldByName(QStringLiteral("datum_keltido")).setValue(QDate::currentDate());
        if (const db::DataSet* user = List.UserRow())
            ZQueryKockazat.fieldByName(QStringLiteral("vegezte")).setValue(user->fieldByName(QStringLiteral("alairas_nev")).value());
        // The leader of the protocol's own employer, read by its key.
        const QVariant pkod = ZQueryKockazat.fieldByName(QStringLiteral("vegyianyag_kockazat_pkod")).value();
        // The employer's key must already be in the new row when this runs. Name and form of
        // address are copied into the protocol, so it keeps them even if the partner record
        // changes later. If the partner is not found, both fields stay as they are.
        db::Query p(&dm().ZConnection);
        p.setSql(QStringLiteral("select vezeto, vezetomegsz from partner where partner_kod = :pkod"));
        p.setParam(QStringLiteral("pkod"), pkod);
        p.open();
        if (!p.isEmpty()) {
            ZQueryKockazat.fieldByName(QStringLiteral("vezeto")).setValue(p.fieldByName(QStringLiteral("vezeto")).value());
            ZQueryKockazat.fieldByName(QStringLiteral("vezetomegsz")).setValue(p.fieldByName(QStringLiteral("vezetomegsz")).value());
        }
    };
    SetUpList(list, DBEditKelthely);

    // A new point starts from a sample picked in the catalogue: cancelling the picker leaves no point.
    ZQueryPont.beforeInsert = [this](db::DataSet&) {
        // A point needs the key of its protocol, so nothing can be added while the list is closed
        // or empty or the protocol itself is still being inserted. The insert ends here without a
        // message.
        if (!ZQueryKockazat.isActive() || ZQueryKockazat.isEmpty() || ZQueryKockazat.state() == db::State::Insert)
            throw db::Abort();
        // Written as this->app() because the constructor's parameter of the same name hides the
        // method. The result is read right after open(), so that call must not return before the
        // picker is closed.
        this->app().forms().open(QStringLiteral("TFormVegyi_Minta"), {{QStringLiteral("PickerMode"), true}});
        QDialog* picker = this->app().forms().form(QStringLiteral("TFormVegyi_Minta"));
        // A SelectResult of 0 means that a sample was chosen; any other value, or no picker form
        // at all, cancels the new point.
        if (!picker || picker->property("SelectResult").toInt() != 0)
            throw db::Abort();
        // The key is parked in a property of the form, because the insert defaults run later as a
        // separate callback and have no other way to receive it.
        setProperty("PickedSample", picker->property("SelectedKod"));
    };
    core::RecordList::Config points;
    points.query = &ZQueryPont;
    points.source = &DataSourcePont;
    points.findOnDigits = false;
    points.defaultEmployee = false;
    points.defaultEmployerAndSite = false;
    points.defaultDatumKelt = false;
    points.fields = {{QStringLiteral("nev"), QStringLiteral("Vegyianyag neve")}};
    // Left empty on purpose of the master link: setMaster already supplies the one parameter of
    // the points query.
    PointList.setParams = [] {};
    PointList.insertDefaults = [this] {
        // The parent key goes in first, then the sample's values, and the sample's own key last.
        // SpeedButtonFrissitesClick later reads that key to find the sample again.
        ZQueryPont.fieldByName(PointParent).setValue(ZQueryKockazat.fieldByName(Key).value());
        const qint64 sample = property("PickedSample").toLongLong();
        copySample(sample);
        ZQueryPont.fieldByName(PointSample).setValue(sample);
    };
    SetUpPoints(points, DBEditMennyiseg);
}

TFormVegyianyag_Kockazat::~TFormVegyianyag_Kockazat() = default;

void TFormVegyianyag_Kockazat::buildMasterPanel()
{
    auto* form = new QFormLayout(PanelAlap);
    // Both helper lambdas in this method bind to DataSourceKockazat and take plain names, so a
    // misspelt column would not be noticed at compile time.
    auto edit = [&](const char* name, const char* field) {
        return ui::bound<ui::DbEdit>(PanelAlap, QLatin1String(name), &DataSourceKockazat, QLatin1String(field));
    };
    DBEditKelthely = edit("DBEditKelthely", "kelthely");
    form->addRow(QStringLiteral("Kelt helye:"), DBEditKelthely);
    DBGridHelyseg = new ui::DbGrid(PanelAlap);
    DBGridHelyseg->setObjectName(QStringLiteral("DBGridHelyseg"));
    // This data source has no member to hold it, so the form is made its parent and deletes it.
    DBGridHelyseg->setDataSource(new db::DataSource(&ZQueryHelyseg, this));
    DBGridHelyseg->setMaximumHeight(140);
    form->addRow(QString(), DBGridHelyseg);
    // Ties the place edit, the town grid and the town query together. All three must exist by now,
    // and the query is opened in FormShow.
    TownList = new core::TownLookup(DBEditKelthely, DBGridHelyseg, &ZQueryHelyseg, this);
    DBDateEditKeltido = ui::bound<ui::DbDateEdit>(PanelAlap, QStringLiteral("DBDateEditKeltido"), &DataSourceKockazat,
                                                  QStringLiteral("datum_keltido"));
    DBDateEditKeltido->setMaximumWidth(140);
    form->addRow(QStringLiteral("Kelt időpontja:"), DBDateEditKeltido);
    form->addRow(QStringLiteral("A vizsgálatot végezte:"), edit("DBEditVegezte", "vegezte"));
    form->addRow(QStringLiteral("Adatokat szolgáltatta:"), edit("DBEditAdatszolg", "adatszolg"));
    // The leader's name and form of address are shown as text and not as edits, since they come
    // from the partner record when the protocol is created.
    auto label = [&](const char* name, const char* field) {
        auto* t = ui::bound<ui::DbText>(PanelAlap, QLatin1String(name), &DataSourceKockazat, QLatin1String(field));
        t->setFrameShape(QFrame::Panel);
        t->setFrameShadow(QFrame::Sunken);
        // Takes the height of a real edit so that the rows line up. DBEditKelthely therefore has
        // to be created before this lambda is called.
        t->setMinimumHeight(DBEditKelthely->sizeHint().height());
        return t;
    };
    DBTextVezeto = label("DBTextVezeto", "vezeto");
    form->addRow(QStringLiteral("Vezető:"), DBTextVezeto);
    DBTextVezetomegsz = label("DBTextVezetomegsz", "vezetomegsz");
    form->addRow(QStringLiteral("Vezető megszólítása:"), DBTextVezetomegsz);
    form->addRow(QStringLiteral("Munkavédelmi tanácsa.:"), edit("DBEditMunkavedelmis", "munkavedelmis"));

    // These two labels belong to the template. Bound to the place and date, they show which
    // protocol is current even when its panel is not in view.
    DBInfoLabel4->setDataSource(&DataSourceKockazat);
    DBInfoLabel4->setDataField(QStringLiteral("kelthely"));
    DBInfoLabel5->setDataSource(&DataSourceKockazat);
    DBInfoLabel5->setDataField(QStringLiteral("datum_keltido"));
}

void TFormVegyianyag_Kockazat::buildPointPanel()
{
    auto* column = new QVBoxLayout(PanelPont);
    auto* top = new QHBoxLayout;
    // The chemical's name is display text here, as it comes from the sample and is not typed in
    // for a point.
    DBTextPontNev = ui::bound<ui::DbText>(PanelPont, QStringLiteral("DBTextPontNev"), &DataSourcePont, QStringLiteral("nev"));
    DBTextPontNev->setFrameShape(QFrame::Panel);
    DBTextPontNev->setFrameShadow(QFrame::Raised);
    QFont bold = DBTextPontNev->font();
    bold.setBold(true);
    DBTextPontNev->setFont(bold);
    top->addWidget(DBTextPontNev, 1);
    SpeedButtonFrissites = makeButton(PanelPont, "SpeedButtonFrissites", QStringLiteral("Dolgozói adatok frissítése"),
                                      QStringLiteral("A pont adatainak frissítése a vegyianyag mintából"));
    top->addWidget(SpeedButtonFrissites);
    column->addLayout(top);
    connect(SpeedButtonFrissites, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonFrissitesClick(); }); });

    auto edit = [&](const char* name, const char* field) {
        return ui::bound<ui::DbEdit>(PanelPont, QLatin1String(name), &DataSourcePont, QLatin1String(field));
    };
    auto combo = [&](const char* name, const char* field, const QStringList& items) {
        auto* c = ui::bound<ui::DbComboBox>(PanelPont, QLatin1String(name), &DataSourcePont, QLatin1String(field));
        // Boxes made here accept free text as well as the listed items. The unit box is switched
        // back to a fixed list after it is created.
        c->setEditable(true);
        c->addItems(items);
        return c;
    };

    auto* exposure = new QGroupBox(QStringLiteral(" Expozíciónak kitett munkavállalók száma "), PanelPont);
    auto* counts = new QHBoxLayout(exposure);
    counts->addWidget(new QLabel(QStringLiteral("Közvetlenül:"), exposure));
    auto* direct = ui::bound<ui::DbEdit>(exposure, QStringLiteral("DBEditKozvetlen"), &DataSourcePont, QStringLiteral("exp_kozvetlen"));
    auto* indirect = ui::bound<ui::DbEdit>(exposure, QStringLiteral("DBEditKozvetve"), &DataSourcePont, QStringLiteral("exp_kozvetve"));
    // Head counts are whole numbers.
    for (ui::DbEdit* e : {direct, indirect}) {
        // Nine digits at most fit into an int, so a count entered here can be converted by
        // HeadCount. The validator is a child of its edit and is deleted with it.
        e->setValidator(new QIntValidator(0, 999999999, e));
        e->setMaximumWidth(90);
    }
    counts->addWidget(direct);
    counts->addWidget(new QLabel(QStringLiteral("Közvetve:"), exposure));
    counts->addWidget(indirect);
    counts->addStretch();

    auto* data = new QGridLayout;
    data->addWidget(exposure, 0, 0, 1, 4);
    data->addWidget(new QLabel(QStringLiteral("Expozicíós idő:"), PanelPont), 1, 0);
    DBComboBoxExpIdo = combo("DBComboBoxExpIdo", "exp_ido", ExposureTimes());
    data->addWidget(DBComboBoxExpIdo, 1, 1, 1, 3);
    data->addWidget(new QLabel(QStringLiteral("Éves mennyiség:"), PanelPont), 2, 0);
    DBEditMennyiseg = edit("DBEditMennyiseg", "exp_mennyiseg");
    data->addWidget(DBEditMennyiseg, 2, 1);
    DBComboBoxMe = combo("DBComboBoxMe", "exp_me", Units());
    DBComboBoxMe->setEditable(false);
    data->addWidget(DBComboBoxMe, 2, 2);
    // Column 3 takes the spare width, so the amount and its unit stay next to each other at the
    // left.
    data->setColumnStretch(3, 1);
    column->addLayout(data);

    auto* levels = new QGroupBox(QStringLiteral("Kockázatbecslés"), PanelPont);
    auto* grid = new QGridLayout(levels);
    for (int i = 0; i < 5; ++i) {
        // Each level has a check box and a class of consequence, on columns numbered from 1: i = 2
        // is bound to kb3_valoszinuseg and kb3_kovetkezmeny. Szintek and Kovetkezmenyek are filled
        // together, so the same index in both means the same level.
        auto* box = new ui::DbCheckBox(RiskLevels()[i], levels);
        box->setObjectName(QStringLiteral("DBCheckBoxKb%1").arg(i + 1));
        box->setDataSource(&DataSourcePont);
        box->setDataField(QStringLiteral("kb%1_valoszinuseg").arg(i + 1));
        Szintek << box;
        auto* cls = ui::bound<ui::DbComboBox>(levels, QStringLiteral("DBComboBoxKb%1").arg(i + 1), &DataSourcePont,
                                              QStringLiteral("kb%1_kovetkezmeny").arg(i + 1));
        cls->setEditable(true);
        cls->addItems(Consequences());
        cls->setMinimumWidth(230);
        Kovetkezmenyek << cls;
        int row = i;
        if (i >= 1)
            ++row;
        grid->addWidget(box, row, 0);
        grid->addWidget(cls, row, 1);
        if (i == 1)
            grid->addWidget(new QLabel(QStringLiteral("de nem sürgősséggel"), levels), row + 1, 0);
    }
    grid->setColumnStretch(0, 1);
    column->addWidget(levels);
}

void TFormVegyianyag_Kockazat::FormShow()
{
    // The town list is opened once for each showing, because FormClose closes it again. The test
    // avoids a second read if it is already open.
    if (!ZQueryHelyseg.isActive())
        ZQueryHelyseg.open();
    // The form may have been closed with the duplication panel in view, so the normal panel is put
    // back before the template shows the lists.
    PanelDuplicate->hide();
    PanelAlap->show();
    TFormSablon03::FormShow();
}

void TFormVegyianyag_Kockazat::FormClose()
{
    // The template finishes first, then the queries that this form opened by itself are closed.
    // Closing the print queries drops the data of the last printed protocol.
    TFormSablon03::FormClose();
    ZQueryHelyseg.close();
    ZQueryPartnerPrint.close();
    ZQueryPontPrint.close();
}

bool TFormVegyianyag_Kockazat::onKeyDown(QKeyEvent* event)
{
    // Only F5 is bound here; posting is by the buttons and the pages change by their tabs.
    if (event->key() == Qt::Key_F2 || event->key() == Qt::Key_F9)
        return false;
    // F2 and F9 never reach the template because of the return above; other keys are handled there
    // and its answer is passed on.
    return TFormSablon03::onKeyDown(event);
}

// Copies a sample into the current point and returns false, with nothing written, if the sample
// does not exist. ZQueryPont must already be in insert or edit state, which both callers see to,
// and posting is left to them.
bool TFormVegyianyag_Kockazat::copySample(qint64 sampleKey)
{
    db::Query sample(&dm().ZConnection);
    // The columns are taken by position in the loop below, so the column order of the sample table
    // matters: a column added among the first ones shifts what is copied.
    sample.setSql(QStringLiteral("select * \nfrom fixdata_vegyianyag_minta\nwhere fixdata_vegyianyag_minta_kod = :kod"));
    sample.setParam(QStringLiteral("kod"), sampleKey);
    sample.open();
    if (sample.isEmpty())
        return false;
    // The sample's columns nev .. erintkezes_fix: not the key, not the audit
    // columns. An empty value is skipped, so the point keeps what it had.
    for (int i = 1; i <= 60 && i < sample.fieldCount(); ++i) {
        const db::Field& from = sample.field(i);
        // Null and empty text are passed over, but a numeric 0 is copied. If the sample's maker
        // has been emptied, a refreshed point keeps its old maker.
        if (from.isNull() || (from.type() == db::FieldType::Text && from.asString().isEmpty()))
            continue;
        // Source and target are matched by name, so a sample column that the point table lacks is
        // simply left out.
        if (db::Field* to = ZQueryPont.findField(from.name()))
            to->setValue(from.value());
    }
    return true;
}

// Refreshes the current point from the sample it was made from. Values that have a counterpart
// among the copied sample columns are overwritten, while the exposure data typed in for the point
// are untouched unless the sample has a column of the same name.
void TFormVegyianyag_Kockazat::SpeedButtonFrissitesClick()
{
    if (!ZQueryPont.isActive() || ZQueryPont.isEmpty())
        return;
    const qint64 sample = ZQueryPont.fieldByName(PointSample).asInteger();
    // Remembers whether the user was already editing. If so, the new values join the open edit and
    // the user decides about saving; if not, this method opens the edit and posts it itself.
    const bool editing = ZQueryPont.isEditing();
    db::Query exists(&dm().ZConnection);
    // The check comes before edit(), so a point whose sample has been deleted is not left in edit
    // state.
    if (!dm().ZConnection.scalar(QStringLiteral("select exists (select 1 from fixdata_vegyianyag_minta "
                                                "where fixdata_vegyianyag_minta_kod = $1)"),
                                 {sample})
             .toBool()) {
        ui::Dialogs::message(QStringLiteral("A ponthoz tartozó minta már nem található, a pont nem frissíthető!"));
        return;
    }
    if (!editing)
        ZQueryPont.edit();
    copySample(sample);
    if (!editing)
        PointList.PostRecord();
}

void TFormVegyianyag_Kockazat::deletePoints()
{
    const QVariant protocol = ZQueryKockazat.fieldByName(Key).value();
    db::Connection& conn = dm().ZConnection;
    // The count serves as the end of the progress bar and also shows whether there is anything to
    // delete. With no points the panel is not shown at all.
    const int n = conn.scalar(QStringLiteral("select count(*) from vegyianyag_kockazat_pont where vegyianyag_kockazat_pont_tkod = $1"),
                              {protocol})
                      .toInt();
    if (n == 0)
        return;
    PanelProgress->show();
    PanelProgress->raise();
    // One statement removes all the points, so the bar has just two positions: for five points it
    // stands at 1 during the delete and at 5 after it.
    ProgressBar3->setRange(1, n);
    ProgressBar3->setValue(1);
    // The destructor hides the panel however the method is left, including by an exception from
    // the delete statement.
    struct Hide {
        QWidget* w;
        ~Hide() { w->hide(); }
    } hide{PanelProgress};
    // Inside the delete's transaction: a refused protocol delete keeps every point.
    conn.exec(QStringLiteral("delete from vegyianyag_kockazat_pont where vegyianyag_kockazat_pont_tkod = $1"), {protocol});
    ProgressBar3->setValue(n);
}

// Just swaps the protocol panel for the duplication panel. Nothing is copied until
// SpeedButtonDuplicateStart runs.
void TFormVegyianyag_Kockazat::SpeedButtonDuplicateClick()
{
    if (EditGuard())
        return;
    PanelAlap->hide();
    PanelDuplicate->show();
}

void TFormVegyianyag_Kockazat::SpeedButtonDuplicateStart()
{
    // Asked again although the panel was opened under the same guard, because an edit can begin
    // between the two clicks.
    if (EditGuard())
        return;
    // Used on every way out below this point, so the normal panel comes back and the bar returns
    // to 0 after success, failure or an empty list.
    auto closePanel = [this] {
        PanelDuplicate->hide();
        PanelAlap->show();
        ProgressBar2->setValue(0);
    };
    if (!ZQueryKockazat.isActive() || ZQueryKockazat.isEmpty()) {
        ui::Dialogs::message(QStringLiteral("Nincsen másolható jegyzőkönyv"));
        closePanel();
        return;
    }
    ui::WaitCursor wait;
    // The source key is read before the copy, while the cursor still stands on the protocol to be
    // duplicated.
    const QVariant source = ZQueryKockazat.fieldByName(Key).value();
    core::RowCopy copy;
    copy.table = Table;
    copy.keyColumn = Key;
    // The copy is given today's date in place of the source's. The details entry names the point
    // table with its key and parent columns, so that the points are copied along with the
    // protocol.
    copy.values = {{QStringLiteral("datum_keltido"), QDate::currentDate()}};
    copy.userId = app().settings.LoginName;
    copy.details = {{PointTable, {}, PointKey, PointParent, {}, {}, true}};
    // RowCopy does the work in one call, so the bar has a single step, from 0 to 1.
    ProgressBar2->setRange(0, 1);
    QVariant newKey;
    try {
        newKey = copy.copy(dm().ZConnection, source);
    } catch (const std::exception& e) {
        // The panel is closed before the message appears. The return skips the refresh, so the
        // source protocol remains the current one.
        closePanel();
        core::ShowCopyFailure(e);
        return;
    }
    ProgressBar2->setValue(1);
    // The new protocol must be in the fetched rows before locate() can find it. Moving to it also
    // brings its points into the lower grid through the master link.
    List.RefreshList(false);
    ZQueryKockazat.locate(Key, newKey, db::LocateMode::Exact);
    closePanel();
}

void TFormVegyianyag_Kockazat::PrintClick()
{
    if (EditGuard() || !ZQueryKockazat.isActive() || ZQueryKockazat.isEmpty())
        return;
    // The document is prepared inside the lambda, so each run of the lambda reads the employer and
    // the points afresh.
    core::printWithRetry([this] { report::preview(PrepareDocument()); });
}

// Loads the employer and, despite the name, the points of the current protocol as well. Each query
// is closed before its parameter changes and then reopened, so the rows of an earlier printout
// cannot remain.
void TFormVegyianyag_Kockazat::readPrintEmployer()
{
    ZQueryPartnerPrint.close();
    // The employer is taken from the protocol and not from the logged-in user's setting, so the
    // printout names the partner the protocol was made for.
    ZQueryPartnerPrint.setParam(QStringLiteral("pkod"), ZQueryKockazat.fieldByName(QStringLiteral("vegyianyag_kockazat_pkod")).value());
    ZQueryPartnerPrint.open();
    ZQueryPontPrint.close();
    ZQueryPontPrint.setParam(QStringLiteral("tkod"), ZQueryKockazat.fieldByName(Key).value());
    ZQueryPontPrint.open();
}

report::Document TFormVegyianyag_Kockazat::PrepareDocument()
{
    // The print queries must be open on the current protocol before the report is prepared from
    // them. The caller makes sure that there is a protocol, since its key is read without a check
    // here.
    readPrintEmployer();
    return QRCompositeReport1.prepare();
}

} // namespace risk
