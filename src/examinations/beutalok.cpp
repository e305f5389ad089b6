/*
 * Edits an employee's medical referrals, which come in seven types that share one table. The Types
 * table ties each type to its stored code, radio button, field panel and printed report, and
 * m_shown holds the type on display. While rows are browsed the display follows the row; during an
 * insert the chosen radio button writes the type into the row through ChooseType. Some types need
 * a journal entry, which OfferJournal lets the user pick at the choice or, at the latest, when
 * CheckRecord examines the row. Job and clinic are copied in from other lists by their own
 * buttons.
 */
#include "examinations/beutalok.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/journallink.h"
#include "core/texthelpers.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace examinations {

namespace {

const QString JournalRequired = QStringLiteral("Ehhez a beutalóhoz ki kell választani az alapstátuszt!");
const QString Caption = QStringLiteral("Figyelmeztetés a felhasználónak");

// The journal entries a referral may take: marked for referral, or a visit
// of one of the two referring kinds.
const QString JournalFilter = QStringLiteral(
    "(beutalo = true) or (vizsgalatfajta = 'Szakrendelésre utalás') or (vizsgalatfajta = 'Sürgős ellátás')");

// Called from the constructor's initialiser list, before the form exists, so it may use constants
// only and nothing of the form.
VizsgalatDescriptor beutalokDescriptor()
{
    VizsgalatDescriptor d;
    d.table = QStringLiteral("dolgozo_beutalo");
    d.journalLink = false;        // offered by the type choice, not by the insert
    d.alapFilter = JournalFilter;
    d.pickerWritesDate = false;   // the picker only chooses
    d.duplicateCheck = false;     // several referrals may share one entry
    d.dateToday = true;
    d.dateLabel = QStringLiteral("Dátum");
    d.extraFields = {{QStringLiteral("nyomtatvanyszov"), QStringLiteral("Nyomtatvány tipusa")},
                     {QStringLiteral("beosztas"), QStringLiteral("Beosztás")}};
    d.hasMunkahely = false;
    return d;
}

// Keeps the given order, which is the order in which the combo boxes offer the texts.
QStringList utf8List(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// The panels, in the order of their index in the type table.
const char* const PanelCaptions[] = {
    "Beutalás munkaköri orvosi alkalmassági vizsgálatra",
    "Beutaló 2. fokú munkaköri orvosi alkalmassági vizsgálatra",
    "Pszichológiai vizsgálatra utalás lőfegyvertartási engedélyhez",
    "Beutalás szemészeti szakvizsgálatra",
    "Általános beutalás  szakvizsgálatra, osztályra, ambulanciára",
    "Orvosi igazolás",
};

// The target clinic's columns and the catalogue columns they are copied from.
const std::pair<const char*, const char*> ClinicColumns[] = {
    {"b3_rendelo_nev", "nev"},          {"b3_rendelo_isz", "isz"},
    {"b3_rendelo_telepules", "telepules"}, {"b3_rendelo_cim", "cim"},
    {"b3_intezmenykod", "intezmenykod"}, {"b3_rendelo_email", "email"},
    {"b3_rendelo_megszolitas", "megszolitas"}, {"b3_rendelo_egyeb", "egyeb"},
};

} // namespace

// The position in this table is the type number less one, and the codes "1" to "7" follow the same
// order; ChooseType, OwnDefaults and the constructor also name types 5 and 6 by number, so entries
// must not be reordered on their own. Types 5 and 6 share panel 4 and composite 4. Types 1 and 2
// have both journal flags off, 3 and 5 have both on.
const std::array<TFormBeutalok::Type, 7> TFormBeutalok::Types{{
    {"1", "Beutalás munkaköri orvosi alkalmassági vizsgálatra", "Beutalás munkaköri orvosi alkalmassági vizsgálatra", 0,
     false, false, 0},
    {"2", "Beutaló 2. fokú munkaköri orvosi alkalmassági vizsgálatra",
     "Beutaló 2. fokú munkaköri orvosi alkalmassági vizsgálatra", 1, false, false, 1},
    {"3", "Pszichológiai vizsgálatra utalás [N]", "Pszichológiai vizsgálatra utalás", 2, true, true, 2},
    {"4", "Beutalás szemészeti szakvizsgálatra [N]", "Beutalás szemészeti szakvizsgálatra", 3, true, false, 3},
    {"5", "Általános beutaló [N]", "Általános beutaló", 4, true, true, 4},
    {"6", "Beutaló tüdőszűrő szakvizsgálatra [N]", "Beutaló tüdőszűrő szakvizsgálatra", 4, true, false, 4},
    {"7", "Orvosi igazolás nyomtatása [N]", "Orvosi igazolás nyomtatása", 5, true, false, 5},
}};

// The chosen text itself goes into the row, not an index. "Belgyógyászat" is also written by
// OwnDefaults and "Tüdőgyógyászat" by ChooseType, so renaming either here means changing it there
// too.
const QStringList TFormBeutalok::Szakrendelesek = utf8List({
    "ABPM", "Addiktológia", "Alkoholgondozó", "Allergológia", "Andrológia", "Angiológia", "Audiológia",
    "Baleseti utókezelő", "Belgyógyászat", "Bőrgyógyászat", "CT diagnosztika", "Cytológia", "Diabetológia",
    "Echokardiográphia", "EEG diagnosztika", "Egyéb szakrendelés", "EKG diagnosztika", "Endrokrinológia",
    "Érambulancia", "Érsebészet", "Fizikotherápia", "Fogászat", "Gastroenterológia", "Genetikai tanácsadó",
    "Gyermekgyógyászat", "Gyermek-nőgyógyászat", "Gyógytorna", "Hasi UH", "Háziorvos", "Hepatológia",
    "Ideggondozó", "Idegsebészet", "Ideggyógyászat", "IMC", "Izotóp diagnosztika", "Kardiológia",
    "Klimax Ambulancia", "Kórház", "Labor", "Mammographia", "Mellkas rtg.", "Mellkassebészet", "MRI diagnosztika",
    "Nephrológia", "Nőgyógyászat", "OMRON IC", "Onkológia", "Orr-fül-gégészet", "Ortopédia", "Osteodensitometria",
    "Oszcillometria", "Pajzsmirigy gond.", "PET diagnosztika", "Proctológia", "Prosectura", "Psychiatria",
    "Pulmanológia", "Reumatológia", "RTG diagnosztika ", "Sebészet", "Szájsebészet", "Szanatórium", "Szemészet",
    "Terheléses EKG", "Thermográfia", "Traumatológia", "Tüdőgyógyászat", "UH diagnosztika", "Urulógia",
});

QStringList TFormBeutalok::ValueList(const QString& column)
{
    // Built once, at the first call, and keyed by the column name that the combo boxes are bound
    // to. OwnDefaults writes texts from these lists, so the two have to be changed together.
    static const QMap<QString, QStringList> lists{
        {QStringLiteral("b1_oka"),
         utf8List({"munkába lépés előtti", "munkakör változás előtti", "munkahely változás előtti", "soron kívüli",
                   "záróvizsgálat", "időszakos vizsgálat", "előzetes vizsgálat"})},
        {QStringLiteral("b3_tipus"), utf8List({"előzetes", "időszakos", "soron kívüli"})},
        {QStringLiteral("b3_fokozat"), utf8List({"első fokú", "másod fokú"})},
        {QStringLiteral("b3_csoport"), utf8List({"I. alkalmassági csoport", "II. alkalmassági csoport"})},
        {QStringLiteral("b4_oka"),
         utf8List({"munkába lépés előtti", "munkakör (hely) változás előtti", "időszakos", "soron kívüli"})},
        {QStringLiteral("b4_4ora"), utf8List({"igen", "nem"})},
        {QStringLiteral("b4_olvas"), utf8List({"igen", "nem"})},
        {QStringLiteral("b4_beszelget"), utf8List({"igen", "nem"})},
        {QStringLiteral("b5_szakrendeles"), Szakrendelesek},
        {QStringLiteral("b5_tipus"),
         utf8List({"Szakrendelés", "Osztály", "Ambulancia", "Vizsgálat kérés", "Tüdőszűrő vizsgálat"})},
        {QStringLiteral("b5_fizetes"), utf8List({"dolgozó", "munkáltató", "nincs térítés"})},
        {QStringLiteral("b6_tipus"), utf8List({"rendelésemen megjelent", "vizsgálaton részt vett"})},
        {QStringLiteral("b6_igazolas"), utf8List({"Orvosi Igazolás*", "Orvosi Javaslat"})},
    };
    // A column without a list gives an empty one, so its combo box would simply offer nothing.
    return lists.value(column);
}

// Turns the stored code into the 1-based type number used throughout the form: "3" is found at
// index 2 and gives 3. An empty or unknown code gives 0, which shows no panel and checks no radio
// button.
int TFormBeutalok::TypeOfCode(const QString& code)
{
    for (int i = 0; i < int(Types.size()); ++i)
        if (code == QLatin1String(Types[i].code))
            return i + 1;
    return 0;
}

TFormBeutalok::TFormBeutalok(core::App& app, QWidget* parent) : TFormVizsgalat(app, beutalokDescriptor(), parent)
{
    setObjectName(QStringLiteral("FormBeutalok"));
    setWindowTitle(QStringLiteral("Orvosi beutalók"));
    ZQueryVizsgalat.setObjectName(QStringLiteral("ZQueryBeutalo"));
    db::DataSource* src = &DataSourceVizsgalat;

    // The common fields: the place of issue as the referral calls it, the
    // signing doctor shown but changed only by its refresh button.
    if (auto* common = qobject_cast<QFormLayout*>(DBEditKeltHely->parentWidget()->layout()->itemAt(0)->layout()))
        if (auto* label = qobject_cast<QLabel*>(common->labelForField(DBEditKeltHely)))
            label->setText(QStringLiteral("Kelt helye:"));
    // The field is found by its object name among the controls that exist once the base
    // constructor has run; if there is none by that name, the step is skipped.
    if (auto* signer = findChild<ui::DbEdit*>(QStringLiteral("DBEditAlairas")))
        signer->setReadOnly(true);

    // The type choice and the common fields form the top row, with the panels stacked below it.
    // Hidden panels take no room, so the visible one moves up directly under the top row.
    auto* column = new QVBoxLayout(m_own);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    column->addLayout(top);

    RadioGroupTipus = new QGroupBox(QStringLiteral(" Nyomtatvány típusa "), m_own);
    RadioGroupTipus->setObjectName(QStringLiteral("RadioGroupTipus"));
    auto* choices = new QVBoxLayout(RadioGroupTipus);
    for (int i = 0; i < int(Types.size()); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(Types[i].caption), RadioGroupTipus);
        radio->setObjectName(QStringLiteral("RadioTipus%1").arg(i + 1));
        // The buttons start disabled and are enabled by the stateChanged handler only while a row
        // is being inserted.
        radio->setEnabled(false);
        TypeChoices << radio;
        // Qt emits clicked for the user's action but not for setChecked, so showType can check a
        // button without running ChooseType. The index is captured by value, because the loop
        // variable is gone when the click comes.
        connect(radio, &QRadioButton::clicked, this, [this, i] { core::Guarded([this, i] { ChooseType(i + 1); }); });
        // Index 5 is type 6, the lung screening, which gets a help button beside it. The radio
        // button keeps RadioGroupTipus as its parent, so it stays in the same exclusive set as the
        // others.
        if (i == 5) {
            auto* row = new QHBoxLayout;
            row->addWidget(radio);
            SpeedButtonHelp22 = makeButton(RadioGroupTipus, "SpeedButtonHelp22", QStringLiteral("?"),
                                           QStringLiteral("Járványügyi érdekből végzett szűrővizsgálatok"));
            row->addWidget(SpeedButtonHelp22);
            row->addStretch();
            choices->addLayout(row);
        } else {
            choices->addWidget(radio);
        }
    }
    top->addWidget(RadioGroupTipus);
    // Connected after the loop, since the button is created only when the loop reaches index 5.
    connect(SpeedButtonHelp22, &QToolButton::clicked, this, [this] { this->app().forms().open(QStringLiteral("TFormHelp22")); });

    auto* commonOwn = new QFormLayout;
    auto* job = new QHBoxLayout;
    DBEditBeosztas = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditBeosztas"), src, QStringLiteral("beosztas"));
    SpeedButtonBeosztas = makeButton(m_own, "SpeedButtonBeosztas", QStringLiteral("..."),
                                     QStringLiteral("Tevékenységikör kiválasztása"));
    job->addWidget(DBEditBeosztas, 1);
    job->addWidget(SpeedButtonBeosztas);
    commonOwn->addRow(QStringLiteral("Tevékenységi kör:"), job);
    DBDateEditKelt = ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditKelt"), src, QStringLiteral("datum_kelt"));
    core::AttachDateEditHelpers(DBDateEditKelt);
    commonOwn->addRow(QStringLiteral("Kelt:"), DBDateEditKelt);
    auto* commonBox = new QVBoxLayout;
    commonBox->addLayout(commonOwn);
    commonBox->addStretch();
    top->addLayout(commonBox, 1);
    connect(SpeedButtonBeosztas, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonBeosztasClick(); }); });

    // The panels of fields, one shown at a time.
    auto combo = [&](QWidget* parent, const char* col) {
        // The column name gives the binding, the object name, the list of texts and the key in
        // Combos, so a misspelt column would go wrong in all four places.
        auto* c = ui::bound<ui::DbComboBox>(parent, QStringLiteral("DBComboBox_") + QLatin1String(col), src,
                                            QLatin1String(col));
        c->setEditable(true);   // the lists offer; any text may be typed
        c->addItems(ValueList(QLatin1String(col)));
        Combos.insert(QLatin1String(col), c);
        return c;
    };
    auto edit = [&](QWidget* parent, const char* col) {
        return ui::bound<ui::DbEdit>(parent, QStringLiteral("DBEdit_") + QLatin1String(col), src, QLatin1String(col));
    };
    // Builds the clinic block for two panels, the psychological and the general one. Both blocks
    // are bound to the same b3_rendelo_ columns, so a row has one target clinic whichever panel
    // shows it. Their edits also share object names and can be told apart only by searching within
    // a panel.
    auto clinic = [&](QGroupBox* panel, QFormLayout* form, bool pszicho) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit(panel, "b3_rendelo_nev"), 1);
        QToolButton* pick = makeButton(panel, pszicho ? "SpeedButtonRendeloPszicho" : "SpeedButtonRendeloAltalanos",
                                       QStringLiteral("..."), QStringLiteral("Szakrendelő kiválasztása"));
        row->addWidget(pick);
        form->addRow(QStringLiteral("Rendelő:"), row);
        auto* address = new QHBoxLayout;
        auto* isz = edit(panel, "b3_rendelo_isz");
        isz->setMaximumWidth(60);
        address->addWidget(isz);
        address->addWidget(edit(panel, "b3_rendelo_telepules"), 1);
        address->addWidget(edit(panel, "b3_rendelo_cim"), 2);
        form->addRow(QStringLiteral("Címe:"), address);
        auto* code = new QHBoxLayout;
        code->addWidget(edit(panel, "b3_intezmenykod"));
        code->addWidget(new QLabel(QStringLiteral("E-mail:"), panel));
        code->addWidget(edit(panel, "b3_rendelo_email"), 1);
        form->addRow(QStringLiteral("Intézménykód:"), code);
        form->addRow(QStringLiteral("Megszólítás:"), edit(panel, "b3_rendelo_megszolitas"));
        form->addRow(QStringLiteral("Egyéb:"), edit(panel, "b3_rendelo_egyeb"));
        auto* note = new QLabel(QStringLiteral("További rendelőket a Rendelőknél vehet fel"), panel);
        note->setObjectName(QStringLiteral("LabelRendelok"));
        form->addRow(QString(), note);
        // The flag tells PickClinic which kind of clinic to offer; it is captured by value because
        // this function has returned by the time of the click.
        connect(pick, &QToolButton::clicked, this, [this, pszicho] { core::Guarded([this, pszicho] { PickClinic(pszicho); }); });
        return pick;
    };
    // The count has to match PanelCaptions, and the order of the cases has to match the panel
    // indexes in Types, since PanelOf looks the panels up by position.
    for (int p = 0; p < 6; ++p) {
        auto* panel = new QGroupBox(QString::fromUtf8(PanelCaptions[p]), m_own);
        panel->setObjectName(QStringLiteral("PanelTipus%1").arg(p + 1));
        auto* form = new QFormLayout(panel);
        switch (p) {
        case 0:
            form->addRow(QStringLiteral("A vizsgálat oka:"), combo(panel, "b1_oka"));
            break;
        case 1:
            form->addRow(QStringLiteral("Indok(ok):"), edit(panel, "b2_indok"));
            break;
        case 2:
            form->addRow(QStringLiteral("Vizsgálat:"), combo(panel, "b3_tipus"));
            form->addRow(QStringLiteral("Fokozat:"), combo(panel, "b3_fokozat"));
            form->addRow(QStringLiteral("Csoport:"), combo(panel, "b3_csoport"));
            SpeedButtonRendeloPszicho = clinic(panel, form, true);
            break;
        case 3: {
            form->addRow(QStringLiteral("Tevékenység leírása:"), edit(panel, "b4_tevekenyseg"));
            form->addRow(QStringLiteral("A vizsgálat oka:"), combo(panel, "b4_oka"));
            form->addRow(QStringLiteral("Látórendszeri panasz:"), edit(panel, "b4_panasz"));
            form->addRow(QStringLiteral("Látási feladatok:"), edit(panel, "b4_feladatok"));
            auto* answers = new QHBoxLayout;
            for (const auto& [caption, col] : {std::pair{"Napi 4 óra képernyő:", "b4_4ora"},
                                               std::pair{"Nyomtatott szöveg:", "b4_olvas"},
                                               std::pair{"Távoli személyek:", "b4_beszelget"}}) {
                answers->addWidget(new QLabel(QString::fromUtf8(caption), panel));
                answers->addWidget(combo(panel, col), 1);
            }
            form->addRow(QString(), answers);
            auto* distances = new QHBoxLayout;
            distances->addWidget(new QLabel(QStringLiteral("Monitor:"), panel));
            distances->addWidget(edit(panel, "b4_lcdtav"), 1);
            distances->addWidget(new QLabel(QStringLiteral("Billentyűzet:"), panel));
            distances->addWidget(edit(panel, "b4_billtav"), 1);
            form->addRow(QStringLiteral("Távolság:"), distances);
            break;
        }
        case 4: {
            form->addRow(QStringLiteral("Beutalás indoka:"), edit(panel, "b5_oka"));
            auto* kinds = new QHBoxLayout;
            kinds->addWidget(combo(panel, "b5_szakrendeles"), 2);
            kinds->addWidget(new QLabel(QStringLiteral("Típus:"), panel));
            kinds->addWidget(combo(panel, "b5_tipus"), 1);
            kinds->addWidget(new QLabel(QStringLiteral("Fizeti:"), panel));
            kinds->addWidget(combo(panel, "b5_fizetes"), 1);
            form->addRow(QStringLiteral("Szakrendelés:"), kinds);
            SpeedButtonRendeloAltalanos = clinic(panel, form, false);
            break;
        }
        case 5: {
            auto* kinds = new QHBoxLayout;
            kinds->addWidget(combo(panel, "b6_igazolas"), 1);
            kinds->addWidget(new QLabel(QStringLiteral("Igazolja:"), panel));
            kinds->addWidget(combo(panel, "b6_tipus"), 1);
            form->addRow(QStringLiteral("Nyomtatvány:"), kinds);
            form->addRow(QStringLiteral("Diagnózis:"), edit(panel, "b6_diagnozis"));
            auto* memo = ui::bound<ui::DbMemo>(panel, QStringLiteral("DBMemo_b6_megjegyzes"), src,
                                               QStringLiteral("b6_megjegyzes"));
            memo->setMinimumHeight(70);
            form->addRow(QStringLiteral("Megjegyzés:"), memo);
            break;
        }
        }
        // All panels start hidden; showType makes the right one visible once the type is known.
        panel->hide();
        Panels << panel;
        column->addWidget(panel);
    }
    column->addStretch();

    // ListSource is left out here, because the job list belongs to the current employee's form and
    // is set just before each use in SpeedButtonBeosztasClick.
    DBSelectDataTevekenyseg.DialogCaption = QStringLiteral("Dolgozó tevékenységi körének kiválasztása");
    DBSelectDataTevekenyseg.KeyField = QStringLiteral("beosztas");
    DBSelectDataTevekenyseg.ListField = QStringLiteral("beosztas");
    DBSelectDataTevekenyseg.DataField = QStringLiteral("beosztas");
    DBSelectDataTevekenyseg.DataSource = src;
    DBSelectDataTevekenyseg.WriteField = core::TDBSelectData::wfClear;
    DBSelectDataTevekenyseg.FindOptions = core::TDBSelectData::CaseInsensitive;

    // The choice follows the current row only while no row is being changed:
    // a row being inserted or edited takes its type from the choice.
    auto follow = [this] {
        // Without this test, writing the first field of a new row would signal a data change and
        // set the display back to what the row held at that moment.
        if (!ZQueryVizsgalat.isEditing())
            ShowRowType();
    };
    // A scroll, changed data and opening or closing the query can each put another type under the
    // cursor, so all three lead to the same step.
    connect(&ZQueryVizsgalat, &db::DataSet::scrolled, this, follow);
    connect(&ZQueryVizsgalat, &db::DataSet::dataChanged, this, follow);
    connect(&ZQueryVizsgalat, &db::DataSet::activeChanged, this, follow);
    connect(&ZQueryVizsgalat, &db::DataSet::stateChanged, this, [this, follow](db::State state) {
        // Only an insert opens the choice. On a stored row in edit the buttons stay disabled, so
        // its type cannot be changed by them.
        for (QRadioButton* radio : std::as_const(TypeChoices))
            radio->setEnabled(state == db::State::Insert);
        // Once the row has been posted or cancelled this brings the display back to the current
        // row's type; while it is being edited the call does nothing.
        follow();
    });

    buildReports();
}

// Type 6 leads to entry 5 of Types and from there to panel 4, the general referral's. A number
// outside the table gives a null pointer, which showType relies on to hide every panel.
QGroupBox* TFormBeutalok::PanelOf(int type) const
{
    return type >= 1 && type <= int(Types.size()) ? Panels.value(Types[type - 1].panel) : nullptr;
}

// Translates the type into one of the six composite reports. The array's order has to match the
// composite indexes in Types: types 5 and 6 both have index 4 and so share QRCompositeReport8.
// Outside the table the result is null, and the caller must test for it.
report::CompositeReport* TFormBeutalok::CompositeOf(int type)
{
    if (type < 1 || type > int(Types.size()))
        return nullptr;
    report::CompositeReport* composites[] = {&QRCompositeReport2, &QRCompositeReport3, &QRCompositeReport5,
                                             &QRCompositeReport7, &QRCompositeReport8, &QRCompositeReport9};
    return composites[Types[type - 1].composite];
}

void TFormBeutalok::FormShow()
{
    TFormVizsgalat::FormShow();
    // The buttons are set back after the base class has shown the form, so that they do not stay
    // enabled from an earlier showing.
    for (QRadioButton* radio : std::as_const(TypeChoices))
        radio->setEnabled(false);
    ShowRowType();
}

// Changes the display only and writes no field, which makes it fit for browsing as well as for
// inserting. PreviewReport and CheckRecord later go by the m_shown set here.
void TFormBeutalok::showType(int type)
{
    m_shown = type;
    for (int i = 0; i < TypeChoices.size(); ++i) {
        // Unchecking the checked one of an exclusive group needs the exclusivity off for a moment.
        QRadioButton* radio = TypeChoices[i];
        // Keeps the short-lived changes of the checked state from reaching anything connected to
        // the button.
        const QSignalBlocker block(radio);
        radio->setAutoExclusive(false);
        radio->setChecked(i + 1 == type);
        radio->setAutoExclusive(true);
    }
    // For type 0 this is null, which equals none of the panels, so all are hidden. Going from type
    // 5 to 6 keeps the same panel visible.
    QGroupBox* shown = PanelOf(type);
    for (QGroupBox* panel : std::as_const(Panels))
        panel->setVisible(panel == shown);
}

void TFormBeutalok::ShowRowType()
{
    // The row is read only if there is one; an empty list counts as type 0.
    showType(listHasRows() ? TypeOfCode(RowText("nyomtatvany")) : 0);
}

// Shows the type and, if the row is being edited, writes it there and offers the journal when the
// type uses one. It runs from the radio buttons and from OwnDefaults.
void TFormBeutalok::ChooseType(int type)
{
    if (type < 1 || type > int(Types.size()))
        return;
    showType(type);
    if (!ZQueryVizsgalat.isEditing())
        return;
    const Type& t = Types[type - 1];
    // The code is what TypeOfCode reads back later; the text beside it is the type's name without
    // the "[N]" mark of the radio button's caption.
    field(QStringLiteral("nyomtatvany")).setValue(QLatin1String(t.code));
    field(QStringLiteral("nyomtatvanyszov")).setValue(QString::fromUtf8(t.szov));
    // Type 6 shares its panel with the general referral, so these two fields are what sets the
    // lung screening apart there. They replace the values that OwnDefaults wrote.
    if (type == 6) {
        field(QStringLiteral("b5_szakrendeles")).setValue(QStringLiteral("Tüdőgyógyászat"));
        field(QStringLiteral("b5_tipus")).setValue(QStringLiteral("Tüdőszűrő vizsgálat"));
    }
    // An entry already taken is kept, so trying several types in turn does not ask again. The
    // result is not needed here: the user may go on without an entry, and CheckRecord decides at
    // the post.
    if (t.journal && field(QStringLiteral("naploszam")).asString().isEmpty())
        OfferJournal();
}

// Lets the user pick a journal entry for the row being edited and tells whether one was linked.
// ChooseType and CheckRecord both use it, so the options are the same at the choice and at the
// post.
bool TFormBeutalok::OfferJournal()
{
    core::JournalLinkOptions o;
    o.linkField = QStringLiteral("dolgozo_beutalo_akod");
    // Agrees with duplicateCheck in the descriptor: a journal entry may already have another
    // referral.
    o.duplicateCheck = false;
    o.keepUnlinked = true;
    // Without an employee form the employee code passed on is 0.
    const qint64 dkod = app().FormDolgozok ? app().FormDolgozok->DolgozoKod() : 0;
    bool linked = false;
    try {
        linked = core::RunJournalLink(ZQueryDolgozo_Alap, ZQuerySearch, DBSelectData1, ZQueryVizsgalat, dkod, o);
    } catch (...) {
        // The list has to be closed on failure too; the exception then goes on to the caller
        // unchanged.
        ZQueryDolgozo_Alap.close();
        throw;
    }
    // The entry list is read for each pick only.
    ZQueryDolgozo_Alap.close();
    return linked;
}

// Fills a new row, starting from type 5. If another type was shown, ChooseType(5) also offers the
// journal; if 5 was already shown nothing is asked now, and CheckRecord makes the offer at the
// post.
void TFormBeutalok::OwnDefaults()
{
    // The choice moves to the general referral; its own step runs only when
    // another type was shown.
    if (m_shown != 5)
        ChooseType(5);
    else
        showType(5);
    // Covers the columns of several panels, not just the general one, so that a switch to another
    // type finds its combo boxes filled. The first two entries are needed because showType(5)
    // alone writes nothing into the row.
    const std::pair<const char*, const char*> defaults[] = {
        {"nyomtatvany", "5"},
        {"nyomtatvanyszov", "Általános beutaló"},
        {"b5_szakrendeles", "Belgyógyászat"},
        {"b5_tipus", "Szakrendelés"},
        {"b5_fizetes", "munkáltató"},
        {"b1_oka", "munkába lépés előtti"},
        {"b3_tipus", "előzetes"},
        {"b3_fokozat", "első fokú"},
        {"b3_csoport", "I. alkalmassági csoport"},
        {"b4_oka", "munkába lépés előtti"},
        {"b4_4ora", "igen"},
        {"b4_olvas", "igen"},
        {"b4_beszelget", "igen"},
        {"b6_tipus", "rendelésemen megjelent"},
        {"b6_igazolas", "Orvosi Igazolás*"},
    };
    for (const auto& [column, value] : defaults)
        field(QLatin1String(column)).setValue(QString::fromUtf8(value));
    // The job is taken only when there is no choice to make.
    if (core::CurrentEmployee* employee = app().FormDolgozok; employee && employee->HasEmployee()) {
        // The list is read again so that the count below is about the present employee's jobs as
        // they stand now.
        employee->ReopenJobList();
        db::Query& jobs = employee->ZQueryDolgozo_Feor();
        // With no job or with several the field is left for the user, who can type it or pick it
        // with the "..." button.
        if (jobs.isActive() && jobs.recordCount() == 1)
            field(QStringLiteral("beosztas")).setValue(jobs.fieldByName(QStringLiteral("beosztas")).value());
    }
}

// Holds back a row whose type demands a journal entry until it has one. For type 5 without a link
// the picker opens once more: after a pick the row passes, without one the warning follows and the
// result is false.
bool TFormBeutalok::CheckRecord()
{
    // The test for m_shown < 1 has to come before the table access, since type 0 would read the
    // entry at index -1.
    if (!ZQueryVizsgalat.isEditing() || m_shown < 1 || !Types[m_shown - 1].journalOnPost)
        return true;
    const QString link = QStringLiteral("dolgozo_beutalo_akod");
    if (field(link).isNull())
        OfferJournal();
    // The field is looked at again rather than the result of OfferJournal, so what counts is the
    // link that is really in the row.
    if (!field(link).isNull())
        return true;
    // The row stays in edit: the user may pick again or cancel.
    ui::Dialogs::messageBox(JournalRequired, Caption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
    return false;
}

void TFormBeutalok::SpeedButtonBeosztasClick()
{
    core::CurrentEmployee* employee = app().FormDolgozok;
    // Needs both a referral to write into and an employee whose jobs can be listed; otherwise the
    // click does nothing.
    if (!listHasRows() || !employee || !employee->HasEmployee())
        return;
    employee->ReopenJobList();
    db::Query& jobs = employee->ZQueryDolgozo_Feor();
    if (!jobs.isActive() || jobs.isEmpty())
        return;   // nothing to choose: a confirmation would only clear the job
    // Set at every click, because the employee's form supplies the list and may not have existed
    // when this form was built.
    DBSelectDataTevekenyseg.ListSource = &employee->DataSourceDolgozo_Feor();
    // A browsing row is written and posted by the picker.
    DBSelectDataTevekenyseg.Execute();
}

// Opens the clinic catalogue as a picker and copies the chosen clinic's data into the referral.
// They are copies, not a link, so a later change in the catalogue does not alter this row.
void TFormBeutalok::PickClinic(bool pszicho)
{
    if (!listHasRows())
        return;
    core::FormRegistry& forms = app().forms();
    // The two filters are opposites: the psychological panel asks for psychological clinics only,
    // the general one for specialist clinics only.
    forms.open(QStringLiteral("TFormFixdata_Rendelok"), {{QStringLiteral("PickerMode"), true},
                                                          {QStringLiteral("OnlyPszicho"), pszicho},
                                                          {QStringLiteral("OnlySzakrendelo"), !pszicho}});
    // The picker leaves its outcome in properties of its window; any SelectResult other than 0
    // ends the step with the referral unchanged.
    QDialog* picker = forms.form(QStringLiteral("TFormFixdata_Rendelok"));
    if (!picker || picker->property("SelectResult").toInt() != 0)
        return;
    // The picker hands back only the clinic's code, so the whole record is read here by a query
    // that exists for this call alone.
    db::Query clinic(&dm().ZConnection);
    clinic.readOnly = true;
    clinic.setSql(QStringLiteral("select *\nfrom fixdata_rendelok\nwhere (fixdata_rendelok_kod=:kod)"));
    clinic.setParam(QStringLiteral("kod"), picker->property("SelectedKod").toInt());
    clinic.open();
    if (clinic.isEmpty())
        return;   // deleted meanwhile by another workstation
    // What beginChange returns is handed to endChange after the last field, so the eight columns
    // are written as one change. It is called only when the clinic has been found, so an abandoned
    // pick does not touch the row's state.
    const bool post = beginChange();
    for (const auto& [to, from] : ClinicColumns)
        field(QLatin1String(to)).setValue(clinic.fieldByName(QLatin1String(from)).value());
    endChange(post);
}

void TFormBeutalok::PreviewReport()
{
    // Goes by the type on display, which for a browsed row is the row's own. With type 0 there is
    // no composite and nothing happens.
    if (report::CompositeReport* composite = CompositeOf(m_shown))
        composite->preview();
}

void TFormBeutalok::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 2800}});
}

// Returns true if the form may close. With no row in edit there is nothing to ask.
bool TFormBeutalok::onCloseBox()
{
    if (!ZQueryVizsgalat.isEditing())
        return true;
    if (ui::Dialogs::messageBox(QStringLiteral("Az adatok nincsenen rögzítve! Mentsük azokat?"), Caption,
                                ui::Dialogs::Buttons::YesNo, ui::Dialogs::Icon::Question)
        == ui::Dialogs::Yes) {
        // The outcome is read from the query's state below, because a row refused by CheckRecord,
        // for example for want of a journal entry, is still in edit afterwards.
        core::Guarded([this] { PostRecord(); });
        // A post that did not succeed keeps the row, and the form, for correction.
        return !ZQueryVizsgalat.isEditing();
    }
    // Any answer but yes drops the changes, and the form then closes.
    core::Guarded([this] { ZQueryVizsgalat.cancel(); });
    return true;
}

} // namespace examinations
