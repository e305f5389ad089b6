/*
 * Lets the user edit, score and print driver fitness examinations held in the rows of
 * ZQueryVizsgalat. A change of the examination date, the verdict or the group runs through
 * SetValidity, which works out the next examination date from the static rules defined before the
 * form. The sleep questionnaire travels as a string with one character per question: LoadTeszt
 * puts it into the boxes, Evaluate scores the boxes, and BeforePostRecord writes them back if
 * m_tesztOpen says the panel was opened in this edit. Both prints go through PrintRecord, and
 * m_printing tells PreviewReport which report to show.
 */
#include "examinations/dolgozo_gepalk.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/formregistry.h"
#include "core/printpanel.h"
#include "core/printing.h"
#include "platform/db/error.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace examinations {

namespace {

// These texts are combo items, stored field values and comparison keys at once. ValidUntil and
// CheckRecord compare them letter by letter with the row, so a reworded constant would no longer
// match rows that were saved with the old text.
const QString Alkalmas = QStringLiteral("alkalmas");
const QString Korlatozassal = QStringLiteral("korlátozással alkalmas");
const QString Alkalmatlan = QStringLiteral("alkalmatlan");
const QString Csoport1 = QStringLiteral("1. csoportú");
constexpr int TileHoverColor = 6861042;

// Handed to the TFormVizsgalat constructor. The filter narrows the table to one kind of
// examination, and the validity date is added as an extra field because this form has it beside
// the usual date.
VizsgalatDescriptor gepalkDescriptor()
{
    VizsgalatDescriptor d;
    d.table = QStringLiteral("dolgozo_gepalk");
    d.alapFilter = QStringLiteral("vizsgalatfajta = 'Gépjárművezetői'");
    d.deleteSecondLine = QStringLiteral("Minden a dolgozóhoz kapcsolodó adat törlésre kerül!");
    d.dateLabel = QStringLiteral("Kelt");
    d.extraFields = {{QStringLiteral("datum_ervenyes"), QStringLiteral("Érvényes")}};
    return d;
}

// The name and field go through QLatin1String, so they must stay plain Latin-1 text; the items are
// QStrings and may hold any accented letter.
ui::DbComboBox* combo(QWidget* parent, const char* name, db::DataSource* source, const char* field,
                      const QStringList& items)
{
    auto* c = ui::bound<ui::DbComboBox>(parent, QLatin1String(name), source, QLatin1String(field));
    c->addItems(items);
    return c;
}

} // namespace

// --- the questionnaire's rules -----------------------------------------------------

namespace sleeptest {

// The position in this table is the question number, and also the position of the answer in the
// stored string. Moving or inserting a question would therefore give saved answers to the wrong
// question. The flag marks the two questions, 19 and 20, where a yes is the good answer.
const std::array<SleepQuestion, Questions>& Table()
{
    static const std::array<SleepQuestion, Questions> table{{
        {"Nehezen alszik el?", false},
        {"Gyakran horkol?", false},
        {"Az utóbbi hónapokban csökkent a fizikai és/vagy szellemi teljesítőképessége?", false},
        {"Az utóbbi hónapokban feledékennyé vált?", false},
        {"Álmatlanságban szenved?", false},
        {"Gyakran előfordul, hogy éjszaka felébred és sokáig nem tud visszaaludni?", false},
        {"Reggel fáradtabban ébred, mint ahogy lefeküdt?", false},
        {"Éjszakánként egynél többször ki kell mennie WC-re?", false},
        {"Napközben álmossággal küszködik?", false},
        {"Lábában alvás előtt (közben) nyugtalanító, kellemetlen érzést tapasztal, amelyet mozgás megszüntet, a "
         "nyugalmi helyzet viszont provokál?",
         false},
        {"Szed rendszeresen valamilyen nyugtatót/altatót?", false},
        {"Életmódja, napi stressz-terheltsége átlag feletti?", false},
        {"Történt-az életében olyasmi, ami miatt biztosan tudja, hogy rosszul alszik?", false},
        {"Szokott-e szorongani?", false},
        {"Vannak-e rémálmai?", false},
        {"Kerüli-e a lefekvést, tart-e a nehéz éjszakától?", false},
        {"Napi 7 óránál kevesebbet alszik?", false},
        {"Sokszor kell éjszakáznia (munka, család, egyéb)?", false},
        {"Szabályos, rendszeres napirendje van?", true},
        {"Az alvási ideje az éjszakai (sötét) időre esik?", true},
        {"Ébredés után fáj-e a feje?", false},
        {"Rosszkedvű?", false},
        {"Nehezére esik koncentrálni a napközi tevékenységére?", false},
        {"Túlsúlyos vagyok.", false},
        {"Vezetés közben hamar elálmodosom.", false},
        {"Csökkent a szexuális teljesítőképességem.", false},
    }};
    return table;
}

// The question counts from 1 and indexes the table directly, so it must lie between 1 and
// Questions. The table holds raw bytes, which are decoded as UTF-8 here.
QString Caption(int question)
{
    return QString::number(question) + QStringLiteral(".\t") + QString::fromUtf8(Table()[question - 1].text);
}

// Turns one character of the stored string back into an answer, or -1 when the string is too short
// or the character is unknown. With "102", question 1 is Igen, 2 is Nem, 3 is Olykor and 4 gives
// -1.
int StoredAnswer(const QString& teszt, int question)
{
    if (question < 1 || question > teszt.size())
        return -1;
    switch (teszt[question - 1].unicode()) {
    case '1': return Igen;
    case '0': return Nem;
    case '2': return Olykor;
    default: return -1;
    }
}

// The inverse of StoredAnswer for the three answers. Any other value, -1 included, becomes '0',
// which reads back as Nem.
QChar AnswerChar(int answer)
{
    return answer == Igen ? QLatin1Char('1') : answer == Olykor ? QLatin1Char('2') : QLatin1Char('0');
}

// A missing answer (-1) gives an empty string, so it can be told apart from a Nem.
QString AnswerWord(int answer)
{
    switch (answer) {
    case Igen: return QStringLiteral("Igen");
    case Nem: return QStringLiteral("Nem");
    case Olykor: return QStringLiteral("Olykor");
    default: return {};
    }
}

// Gives 10 points for the good answer, 5 for Olykor whichever way the question is put, and 0 for
// the bad answer, a missing one or a question out of range. Igen on question 1 earns 0, but on
// question 19, a reversed one, it earns 10.
int Points(int question, int answer)
{
    if (answer < 0 || question < 1 || question > Questions)
        return 0;
    if (answer == Olykor)
        return 5;
    const bool good = Table()[question - 1].reversed ? answer == Igen : answer == Nem;
    return good ? 10 : 0;
}

// Missing answers add 0, so a short or empty string is scored without special handling. A string
// of 26 '0' characters scores 240: 24 questions give 10 each and the two reversed ones give
// nothing.
int Score(const QString& teszt)
{
    int s = 0;
    for (int q = 1; q <= Questions; ++q)
        s += Points(q, StoredAnswer(teszt, q));
    return s;
}

int Percent(int score)
{
    // The best score is 26 questions times 10, or 260. Adding half of the divisor makes the
    // integer division round to the nearest whole percent: 205 points give 20630 / 260 = 79, where
    // plain division would give 78.
    return (score * 100 + 130) / 260;
}

// The text starts with the percent sign because the caller puts it straight after the number. The
// limits are tested from the highest down, so each test can rely on the earlier ones having
// failed. Since points come in steps of 5, the limits are first reached at 245, 210, 185 and 155
// points.
QString BandText(int percent)
{
    if (percent >= 93)
        return QStringLiteral("% - Önnek nincs gondja az alvással");
    if (percent >= 80)
        return QStringLiteral("% - Ön jó alvó, de van egy-két probléma");
    if (percent >= 70)
        return QStringLiteral("% - Ritkán piheni ki magát, nem alszik tökéletesen!");
    if (percent >= 60)
        return QStringLiteral("% - Próbálja elsajátítani az alvást segítő tippeket!");
    return QStringLiteral("% - Ön rossz alvó!");
}

int BoxNumber(int question, int answer)
{
    // Gives the number used in a box's object name, which is not its index in TesztBoxes.
    // Questions 1 and 2 take 1 to 6, then the numbering jumps: question 3 starts at 3 * 3 + 0 + 1
    // = 10, and question 26 ends at 81. Numbers 7 to 9 are not given out.
    return question <= 2 ? 3 * (question - 1) + answer + 1 : 3 * question + answer + 1;
}

} // namespace sleeptest

// --- rules of the form -------------------------------------------------------------

const std::array<LicenceCategory, 20>& TFormDolgozo_GepAlk::Categories()
{
    // The order matters: buildCategoryPanel makes one tile per entry, and CategoryDblClick uses
    // the tile's index to look up the entry here.
    static const std::array<LicenceCategory, 20> table{{
        {"AM", "Robogók"},
        {"A1", "125cm3"},
        {"A2", "35KW"},
        {"A korlátozott", "max. 25KW"},
        {"A", "Nem az előbbiek"},
        {"B1", "4 kerekű motorkerékpár"},
        {"B", "Gépjármű"},
        {"B+E", "B + pót- vagy félpótkocsi"},
        {"C1", "max 7500Kg, 8 személy"},
        {"C1+E", "C1 + nehéz pótkocsi"},
        {"C", "3500Kg feletti, max 8 szem."},
        {"C+E", "C + nehéz pótkocsi"},
        {"D1", "Max. 16 utas"},
        {"D1+E", "D1 + nehéz pótkocsi"},
        {"D", "Több mint 8 utas"},
        {"D+E", "D + nehéz pótkocsi"},
        {"TR", "Trolibusz"},
        {"K", "Kerti traktor"},
        {"T", "Lassú jármű"},
        {"M", "Állati erővel vont jármű"},
    }};
    return table;
}

const ValidityTable& TFormDolgozo_GepAlk::Validity()
{
    using T = ValidityTrigger;
    // Five age limits make six age bands, so each row needs six numbers of years. The two triggers
    // differ in the middle bands: for the first group, the second and third bands give 10 years on
    // an automatic fill but 5 after a change. That is why the trigger has to be passed all the way
    // down from the caller.
    static const ValidityTable table{{40, 45, 50, 60, 70},
                                     {{T::AutomaticFill, Csoport1, {10, 10, 10, 5, 3, 2}},
                                      {T::AutomaticFill, {}, {5, 5, 5, 5, 2, 2}},
                                      {T::Change, Csoport1, {10, 5, 5, 5, 3, 2}},
                                      {T::Change, {}, {5, 5, 3, 3, 2, 2}}}};
    return table;
}

QDate TFormDolgozo_GepAlk::ValidUntil(ValidityTrigger trigger, const QString& verdict, const QString& group, int age,
                                      const QDate& kelt, const QDate& born)
{
    // Only the two fit verdicts earn a validity. An unfit or empty verdict, or an invalid
    // examination date, gives a null date.
    if ((verdict != Alkalmas && verdict != Korlatozassal) || !kelt.isValid())
        return {};
    // The years are added first and the result is then pulled back to a birthday, so the validity
    // can end before the full term. An examination in March with 5 years and a birthday in June
    // ends on the June birthday of the fourth year, because the one in the fifth year falls after
    // the limit.
    const QDate e = AddYears(kelt, Validity().years(trigger, group, age));
    return LastBirthdayOnOrBefore(e, born);
}

QString TFormDolgozo_GepAlk::AppendCategory(const QString& kategoria, const QString& category)
{
    // The separator on both sides makes the search match whole items. In "AM, B+E, " a search for
    // "B, " with a leading separator finds nothing, so B is added; a second double click on B
    // finds it and leaves the list as it is. Each added item ends with the separator, ready for
    // the next one.
    const QString item = category + QStringLiteral(", ");
    if ((QStringLiteral(", ") + kategoria).contains(QStringLiteral(", ") + item))
        return kategoria;
    return kategoria + item;
}

// --- the form ------------------------------------------------------------------------

TFormDolgozo_GepAlk::TFormDolgozo_GepAlk(core::App& app, QWidget* parent) : TFormVizsgalat(app, gepalkDescriptor(), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_GepAlk"));
    setWindowTitle(QStringLiteral("Gépjármű alkalmassági vizsgálat"));
    db::DataSource* src = &DataSourceVizsgalat;

    auto* grid = new QGridLayout(m_own);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);

    DBDateEditKelt = ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditKelt"), src, QStringLiteral("datum_kelt"));
    left->addRow(QStringLiteral("Kelt:"), DBDateEditKelt);
    DBDateEditErvenyes =
        ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditErvenyes"), src, QStringLiteral("datum_ervenyes"));
    left->addRow(QStringLiteral("Köv. vizsgálat:"), DBDateEditErvenyes);
    DBComboBoxFokozat = combo(m_own, "DBComboBoxFokozat", src, "fokozat",
                              {QStringLiteral("Elsőfokú"), QStringLiteral("Másodfokú")});
    left->addRow(QStringLiteral("Fokozat:"), DBComboBoxFokozat);
    DBComboBoxCsoport = combo(m_own, "DBComboBoxCsoport", src, "csoport", {Csoport1, QStringLiteral("2. csoportú")});
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(DBComboBoxCsoport, 1);
    SpeedButton5 = makeButton(m_own, "SpeedButton5", QStringLiteral("?"), QStringLiteral("Alkalmassági csoportok"));
    SpeedButton6 = makeButton(m_own, "SpeedButton6", QStringLiteral("!"),
                              QStringLiteral("Egészségi alkalmassági vizsgálat határideje"));
    groupRow->addWidget(SpeedButton5);
    groupRow->addWidget(SpeedButton6);
    left->addRow(QStringLiteral("Csoport:"), groupRow);
    DBComboBoxVezeto = combo(m_own, "DBComboBoxVezeto", src, "vezeto",
                             {QStringLiteral("gépjárművezető-jelölt"), QStringLiteral("gépjárművezető")});
    left->addRow(QStringLiteral("Vezető:"), DBComboBoxVezeto);
    DBComboBoxAlkalmas = combo(m_own, "DBComboBoxAlkalmas", src, "alkalmas", {Alkalmas, Korlatozassal, Alkalmatlan});
    left->addRow(QStringLiteral("Minősítés:"), DBComboBoxAlkalmas);

    auto* catRow = new QHBoxLayout;
    DBEditKategoria = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditKategoria"), src, QStringLiteral("kategoria"));
    SpeedButtonHelpV = makeButton(m_own, "SpeedButtonHelpV", QStringLiteral("i"),
                                  QStringLiteral("Az információs gombra kattintva megjeleníthető a veszélyjel tábla!"));
    SpeedButton4 = makeButton(m_own, "SpeedButton4", QStringLiteral("?"),
                              QStringLiteral("Nemzetközi kategóriák a 2006/126/EK irányelvnek megfelelően"));
    catRow->addWidget(DBEditKategoria, 1);
    catRow->addWidget(SpeedButtonHelpV);
    catRow->addWidget(SpeedButton4);
    right->addRow(QStringLiteral("Vezetői engedély betűjele:"), catRow);
    const char* pickNames[] = {"NyilvSpeedButton", "SpeedButton1", "SpeedButton2"};
    const char* clearNames[] = {"SpeedButton11", "SpeedButton9", "SpeedButton10"};
    // Here i counts from 0 and is what the pick and clear handlers receive, while the field, edit
    // and label numbers count from 1. The two name arrays are read with the same i, so their order
    // fixes which button belongs to which line.
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        auto* edit = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditKorlatozas%1").arg(i + 1), src,
                                           QStringLiteral("korlatozas%1").arg(i + 1));
        auto* pick = makeButton(m_own, pickNames[i], QStringLiteral("..."), QStringLiteral("Jogosítványkód kiválasztása"));
        auto* clear = makeButton(m_own, clearNames[i], QStringLiteral("X"), QStringLiteral("Törlés"));
        row->addWidget(edit, 1);
        row->addWidget(pick);
        row->addWidget(clear);
        right->addRow(QStringLiteral("Korlátozás %1:").arg(i + 1), row);
        RestrictionEdits << edit;
        RestrictionPickButtons << pick;
        RestrictionClearButtons << clear;
        connect(pick, &QToolButton::clicked, this, [this, i] { core::Guarded([&] { RestrictionPick(i); }); });
        connect(clear, &QToolButton::clicked, this, [this, i] { core::Guarded([&] { RestrictionClear(i); }); });
    }
    auto* megjegyzes = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditMegjegyzes"), src, QStringLiteral("megjegyzes"));
    right->addRow(QStringLiteral("Megjegyzés (max.: 250):"), megjegyzes);
    auto* jogszabaly = ui::bound<ui::DbCheckBox>(m_own, QStringLiteral("DBCheckBoxJogszabaly"), src,
                                                 QStringLiteral("jogszabaly"));
    jogszabaly->setText(QStringLiteral("Jogszabály megjelenítése a nyomtatványon"));
    SpeedButton7 = makeButton(m_own, "SpeedButton7", QStringLiteral("Alvászavar teszt"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(jogszabaly);
    bottom->addStretch();
    bottom->addWidget(SpeedButton7);
    right->addRow(bottom);

    SpeedButtonPrint->setText(QStringLiteral("Nyomtatás <F12>"));
    // The print button shows the print panel instead of printing.
    disconnect(SpeedButtonPrint, &QAbstractButton::clicked, &List, nullptr);
    // PanelPrinterCenter is created just below; the lambda reads the member at the time of the
    // click, so this order works.
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { PanelPrinterCenter->Popup(); });

    PanelPrinterCenter = new core::TPanelPrinterCenter(
        this, core::TPanelPrinterCenter::Radio,
        {QStringLiteral("Alkalmassági vélemény nyomtatása <F5>"), QStringLiteral("Alvászavar teszt nyomtatása <F6> ")});
    // The index follows the order of the two captions above: 1 is the questionnaire, and anything
    // else prints the opinion.
    PanelPrinterCenter->onStart = [this](core::TPanelPrinterCenter& p) {
        if (p.CheckedIndex() == 1)
            PrintQuestionnaire();
        else
            PrintOpinion();
    };

    // The verdict and the group both decide the validity in ValidUntil, so a change of either one
    // recalculates it.
    for (ui::DbComboBox* c : {DBComboBoxAlkalmas, DBComboBoxCsoport})
        c->onChange = [this] { core::Guarded([this] { DBComboBoxAlkalmasChange(); }); };
    connect(SpeedButtonHelpV, &QToolButton::clicked, this, [this] {
        PanelHelp->setVisible(!PanelHelp->isVisible());
        PanelHelp->raise();
        centrePanels();
    });
    // Inside the lambda the accessor must be written as this->app(), because the constructor
    // parameter of the same name hides it and is not captured.
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { this->app().forms().open(QStringLiteral("TFormHelp11")); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { this->app().forms().open(QStringLiteral("TFormHelp14")); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { this->app().forms().open(QStringLiteral("TFormHelp13")); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButton7Click(); }); });
    // A new examination date on a row being inserted or edited fills an empty
    // validity; scrolling to another row never changes it.
    connect(&ZQueryVizsgalat, &db::DataSet::fieldChanged, this, [this](db::Field* f) {
        // m_filling keeps SetValidity from starting itself again through its own writes. While the
        // defaults of a new row are being written the date is ignored too, since AfterDefaults
        // fills the validity once the verdict and the group are there.
        if (!m_filling && !insertingDefaults() && f && f->name() == QStringLiteral("datum_kelt")
            && ZQueryVizsgalat.isEditing())
            SetValidity(ValidityTrigger::AutomaticFill);
    });
    // The questionnaire's answers belong to the edit it was opened in.
    connect(&ZQueryVizsgalat, &db::DataSet::stateChanged, this, [this](db::State state) {
        if (state != db::State::Edit && state != db::State::Insert) {
            // Once the row has left edit mode, the ticks in the boxes must not be written into the
            // next row that is edited.
            m_tesztOpen = false;
            // The pointer is tested because this connection is made before buildQuestionnaire
            // creates the panel.
            if (PanelTeszt)
                PanelTeszt->hide();
        }
    });

    // centrePanels moves both the category panel and the questionnaire panel without testing the
    // pointers, so both must be built before the form gets its first resize.
    buildCategoryPanel();
    buildQuestionnaire();
    buildOpinion();
    buildQuestionnaireReport();
    PrintLayouts = 2;
}

TFormDolgozo_GepAlk::~TFormDolgozo_GepAlk() = default;

void TFormDolgozo_GepAlk::buildCategoryPanel()
{
    PanelHelp = new QFrame(this);
    PanelHelp->setObjectName(QStringLiteral("PanelHelp"));
    PanelHelp->setFrameShape(QFrame::Panel);
    PanelHelp->setFrameShadow(QFrame::Raised);
    PanelHelp->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(PanelHelp);
    auto* tiles = new QGridLayout;
    tiles->setSpacing(1);
    auto* head1 = new QLabel(QStringLiteral("Kategória"), PanelHelp);
    auto* head2 = new QLabel(QStringLiteral("Megnevezés"), PanelHelp);
    QFont bold = head1->font();
    bold.setBold(true);
    head1->setFont(bold);
    head2->setFont(bold);
    tiles->addWidget(head1, 0, 0);
    tiles->addWidget(head2, 0, 1);
    // Row 0 holds the headings, so tile names start at Tile1 while the indexes in CategoryTiles
    // start at 0.
    int row = 1;
    for (const LicenceCategory& c : Categories()) {
        auto* tile = new QLabel(QString::fromUtf8(c.category), PanelHelp);
        tile->setObjectName(QStringLiteral("Tile%1").arg(row));
        tile->setFrameShape(QFrame::Panel);
        tile->setAutoFillBackground(true);
        tile->setMinimumWidth(90);
        ui::setBackground(tile, ui::clInfoBk);
        // Labels have no click or hover signals of their own, so eventFilter of this form handles
        // the mouse for the tiles.
        tile->installEventFilter(this);
        ui::setActsOnRow(tile);   // a double click appends to the typed categories
        tiles->addWidget(tile, row, 0);
        tiles->addWidget(new QLabel(QString::fromUtf8(c.description), PanelHelp), row, 1);
        CategoryTiles << tile;
        ++row;
    }
    column->addLayout(tiles);
    auto* footer = new QLabel(QStringLiteral("A kategóriára a bal egér gombbal kettőt kattintva felvehető az adott jelölés!"),
                              PanelHelp);
    footer->setWordWrap(true);
    column->addWidget(footer);
    PanelHelp->setFixedWidth(330);
    PanelHelp->adjustSize();
    PanelHelp->hide();
}

bool TFormDolgozo_GepAlk::eventFilter(QObject* watched, QEvent* event)
{
    // A watched object that is not a label casts to null, which is not in the list, so the index
    // is -1 and the event goes on to the base class.
    const int index = CategoryTiles.indexOf(qobject_cast<QLabel*>(watched));
    if (index >= 0) {
        switch (event->type()) {
        case QEvent::Enter: ui::setBackground(CategoryTiles[index], TileHoverColor); break;
        case QEvent::Leave: ui::setBackground(CategoryTiles[index], ui::clInfoBk); break;
        case QEvent::MouseButtonDblClick:
            // Appends to what was typed in the categories: the typed text is stored first.
            if (ui::FieldLink::commitFocused(this))
                core::Guarded([&] { CategoryDblClick(index); });
            // The double click is consumed even if the typed text could not be stored; in that
            // case no category is added. The hover events are passed on to the base class after
            // the recolouring.
            return true;
        default: break;
        }
    }
    return TFormVizsgalat::eventFilter(watched, event);
}

void TFormDolgozo_GepAlk::buildQuestionnaire()
{
    PanelTeszt = new QFrame(this);
    PanelTeszt->setObjectName(QStringLiteral("PanelTeszt"));
    PanelTeszt->setFrameShape(QFrame::Panel);
    PanelTeszt->setFrameShadow(QFrame::Raised);
    PanelTeszt->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(PanelTeszt);
    auto* title = new QLabel(QStringLiteral("Alvászavar teszt"), PanelTeszt);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    ScrollBoxTeszt = new QScrollArea(PanelTeszt);
    ScrollBoxTeszt->setObjectName(QStringLiteral("ScrollBoxTeszt"));
    ScrollBoxTeszt->setWidgetResizable(true);
    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    grid->setVerticalSpacing(1);
    grid->addWidget(new QLabel(QStringLiteral("    Igen       Nem    Olykor"), inner), 0, 1, 1, 3);
    TesztBoxes.reserve(3 * sleeptest::Questions);
    for (int q = 1; q <= sleeptest::Questions; ++q) {
        QString caption = sleeptest::Caption(q);
        // The text to replace must match the table entry exactly; if the question is reworded, the
        // replacement finds nothing and the caption stays on one line.
        if (q == 10)   // the long question on two lines
            caption.replace(QStringLiteral(" mozgás megszüntet,"),
                            QStringLiteral("\n             mozgás megszüntet,"));
        auto* label = new QLabel(caption, inner);
        grid->addWidget(label, q, 0);
        // The columns stand in the order Igen, Nem, Olykor, and the column number itself is used
        // as the answer when the boxes are read and scored.
        for (int a = 0; a < 3; ++a) {
            auto* box = new QCheckBox(inner);
            box->setObjectName(QStringLiteral("CheckBox%1").arg(sleeptest::BoxNumber(q, a)));
            // Three boxes per question in one flat list: question 3 with answer 1 is box 3 * 2 + 1
            // = 7. LoadTeszt, TesztFromBoxes and Evaluate use the same formula, so the boxes must
            // be appended in this order.
            const int index = 3 * (q - 1) + a;
            // The clicked signal comes from the user and not from setChecked, so LoadTeszt and
            // TesztBoxClick can set boxes without calling this handler again.
            connect(box, &QCheckBox::clicked, this, [this, index] { TesztBoxClick(index); });
            grid->addWidget(box, q, 1 + a, Qt::AlignCenter);
            TesztBoxes << box;
        }
    }
    grid->setColumnStretch(0, 1);
    ScrollBoxTeszt->setWidget(inner);
    column->addWidget(ScrollBoxTeszt, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Értékelés:"), PanelTeszt));
    LabelErtekeles = new QLabel(QStringLiteral("..."), PanelTeszt);
    LabelErtekeles->setObjectName(QStringLiteral("LabelErtekeles"));
    bottom->addWidget(LabelErtekeles, 1);
    SpeedButton8 = makeButton(PanelTeszt, "SpeedButton8", QStringLiteral("Teszt ablak bezárása"));
    bottom->addWidget(SpeedButton8);
    column->addLayout(bottom);
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    PanelTeszt->hide();
}

void TFormDolgozo_GepAlk::centrePanels()
{
    // The questionnaire takes the form's size less 10 pixels on each side, up to 760 by 460. The
    // category panel keeps its own size and sits 10 pixels from the right edge; qMax keeps its top
    // left corner visible when the form is smaller than the panel.
    PanelTeszt->resize(qMin(width() - 20, 760), qMin(height() - 20, 460));
    PanelTeszt->move((width() - PanelTeszt->width()) / 2, (height() - PanelTeszt->height()) / 2);
    PanelHelp->adjustSize();
    PanelHelp->move(qMax(0, width() - PanelHelp->width() - 10), qMax(0, (height() - PanelHelp->height()) / 2));
}

void TFormDolgozo_GepAlk::resizeEvent(QResizeEvent* event)
{
    TFormVizsgalat::resizeEvent(event);
    centrePanels();
}

// A form that is shown again starts with its panels closed. Clearing m_tesztOpen goes with that,
// so ticks left from the previous showing are not stored by BeforePostRecord.
void TFormDolgozo_GepAlk::FormShow()
{
    TFormVizsgalat::FormShow();
    PanelHelp->hide();
    PanelTeszt->hide();
    PanelPrinterCenter->hide();
    m_tesztOpen = false;
}

bool TFormDolgozo_GepAlk::onKeyDown(QKeyEvent* event)
{
    // The print keys are tried first, and the base class sees the key only if HandlePrintKeys did
    // not take it.
    return core::HandlePrintKeys(event, PanelPrinterCenter,
                                 {{Qt::Key_F5, [this] { PrintOpinion(); }},
                                  {Qt::Key_F6, [this] { PrintQuestionnaire(); }}})
        || TFormVizsgalat::onKeyDown(event);
}

QDate TFormDolgozo_GepAlk::bornDate() const
{
    // Without an open employee form there is no birth date to read, and a null date is returned.
    return app().FormDolgozok ? app().FormDolgozok->Value(QStringLiteral("datum_szuletes")).toDate() : QDate();
}

void TFormDolgozo_GepAlk::OwnDefaults()
{
    // One '0' per question means every answer starts as Nem. Scored as it stands, this gives 240
    // points or 92 percent, not 100, because of the two reversed questions.
    field(QStringLiteral("teszt")).setValue(QString(sleeptest::Questions, QLatin1Char('0')));
    field(QStringLiteral("fokozat")).setValue(QStringLiteral("Elsőfokú"));
    field(QStringLiteral("csoport")).setValue(Csoport1);
    field(QStringLiteral("vezeto")).setValue(QStringLiteral("gépjárművezető"));
    field(QStringLiteral("alkalmas")).setValue(Alkalmas);
    field(QStringLiteral("munkahely")).setValue(!app().PatientMode);
}

void TFormDolgozo_GepAlk::AfterDefaults()
{
    // The verdict and the group must already be in the row, since SetValidity reads both from it.
    SetValidity(ValidityTrigger::AutomaticFill);
}

void TFormDolgozo_GepAlk::DBComboBoxAlkalmasChange()
{
    // With the focus in the grid the change does not come from someone working in the combo boxes,
    // so the stored validity is kept.
    if (DBGrid && DBGrid->hasFocus())
        return;
    SetValidity(ValidityTrigger::Change);
}

void TFormDolgozo_GepAlk::SetValidity(ValidityTrigger trigger)
{
    // An invalid start date means there is nothing to fill, and the row is left untouched without
    // entering edit mode here.
    const QDate kelt = ValidityStart(trigger);
    if (!kelt.isValid())
        return;
    // Set before beginChange and cleared before endChange, so the fieldChanged handler stays quiet
    // during the write. For an unfit verdict ValidUntil returns a null date, which is written as
    // well and replaces the earlier validity.
    m_filling = true;
    const bool post = beginChange();
    field(QStringLiteral("datum_ervenyes"))
        .setValue(ValidUntil(trigger, RowText("alkalmas"), RowText("csoport"), AgeInYears(), kelt, bornDate()));
    m_filling = false;
    endChange(post);
}

// The index comes from the tile list and is checked against the table. The new category is added
// to the field's present text, which is why eventFilter stores the typed text first.
void TFormDolgozo_GepAlk::CategoryDblClick(int index)
{
    if (!listHasRows() || index < 0 || index >= int(Categories().size()))
        return;
    beginChange();   // left in edit mode
    db::Field& f = field(QStringLiteral("kategoria"));
    f.setValue(AppendCategory(f.asString(), QString::fromUtf8(Categories()[index].category)));
}

void TFormDolgozo_GepAlk::RestrictionPick(int line)
{
    if (!listHasRows())
        return;
    core::FormRegistry& forms = app().forms();
    // The picker is looked up before beginChange, so the row does not enter edit mode when there
    // is no picker to show.
    QDialog* picker = forms.form(QStringLiteral("TFormJogsikod"));
    if (!picker)
        return;
    beginChange();   // the row stays in edit mode
    forms.open(QStringLiteral("TFormJogsikod"), {{QStringLiteral("PickerMode"), true}});
    // The choice is read from the picker after open returns. An empty text means nothing was
    // chosen, and the restriction keeps its old value.
    const QString chosen = picker->property("SelectedText").toString();
    if (!chosen.isEmpty())
        field(QStringLiteral("korlatozas%1").arg(line + 1)).setValue(chosen);
}

void TFormDolgozo_GepAlk::RestrictionClear(int line)
{
    if (!listHasRows())
        return;
    // The result of beginChange is passed on to endChange, which uses it to decide how the change
    // is finished; the two calls belong together.
    const bool post = beginChange();
    field(QStringLiteral("korlatozas%1").arg(line + 1)).clear();
    endChange(post);
}

bool TFormDolgozo_GepAlk::CheckRecord()
{
    // One filled restriction line of the three is enough. The check applies to the verdict with
    // restrictions alone, so other verdicts pass with empty lines.
    if (RowText("alkalmas") == Korlatozassal && RowText("korlatozas1").isEmpty() && RowText("korlatozas2").isEmpty()
        && RowText("korlatozas3").isEmpty()) {
        ui::Dialogs::messageBox(QStringLiteral("Nincsen megadva korlátozás!"),
                                QStringLiteral("Figyelmeztetés a felhasználónak"), ui::Dialogs::Buttons::Ok,
                                ui::Dialogs::Icon::Warning);
        return false;
    }
    return true;
}

// The boxes keep their ticks after the panel is hidden or another row is selected, so writing them
// without the flag would copy one person's answers into another row.
void TFormDolgozo_GepAlk::BeforePostRecord()
{
    // Only the answers of the questionnaire opened in this edit belong to this row.
    if (m_tesztOpen)
        field(QStringLiteral("teszt")).setValue(TesztFromBoxes());
}

// --- the questionnaire ---------------------------------------------------------------

void TFormDolgozo_GepAlk::SpeedButton7Click()
{
    db::Query& q = ZQueryVizsgalat;
    if (!q.isActive())
        return;
    // The answers are saved with the row, so the row has to be in edit mode before the panel
    // opens. A row already being edited is used as it is.
    if (!q.isEditing()) {
        if (q.isEmpty())
            InsertRecord();   // a new row, with its journal link
        else
            EditRecord();
    }
    if (!q.isEditing())
        return;   // the insert was given up
    // The boxes are loaded before m_tesztOpen is set, because from then on a post writes their
    // state back into the row.
    LoadTeszt(q.fieldByName(QStringLiteral("teszt")).asString());
    m_tesztOpen = true;
    centrePanels();
    PanelTeszt->show();
    PanelTeszt->raise();
    ScrollBoxTeszt->verticalScrollBar()->setValue(0);
    Evaluate();
}

void TFormDolgozo_GepAlk::SpeedButton8Click()
{
    // Closing the panel does not discard anything: m_tesztOpen stays true, and the ticks are
    // stored when the row is posted.
    PanelTeszt->hide();
}

void TFormDolgozo_GepAlk::LoadTeszt(const QString& teszt)
{
    for (int q = 1; q <= sleeptest::Questions; ++q) {
        // An answer of -1 equals no column, so all three boxes of that question are cleared.
        const int answer = sleeptest::StoredAnswer(teszt, q);
        for (int a = 0; a < 3; ++a)
            TesztBoxes[3 * (q - 1) + a]->setChecked(a == answer);
    }
}

void TFormDolgozo_GepAlk::TesztBoxClick(int box)
{
    // Finds the first box of the question: for box 7 it is 7 - 1 = 6, so boxes 6 to 8 are set and
    // act as one group of radio buttons.
    const int first = box - box % 3;
    for (int i = first; i < first + 3; ++i)
        TesztBoxes[i]->setChecked(i == box);   // a ticked box stays ticked
    Evaluate();
}

QString TFormDolgozo_GepAlk::TesztFromBoxes() const
{
    // Starts with '0' everywhere, so the result has one character per question even where no box
    // is ticked.
    QString teszt(sleeptest::Questions, QLatin1Char('0'));
    for (int q = 1; q <= sleeptest::Questions; ++q)
        for (int a = 0; a < 3; ++a)
            if (TesztBoxes[3 * (q - 1) + a]->isChecked())
                teszt[q - 1] = sleeptest::AnswerChar(a);
    return teszt;
}

void TFormDolgozo_GepAlk::Evaluate()
{
    // A question without a ticked box counts 0.
    int s = 0;
    // Scores the boxes and not the stored string, so the result follows each click before the row
    // is posted.
    for (int q = 1; q <= sleeptest::Questions; ++q)
        for (int a = 0; a < 3; ++a)
            if (TesztBoxes[3 * (q - 1) + a]->isChecked())
                s += sleeptest::Points(q, a);
    const int p = sleeptest::Percent(s);
    LabelErtekeles->setText(QString::number(p) + sleeptest::BandText(p));
}

// --- printing ------------------------------------------------------------------------

void TFormDolgozo_GepAlk::printComposite(report::CompositeReport& composite)
{
    // PrintRecord takes no report argument, so the choice travels in this member and PreviewReport
    // picks it up.
    m_printing = &composite;
    PrintRecord();
    m_printing = nullptr;
}

void TFormDolgozo_GepAlk::PrintOpinion()
{
    printComposite(QRCompositeReport1);
}

void TFormDolgozo_GepAlk::PrintQuestionnaire()
{
    printComposite(QRCompositeReport2);
}

// When no composite has been chosen through printComposite, the opinion is shown.
void TFormDolgozo_GepAlk::PreviewReport()
{
    (m_printing ? m_printing : &QRCompositeReport1)->preview();
}

void TFormDolgozo_GepAlk::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 422}});
}

} // namespace examinations
