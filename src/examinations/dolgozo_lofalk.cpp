/*
 * Builds and runs the screen that records medical opinions for a firearm licence and starts the
 * printing of the opinion or the declaration. The controls are bound to one data source, so edits
 * land in the current row, while labels, radio buttons and panel visibility are refreshed from
 * that row by FollowRow. Changes of date, verdict or group meet in SetValidity, which works out
 * the years from the validity table and writes the expiry columns. The m_filling flag keeps those
 * writes from starting a second calculation. For printing, m_printing has to be set before
 * PrintRecord runs, because PreviewReport reads it to pick the report.
 */
#include "examinations/dolgozo_lofalk.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/formregistry.h"
#include "core/printpanel.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace examinations {

namespace {

// These texts are combo items, stored column values and comparison keys at once. The report code
// compares with literals of the same wording, so a changed text must be changed there too, and
// rows already stored would no longer match.
const QString Alkalmas = QStringLiteral("alkalmas");
const QString ElsoFoku = QStringLiteral("első fokú");
const QString CsoportI = QStringLiteral("I. alkalmassági csoport");

// The constructor passes this to the base form, so it has to be complete before any control of
// this form exists.
VizsgalatDescriptor lofalkDescriptor()
{
    VizsgalatDescriptor d;
    d.table = QStringLiteral("dolgozo_lofalk");
    d.alapFilter = QStringLiteral("vizsgalatfajta = 'Fegyverviselési'");
    d.dateLabel = QStringLiteral("Kelt");
    d.extraFields = {{QStringLiteral("datum_ervenyes"), QStringLiteral("Érvényes")},
                     {QStringLiteral("tipus"), QStringLiteral("Típus")}};
    d.townLookup = false;
    // The order matters: the constructor fills Pages[1] with the occupation and Pages[2] with the
    // second grade by index.
    d.pages = {QStringLiteral("Alapadatok <F9>"), QStringLiteral("Foglalkozás (I. alkalmassági csoport esetén)"),
               QStringLiteral("Másod fokú ")};
    return d;
}

// Binding comes first and the items after it. The items are the fixed wording that the rest of the
// form compares with, so they are plain strings and not translated.
ui::DbComboBox* combo(QWidget* parent, const char* name, db::DataSource* source, const char* field,
                      const QStringList& items)
{
    auto* c = ui::bound<ui::DbComboBox>(parent, QLatin1String(name), source, QLatin1String(field));
    c->addItems(items);
    return c;
}

} // namespace

const ValidityTable& TFormDolgozo_LofAlk::Validity()
{
    using T = ValidityTrigger;
    static const ValidityTable table{{40, 60, 70},
                                     {{T::AutomaticFill, CsoportI, {5, 2, 1, 1}},
                                      {T::AutomaticFill, {}, {10, 5, 3, 2}},
                                      {T::Change, CsoportI, {4, 2, 1, 1}},
                                      {T::Change, {}, {4, 4, 2, 1}}}};
    return table;
}

// Only the exact text "alkalmas" reaches the table. Another verdict or an empty one gives 0, which
// SetValidity takes as the order to clear both expiry columns.
int TFormDolgozo_LofAlk::ValidYears(ValidityTrigger trigger, const QString& verdict, const QString& group, int age)
{
    return verdict == Alkalmas ? Validity().years(trigger, group, age) : 0;
}

// Lays out the three pages, then wires the handlers, then builds the reports. The handlers capture
// this and read the member pointers only when they run, so a control may be created after the
// lambda that uses it.
TFormDolgozo_LofAlk::TFormDolgozo_LofAlk(core::App& app, QWidget* parent) : TFormVizsgalat(app, lofalkDescriptor(), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_LofAlk"));
    setWindowTitle(QStringLiteral("Orvosi igazolás lőfegyvertartási engedélyhez"));
    db::DataSource* src = &DataSourceVizsgalat;

    // First page: the main data.
    auto* columns = new QHBoxLayout(m_own);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    DBDateEditKelt = ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditKelt"), src, QStringLiteral("datum_kelt"));
    left->addRow(QStringLiteral("Kelt:"), DBDateEditKelt);
    auto* validity = new QHBoxLayout;
    DBDateEditErvenyes =
        ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditErvenyes"), src, QStringLiteral("datum_ervenyes"));
    auto* years = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditErvenyes"), src, QStringLiteral("ervenyes"));
    years->setMaximumWidth(30);
    validity->addWidget(DBDateEditErvenyes, 1);
    validity->addWidget(years);
    validity->addWidget(new QLabel(QStringLiteral("év"), m_own));
    left->addRow(QStringLiteral("Köv. vizsgálat:"), validity);
    DBComboBoxTipus = combo(m_own, "DBComboBoxTipus", src, "tipus",
                            {QStringLiteral("előzetes"), QStringLiteral("időszakos"), QStringLiteral("soron kívüli")});
    left->addRow(QStringLiteral("Típus:"), DBComboBoxTipus);
    DBComboBoxFokozat = combo(m_own, "DBComboBoxFokozat", src, "fokozat", {ElsoFoku, QStringLiteral("másod fokú")});
    left->addRow(QStringLiteral("Fokozat:"), DBComboBoxFokozat);
    DBComboBoxCsoport = combo(m_own, "DBComboBoxCsoport", src, "csoport", {CsoportI, QStringLiteral("II. alkalmassági csoport")});
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(DBComboBoxCsoport, 1);
    SpeedButton3 = makeButton(m_own, "SpeedButton3", QStringLiteral("?"), QStringLiteral("22/1991. (XI. 15.) NM rendelet"));
    groupRow->addWidget(SpeedButton3);
    left->addRow(QStringLiteral("Csoport:"), groupRow);
    DBComboBoxAlkalmas = combo(m_own, "DBComboBoxAlkalmas", src, "alkalmas", {Alkalmas, QStringLiteral("alkalmatlan")});
    auto* verdictRow = new QHBoxLayout;
    verdictRow->addWidget(DBComboBoxAlkalmas, 1);
    SpeedButton1 = makeButton(m_own, "SpeedButton1", QStringLiteral("Kizáró egészségi okok "));
    verdictRow->addWidget(SpeedButton1);
    right->addRow(QStringLiteral("Minősítés:"), verdictRow);
    right->addRow(QStringLiteral("Engedély:"),
                  ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditEngedely"), src, QStringLiteral("engedely")));
    right->addRow(QStringLiteral("Egyéb megjegyzések (max. 120):"),
                  ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditMegjegyzes"), src, QStringLiteral("megjegyzes")));
    auto* document = new QGroupBox(QStringLiteral(" Azonosításra alkalmas okirat "), m_own);
    auto* docRow = new QHBoxLayout(document);
    // Both buttons share the group box as parent, which makes them mutually exclusive in Qt
    // without a button group.
    RadioButton1 = new QRadioButton(QStringLiteral("Személyi igazolvány"), document);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Vezetői engedély"), document);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    LabelOkirat = new QLabel(document);
    LabelOkirat->setObjectName(QStringLiteral("LabelOkirat"));
    docRow->addWidget(RadioButton1);
    docRow->addWidget(RadioButton2);
    docRow->addWidget(LabelOkirat, 1);
    right->addRow(document);

    // Second page: the occupation, for group I.
    auto* jobPage = new QVBoxLayout(Pages[1]);
    PanelCsoport = new QWidget(Pages[1]);
    PanelCsoport->setObjectName(QStringLiteral("PanelCsoport"));
    jobPage->addWidget(PanelCsoport);
    jobPage->addStretch();
    auto* jobs = new QFormLayout(PanelCsoport);
    DBGridFEOR = new ui::DbGrid(PanelCsoport);
    DBGridFEOR->setObjectName(QStringLiteral("DBGridFEOR"));
    DBGridFEOR->addColumn(QStringLiteral("feor"), QStringLiteral("FEOR szám"));
    DBGridFEOR->addColumn(QStringLiteral("beosztas"), QStringLiteral("Beosztás"));
    DBGridFEOR->setMaximumHeight(110);
    // Enter on the main keys or on the keypad does the same copy as the "+" button. Other keys
    // return false and are left to the grid.
    DBGridFEOR->onKeyPress = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        core::Guarded([this] { CopyJob(QStringLiteral("feorszam"), QStringLiteral("feorszoveg"), false, true); });
        return true;
    };
    jobs->addRow(QStringLiteral("Beosztások:"), DBGridFEOR);
    SpeedButtonFEORInsert = makeButton(PanelCsoport, "SpeedButtonFEORInsert", QStringLiteral("+"),
                                       QStringLiteral("Dolgozó beosztásának felvétele (ENTER a listán)"));
    auto* jobRow = new QHBoxLayout;
    auto* code = ui::bound<ui::DbEdit>(PanelCsoport, QStringLiteral("DBEditFeorszam"), src, QStringLiteral("feorszam"));
    code->setMaximumWidth(60);
    jobRow->addWidget(code);
    jobRow->addWidget(ui::bound<ui::DbEdit>(PanelCsoport, QStringLiteral("DBEditFeorszoveg"), src, QStringLiteral("feorszoveg")), 1);
    jobRow->addWidget(SpeedButtonFEORInsert);
    jobs->addRow(QStringLiteral("Foglalkozása:"), jobRow);

    // Third page: the second grade.
    auto* secondPage = new QVBoxLayout(Pages[2]);
    PanelMasod = new QWidget(Pages[2]);
    PanelMasod->setObjectName(QStringLiteral("PanelMasod"));
    secondPage->addWidget(PanelMasod);
    secondPage->addStretch();
    auto* second = new QFormLayout(PanelMasod);
    second->addRow(QStringLiteral("Vizsgálatot végző orvos neve:"),
                   ui::bound<ui::DbEdit>(PanelMasod, QStringLiteral("DBEditMasodorvos"), src, QStringLiteral("masodorvos")));
    second->addRow(QStringLiteral("Statusában beállott változások:"),
                   ui::bound<ui::DbEdit>(PanelMasod, QStringLiteral("DBEditMasodstatus"), src, QStringLiteral("masodstatus")));

    // The notice under the pages.
    auto* notice = new QLabel(QStringLiteral("Figyelem! Foglalkozás-egészségügyi orvos csak az I. alkalmassági csoportba "
                                             "tartozók részére adhat ki alkalmassági véleményt, orvosi igazolást! \n"
                                             "A II. alkalmassági csoport esetében - a KR1. 23. § (1) bekezdésében "
                                             "meghatározott személy kivételével - a vizsgált személy háziorvosa jogosult!"),
                              PanelAlap);
    notice->setObjectName(QStringLiteral("LabelFigyelem"));
    notice->setWordWrap(true);
    QFont small = notice->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    notice->setFont(small);
    PanelAlap->layout()->addWidget(notice);

    SpeedButtonPrint->setText(QStringLiteral("Nyomtatás"));
    // The base form has the print button's click connected to List. Without this disconnect a
    // click would still trigger that action besides opening the choice panel.
    disconnect(SpeedButtonPrint, &QAbstractButton::clicked, &List, nullptr);
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { PanelPrinterCenter->Popup(); });
    PanelPrinterCenter = new core::TPanelPrinterCenter(
        this, core::TPanelPrinterCenter::Radio,
        {QStringLiteral("Orvosi igazolás nyomtatása"), QStringLiteral("Nyilatkozat nyomtatása")});
    PanelPrinterCenter->onStart = [this](core::TPanelPrinterCenter& p) {
        // Index 1 is the second caption given above, the declaration. Any other index prints the
        // opinion, so reordering the captions means changing this test.
        if (p.CheckedIndex() == 1)
            PrintDeclaration();
        else
            PrintOpinion();
    };

    // The clicked signal is used and not toggled, because setChecked in FollowRow emits toggled
    // but not clicked. With toggled, merely moving to another row would put it into edit mode.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { core::Guarded([this] { RadioButton1Click(); }); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { core::Guarded([this] { RadioButton2Click(); }); });
    DBComboBoxFokozat->onChange = [this] { DBComboBoxFokozatChange(); };
    // Verdict and group share one handler because both are inputs of ValidYears.
    for (ui::DbComboBox* c : {DBComboBoxAlkalmas, DBComboBoxCsoport})
        c->onChange = [this] { core::Guarded([this] { DBComboBoxAlkalmasChange(); }); };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { this->app().forms().open(QStringLiteral("TFormHelp7")); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { this->app().forms().open(QStringLiteral("TFormHelp6")); });
    connect(SpeedButtonFEORInsert, &QToolButton::clicked, this, [this] {
        core::Guarded([this] { CopyJob(QStringLiteral("feorszam"), QStringLiteral("feorszoveg"), false, true); });
    });
    connect(&ZQueryVizsgalat, &db::DataSet::fieldChanged, this, [this](db::Field* f) {
        // Only a new datum_kelt in a row being edited recalculates the expiry. Changes made while
        // defaults are inserted are skipped, since AfterDefaults calculates once when the verdict
        // and group are filled in too. The test of f covers a notification that carries no field.
        if (!m_filling && !insertingDefaults() && f && f->name() == QStringLiteral("datum_kelt")
            && ZQueryVizsgalat.isEditing())
            SetValidity(ValidityTrigger::AutomaticFill);
    });
    // The display state follows the row shown; it never edits it.
    connect(&ZQueryVizsgalat, &db::DataSet::scrolled, this, [this] { FollowRow(); });
    connect(&ZQueryVizsgalat, &db::DataSet::dataChanged, this, [this] { FollowRow(); });
    // Lets eventFilter see the grid receiving the focus, where it refreshes the display state.
    DBGrid->installEventFilter(this);

    buildOpinion();
    buildDeclaration();
    PrintLayouts = 2;
}

TFormDolgozo_LofAlk::~TFormDolgozo_LofAlk() = default;

// Refreshes the display when the grid gets the focus, then hands the event to the base class in
// any case, so the base filter keeps working.
bool TFormDolgozo_LofAlk::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid && event->type() == QEvent::FocusIn)
        FollowRow();
    return TFormVizsgalat::eventFilter(watched, event);
}

void TFormDolgozo_LofAlk::FormShow()
{
    TFormVizsgalat::FormShow();
    // FormDolgozok can be null. The job grid then gets no data source here, and the rest of the
    // form still opens.
    if (app().FormDolgozok) {
        app().FormDolgozok->ReopenJobList();   // the jobs the job copy offers
        DBGridFEOR->setDataSource(&app().FormDolgozok->DataSourceDolgozo_Feor());
    }
    PanelPrinterCenter->hide();
    FollowRow();
    PageControl->setCurrentIndex(0);
}

// Brings the radio buttons, document number and both optional panels in line with the current row.
// It runs on scrolling and on data changes, so it must not write to a field.
void TFormDolgozo_LofAlk::FollowRow()
{
    const bool szemelyi = RowBool("szemelyi");
    // Both calls are needed: Qt ignores setChecked(false) on the checked button of an exclusive
    // pair, so the switch to RadioButton2 happens through the second call. showDocument has to
    // follow, because it reads RadioButton1.
    RadioButton1->setChecked(szemelyi);
    RadioButton2->setChecked(!szemelyi);
    showDocument();
    DBComboBoxFokozatChange();
    showJobPanel();
}

void TFormDolgozo_LofAlk::showDocument()
{
    LabelOkirat->setText(Person(RadioButton1->isChecked() ? "szemigszam" : "vezengszam"));
}

void TFormDolgozo_LofAlk::showJobPanel()
{
    // The copied job is only used with group I, so another group or an empty one hides the panel.
    // The page itself stays.
    PanelCsoport->setVisible(RowText("csoport") == CsoportI);
}

// Without a row there is nothing to edit, so the click changes no data. Otherwise the row stays in
// edit mode and the user still has to post or cancel it, unlike in SetValidity, which ends with
// endChange.
void TFormDolgozo_LofAlk::RadioButton1Click()
{
    if (!listHasRows())
        return;
    beginChange();   // left in edit mode
    field(QStringLiteral("szemelyi")).setValue(true);
    showDocument();
}

void TFormDolgozo_LofAlk::RadioButton2Click()
{
    if (!listHasRows())
        return;
    beginChange();
    field(QStringLiteral("szemelyi")).setValue(false);
    showDocument();
}

void TFormDolgozo_LofAlk::DBComboBoxFokozatChange()
{
    // Only the exact first-grade text hides the panel. An empty grade counts as second grade, the
    // same test that the printed opinion applies.
    PanelMasod->setVisible(RowText("fokozat") != ElsoFoku);
}

void TFormDolgozo_LofAlk::DBComboBoxAlkalmasChange()
{
    // While the grid has the focus, a combo change comes with browsing and not from the user's
    // choice in the combo. Recalculating then would rewrite the expiry of rows that are only being
    // looked at.
    if (DBGrid && DBGrid->hasFocus())
        return;
    SetValidity(ValidityTrigger::Change);
}

// Writes the expiry date and the number of years together, so that the two columns agree. With no
// valid start date it returns before touching the row.
void TFormDolgozo_LofAlk::SetValidity(ValidityTrigger trigger)
{
    const QDate kelt = ValidityStart(trigger);
    if (!kelt.isValid())
        return;
    // The age depends on the birth date, so the warning belongs before the calculation. It is
    // limited to the automatic fill, so that changing a combo does not bring it up again.
    if (trigger == ValidityTrigger::AutomaticFill)
        WarnMissingBirthDate();
    const int years = ValidYears(trigger, RowText("alkalmas"), RowText("csoport"), AgeInYears());
    // From here to the reset below, a datum_kelt notification cannot call SetValidity again from
    // inside itself.
    m_filling = true;
    const bool post = beginChange();
    // A null QVariant clears the column. With 5 years the date becomes AddYears(kelt, 5) and the
    // other column gets the text "5"; with 0 years both are emptied.
    field(QStringLiteral("datum_ervenyes")).setValue(years > 0 ? QVariant(AddYears(kelt, years)) : QVariant());
    field(QStringLiteral("ervenyes")).setValue(years > 0 ? QVariant(QString::number(years)) : QVariant());
    m_filling = false;
    showJobPanel();
    // Passes on what beginChange returned, so the two calls must stay paired.
    endChange(post);
}

void TFormDolgozo_LofAlk::OwnDefaults()
{
    field(QStringLiteral("fokozat")).setValue(ElsoFoku);
    field(QStringLiteral("csoport")).setValue(CsoportI);
    field(QStringLiteral("tipus")).setValue(QStringLiteral("előzetes"));
    field(QStringLiteral("alkalmas")).setValue(Alkalmas);
}

// Runs SetValidity only now, when verdict and group have their defaults. For a person aged 30 the
// automatic fill then gives 5 years.
void TFormDolgozo_LofAlk::AfterDefaults()
{
    FollowRow();
    SetValidity(ValidityTrigger::AutomaticFill);
    PageControl->setCurrentIndex(0);
}

bool TFormDolgozo_LofAlk::onKeyDown(QKeyEvent* event)
{
    // F5 prints the opinion directly, without the choice panel. The declaration can be reached
    // only through the panel.
    if (event->key() == Qt::Key_F5) {
        core::Guarded([this] { PrintOpinion(); });
        return true;
    }
    return TFormVizsgalat::onKeyDown(event);
}

void TFormDolgozo_LofAlk::PrintOpinion()
{
    // Selects the report for the duration of PrintRecord and clears the choice afterwards, so a
    // later preview started in another way does not repeat it.
    m_printing = &QRCompositeReport1;
    PrintRecord();
    m_printing = nullptr;
}

void TFormDolgozo_LofAlk::PrintDeclaration()
{
    m_printing = &QRCompositeReport2;
    PrintRecord();
    m_printing = nullptr;
}

// With no selection set, the opinion is shown.
void TFormDolgozo_LofAlk::PreviewReport()
{
    (m_printing ? m_printing : &QRCompositeReport1)->preview();
}

void TFormDolgozo_LofAlk::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 424}});
}

} // namespace examinations
