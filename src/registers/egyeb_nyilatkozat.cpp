/*
 * Keeps the health declarations of one site's employees and prints them. Before a new declaration
 * is inserted, the site is checked for employees flagged with be_jarvany and they are marked in
 * the employee table; PickEmployee then offers the marked ones and copies the chosen person's, the
 * signing doctor's and the service's data into the row. From there the declaration stands on its
 * own columns, which the edit panel changes and the printout reads. The site comes from the
 * logged-in user's row, which the checks, the marking and the picker share. The report's layout is
 * built once, and its named texts are filled again just before printing.
 */
#include "registers/egyeb_nyilatkozat.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "core/quicksearch.h"
#include "core/texthelpers.h"
#include "core/townlookup.h"
#include "platform/db/error.h"
#include "platform/report/document.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "registers/editfocus.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QToolButton>

namespace registers {

namespace {

// Table name and also the prefix of its key columns: T + "_kod" gives egyeb_nyilatkozat_kod, the
// row's key, and T + "_dkod" the employee's.
const QString T = QStringLiteral("egyeb_nyilatkozat");

// The employee's columns and the declaration's columns they are copied into.
const std::pair<const char*, const char*> PersonCopy[] = {
    {"nev", "dnev"},       {"leanykorinev", "dleanykorinev"}, {"anyn", "danyn"},
    {"szuletes_hely", "dszhely"}, {"datum_szuletes", "datum_szuletes"}, {"isz", "disz"},
    {"telepules", "dtelepules"}, {"cim", "dcim"}, {"taj", "dtaj"},
};

// The service's columns and the doctor's columns they are copied into.
const std::pair<const char*, const char*> ServiceCopy[] = {
    {"isz", "oisz"}, {"telepules", "otelepules"}, {"cim", "ocim"}, {"telefon", "otelefon"},
};

// The declaration's fixed text, line by line; true: a symptom line (indented).
const std::pair<const char*, bool> DeclarationText[] = {
    {"1.) az alkalmassági vizsgálatot végző orvosnál soronkívüli alkalmassági vizsgálaton jelentkezem, ha magamon", false},
    {"vagy velem közös háztartásban élő személyen az alábbi tünetek bármelyikét észlelem:", false},
    {"sárgaság,", true},
    {"hasmenés,", true},
    {"hányás,", true},
    {"láz,", true},
    {"torokgyulladás,", true},
    {"bőrkiütés,", true},
    {"egyéb bőrelváltozás (a legkisebb bőrgennyesedés,sérülés stb. is)", true},
    {"váladékozó szembetegség, fül- és orrfolyás;", true},
    {"2.) az alkalmassági vizsgálatot végző orvossal a munka felvétele előtt közlöm, ha időszakos távollétem alatt", false},
    {"(pl. szabadság) az 1. pontban felsorolt tünetek bármelyikét magamon észleltem.", false},
    {"Tudomásul veszem, hogy a fenti kötelezettségvállalás járványügyi érdekből kiemelt munkakörben történő", false},
    {"foglalkoztatásom, ilyen munkaterületen tevékenységem folytatásának feltétele, és hogy az általam közölt", false},
    {"adatokat szolgálati titokként kezelik.", false},
};

QString joined(const QStringList& parts)
{
    return core::JoinPresent(parts);
}

} // namespace

// Builds in order of dependence: the queries with their SQL, the two pickers over them, the edit
// panel bound to the declaration's columns, then the record list with its settings, and the
// printout last. Controls kept in members are those other methods need later, for instance to set
// the focus.
TFormEgyeb_Nyilatkozat::TFormEgyeb_Nyilatkozat(core::App& app, QWidget* parent) : TFormSablon02(app, parent)
{
    setObjectName(QStringLiteral("FormEgyeb_Nyilatkozat"));
    setWindowTitle(QStringLiteral("Egészségügyi nyilatkozat"));
    ZQueryEgyeb_Nyilatkozat.setObjectName(QStringLiteral("ZQueryEgyeb_Nyilatkozat"));
    // Restricted to one employer and one site by the two parameters. The order by dnev matches the
    // list's search field set below.
    ZQueryEgyeb_Nyilatkozat.setSql(QStringLiteral("select *\nfrom egyeb_nyilatkozat\n"
                                                  "where (egyeb_nyilatkozat_pkod=:pkod) and\n"
                                                  "      (egyeb_nyilatkozat_tkod=:tkod)\norder by dnev"));
    // The table and key by which changed rows are written back.
    ZQueryEgyeb_Nyilatkozat.updateTable = T;
    ZQueryEgyeb_Nyilatkozat.keyField = T + QStringLiteral("_kod");

    // A page of the marked employees by name, or of the names beginning with
    // the typed text (case and the Hungarian accented capitals ignored); the
    // site's name index gives the rows in order, so a page costs the same
    // however many employees the site has.
    ZQueryDolgozo.setObjectName(QStringLiteral("ZQueryDolgozo"));
    // Translate pairs the two strings letter by letter, so they must keep the same length and
    // order; it turns the accented capitals small even where lower() would leave them: "ÖRSI Éva"
    // becomes "örsi éva". The masol condition keeps the employees marked by MarkEmployees, and
    // dolgozo_kod settles the order among equal names. The columns selected here are the ones
    // PickEmployee copies from.
    ZQueryDolgozo.setSql(QStringLiteral(
        "select dolgozo_kod, nev, leanykorinev, anyn, szuletes_hely, datum_szuletes, isz, telepules, cim, taj\n"
        "from dolgozo\n"
        "where (dolgozo_pkod=:pkod) and (dolgozo_tkod=:tkod) and masol and\n"
        "      (lower(translate(nev, 'ÁÉÍÓÖŐÚÜŰ', 'áéíóöőúüű')) like :prefix)\n"
        "order by nev, dolgozo_kod\n"
        "limit :sorok"));
    ZQueryDolgozo.readOnly = true;
    ZQueryDolgozo.keyField = QStringLiteral("dolgozo_kod");
    // The picker shows just the name, but the hidden columns stay loaded: the key is what the
    // picker stores, and the others are copied into the declaration.
    ZQueryDolgozo.afterOpen = [](db::DataSet& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            ds.field(i).setVisible(ds.field(i).name() == QLatin1String("nev"));
        ds.fieldByName(QStringLiteral("nev")).setDisplayLabel(QStringLiteral("Dolgozó neve"));
    };
    ZQueryDolgozo_Feor.setObjectName(QStringLiteral("ZQueryDolgozo_Feor"));
    // The jobs of a single employee; the dkod parameter is set when the activity button is
    // pressed.
    ZQueryDolgozo_Feor.setSql(QStringLiteral("select *\nfrom dolgozo_feor\nwhere (dolgozo_feor_dkod=:dkod)\norder by feor"));
    ZQueryDolgozo_Feor.readOnly = true;
    // Hides the whole row first and then shows the two columns wanted, so a column added to the
    // table later stays hidden.
    ZQueryDolgozo_Feor.afterOpen = [](db::DataSet& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            ds.field(i).setVisible(false);
        ds.fieldByName(QStringLiteral("feor")).setVisible(true);
        ds.fieldByName(QStringLiteral("feor")).setDisplayLabel(QStringLiteral("Feor szám"));
        ds.fieldByName(QStringLiteral("beosztas")).setVisible(true);
        ds.fieldByName(QStringLiteral("beosztas")).setDisplayLabel(QStringLiteral("Megnevezés"));
    };
    // The full town catalogue, without parameters; FormShow opens it and FormClose leaves it open.
    ZQueryFixData_Helyseg.setSql(QStringLiteral("select *\nfrom fixdata_helyseg\norder by telepules"));
    ZQueryFixData_Helyseg.readOnly = true;

    // The employee picker lists names but stores the key: the chosen dolgozo_kod goes into the
    // declaration's _dkod column. PickEmployee later tests that column to see whether a choice was
    // made.
    DBSelectDataDolgozo.DialogCaption = QStringLiteral("Dolgozó kiválasztása");
    DBSelectDataDolgozo.ListSource = &DataSourceDolgozo;
    DBSelectDataDolgozo.ListField = QStringLiteral("nev");
    DBSelectDataDolgozo.KeyField = QStringLiteral("dolgozo_kod");
    DBSelectDataDolgozo.DataSource = &DataSourceEgyeb_Nyilatkozat;
    DBSelectDataDolgozo.DataField = T + QStringLiteral("_dkod");
    DBSelectDataDolgozo.WriteField = core::TDBSelectData::wfClear;
    DBSelectDataDolgozo.FindOptions = core::TDBSelectData::CaseInsensitive;
    // The list holds a limited number of rows, so a search within it could miss an employee
    // further on; the typed text is therefore sent back to the database.
    DBSelectDataDolgozo.OnFind = [this](const QString& typed) { ReadPickerList(typed); };
    // Unlike the employee picker, this one is given no target source or field;
    // SpeedButtonTevekenysegClick reads the chosen row from ZQueryDolgozo_Feor and stores it
    // itself.
    DBSelectDataTevekenyseg.DialogCaption = QStringLiteral("Tevékenység kiválasztása");
    DBSelectDataTevekenyseg.ListSource = &DataSourceDolgozo_Feor;
    DBSelectDataTevekenyseg.ListField = QStringLiteral("beosztas");
    DBSelectDataTevekenyseg.KeyField = QStringLiteral("beosztas");
    DBSelectDataTevekenyseg.WriteField = core::TDBSelectData::wfClear;
    DBSelectDataTevekenyseg.FindOptions = core::TDBSelectData::CaseInsensitive;

    // --- the edit panel: the person on the left, the doctor on the right, the person's remarks below
    db::DataSource* src = &DataSourceEgyeb_Nyilatkozat;
    // Creates an edit box under PanelAlap with the given object name, bound to a column of the
    // declaration. The doctor's boxes below do not use it because they belong to the group box.
    auto edit = [this, src](const char* name, const char* field) {
        return ui::bound<ui::DbEdit>(PanelAlap, QLatin1String(name), src, QLatin1String(field));
    };
    // Puts widgets side by side in one form row. A stretch of 0 keeps a widget at its own width
    // and 1 lets it take the rest, as with the postal code and the town.
    auto row = [](std::initializer_list<std::pair<QWidget*, int>> widgets) {
        auto* l = new QHBoxLayout;
        for (const auto& [w, stretch] : widgets)
            l->addWidget(w, stretch);
        return l;
    };
    auto* grid = new QGridLayout(PanelAlap);
    auto* person = new QFormLayout;
    DBEditNev = edit("DBEditNev", "dnev");
    person->addRow(QStringLiteral("Dolgozó neve:"), DBEditNev);
    person->addRow(QStringLiteral("Születési név:"), edit("DBEditLeanykoriNev", "dleanykorinev"));
    person->addRow(QStringLiteral("Anyja neve:"), edit("DBEditAnyjaNeve", "danyn"));
    person->addRow(QStringLiteral("Születés helye:"), edit("DBEditSzHely", "dszhely"));
    auto* born = ui::bound<ui::DbDateEdit>(PanelAlap, QStringLiteral("DBDateEditSzuletes"), src, QStringLiteral("datum_szuletes"));
    core::AttachDateEditHelpers(born);
    person->addRow(QStringLiteral("Születési idő:"), born);
    auto* disz = edit("DBEditDIsz", "disz");
    disz->setMaximumWidth(60);
    person->addRow(QStringLiteral("Lakcíme:"), row({{disz, 0}, {edit("DBEditDTelepules", "dtelepules"), 1}}));
    person->addRow(QString(), edit("DBEditDCim", "dcim"));
    person->addRow(QStringLiteral("TAJ szám:"), edit("DBEditTaj", "dtaj"));
    DBComboBoxBesorolas = new ui::DbComboBox(PanelAlap);
    DBComboBoxBesorolas->setObjectName(QStringLiteral("DBComboBoxBesorolas"));
    // Whichever word is stored is printed unchanged by ClassificationLine, directly after
    // "Munkavállaló/".
    DBComboBoxBesorolas->addItems({QStringLiteral("Tanuló"), QStringLiteral("Munkanélküli")});
    DBComboBoxBesorolas->setDataSource(src);
    DBComboBoxBesorolas->setDataField(QStringLiteral("dbesorolas"));
    person->addRow(QStringLiteral("Besorolás:"), DBComboBoxBesorolas);
    DBEditTevekenyseg = edit("DBEditTevekenyseg", "dtevekenyseg");
    person->addRow(QStringLiteral("Tevékenységi kör:"), DBEditTevekenyseg);
    SpeedButtonTevekenyseg = makeButton(PanelAlap, "SpeedButtonTevekenyseg", QStringLiteral("Tevékenységikör kiválasztása"));
    person->addRow(QString(), row({{SpeedButtonTevekenyseg, 0}}));
    grid->addLayout(person, 0, 0);

    auto* doctorBox = new QGroupBox(QStringLiteral(" Elbíráló orvos "), PanelAlap);
    doctorBox->setObjectName(QStringLiteral("GroupBoxOrvos"));
    auto* doctor = new QFormLayout(doctorBox);
    doctor->addRow(QStringLiteral("Neve:"), ui::bound<ui::DbEdit>(doctorBox, QStringLiteral("DBEditONev"), src, QStringLiteral("onev")));
    auto* oisz = ui::bound<ui::DbEdit>(doctorBox, QStringLiteral("DBEditOIsz"), src, QStringLiteral("oisz"));
    oisz->setMaximumWidth(60);
    doctor->addRow(QStringLiteral("Címe:"),
                   row({{oisz, 0},
                        {ui::bound<ui::DbEdit>(doctorBox, QStringLiteral("DBEditOTelepules"), src, QStringLiteral("otelepules")), 1}}));
    DBEditOCim = ui::bound<ui::DbEdit>(doctorBox, QStringLiteral("DBEditOCim"), src, QStringLiteral("ocim"));
    SpeedButtonUtca = makeButton(doctorBox, "SpeedButtonUtca", QStringLiteral("Utcanév kiválasztása"));
    doctor->addRow(QString(), row({{DBEditOCim, 1}, {SpeedButtonUtca, 0}}));
    doctor->addRow(QStringLiteral("Telefon:"),
                   ui::bound<ui::DbEdit>(doctorBox, QStringLiteral("DBEditOTelefon"), src, QStringLiteral("otelefon")));
    DBEditKeltHely = ui::bound<ui::DbEdit>(doctorBox, QStringLiteral("DBEditKeltHely"), src, QStringLiteral("kelthely"));
    doctor->addRow(QStringLiteral("Kelt helye:"), DBEditKeltHely);
    DBGridHelyseg = new ui::DbGrid(doctorBox);
    DBGridHelyseg->setObjectName(QStringLiteral("DBGridHelyseg"));
    DBGridHelyseg->setDataSource(new db::DataSource(&ZQueryFixData_Helyseg, this));
    DBGridHelyseg->setMaximumHeight(120);
    doctor->addRow(QString(), DBGridHelyseg);
    // Ties the place box to the town grid and its query. FormClose hides the list through this
    // object.
    TownList = new core::TownLookup(DBEditKeltHely, DBGridHelyseg, &ZQueryFixData_Helyseg, this);
    DBDateEditKelt = ui::bound<ui::DbDateEdit>(doctorBox, QStringLiteral("DBDateEditKelt"), src, QStringLiteral("datum_kelt"));
    core::AttachDateEditHelpers(DBDateEditKelt);
    doctor->addRow(QStringLiteral("Kelt:"), DBDateEditKelt);
    grid->addWidget(doctorBox, 0, 1, Qt::AlignTop);

    auto* remarksBox = new QGroupBox(QStringLiteral(" Munkavállaló nyilatkozata "), PanelAlap);
    remarksBox->setObjectName(QStringLiteral("GroupBoxNyilatkozat"));
    auto* remarks = new QVBoxLayout(remarksBox);
    DBMemoNyilatkozat = ui::bound<ui::DbMemo>(remarksBox, QStringLiteral("DBMemoNyilatkozat"), src, QStringLiteral("dnyilatkozat"));
    DBMemoNyilatkozat->setMinimumHeight(60);
    remarks->addWidget(DBMemoNyilatkozat);
    // Spans both columns, so the remarks run below the person and the doctor alike.
    grid->addWidget(remarksBox, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    connect(SpeedButtonTevekenyseg, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { SpeedButtonTevekenysegClick(); }); });
    connect(SpeedButtonUtca, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonUtcaClick(); }); });

    core::RecordList::Config config;
    // The list works on the declaration query and searches it by the beginning of dnev, the column
    // it is sorted on.
    config.query = &ZQueryEgyeb_Nyilatkozat;
    config.source = src;
    config.searchField = QStringLiteral("dnev");
    config.searchMode = db::LocateMode::PartialKey;
    config.findAsTyped = true;
    config.deleteWord = QStringLiteral("Dolgozóhoz");
    config.reopenAfterDelete = false;
    config.fields = {{QStringLiteral("dnev"), QStringLiteral("Dolgozó neve")},
                     {QStringLiteral("danyn"), QStringLiteral("Anyja neve")},
                     {QStringLiteral("datum_szuletes"), QStringLiteral("Születési idő")},
                     {T + QStringLiteral("_pkod"), QString(), true},
                     {T + QStringLiteral("_tkod"), QString(), true},
                     {T + QStringLiteral("_dkod"), QString(), true}};
    // The declaration ignores the employee form's current employee; it has
    // no date of its own until the user gives one.
    config.defaultEmployee = false;
    config.defaultDatumKelt = false;
    SetUpList(config, DBComboBoxBesorolas);
    FocusOnEnterEdit(DBGrid, DBEditKeltHely);
    // The checks run before the new row exists, so a refusal leaves nothing to undo.
    ZQueryEgyeb_Nyilatkozat.beforeInsert = [this](db::DataSet&) { BeforeNewDeclaration(); };

    buildReport();
    PrintLayouts = 1;
}

// Reads a column of the logged-in user's row. Without a row or such a column the result is an
// invalid QVariant, which reads as false through toBool, so callers need no test of their own for
// a flag such as kelthely_van.
QVariant TFormEgyeb_Nyilatkozat::userValue(const char* name) const
{
    const db::DataSet* user = List.UserRow();
    const db::Field* f = user ? user->findField(QLatin1String(name)) : nullptr;
    return f ? f->value() : QVariant();
}

// Text of a column of the current declaration as the printout shows it. With the query closed or
// empty, or the column unknown, PrintedText is handed a null field.
QString TFormEgyeb_Nyilatkozat::text(const char* column) const
{
    const db::Query& q = ZQueryEgyeb_Nyilatkozat;
    return core::PrintedText(q.isActive() && !q.isEmpty() ? q.findField(QLatin1String(column)) : nullptr);
}

void TFormEgyeb_Nyilatkozat::FormShow()
{
    // Closed and opened again so that changes to the service's data since the last reading are
    // seen; PickEmployee copies the doctor's address and telephone from this row.
    dm().ZQueryTulajdonos.close();
    dm().ZQueryTulajdonos.open();
    TFormSablon02::FormShow();   // finds the user's row and opens the declarations of the site
    // The town list changes only with the catalogue: read it once per run.
    if (!ZQueryFixData_Helyseg.isActive())
        ZQueryFixData_Helyseg.open();
    // The street picker is a form that may not be registered; without it the button is disabled.
    SpeedButtonUtca->setEnabled(app().forms().has(QStringLiteral("TFormUtcanevek")));
}

void TFormEgyeb_Nyilatkozat::FormClose()
{
    // The town list is put away and the two picker queries are closed before the base form does
    // its own closing. The town query stays open on purpose, as FormShow reads it once.
    TownList->Hide();
    ZQueryDolgozo.close();
    ZQueryDolgozo_Feor.close();
    TFormSablon02::FormClose();
}

void TFormEgyeb_Nyilatkozat::AfterOpenList()
{
    // Lets a change of the doctor's postal code or town affect the other column. It is tied to the
    // fields of the opened query, which is why it is done after opening. PickEmployee switches
    // these handlers off while it copies.
    dm().LinkPostalCodeAndTown(ZQueryEgyeb_Nyilatkozat, QStringLiteral("oisz"), QStringLiteral("otelepules"));
}

// --- a new declaration ---------------------------------------------------------

void TFormEgyeb_Nyilatkozat::BeforeNewDeclaration()
{
    db::Connection& c = dm().ZConnection;
    // The user's employer and site, in the order the $1 and $2 of the two checks below expect.
    const QVector<QVariant> site{userValue("partner_kod"), userValue("telephely_kod")};
    // First check: does the site have an employee at all? It comes before the flag check so that
    // an empty site gets its own message.
    if (!c.scalar(QStringLiteral("select exists (select 1 from dolgozo where dolgozo_pkod = $1 and dolgozo_tkod = $2)"),
                  site).toBool()) {
        ui::Dialogs::messageBox(QStringLiteral("Nincsen felvehető dolgozó az adatbázisban!"),
                                QStringLiteral("Figyelmeztetés a felhasználónak!"), ui::Dialogs::Buttons::Ok,
                                ui::Dialogs::Icon::Warning);
        // The user has just been told the reason; the exception stops the insert from going on.
        throw db::Abort();
    }
    DBComboBoxBesorolas->setFocus();
    // Second check: at least one dolgozo_alap row of the site must have be_jarvany set, otherwise
    // the picker would come up empty.
    if (!c.scalar(QStringLiteral("select exists (select 1 from dolgozo_alap where dolgozo_alap_pkod = $1 "
                                 "and dolgozo_alap_tkod = $2 and be_jarvany)"),
                  site).toBool()) {
        ui::Dialogs::message(QStringLiteral("Nincs olyan dolgozó akihez kockázati tényező lenne rögzítve!"));
        throw db::Abort();
    }
    // Runs once both checks have passed, so the picker's masol condition meets current marks and
    // not those of an earlier insert.
    MarkEmployees();
}

void TFormEgyeb_Nyilatkozat::MarkEmployees()
{
    // One statement over the site's rows; only marks that change are written.
    // The flagged employees are read once (an uncorrelated sub-select, hashed).
    db::Connection& c = dm().ZConnection;
    // The update either takes effect as a whole or not at all. An error is passed on after the
    // rollback, so it also stops the insert that called for the marking.
    c.startTransaction();
    try {
        // The mark is computed anew for the site's employees, so one whose flag was taken away
        // loses it. "Is distinct from" treats null as a value: a null masol with a computed false
        // is written, while false against false is left alone. A plain <> would yield null for the
        // first case and skip the row.
        c.exec(QStringLiteral(
                   "with jelolt as (select (dolgozo_kod in (select dolgozo_alap_dkod from dolgozo_alap\n"
                   "                                        where dolgozo_alap_pkod = $1 and dolgozo_alap_tkod = $2\n"
                   "                                          and be_jarvany)) as masol, dolgozo_kod\n"
                   "                from dolgozo where dolgozo_pkod = $1 and dolgozo_tkod = $2)\n"
                   "update dolgozo d set masol = j.masol from jelolt j\n"
                   "where d.dolgozo_kod = j.dolgozo_kod and d.masol is distinct from j.masol"),
               {userValue("partner_kod"), userValue("telephely_kod")});
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

void TFormEgyeb_Nyilatkozat::ReadPickerList(const QString& typed)
{
    // Closed first so that the new parameters take effect at the open below. PickEmployee calls
    // this without a text for the first page, and the picker calls it again with what the user
    // types.
    ZQueryDolgozo.close();
    ZQueryDolgozo.setParam(QStringLiteral("pkod"), userValue("partner_kod"));
    ZQueryDolgozo.setParam(QStringLiteral("tkod"), userValue("telephely_kod"));
    // The typed text is made small because the SQL compares it with the name in small letters:
    // "ÁR" is searched as "ár" and finds "Árvai".
    ZQueryDolgozo.setParam(QStringLiteral("prefix"), core::EmployeeQuickSearch::likePrefix(typed.toLower()));
    // Sets the size of the page: the query returns at most this many names however many match.
    ZQueryDolgozo.setParam(QStringLiteral("sorok"), PickerRows);
    ZQueryDolgozo.open();
}

// Fills a declaration that is already open for editing; it starts with the picker and goes on only
// with a chosen employee. Its values are copies, so later changes to the employee's or the
// service's data do not alter the declaration.
void TFormEgyeb_Nyilatkozat::PickEmployee()
{
    db::Query& q = ZQueryEgyeb_Nyilatkozat;
    ReadPickerList();
    // Three things must hold: the dialog was accepted, the list had a row to take, and the picker
    // has stored the employee's key. An accepted dialog over an empty list therefore counts as no
    // choice.
    const bool chosen = DBSelectDataDolgozo.Execute() && !ZQueryDolgozo.isEmpty()
                        && !q.fieldByName(T + QStringLiteral("_dkod")).isNull();
    if (!chosen) {
        // A declaration cannot stand without its employee, so the pending row is thrown away
        // before the exception ends the operation.
        q.cancel();
        throw db::Abort();
    }
    // The source names must be among the columns ZQueryDolgozo selects. A pair added to PersonCopy
    // needs its column in that SQL as well.
    for (const auto& [from, to] : PersonCopy)
        q.fieldByName(QLatin1String(to)).setValue(ZQueryDolgozo.fieldByName(QLatin1String(from)).value());
    q.fieldByName(QStringLiteral("onev")).setValue(userValue("alairas_nev"));
    // The service's address as it stands: the postal-code and town look-ups
    // stay out of it while it is copied.
    db::Field& isz = q.fieldByName(QStringLiteral("oisz"));
    db::Field& town = q.fieldByName(QStringLiteral("otelepules"));
    // The handlers are kept aside so that the very same ones can be put back after the copying.
    const auto iszChange = isz.onChange, townChange = town.onChange;
    isz.onChange = town.onChange = nullptr;
    const db::Query& owner = dm().ZQueryTulajdonos;
    const bool hasOwner = owner.isActive() && !owner.isEmpty();
    // Without a service row the four columns are emptied and do not keep earlier values.
    for (const auto& [from, to] : ServiceCopy)
        q.fieldByName(QLatin1String(to)).setValue(hasOwner ? owner.fieldByName(QLatin1String(from)).value() : QVariant());
    // Put back at once, so that the look-ups work again when the user edits the address by hand.
    isz.onChange = iszChange;
    town.onChange = townChange;
    // The place of signing is filled in when the user's settings ask for it; otherwise the column
    // is left untouched.
    if (userValue("kelthely_van").toBool())
        q.fieldByName(QStringLiteral("kelthely")).setValue(userValue("kelthely"));
}

// --- pickers ---------------------------------------------------------------------

void TFormEgyeb_Nyilatkozat::SpeedButtonTevekenysegClick()
{
    db::Query& q = ZQueryEgyeb_Nyilatkozat;
    if (!q.isActive() || q.isEmpty())
        return;
    // Without an employee key there are no jobs to list, so the button does nothing.
    const QVariant dkod = q.fieldByName(T + QStringLiteral("_dkod")).value();
    if (!dkod.isValid())
        return;
    // Read again at each press, since the current declaration may belong to another employee than
    // last time.
    ZQueryDolgozo_Feor.close();
    ZQueryDolgozo_Feor.setParam(QStringLiteral("dkod"), dkod);
    ZQueryDolgozo_Feor.open();
    // Leaves the row unchanged when the dialog is cancelled or the employee has no recorded job.
    if (!DBSelectDataTevekenyseg.Execute() || ZQueryDolgozo_Feor.isEmpty())
        return;
    // A browsed row is stored at once, through the list's post.
    const bool browsing = !q.isEditing();
    // The state was noted beforehand because after this call the row counts as edited. A row the
    // user was already editing is not posted here and waits for the user's own save.
    if (browsing)
        q.edit();
    q.fieldByName(QStringLiteral("dtevekenyseg")).setValue(ZQueryDolgozo_Feor.fieldByName(QStringLiteral("beosztas")).value());
    if (browsing)
        List.PostRecord();
}

void TFormEgyeb_Nyilatkozat::SpeedButtonUtcaClick()
{
    core::FormRegistry& forms = app().forms();
    // The form is fetched before it is opened because its result is read from its properties
    // afterwards.
    QDialog* picker = forms.form(QStringLiteral("TFormUtcanevek"));
    if (!picker)
        return;
    forms.open(QStringLiteral("TFormUtcanevek"), {{QStringLiteral("PickerMode"), true}});
    // SelectResult 0 means a street was chosen; another value, or none set, leaves the address
    // alone.
    const QVariant result = picker->property("SelectResult");
    if (!result.isValid() || result.toInt() != 0)
        return;
    db::Query& q = ZQueryEgyeb_Nyilatkozat;
    // A new row being inserted is accepted even if the list is still empty; without such a row
    // there must be an existing one to change.
    if (!q.isActive() || (!q.isEditing() && q.isEmpty()))
        return;
    // Unlike the activity picker, this does not post the row: it stays in editing with the focus
    // in the address box, so the user can add the house number.
    if (!q.isEditing())
        q.edit();
    q.fieldByName(QStringLiteral("ocim")).setValue(picker->property("SelectedText").toString());
    DBEditOCim->setFocus();
}

// --- printout --------------------------------------------------------------------

QString TFormEgyeb_Nyilatkozat::ClassificationLine() const
{
    // With "Tanuló" stored, the line begins "Munkavállaló/Tanuló munkát végző személy"; with
    // nothing stored, the slash is followed directly by the blank.
    return QStringLiteral("Munkavállaló/") + text("dbesorolas")
           + QStringLiteral(" munkát végző személy (a továbbiakban együtt: vizsgált személy)");
}

QString TFormEgyeb_Nyilatkozat::PersonAddress() const
{
    return joined({text("disz"), text("dtelepules"), text("dcim")});
}

QString TFormEgyeb_Nyilatkozat::DoctorAddress() const
{
    return joined({text("oisz"), text("otelepules"), text("ocim")});
}

QString TFormEgyeb_Nyilatkozat::SigningLine() const
{
    return core::PlaceDateLine(text("kelthely"), text("datum_kelt"));
}

// Builds the fixed layout once: title, data of the person and the doctor, remarks, declaration
// text and signature. Elements that change from one declaration to the next are created empty and
// named, and fillReport sets their texts by name.
void TFormEgyeb_Nyilatkozat::buildReport()
{
    report::Report& r = QuickRep1;
    r.title = QStringLiteral("Egészségügyi nyilatkozat");
    r.page.paper = report::Paper::A4;
    r.page.orientation = report::Orientation::Portrait;
    r.page.left = r.page.right = 12;
    r.page.top = r.page.bottom = 12;
    const double W = r.page.bandWidth();
    const report::Font n = report::arial(10);
    const report::Font bold = report::arial(10, report::Bold);
    // Creates an empty text and remembers its address under its name. The map holds plain pointers
    // into the report, so these bands and elements must not be removed or rebuilt while the map is
    // in use.
    auto named = [this](report::Band& b, const char* name, const QRectF& rect, const report::Font& font,
                        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) -> report::Element& {
        report::Element& e = b.addText(QString(), rect, font, align);
        e.name = QLatin1String(name);
        m_labels.insert(e.name, &e);
        return e;
    };

    report::Band& title = r.addBand(report::BandKind::Title, 22);
    title.addText(QStringLiteral("Egészségügyi nyilatkozat"), {0, 2, W, 9}, report::arial(16, report::Bold), Qt::AlignCenter);
    title.addText(QStringLiteral("(Járványügyi érdekből kiemelt munkakörökben dolgozók, tanulók számára)"), {0, 12, W, 6},
                  n, Qt::AlignCenter);

    report::Band& detail = r.addBand(report::BandKind::Detail, 80);
    const double vx = 58;   // where the values begin
    // One caption with its value: the caption starts at 8 and is 49 wide, so it ends at 57, just
    // short of the value at 58.
    auto line = [&](double y, const QString& caption, const char* name) {
        detail.addText(caption, {8, y, vx - 9, 5}, n, Qt::AlignLeft | Qt::AlignVCenter);
        named(detail, name, {vx, y, W - vx, 5}, bold);
    };
    detail.addText(QStringLiteral("I. "), {0, 0, 8, 5}, bold, Qt::AlignLeft | Qt::AlignVCenter);
    named(detail, "QRLabelBesorolas", {8, 0, W - 8, 5}, bold);
    line(8, QStringLiteral("Neve:"), "QRLabelNev");
    line(14, QStringLiteral("Címe:"), "QRLabelCim");
    detail.addText(QStringLiteral("Születési helye:"), {8, 20, vx - 9, 5}, n, Qt::AlignLeft | Qt::AlignVCenter);
    named(detail, "QRLabelSzHely", {vx, 20, 62, 5}, bold);
    // Place and date of birth share a line: the place runs from 58 to 120, the caption from 122 to
    // 136, and the date from 136 to the right edge.
    detail.addText(QStringLiteral("Ideje:"), {vx + 64, 20, 14, 5}, n, Qt::AlignLeft | Qt::AlignVCenter);
    named(detail, "QRLabelSzIdo", {vx + 78, 20, W - vx - 78, 5}, bold);
    line(26, QStringLiteral("TAJ száma:"), "QRLabelTaj");
    line(32, QStringLiteral("Munka/tevékenységi köre:"), "QRLabelTevekenyseg");
    detail.addText(QStringLiteral("II. "), {0, 42, 8, 5}, bold, Qt::AlignLeft | Qt::AlignVCenter);
    detail.addText(QStringLiteral("Munkaköri, szakmai, illetve egészségi alkalmasságot elbíráló orvos"), {8, 42, W - 8, 5}, bold,
                   Qt::AlignLeft | Qt::AlignVCenter);
    line(50, QStringLiteral("Neve:"), "QRLabelONev");
    line(56, QStringLiteral("Címe:"), "QRLabelOCim");
    line(62, QStringLiteral("Telefonszáma:"), "QRLabelOTelefon");
    detail.addText(QStringLiteral("III. "), {0, 72, 8, 5}, bold, Qt::AlignLeft | Qt::AlignVCenter);
    detail.addText(QStringLiteral("A vizsgált személy nyilatkozata: "), {8, 72, W - 8, 5}, bold, Qt::AlignLeft | Qt::AlignVCenter);

    // The person's own remarks, growing with their text.
    report::Band& remarks = r.addBand(report::BandKind::Detail, 8);
    report::Element& memo = remarks.addMemo(QString(), {8, 1, W - 8, 5}, n);
    memo.name = QStringLiteral("QRMemoNyilatkozat");
    m_labels.insert(memo.name, &memo);

    report::Band& declaration = r.addBand(report::BandKind::Detail, 10);
    const report::Font small = report::arial(9);
    declaration.addText(QStringLiteral("A vizsgált személy nyilatkozata: "), {0, 3, W, 5}, bold, Qt::AlignLeft | Qt::AlignVCenter);
    double y = 10;
    for (const auto& [lineText, symptom] : DeclarationText) {
        // Symptoms are indented to 20 and other lines start at 4; the width shrinks by the same
        // amount, so both end at the right edge.
        const double x = symptom ? 20 : 4;
        declaration.addText(QString::fromUtf8(lineText), {x, y, W - x, 4.6}, small, Qt::AlignLeft | Qt::AlignVCenter);
        y += 4.6;
    }
    // The band's height follows the text: 15 lines of 4.6 from 10 bring y to 79, and the height to
    // 81. A line added to DeclarationText makes the band grow without other changes.
    declaration.height = y + 2;

    report::Band& signature = r.addBand(report::BandKind::Detail, 40);
    signature.addText(QStringLiteral("Kelt:"), {0, 8, 12, 5}, n, Qt::AlignLeft | Qt::AlignVCenter);
    named(signature, "QRLabelKelt", {12, 8, 110, 5}, bold);
    // The dotted line and the caption below it share the same 70 wide strip at the right edge, so
    // the caption sits centred under the line.
    signature.addHLine(W - 70, 30, 70, report::pen(0.2, Qt::DotLine));
    signature.addText(QStringLiteral("vizsgált személy aláírása"), {W - 70, 31, 70, 5}, n, Qt::AlignCenter);

    // Texts are filled in at print time, so the printout follows the declaration that is current
    // then.
    r.beforePrint = [this](report::Report&) {
        fillReport();
        return true;
    };
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) {
        // Cleared first, since this can run for more than one printing and the same report would
        // otherwise be added again.
        c.clear();
        c.add(QuickRep1);
    };
}

void TFormEgyeb_Nyilatkozat::fillReport()
{
    // Looking up an unknown name gives a null pointer, which is used at once, so a name set here
    // must be one that buildReport registered in m_labels, spelled the same.
    auto set = [this](const char* name, const QString& value) { m_labels.value(QLatin1String(name))->text = value; };
    set("QRLabelBesorolas", ClassificationLine());
    set("QRLabelNev", text("dnev"));
    set("QRLabelCim", PersonAddress());
    set("QRLabelSzHely", text("dszhely"));
    set("QRLabelSzIdo", text("datum_szuletes"));
    set("QRLabelTaj", text("dtaj"));
    set("QRLabelTevekenyseg", text("dtevekenyseg"));
    set("QRLabelONev", text("onev"));
    set("QRLabelOCim", DoctorAddress());
    set("QRLabelOTelefon", text("otelefon"));
    set("QRMemoNyilatkozat", text("dnyilatkozat"));
    set("QRLabelKelt", SigningLine());
}

report::Document TFormEgyeb_Nyilatkozat::PrepareReport()
{
    // Goes through the same composite report as the preview, so both share one layout and one way
    // of filling it.
    return QRCompositeReport1.prepare();
}

void TFormEgyeb_Nyilatkozat::PreviewReport()
{
    QRCompositeReport1.preview();
}

} // namespace registers
