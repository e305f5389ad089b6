/*
 * Edits an employee's vaccinations on one page and the consent declarations belonging to the
 * selected vaccination on a second, and prints a request or a questionnaire from them. The
 * constructor sets the queries, builds both pages and lays out both reports once; later prints
 * only refill labels and tick boxes. ConsentList follows List through its master link, so the
 * current vaccination decides which consents are edited and printed. Printing runs through Print,
 * which checks the row, finds the linked base status and keeps the chosen report in m_printing for
 * PreviewReport. The calendar button turns the same row into a prefilled reminder.
 */
#include "examinations/dolgozo_oltas.h"

#include "core/texthelpers.h"
#include "basedata/vakcinak.h"
#include "core/app.h"
#include "core/currentemployee.h"
#include "core/formregistry.h"
#include "core/printpanel.h"
#include "core/townlookup.h"
#include "platform/report/blocks.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace examinations {

namespace {

using basedata::VaccineKind;
using basedata::VaccineKindBySuffix;

// Settings handed to the base form before any control exists. The hidden key columns are listed
// next to the visible ones, and "vakcina" is no table column: it exists only as the alias in the
// select that the constructor sets, so the two names must stay equal.
VizsgalatDescriptor oltasDescriptor()
{
    VizsgalatDescriptor d;
    d.table = QStringLiteral("dolgozo_oltas");
    d.alapFilter = QStringLiteral("(oltas = true) or (vizsgalatfajta = 'Védőoltások')");
    d.dateToday = true;
    d.defaultKeltHely = false;
    d.defaultAlairas = false;
    d.townLookup = false;
    d.hasMunkahely = false;
    d.hasSigner = false;
    d.deleteSecondLine = QStringLiteral("Minden a dolgozóhoz kapcsolodó adat törlésre kerül!");
    d.dateLabel = QStringLiteral("Kelt");
    d.extraFields = {{QStringLiteral("vakcina"), QStringLiteral("Vakcina")},
                     {QStringLiteral("dolgozo_oltas_pkod"), QStringLiteral("Partner"), true, false},
                     {QStringLiteral("dolgozo_oltas_tkod"), QStringLiteral("Telephely"), true, false},
                     {QStringLiteral("dolgozo_oltas_dkod"), QStringLiteral("Dolgozó"), true, false},
                     {QStringLiteral("dolgozo_oltas_akod"), QStringLiteral("Alapstátusz"), true, false}};
    // The consent page is fetched by index as Pages[1] and the vaccination page as Pages.first(),
    // so the order of these titles matters.
    d.pages = {QStringLiteral("Törzsadatok <F9>"), QStringLiteral("Nyilatkozat")};
    return d;
}

// The column name does three jobs: database field, suffix of the control's object name and suffix
// of the report item's name. Renaming one therefore means changing the table too. Captions are
// UTF-8 and are trimmed where they are used, so the outer blanks in the tables never reach the
// screen or the paper.
struct Question {
    const char* column;
    const char* caption;
};
// The yes/no questions of the questionnaire, in the order they print.
const Question Questions[] = {
    {"allergia", "Allergiáról tud-e?"},
    {"reakcio", "Előző oltások kapcsán volt-e súlyos - orvosi beavatkozást igénylő – reakciója?"},
    {"panik", "Szokott-e szorongani, „pánikolni” orvosi beavatkozások, injekciózások előtt?"},
    {"ideg", "Van-e ismert epilepszia, vagy egyéb idegrendszeri betegsége?"},
    {"verzekenyseg", "Van -e vérzékenység – betegsége – ha igen milyen gyógyszerrel kezelik"},
    {"autoimmun", "Egyéb autoimmun betegségei (pl. kimutatott és kezelt SLE, Rheumatoid arthritis stb.)?"},
    {"immun", "Immunrendszert befolyásoló betegségei- kap-e kezelést jelenleg?"},
    {"ver", "Vért vagy vérkészítményt kapott-e az elmúlt egy évben?"},
    {"terhes", "Tudottan terhes-e?"},
    {"terheslesz", "Tervezi-e terhességét az elkövetkezendő 3 hónapban?"},
    {"szoptat", "Szoptat-e jelenleg?"},
    {"tartosbeteg", "Tartós betegségei (cukorbetegség, asztma, szívbetegség): "},
    {"rosszullet", "Vérvétel vagy oltás során volt-e előzőleg rosszulléte?"},
};
// The text answers, in the order they print.
const Question TextAnswers[] = {
    {"betegseg", " Közelmúltban lezajlott betegség: "},
    {"gyogyszer", " Jelenlegi gyógyszerek: "},
    {"vizsgalat", " Utolsó orvosi vizsgálata-oka röviden: "},
};

// Printed in a memo that runs from 32 to 48 in buildRequest, with the name line starting at 52. A
// longer text needs those positions moved.
const char* const DecreeText =
    "Az egészségügyről szóló 1997. évi CLIV. törvény 13. §-a szerint a beteget megilleti a teljes körű "
    "tájékoztatás a javasolt beavatkozásról, annak előnyeiről, kockázatairól és a lehetséges "
    "alternatívákról; a 15. § szerint a beteg önrendelkezési joga alapján maga dönt arról, hogy a "
    "beavatkozáshoz hozzájárul-e.";

// Its memo in buildRequest runs from 145 to 170 and the date line follows at 180, which limits how
// far this text can grow.
const char* const ConsentText =
    "Alulírott kérem a fent megjelölt védőoltás(ok) beadását. Kijelentem, hogy az oltás céljáról, várható "
    "hatásáról, lehetséges mellékhatásairól és kockázatairól, valamint az oltás elmaradásának "
    "következményeiről szóbeli tájékoztatást kaptam, kérdéseimre érthető választ kaptam. Az oltás előtti "
    "kérdőív kérdéseire a valóságnak megfelelően válaszoltam, egészségi állapotomban bekövetkezett "
    "változást az oltás előtt jelzem. A fentiek ismeretében az oltás beadásához önkéntesen hozzájárulok.";

} // namespace

// The order of the steps matters: the base constructor comes first because its queries, List and
// Pages are used at once, the pages are built before their edits are handed to List, and the print
// panel exists before the check boxes that are added to it.
TFormDolgozo_Oltas::TFormDolgozo_Oltas(core::App& app, QWidget* parent)
    : TFormVizsgalat(app, oltasDescriptor(), parent), ZQueryDolgozo_Oltas_Ny(&dm().ZConnection), ConsentList(app)
{
    setObjectName(QStringLiteral("FormDolgozo_Oltas"));
    setWindowTitle(QStringLiteral("Védőoltás felvétele"));
    // The grid's "Vakcina" column is computed by the server with the rows.
    ZQueryVizsgalat.setSql(QStringLiteral("select *, %1 as vakcina\nfrom dolgozo_oltas\n"
                                          "where (dolgozo_oltas_dkod=:dkod)\norder by datum_kelt")
                               .arg(basedata::VaccineListExpression()));
    // Uses the same employee parameter and the same date order as the main query, so both run over
    // the same vaccinations in the same sequence.
    ZQuerySearch.setSql(QStringLiteral("select naploszam, datum_kelt\nfrom dolgozo_oltas\n"
                                       "where (dolgozo_oltas_dkod=:dkod)\norder by datum_kelt"));
    List.config.deleteRefused = QStringLiteral("A törlés nem hajtható végre!");
    // The consents go in the same transaction as the vaccination: a refused
    // delete of either leaves both in place.
    ZQueryVizsgalat.beforeDelete = [this](db::DataSet&) { DeleteConsents(); };

    // The vaccination has no place of issue: the base's place edit is not shown.
    DBEditKeltHely->setDataSource(nullptr);
    // The row is hidden through its layout because that takes the caption away together with the
    // edit. indexOf gives -1 for a layout that does not hold the edit, so other forms on the page
    // are left alone. This runs before buildFirstPage, which adds a form layout of its own.
    for (QFormLayout* form : Pages.first()->findChildren<QFormLayout*>())
        if (form->indexOf(DBEditKeltHely) >= 0)
            form->setRowVisible(DBEditKeltHely, false);

    // Both pages must be built before the next assignment, since DBDateEditKelt is created in
    // buildFirstPage.
    buildFirstPage();
    buildConsentPage();
    List.firstEdit = DBDateEditKelt;

    SpeedButtonPrint->setText(QStringLiteral("Nyomtatás <F12>"));
    // Drops every connection from this button to List. Without it a click would still run the
    // list's own handler besides opening the panel. The new handler reads PanelPrinterCenter at
    // the time of the click, so it may be connected before the panel is created.
    disconnect(SpeedButtonPrint, &QAbstractButton::clicked, &List, nullptr);
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { PanelPrinterCenter->Popup(); });
    // The position in this list is the value CheckedIndex returns: 0 is the request, 1 the
    // questionnaire. onStart below depends on that order, and the F5 and F6 in the captions on
    // onKeyDown.
    PanelPrinterCenter = new core::TPanelPrinterCenter(
        this, core::TPanelPrinterCenter::Radio,
        {QStringLiteral("Kérelem és beleegyező nyilatkozat nyomtatása <F5>"),
         QStringLiteral("Védőoltás beadása előtti kérdőív nyomtatása <F6> ")});
    // This box and the next one affect only the questionnaire, where they decide whether the
    // personal data and the yes/no answers are filled in or left blank for writing by hand. The
    // request does not read them.
    CheckBoxDolgozo = new QCheckBox(QStringLiteral("Dolgozói adatok kitöltve"), PanelPrinterCenter);
    CheckBoxDolgozo->setObjectName(QStringLiteral("CheckBoxDolgozo"));
    CheckBoxDolgozo->setChecked(true);
    CheckBoxKerdesek = new QCheckBox(QStringLiteral("Kérdések kitöltve"), PanelPrinterCenter);
    CheckBoxKerdesek->setObjectName(QStringLiteral("CheckBoxKerdesek"));
    CheckBoxKerdesek->setChecked(true);
    PanelPrinterCenter->Options()->addWidget(CheckBoxDolgozo);
    PanelPrinterCenter->Options()->addWidget(CheckBoxKerdesek);
    PanelPrinterCenter->SetChecked(0);
    // Only index 1 leads to the questionnaire; any other value prints the request.
    PanelPrinterCenter->onStart = [this](core::TPanelPrinterCenter& p) {
        if (p.CheckedIndex() == 1)
            PrintQuestionnaire();
        else
            PrintRequest();
    };

    // The layouts are made once. Each print then finds the items by name in the beforePrint
    // handlers, so a label renamed here must be renamed there as well.
    buildRequest();
    buildQuestionnaire();
    PrintLayouts = 2;
}

TFormDolgozo_Oltas::~TFormDolgozo_Oltas() = default;

// Puts the date and the two buttons on top, one grid row per vaccine kind in the middle, and the
// other type and the remark below. The bound controls share DataSourceVizsgalat, so they show and
// edit the row that is current in the vaccination list.
void TFormDolgozo_Oltas::buildFirstPage()
{
    db::DataSource* src = &DataSourceVizsgalat;
    auto* column = new QVBoxLayout(m_own);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    DBDateEditKelt = ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditKelt"), src, QStringLiteral("datum_kelt"));
    top->addWidget(makeLabel(m_own, "LabelKelt", QStringLiteral("Dátum:")));
    top->addWidget(DBDateEditKelt);
    top->addStretch();
    SpeedButtonNaptar = makeButton(m_own, "SpeedButtonNaptar", QStringLiteral("Naptár"), QStringLiteral("Naptári előjegyzés"));
    SpeedButtonHelp20 = makeButton(m_own, "SpeedButtonHelp20", QStringLiteral("?"), QStringLiteral("Védőoltások"));
    top->addWidget(SpeedButtonNaptar);
    top->addWidget(SpeedButtonHelp20);
    column->addLayout(top);

    auto* grid = new QGridLayout;
    grid->addWidget(makeLabel(m_own, "LabelVedooltas", QStringLiteral("Védőoltás")), 0, 0);
    grid->addWidget(makeLabel(m_own, "LabelVakcina", QStringLiteral("Vakcina neve")), 0, 1);
    grid->addWidget(makeLabel(m_own, "LabelGyariSzam", QStringLiteral("Gyári száma")), 0, 2);
    grid->addWidget(makeLabel(m_own, "LabelErvenyes", QStringLiteral("Érvényes")), 0, 3);
    // Row 0 holds the column headings, so the first kind goes to row 1.
    int row = 1;
    // A kind brings its own column names and product list, so a new entry in VaccineKinds() gets
    // its row here without further code. The suffix keeps the object names of the four controls
    // unique, as in "DBCheckBox_" plus suffix.
    for (const VaccineKind& k : basedata::VaccineKinds()) {
        KindRow r;
        r.given = ui::bound<ui::DbCheckBox>(m_own, QStringLiteral("DBCheckBox_") + k.suffix, src, k.given);
        r.given->setText(k.caption);
        r.product = ui::bound<ui::DbComboBox>(m_own, QStringLiteral("DBComboBox_") + k.suffix, src, k.product);
        r.product->addItems(k.products);
        // With this size policy the width follows the 30 characters set here instead of the
        // longest product name, so a long name cannot widen the page.
        r.product->setMinimumContentsLength(30);
        r.product->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        r.batch = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEdit_") + k.suffix, src, k.batch);
        r.validUntil = ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEdit_") + k.suffix, src, k.validUntil);
        grid->addWidget(r.given, row, 0);
        grid->addWidget(r.product, row, 1);
        grid->addWidget(r.batch, row, 2);
        grid->addWidget(r.validUntil, row, 3);
        // Keeps the controls in the order of VaccineKinds(): entry 0 belongs to grid row 1, entry
        // 1 to row 2.
        KindRows << r;
        ++row;
    }
    // Spare width goes to the product column; the other columns keep their natural size.
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    auto* rest = new QFormLayout;
    DBComboBoxEgyebTipus =
        ui::bound<ui::DbComboBox>(m_own, QStringLiteral("DBComboBoxEgyebTipus"), src, QStringLiteral("egyebtipus"));
    DBComboBoxEgyebTipus->addItems(basedata::OtherVaccineTypes());
    rest->addRow(QStringLiteral("Egyéb oltás fajtája:"), DBComboBoxEgyebTipus);
    DBMemoMegjegyzes = ui::bound<ui::DbMemo>(m_own, QStringLiteral("DBMemoMegjegyzes"), src, QStringLiteral("megjegyzes"));
    DBMemoMegjegyzes->setMinimumHeight(50);
    DBMemoMegjegyzes->setMaximumHeight(70);
    rest->addRow(QStringLiteral("Megjegyzés:"), DBMemoMegjegyzes);
    column->addLayout(rest);

    connect(SpeedButtonNaptar, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonNaptarClick(); }); });
    connect(SpeedButtonHelp20, &QToolButton::clicked, this, [this] { this->app().forms().open(QStringLiteral("TFormHelp20")); });
}

// Builds the consent list with its own buttons, the editor below it, and finally the RecordList
// that drives them. The controls are created first because ConsentList takes pointers to them.
void TFormDolgozo_Oltas::buildConsentPage()
{
    QWidget* page = Pages[1];
    db::DataSource* src = &DataSourceDolgozo_Oltas_Ny;
    ZQueryDolgozo_Oltas_Ny.setObjectName(QStringLiteral("ZQueryDolgozo_Oltas_Ny"));
    // The consents of the current vaccination (its key names the employee too).
    ZQueryDolgozo_Oltas_Ny.setSql(QStringLiteral("select * \nfrom dolgozo_oltas_ny\n"
                                                 "where (dolgozo_oltas_ny_okod=:dolgozo_oltas_ny_okod)\n"
                                                 "order by datum_kelt"));
    // The select reads whole rows, while edits are written back to this table and matched by this
    // key.
    ZQueryDolgozo_Oltas_Ny.updateTable = QStringLiteral("dolgozo_oltas_ny");
    ZQueryDolgozo_Oltas_Ny.keyField = QStringLiteral("dolgozo_oltas_ny_kod");

    auto* column = new QVBoxLayout(page);
    auto* listRow = new QHBoxLayout;
    DBGridNy = new ui::DbGrid(page);
    DBGridNy->setObjectName(QStringLiteral("DBGridNy"));
    DBGridNy->setMaximumHeight(110);
    listRow->addWidget(DBGridNy, 1);
    auto* buttons = new QVBoxLayout;
    SpeedButtonInsertNy = makeButton(page, "SpeedButtonInsertNy", QStringLiteral("Új nyilatkozat"));
    SpeedButtonPostNy = makeButton(page, "SpeedButtonPostNy", QStringLiteral("Rögzítés"));
    SpeedButtonCancelNy = makeButton(page, "SpeedButtonCancelNy", QStringLiteral("Mégsem"));
    SpeedButtonDeleteNy = makeButton(page, "SpeedButtonDeleteNy", QStringLiteral("Töröl"));
    for (QToolButton* b : {SpeedButtonInsertNy, SpeedButtonPostNy, SpeedButtonCancelNy, SpeedButtonDeleteNy}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    listRow->addLayout(buttons);
    column->addLayout(listRow);

    auto* head = new QGridLayout;
    DBEditKeltHelyNy = ui::bound<ui::DbEdit>(page, QStringLiteral("DBEditKeltHelyNy"), src, QStringLiteral("kelthely"));
    head->addWidget(makeLabel(page, "LabelKeltHelyNy", QStringLiteral("Kelt helye:")), 0, 0);
    head->addWidget(DBEditKeltHelyNy, 0, 1);
    head->addWidget(makeLabel(page, "LabelKeltNy", QStringLiteral("Kelt:")), 0, 2);
    head->addWidget(ui::bound<ui::DbDateEdit>(page, QStringLiteral("DBDateEditKeltNy"), src, QStringLiteral("datum_kelt")), 0, 3);
    DBGridHelysegNy = new ui::DbGrid(page);
    DBGridHelysegNy->setObjectName(QStringLiteral("DBGridHelysegNy"));
    // The town grid and TownListNy work on the same query. FormShow opens it if it is not active
    // yet, so nothing is loaded here.
    DBGridHelysegNy->setDataSource(new db::DataSource(&ZQueryFixData_Helyseg, this));
    DBGridHelysegNy->setMaximumHeight(110);
    head->addWidget(DBGridHelysegNy, 1, 1);
    TownListNy = new core::TownLookup(DBEditKeltHelyNy, DBGridHelysegNy, &ZQueryFixData_Helyseg, this);
    head->addWidget(makeLabel(page, "LabelOltas", QStringLiteral("Utolsó oltás ideje (lsd. még oltási kis könyv):")), 2, 0, 1, 3);
    head->addWidget(ui::bound<ui::DbDateEdit>(page, QStringLiteral("DBDateEditOltas"), src, QStringLiteral("datum_oltas")), 2, 3);
    head->setColumnStretch(1, 1);
    column->addLayout(head);

    // The questions fill two columns from left to right: index 0 goes to row 0 left, 1 to row 0
    // right, 2 to row 1 left. With 13 questions the last one, index 12, stands alone in row 6.
    auto* questions = new QGridLayout;
    int i = 0;
    for (const Question& q : Questions) {
        auto* box = ui::bound<ui::DbCheckBox>(page, QStringLiteral("DBCheckBox_") + QLatin1String(q.column), src,
                                              QLatin1String(q.column));
        box->setText(QString::fromUtf8(q.caption).trimmed());
        questions->addWidget(box, i / 2, i % 2);
        ++i;
    }
    column->addLayout(questions);
    // This medicine is bound separately and is not part of TextAnswers, because the questionnaire
    // prints it directly under the bleeding question and not among the text answers.
    auto* texts = new QFormLayout;
    texts->addRow(QStringLiteral("Vérzékenység gyógyszere:"),
                  ui::bound<ui::DbEdit>(page, QStringLiteral("DBEditVergyogyszer"), src, QStringLiteral("vergyogyszer")));
    for (const Question& q : TextAnswers)
        texts->addRow(QString::fromUtf8(q.caption).trimmed(),
                      ui::bound<ui::DbEdit>(page, QStringLiteral("DBEdit_") + QLatin1String(q.column), src,
                                            QLatin1String(q.column)));
    column->addLayout(texts);
    column->addStretch();

    core::RecordList::Config& c = ConsentList.config;
    c.query = &ZQueryDolgozo_Oltas_Ny;
    c.source = src;
    // A consent carries its own place of issue, unlike the vaccination, whose descriptor turns
    // that default off.
    c.defaultPlaceOfIssue = true;
    c.fields = {{QStringLiteral("datum_kelt"), QStringLiteral("Kelt")},
                {QStringLiteral("datum_oltas"), QStringLiteral("Oltas")},
                {QStringLiteral("kelthely"), QStringLiteral("Kelt helye")},
                {QStringLiteral("dolgozo_oltas_ny_pkod"), QStringLiteral("Partner"), true, false},
                {QStringLiteral("dolgozo_oltas_ny_tkod"), QStringLiteral("Telephely"), true, false},
                {QStringLiteral("dolgozo_oltas_ny_dkod"), QStringLiteral("Dolgozó"), true, false},
                {QStringLiteral("dolgozo_oltas_ny_okod"), QStringLiteral("Védőoltás"), true, false},
                {QStringLiteral("dolgozo_oltas_ny_akod"), QStringLiteral("Alapstátusz"), true, false}};
    // Assigning the consent grid, edit and buttons here keeps this list apart from the form's main
    // List, which has its own.
    ConsentList.grid = DBGridNy;
    ConsentList.firstEdit = DBEditKeltHelyNy;
    ConsentList.navPanel = SpeedButtonPostNy;
    ConsentList.buttons.insert = SpeedButtonInsertNy;
    ConsentList.buttons.post = SpeedButtonPostNy;
    ConsentList.buttons.cancel = SpeedButtonCancelNy;
    ConsentList.buttons.remove = SpeedButtonDeleteNy;
    // Ties the consents to the current row of List. The two name lists pair by position:
    // dolgozo_oltas_kod goes with dolgozo_oltas_ny_okod, the parameter name in the select above,
    // and dolgozo_oltas_akod with dolgozo_oltas_ny_akod. The text says that a consent can only be
    // added to an existing record.
    ConsentList.masterLink = {&List,
                              {QStringLiteral("dolgozo_oltas_kod"), QStringLiteral("dolgozo_oltas_akod")},
                              {QStringLiteral("dolgozo_oltas_ny_okod"), QStringLiteral("dolgozo_oltas_ny_akod")},
                              QStringLiteral("Nyilatkozatott csak adott vizsgálathoz lehet felvenni!")};
    // Leaving the consent list does not close the form: after a post, or when the list asks to
    // close, the focus goes back to the vaccination grid.
    ConsentList.afterPost = [this](bool) { List.focusGrid(); };
    ConsentList.closeForm = [this] { DBGrid->setFocus(); };
    // Comes last, when the configuration, the controls, the master link and the callbacks are all
    // in place.
    ConsentList.bind();
}

void TFormDolgozo_Oltas::FormShow()
{
    TFormVizsgalat::FormShow();   // the vaccinations of the employee, their consents
    if (!ZQueryFixData_Helyseg.isActive())
        ZQueryFixData_Helyseg.open();   // the consent's town list
    // The panel is a child of the form, so it is hidden explicitly to start each showing without
    // it.
    PanelPrinterCenter->hide();
}

void TFormDolgozo_Oltas::FormClose()
{
    PanelPrinterCenter->hide();
    TFormVizsgalat::FormClose();
}

// Presets the other vaccine type for a new record, then puts the cursor in the date, the first
// field to be filled in.
void TFormDolgozo_Oltas::AfterDefaults()
{
    field(QStringLiteral("egyebtipus")).setValue(QStringLiteral("Egyéb"));
    DBDateEditKelt->setFocus();
}

// Runs from beforeDelete, while the vaccination is still the current row and its key can be read.
// It uses the form's connection, which is what places both deletes in one transaction, and the key
// is passed as a parameter, not built into the text.
void TFormDolgozo_Oltas::DeleteConsents()
{
    const QVariant key = ZQueryVizsgalat.fieldByName(QStringLiteral("dolgozo_oltas_kod")).value();
    dm().ZConnection.exec(QStringLiteral("delete from dolgozo_oltas_ny where dolgozo_oltas_ny_okod = $1"), {key});
}

// --- the diary reminder -------------------------------------------------------

QString TFormDolgozo_Oltas::ReminderNote(const QVariantMap& row)
{
    // Collects the product names of the ticked kinds in note order; products A and B give "A, B".
    // A column missing from the map reads as false, so an empty row gives an empty note.
    QStringList names;
    for (const QString& suffix : basedata::VaccineNoteOrder()) {
        const VaccineKind& k = VaccineKindBySuffix(suffix);
        if (row.value(k.given).toBool())
            names << row.value(k.product).toString();
    }
    return names.join(QStringLiteral(", "));
}

// Example: with dates yesterday, in 3 months and in 2 years, yesterday is dropped and 3 months
// wins. With only the one in 2 years the result is cut to one year from now, and with no future
// date it is now itself. The caller passes now in, so the result depends on the arguments alone.
QDateTime TFormDolgozo_Oltas::ReminderDate(const QVariantMap& row, const QDateTime& now)
{
    // The next protection that lapses: the earliest date after now.
    QDateTime next;
    for (const QString& suffix : basedata::VaccineDateOrder()) {
        const QDate d = row.value(VaccineKindBySuffix(suffix).validUntil).toDate();
        if (!d.isValid())
            continue;
        // A date counts from its first moment, so one that falls on the day of now is not later
        // than now and is passed over.
        const QDateTime at(d.startOfDay());
        if (at > now && (!next.isValid() || at < next))
            next = at;
    }
    if (!next.isValid())
        return now;
    // A reminder is never set more than one year ahead, however long the protection lasts.
    return std::min(next, now.addYears(1));
}

// Copies the columns the two reminder functions need: given and product for the note, validUntil
// for the date. The batch number is left out because neither reads it. Without a row the map is
// empty, which they turn into an empty note and the present date.
QVariantMap TFormDolgozo_Oltas::CurrentRow() const
{
    QVariantMap row;
    if (!listHasRows())
        return row;
    for (const VaccineKind& k : basedata::VaccineKinds())
        for (const QString& column : {k.given, k.product, k.validUntil})
            row.insert(column, ZQueryVizsgalat.fieldByName(column).value());
    return row;
}

// Opens the calendar form with the values filled in and saves nothing itself. Without a
// vaccination it still opens, with an empty remark and the present date.
void TFormDolgozo_Oltas::SpeedButtonNaptarClick()
{
    const QVariantMap row = CurrentRow();
    const QDateTime now = Now();
    app().forms().open(QStringLiteral("TFormNaptar"),
                       {{QStringLiteral("PrefillMode"), true},
                        {QStringLiteral("PrefillSubject"), QStringLiteral("Oltás felvétele")},
                        {QStringLiteral("PrefillRemark"), ReminderNote(row)},
                        {QStringLiteral("PrefillDate"), ReminderDate(row, now).date()}});
}

// --- keys and printing ----------------------------------------------------------

bool TFormDolgozo_Oltas::onKeyDown(QKeyEvent* event)
{
    // The print keys are tried first; the base handler sees the key only when HandlePrintKeys
    // returns false. F5 and F6 print directly, without a choice in the panel.
    return core::HandlePrintKeys(event, PanelPrinterCenter,
                                 {{Qt::Key_F5, [this] { PrintRequest(); }},
                                  {Qt::Key_F6, [this] { PrintQuestionnaire(); }}})
        || TFormVizsgalat::onKeyDown(event);
}

// Moves ZQueryDolgozo_Alap to the base status that the vaccination refers to and leaves it on that
// row. A null link, a missing employee form or a key that is not among the employee's rows all end
// in the same message and false, which stops the print.
bool TFormDolgozo_Oltas::LocateVisit()
{
    const db::Field& link = ZQueryVizsgalat.fieldByName(QStringLiteral("dolgozo_oltas_akod"));
    bool found = false;
    if (!link.isNull() && app().FormDolgozok) {
        // Closed and opened again on each call, so the rows belong to the employee selected now
        // and not to the one of an earlier print.
        ZQueryDolgozo_Alap.close();
        ZQueryDolgozo_Alap.setParam(QStringLiteral("dkod"), app().FormDolgozok->DolgozoKod());
        ZQueryDolgozo_Alap.open();
        found = ZQueryDolgozo_Alap.locate(QStringLiteral("dolgozo_alap_kod"), link.value(), db::LocateMode::Exact);
    }
    if (!found)
        ui::Dialogs::message(QStringLiteral("Az adott naplószámhoz nem található az alapstátusz!"));
    return found;
}

// Common path of both prints. The panel is hidden first, so it disappears even when the print is
// refused. A true from EditGuard or an empty list ends it here, before LocateVisit can show its
// message.
void TFormDolgozo_Oltas::Print(report::Report* r)
{
    PanelPrinterCenter->hide();
    if (List.EditGuard() || !listHasRows())
        return;
    if (!LocateVisit())
        return;
    // Set only while PrintRecord runs, so that PreviewReport knows which of the two reports was
    // asked for.
    m_printing = r;
    PrintRecord();
    m_printing = nullptr;
}

void TFormDolgozo_Oltas::PrintRequest()
{
    Print(&QuickRepKerelem);
}

void TFormDolgozo_Oltas::PrintQuestionnaire()
{
    Print(&QuickRepKerdoiv);
}

// Outside Print m_printing is null, and the request is the report that gets previewed.
void TFormDolgozo_Oltas::PreviewReport()
{
    (m_printing ? m_printing : &QuickRepKerelem)->preview();
}

void TFormDolgozo_Oltas::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 428}});
}

// Text of one field of the current consent, used throughout the questionnaire. When the query is
// closed or has no row, a null field is passed on, so callers need no check of their own.
QString TFormDolgozo_Oltas::Consent(const char* name) const
{
    const db::Query& q = ZQueryDolgozo_Oltas_Ny;
    return core::PrintedText(q.isActive() && !q.isEmpty() ? q.findField(QLatin1String(name)) : nullptr);
}

// --- the request and consent --------------------------------------------------

void TFormDolgozo_Oltas::buildRequest()
{
    // Positions are given as left, top, width and height within the single band. Labels named
    // QRLabel... start empty and are filled before each print; the others keep the text given
    // here.
    report::Report& r = QuickRepKerelem;
    r.title = QStringLiteral("Kérelem és beleegyező nyilatkozat a védőoltáshoz");
    r.page.paper = report::Paper::A4;
    r.page.orientation = report::Orientation::Portrait;
    r.page.left = r.page.right = 15;
    // Read after paper, orientation and margins are set. Right-hand items are placed from it, so
    // they follow a change of the margins.
    const double W = r.page.bandWidth();
    report::Band& b = r.addBand(report::BandKind::Detail, 250);
    CertificateLabels& l = m_kerelem;
    const report::Font n = report::arial(10);
    const report::Font bold = report::arial(10, report::Bold);
    addOwnerHeader(l, b);
    b.addHLine(0, 14, W);
    l.add(b, "LabelCim", QStringLiteral("Kérelem és beleegyező nyilatkozat a védőoltáshoz"), {0, 20, W, 8},
          report::arial(14, report::Bold), Qt::AlignCenter);
    l.addMemo(b, "LabelJogszabaly", {0, 32, W, 16}, report::arial(8)).text = QString::fromUtf8(DecreeText);
    l.add(b, "LabelNev", QStringLiteral("Név:"), {0, 52, 35, 6}, n);
    l.add(b, "QRLabelNev", {}, {35, 52, W - 35, 6}, bold);
    l.add(b, "LabelTaj", QStringLiteral("TAJ száma:"), {0, 58, 35, 6}, n);
    l.add(b, "QRLabelTaj", {}, {35, 58, W - 35, 6}, bold);
    l.add(b, "LabelCim2", QStringLiteral("Lakcíme:"), {0, 64, 35, 6}, n);
    l.add(b, "QRLabelCim", {}, {35, 64, W - 35, 6}, bold);
    l.add(b, "LabelOltasok", QStringLiteral("A kért védőoltás(ok):"), {0, 74, W, 6}, bold);
    // One line per ticked kind, filled from the top.
    for (int i = 0; i < basedata::VaccineKinds().size(); ++i) {
        // Names count from 1 while i counts from 0, and the handler before printing builds them
        // the same way. Line i starts at 80 + 6 * i, so the tenth ends at 140 and an eleventh
        // would reach 146, into the consent text at 145.
        const QByteArray name = "QRLabelOltas" + QByteArray::number(i + 1);
        l.add(b, name.constData(), {}, {5, 80 + 6.0 * i, W - 5, 6}, n);
    }
    l.addMemo(b, "LabelBeleegyezes", {0, 145, W, 25}, n).text = QString::fromUtf8(ConsentText);
    l.add(b, "QRLabelKelt", {}, {0, 180, 100, 6}, n);
    b.addHLine(0, 205, 70, report::pen(0.2, Qt::DotLine));
    l.add(b, "LabelDolgozo", QStringLiteral("munkavállaló"), {0, 206, 70, 5}, n, Qt::AlignCenter);
    b.addHLine(W - 75, 205, 75, report::pen(0.2, Qt::DotLine));
    l.add(b, "QRLabelOrvos", {}, {W - 85, 206, 85, 5}, n, Qt::AlignCenter);
    r.beforePrint = [this](report::Report&) { return QuickRepKerelemBeforePrint(); };
}

// Refills the labels from the owner, the employee, the current vaccination and the user. All
// values are set again each time, because the labels keep their text from the previous print.
bool TFormDolgozo_Oltas::QuickRepKerelemBeforePrint()
{
    CertificateLabels& l = m_kerelem;
    FillOwnerHeader(l);
    l.set("QRLabelNev", Person("nev"));
    l.set("QRLabelTaj", Person("taj"));
    l.set("QRLabelCim", PersonAddress());
    QStringList lines;
    for (const QString& suffix : basedata::VaccineNoteOrder()) {
        const VaccineKind& k = VaccineKindBySuffix(suffix);
        // The temporary byte array lives until the end of the full expression, so the pointer is
        // valid during the call. Storing it in a variable first would leave it dangling.
        if (RowBool(k.given.toLatin1().constData()))
            lines << k.caption + QStringLiteral(": ") + RowText(k.product.toLatin1().constData());
    }
    for (int i = 0; i < basedata::VaccineKinds().size(); ++i) {
        const QByteArray name = "QRLabelOltas" + QByteArray::number(i + 1);
        l.set(name.constData(), lines.value(i));
        l.show(name.constData(), i < lines.size());
    }
    // The place comes from the user's data, since the vaccination row has none; the date is that
    // of the vaccination.
    l.set("QRLabelKelt", core::PlaceDateLine(userValue("kelthely").toString(), RowText("datum_kelt")));
    l.set("QRLabelOrvos", userValue("nev").toString() + QStringLiteral(" foglalkozás-egészségügyi orvos"));
    return true;
}

// --- the questionnaire ---------------------------------------------------------

void TFormDolgozo_Oltas::buildQuestionnaire()
{
    report::Report& r = QuickRepKerdoiv;
    r.title = QStringLiteral("Kérdőív védőoltás beadása előtt");
    r.page.paper = report::Paper::A4;
    r.page.orientation = report::Orientation::Portrait;
    r.page.left = r.page.right = 15;
    const double W = r.page.bandWidth();
    report::Band& b = r.addBand(report::BandKind::Detail, 255);
    CertificateLabels& l = m_kerdoiv;
    const report::Font n = report::arial(9);
    const report::Font bold = report::arial(9, report::Bold);
    addOwnerHeader(l, b);
    b.addHLine(0, 14, W);
    l.add(b, "LabelCim", QStringLiteral("Kérdőív védőoltás beadása előtt"), {0, 18, W, 8}, report::arial(14, report::Bold),
          Qt::AlignCenter);
    // Each entry holds the fixed label's name, its caption and the name of the value label, which
    // QuickRepKerdoivBeforePrint uses again.
    const struct {
        const char *label, *caption, *value;
    } person[] = {{"LabelNev", "Név:", "QRLabelNev"},
                  {"LabelSzulIdo", "Születési idő:", "QRLabelSzulIdo"},
                  {"LabelNeme", "Neme:", "QRLabelNeme"},
                  {"LabelTaj", "TAJ száma:", "QRLabelTaj"},
                  {"LabelLakcim", "Lakcím:", "QRLabelCim"}};
    // y runs down the page and each block starts where the last one ended. Five personal lines of
    // 6.5 and a gap of 3 bring it to 65.5, and the 13 questions with the medicine line to 188.5.
    // The signature caption ends at 243.5 in a band of 255, so one more question of 9 still fits
    // and two do not.
    double y = 30;
    for (const auto& p : person) {
        l.add(b, p.label, QString::fromUtf8(p.caption), {0, y, 30, 5.5}, n);
        l.add(b, p.value, {}, {30, y, W - 30, 5.5}, bold);
        b.addHLine(30, y + 5.5, W - 30, report::pen(0.1, Qt::DotLine));
        y += 6.5;
    }
    y += 3;
    report::TickBoxLayout yesNo;
    yesNo.horizontal = true;
    yesNo.boxSize = 3.5;
    yesNo.step = 16;
    yesNo.captionWidth = 9;
    yesNo.font = n;
    // The boxes are later addressed by index alone, so the list must start empty and hold exactly
    // two per question.
    m_answerBoxes.clear();
    for (const Question& q : Questions) {
        // The name repeats for every question, so the text is set through the returned memo and
        // not looked up by name.
        l.addMemo(b, "LabelKerdes", {0, y, W - 36, 9}, n).text = QString::fromUtf8(q.caption).trimmed();
        // The yes box comes first and the no box second; the names below and the indexes used
        // before printing rely on that.
        const auto boxes = report::addTickBoxes(b, {W - 33, y + 0.5}, {QStringLiteral("igen"), QStringLiteral("nem")}, yesNo);
        boxes[0]->name = QStringLiteral("QRIgen_") + QLatin1String(q.column);
        boxes[1]->name = QStringLiteral("QRNem_") + QLatin1String(q.column);
        m_answerBoxes.insert(m_answerBoxes.end(), boxes.begin(), boxes.end());
        y += 9;
        // Wrapped in QLatin1String to compare the characters; comparing the two plain pointers
        // would test addresses instead.
        if (QLatin1String(q.column) == QLatin1String("verzekenyseg")) {
            l.add(b, "LabelVergyogyszer", QStringLiteral("   gyógyszere:"), {0, y, 30, 5}, n);
            l.add(b, "QRLabelVergyogyszer", {}, {30, y, W - 30, 5}, bold);
            y += 6;
        }
    }
    y += 2;
    for (const Question& q : TextAnswers) {
        l.add(b, "LabelSzoveg", QString::fromUtf8(q.caption).trimmed(), {0, y, 70, 5.5}, n);
        const QByteArray name = "QRLabel_" + QByteArray(q.column);
        l.add(b, name.constData(), {}, {70, y, W - 70, 5.5}, bold);
        b.addHLine(70, y + 5.5, W - 70, report::pen(0.1, Qt::DotLine));
        y += 7;
    }
    l.add(b, "LabelOltas", QStringLiteral("Utolsó oltás ideje (lsd. még oltási kis könyv):"), {0, y, 85, 5.5}, n);
    l.add(b, "QRLabelOltas", {}, {85, y, 40, 5.5}, bold);
    y += 12;
    l.add(b, "QRLabelKelt", {}, {0, y, 100, 5.5}, n);
    b.addHLine(W - 70, y + 14, 70, report::pen(0.2, Qt::DotLine));
    l.add(b, "LabelAlairas", QStringLiteral("munkavállaló aláírása"), {W - 70, y + 15, 70, 5}, n, Qt::AlignCenter);
    r.beforePrint = [this](report::Report&) { return QuickRepKerdoivBeforePrint(); };
}

// Fills the questionnaire from the employee and the current consent. The two check boxes of the
// print panel are read here, at print time, so the same layout serves as a filled form or a blank
// one.
bool TFormDolgozo_Oltas::QuickRepKerdoivBeforePrint()
{
    CertificateLabels& l = m_kerdoiv;
    FillOwnerHeader(l);
    const bool person = CheckBoxDolgozo->isChecked();
    // Without a consent row nobody has answered: the boxes stay empty.
    const db::Query& consent = ZQueryDolgozo_Oltas_Ny;
    // A consent row is required as well as the tick. Otherwise each missing answer would read as
    // not "True" and put a mark in the no box.
    const bool answers = CheckBoxKerdesek->isChecked() && consent.isActive() && !consent.isEmpty();
    l.set("QRLabelNev", person ? Person("nev") : QString());
    l.set("QRLabelSzulIdo", person ? Person("datum_szuletes") : QString());
    l.set("QRLabelNeme", person ? Person("neme") : QString());
    l.set("QRLabelTaj", person ? Person("taj") : QString());
    // The address is left out when isz is empty, even if the personal data are asked for.
    l.set("QRLabelCim", person && !Person("isz").isEmpty() ? PersonAddress() : QString());
    // Place and date come from the consent, not from the vaccination. Without personal data only
    // the word remains, leaving room to write.
    l.set("QRLabelKelt", person ? QStringLiteral("Kelt: ") + core::PlaceDateLine(Consent("kelthely"), Consent("datum_kelt"))
                                : QStringLiteral("Kelt:"));
    // Must run in step with the order in which buildQuestionnaire added the boxes. Question 4, for
    // example, owns boxes 8 (yes) and 9 (no). Anything other than "True" counts as no, and with
    // answers false both boxes are cleared, which also removes the marks of an earlier print.
    int i = 0;
    for (const Question& q : Questions) {
        const bool yes = Consent(q.column) == QStringLiteral("True");
        m_answerBoxes[size_t(2 * i)]->checked = answers && yes;
        m_answerBoxes[size_t(2 * i + 1)]->checked = answers && !yes;
        ++i;
    }
    l.set("QRLabelVergyogyszer", Consent("vergyogyszer"));
    for (const Question& q : TextAnswers) {
        // Builds the same name as the layout did, from the column name.
        const QByteArray name = "QRLabel_" + QByteArray(q.column);
        l.set(name.constData(), Consent(q.column));
    }
    l.set("QRLabelOltas", Consent("datum_oltas"));
    return true;
}

} // namespace examinations
