/*
 * Builds the entry form for an employability opinion and starts its two printouts. One fixed item
 * table drives everything: its order gives each item an index, and its numbers give the names of
 * the database columns, check boxes and printed marks. The constructor binds the controls to the
 * examination's data source and builds both report layouts once; values reach the layouts later,
 * just before a print. Print first checks that the opinion's base record exists, then selects a
 * report through m_printing, which PreviewReport reads.
 */
#include "examinations/dolgozo_foglalkoz.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/formregistry.h"
#include "core/printpanel.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

namespace examinations {

namespace employability {

// The position in this table is the item's identity: the tick box lists, the report's mark vectors
// and the page split at FirstPageItems all use it as index. The number is just as binding, because
// Column turns it into a field name, so changing "1.31" would make the form look for another
// column. Inserting an item shifts every later index and can move an item to the other printed
// page.
const std::array<EmployabilityItem, Items>& Table()
{
    // Built on the first call and shared afterwards, so callers get a reference to the same array.
    // Items must match the number of rows: extra rows do not compile, while missing ones would
    // silently leave entries with null pointers at the end.
    static const std::array<EmployabilityItem, Items> table{{
        {"1.1", "1.1. Jó látást igénylő munka végzésére nem alkalmas"},
        {"1.2", "1.2. Ép színlátást igénylő munka végzésére nem alkalmas"},
        {"1.31", "1.31. Teljes látóteret igénylő munka végzésére nem alkalmas"},
        {"1.32", "1.32. Jó mélységlátást (térlátást) igénylő munka végzésére nem alkalmas"},
        {"1.4", "1.4. Ép hallást igénylő munka végzésére nem alkalmas"},
        {"1.5", "1.5. Jó egyensúlyérzést igénylő munka végzésére nem alkalmas"},
        {"1.6", "1.6. Jó tapintást igénylő munka végzésére nem alkalmas"},
        {"1.7", "1.7. Jó szaglást igénylő munka végzésére nem alkalmas"},
        {"1.8", "1.8. Jó ízérzést igénylő munka végzésére nem alkalmas"},
        {"1.9", "1.9. Jó beszélőképességet igénylő munka végzésére nem alkalmas"},
        {"2.1", "2.1. Kézi anyagmozgatással járó munkavégzésre nem alkalmas"},
        {"2.2", "2.2. Tartós kényszertesthelyzettel (görnyedés, térdelés, guggolás, előrehajlott vagy egyéb) járó munkát "
                "nem végezhet"},
        {"2.3", "2.3. Tartós ülőmunkát nem végezhet"},
        {"2.4", "2.4. Tartós állómunkát nem végezhet"},
        {"2.5", "2.5. Sok gyaloglást és/vagy járkálás igénylő munkát nem végezhet"},
        {"2.61", "2.61. Az ujjak használatát igénylő munkát nem végezhet"},
        {"2.62", "2.62. A karok, kezek használatát igénylő munkát nem végezhet"},
        {"2.7", "2.7. A lábak, lábfejek használatát igénylő munkát nem végezhet"},
        {"2.8", "2.8. Egyoldalú, ismétlődő, monoton mozgást igénylő munkát  nem végezhet"},
        {"3.1", "3.1. Nehéz fizikai munkát nem végezhet"},
        {"3.2", "3.2. Közepesen nehéz fizikai munkát nem végezhet"},
        {"3.3", "3.3. Könnyű fizikai munkát nem végezhet"},
        {"4.1", "4.1. Fokozott figyelmet igénylő munkát nem végezhet"},
        {"4.2", "4.2. Együttműködést kívánó munkát nem végezhet"},
        {"4.3", "4.3. Érzelmi megterheléssel járó munkát nem végezhet"},
        {"5.1", "5.1. Zajos munkahelyen munkát nem végezhet"},
        {"5.2", "5.2. Kéz- és karvibrációval járó munkát nem végezhet"},
        {"5.3", "5.3. Egésztest-vibrációval járó munkát nem végezhet"},
        {"5.4", "5.4. Nedves, nyirkos, párás munkahelyen munkát nem végezhet"},
        {"5.5", "5.5. Poros, füstös, gőzös, gázos munkahelyen munkát nem végezhet"},
        {"5.6", "5.6. Fokozottan balesetveszélyes munkát nem végezhet"},
        {"5.7", "5.7. Hideg munkahelyen munkát nem végezhet"},
        {"5.8", "5.8. Zárttéri meleg munkahelyen munkát nem végezhet"},
        {"5.9", "5.9. Változó hőmérsékletű munkahelyen munkát végezhet"},
        {"5.10", "5.10. Ionizáló sugárveszéllyel járó munkahelyen munkát nem végezhet"},
        {"5.11", "5.11. Mások fertőződésének veszélyével járó munkahelyen munkát nem végez..."},
        {"5.12", "5.12. Allergizáló anyagokkal munkát nem végezhet"},
        {"5.13", "5.13. Vegyi anyagokkal munkát nem végezhet"},
        {"5.14", "5.14. Szabadban munkát nem végezhet"},
        {"5.15", "5.15. Zárt, szűk térben és/vagy föld alatti munkahelyen munkát nem végezhet"},
        {"6.1", "6.1. Időkényszer keretei közötti munkát nem végezhet (pl. futószalag)"},
        {"6.2", "6.2. Váltakozó munkahelyeken és gyakori utazást igénylő munkahelyeken munkát nem végezhet"},
        {"6.3", "6.3. Önálló közlekedést igénylő munkahelyen munkát nem végezhet"},
        {"7.1", "7.1. Teljes munkaidőben munkát nem végezhet"},
        {"7.2", "7.2. Túlmunkát, nyújtott műszakot igénylő munkahelyen munkát nem végezhet"},
        {"7.3", "7.3. Többműszakos munkarendben munkát nem végezhet"},
    }};
    return table;
}

// Item must lie in 0 .. Items - 1, since the array index is not checked. The result serves as the
// field name and as the tail of control and report element names, so all of these stay in step.
// Item 39, "5.10", gives "_5_10_ki" and "_5_10_ko", distinct from "_5_1_ki" of item 25.
QString Column(int item, bool excluding)
{
    return QLatin1Char('_') + QString::fromUtf8(Table()[item].number).replace(QLatin1Char('.'), QLatin1Char('_'))
           + (excluding ? QStringLiteral("_ki") : QStringLiteral("_ko"));
}

// Works on a copy, so the form and the client's copy keep the table's wording. A line feed put in
// here is what makes addItems print an item over two lines and push the following items down.
QString PrintedText(int item)
{
    const QString number = QString::fromUtf8(Table()[item].number);
    QString text = QString::fromUtf8(Table()[item].text);
    // The break depends on these exact words being in the table text; if they are reworded there,
    // replace finds nothing and the item stays on one line.
    if (number == QStringLiteral("2.2"))
        text.replace(QStringLiteral("járó "), QStringLiteral("járó\n"));
    else if (number == QStringLiteral("7.2"))
        text = QStringLiteral("7.2. Túlmunkát, nyújtott műszakot igénylő munkahelyen munkát nem végezht");
    return text;
}

} // namespace employability

namespace {

// Settings that turn the general examination form into this one; they go to the base constructor,
// so they are in effect before this class adds its own controls.
VizsgalatDescriptor foglalkozDescriptor()
{
    VizsgalatDescriptor d;
    d.table = QStringLiteral("dolgozo_foglalkoz");
    // The value is quoted inside the filter text, accents included, so it has to match the stored
    // examination kind exactly.
    d.alapFilter = QStringLiteral("vizsgalatfajta = 'Foglalkoztathatóság'");
    d.deleteSecondLine = QStringLiteral("Minden a dolgozóhoz kapcsolodó adat törlésre kerül!");
    d.dateLabel = QStringLiteral("Kelt");
    d.extraFields = {{QStringLiteral("datum_ervenyes"), QStringLiteral("Érvényes")}};
    d.hasMunkahely = false;
    // The order counts: the constructor puts the job controls on Pages[1], which belongs to the
    // second title.
    d.pages = {QStringLiteral("Foglalkoztatási korlátozások"), QStringLiteral("Munkakör megadása")};
    return d;
}

// The entry form breaks the two longest texts over two lines.
QString formText(int item)
{
    // The breaks here suit the width of the form and are separate from those of PrintedText. Item
    // 2.2 breaks after "vagy egyéb)" here, but after "járó" on the detailed opinion, and 6.2 is
    // broken only here.
    QString text = QString::fromUtf8(employability::Table()[item].text);
    const QString number = QString::fromUtf8(employability::Table()[item].number);
    if (number == QStringLiteral("2.2"))
        text.replace(QStringLiteral("vagy egyéb) "), QStringLiteral("vagy egyéb)\n"));
    else if (number == QStringLiteral("6.2"))
        text.replace(QStringLiteral("utazást "), QStringLiteral("utazást\n"));
    return text;
}

} // namespace

// The base constructor runs first and provides what is used below: m_own, Pages, the data source
// and the print button.
TFormDolgozo_Foglalkoz::TFormDolgozo_Foglalkoz(core::App& app, QWidget* parent)
    : TFormVizsgalat(app, foglalkozDescriptor(), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_Foglalkoz"));
    setWindowTitle(QStringLiteral("Szakvélemény a foglalkoztathatóságról"));
    // All bound controls share this one source, so they show and edit the same current record.
    db::DataSource* src = &DataSourceVizsgalat;

    // First page: the common data on the left, the items on the right.
    auto* columns = new QHBoxLayout(m_own);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QFormLayout;
    columns->addLayout(left);
    DBDateEditKelt = ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditKelt"), src, QStringLiteral("datum_kelt"));
    left->addRow(QStringLiteral("Kelt:"), DBDateEditKelt);
    DBDateEditErvenyes =
        ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditErvenyes"), src, QStringLiteral("datum_ervenyes"));
    left->addRow(QStringLiteral("Érvényes:"), DBDateEditErvenyes);
    auto* szakvelemeny =
        ui::bound<ui::DbComboBox>(m_own, QStringLiteral("DBComboBoxSzakvelemeny"), src, QStringLiteral("szakvelemeny"));
    szakvelemeny->addItems({QStringLiteral("szakellátó hely orvosa"), QStringLiteral("szolgáltató hely orvosa")});
    left->addRow(QStringLiteral("Szakvéleményt kiállító :"), szakvelemeny);
    auto* chancesLabel = new QLabel(QStringLiteral("Munkavállalási és munkahely-megtartási esélyei:"), m_own);
    chancesLabel->setWordWrap(true);
    left->addRow(chancesLabel);
    auto* chances = new QHBoxLayout;
    // The two chances are separate fields with a box each, not one choice: nothing here clears one
    // when the other is ticked, and both may be empty.
    auto* csokken = ui::bound<ui::DbCheckBox>(m_own, QStringLiteral("DBCheckBoxCsokken"), src, QStringLiteral("csokken"));
    csokken->setText(QStringLiteral("csökkentek"));
    auto* nemcsokken =
        ui::bound<ui::DbCheckBox>(m_own, QStringLiteral("DBCheckBoxNemcsokken"), src, QStringLiteral("nemcsokken"));
    nemcsokken->setText(QStringLiteral("nem csökkentek"));
    chances->addWidget(csokken);
    chances->addWidget(nemcsokken);
    left->addRow(chances);

    auto* itemsColumn = new QVBoxLayout;
    columns->addLayout(itemsColumn, 1);
    // The heads sit in a grid of their own outside the scroll area, so they stay visible while the
    // items scroll beneath them.
    auto* head = new QGridLayout;
    auto* title = new QLabel(QStringLiteral("Foglalkoztatási korlátozások"), m_own);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    head->addWidget(title, 0, 0);
    head->addWidget(new QLabel(QStringLiteral("kizáró"), m_own), 0, 1);
    head->addWidget(new QLabel(QStringLiteral("korlátozó"), m_own), 0, 2);
    head->setColumnStretch(0, 1);
    head->setContentsMargins(0, 0, 24, 0);
    itemsColumn->addLayout(head);
    ScrollBoxItems = new QScrollArea(m_own);
    ScrollBoxItems->setObjectName(QStringLiteral("ScrollBoxItems"));
    // The inner widget follows the width of the scroll area, which lets the long labels wrap; with
    // the horizontal bar switched off, text that did not wrap would be out of reach.
    ScrollBoxItems->setWidgetResizable(true);
    ScrollBoxItems->setMinimumHeight(110);
    ScrollBoxItems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    grid->setVerticalSpacing(1);
    // One grid row per item: text, excluding box, restricting box. Item 2, "1.31", gets
    // DBCheckBox_1_31_ki and DBCheckBox_1_31_ko, bound to the fields _1_31_ki and _1_31_ko.
    for (int i = 0; i < employability::Items; ++i) {
        auto* text = new QLabel(formText(i), inner);
        text->setWordWrap(true);
        grid->addWidget(text, i, 0);
        auto* ki = ui::bound<ui::DbCheckBox>(inner, QStringLiteral("DBCheckBox") + employability::Column(i, true), src,
                                             employability::Column(i, true));
        auto* ko = ui::bound<ui::DbCheckBox>(inner, QStringLiteral("DBCheckBox") + employability::Column(i, false), src,
                                             employability::Column(i, false));
        grid->addWidget(ki, i, 1, Qt::AlignCenter);
        grid->addWidget(ko, i, 2, Qt::AlignCenter);
        // Appended in table order, so position i in either list is item i.
        ExcludingBoxes << ki;
        RestrictingBoxes << ko;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnMinimumWidth(1, 50);
    grid->setColumnMinimumWidth(2, 60);
    ScrollBoxItems->setWidget(inner);
    itemsColumn->addWidget(ScrollBoxItems, 1);

    // Second page: the job.
    auto* jobPage = new QFormLayout(Pages[1]);
    // The grid has no data source yet; FormShow attaches the employee's job list.
    DBGridFEOR = new ui::DbGrid(Pages[1]);
    DBGridFEOR->setObjectName(QStringLiteral("DBGridFEOR"));
    DBGridFEOR->addColumn(QStringLiteral("feor"), QStringLiteral("FEOR szám"));
    DBGridFEOR->addColumn(QStringLiteral("beosztas"), QStringLiteral("Beosztás"));
    DBGridFEOR->setMaximumHeight(110);
    // Returning true marks the key as handled; every other key returns false and keeps its usual
    // effect in the grid. Both the main Enter key and the one on the keypad count.
    DBGridFEOR->onKeyPress = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        core::Guarded([this] { CopyJob(QStringLiteral("feorszam"), QStringLiteral("feorszoveg"), false); });
        return true;
    };
    jobPage->addRow(QStringLiteral("Beosztások:"), DBGridFEOR);
    auto* jobButtons = new QHBoxLayout;
    // Both buttons call CopyJob on the same pair of fields, code and text, and differ only in the
    // last argument: false for taking over the job, true for deleting. Enter in the grid does the
    // same as the first button.
    SpeedButtonFEORInsert = makeButton(Pages[1], "SpeedButtonFEORInsert", QStringLiteral("Dolgozó beosztásának felvétele (ENTER a listán)"),
                                       QStringLiteral("Dolgozó beosztásának felvétele (ENTER a listán)"));
    SpeedButtonFEORDelete = makeButton(Pages[1], "SpeedButtonFEORDelete", QStringLiteral("X"), QStringLiteral("Törlés"));
    jobButtons->addWidget(SpeedButtonFEORInsert);
    jobButtons->addWidget(SpeedButtonFEORDelete);
    jobButtons->addStretch();
    jobPage->addRow(jobButtons);
    auto* jobRow = new QHBoxLayout;
    auto* code = ui::bound<ui::DbEdit>(Pages[1], QStringLiteral("DBEditFeorszam"), src, QStringLiteral("feorszam"));
    code->setMaximumWidth(60);
    jobRow->addWidget(code);
    jobRow->addWidget(ui::bound<ui::DbEdit>(Pages[1], QStringLiteral("DBEditFeorszoveg"), src, QStringLiteral("feorszoveg")), 1);
    jobPage->addRow(QStringLiteral("Tevékenységi kör:"), jobRow);
    connect(SpeedButtonFEORInsert, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { CopyJob(QStringLiteral("feorszam"), QStringLiteral("feorszoveg"), false); }); });
    connect(SpeedButtonFEORDelete, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { CopyJob(QStringLiteral("feorszam"), QStringLiteral("feorszoveg"), true); }); });

    // Printing.
    SpeedButtonPrint->setText(QStringLiteral("Nyomtatás <F12>"));
    // Drops every connection from this button to List, so that a click opens only the choice
    // panel; otherwise List would react to the same click as well.
    disconnect(SpeedButtonPrint, &QAbstractButton::clicked, &List, nullptr);
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { PanelPrinterCenter->Popup(); });
    PanelPrinterCenter = new core::TPanelPrinterCenter(
        this, core::TPanelPrinterCenter::Radio,
        {QStringLiteral("Részletes szakvélemény nyomtatása <F5>"), QStringLiteral("Ügyfélpéldány nyomtatása <F6>")});
    // Print hides the panel itself as its last step, so when Print refuses, the panel stays open
    // for another try.
    PanelPrinterCenter->HideBeforePrint = false;   // it hides once the printout is made
    SpeedButtonNote = makeButton(PanelPrinterCenter, "SpeedButtonNote", QStringLiteral("!"), QStringLiteral("Megjegyzés"));
    PanelPrinterCenter->ChoiceRow(0)->insertWidget(1, SpeedButtonNote);
    // The this-> is needed: inside the constructor the plain name app means the parameter, which
    // the lambda does not capture.
    connect(SpeedButtonNote, &QToolButton::clicked, this, [this] { this->app().forms().open(QStringLiteral("TFormHelp12")); });
    // A negative index, as when nothing is checked, becomes 0 and prints the detailed opinion.
    PanelPrinterCenter->onStart = [this](core::TPanelPrinterCenter& p) { Print(qMax(0, p.CheckedIndex())); };

    buildDetailed();
    buildClientCopy();
    PrintLayouts = 3;
}

TFormDolgozo_Foglalkoz::~TFormDolgozo_Foglalkoz() = default;

// Runs on each showing, because the employee may have changed since the last one. The job list is
// reopened before the grid is attached to it. Without an employee form the grid keeps whatever
// source it had.
void TFormDolgozo_Foglalkoz::FormShow()
{
    TFormVizsgalat::FormShow();
    if (app().FormDolgozok) {
        app().FormDolgozok->ReopenJobList();   // the jobs the job copy offers
        DBGridFEOR->setDataSource(&app().FormDolgozok->DataSourceDolgozo_Feor());
    }
    // The form object can be shown again, so the item list is put back to its top and a panel left
    // open is closed.
    ScrollBoxItems->verticalScrollBar()->setValue(0);
    PanelPrinterCenter->hide();
}

// The print keys are tried first; only a key they do not take goes on to the base form, so F5 and
// F6 mean printing here whatever the base does with them.
bool TFormDolgozo_Foglalkoz::onKeyDown(QKeyEvent* event)
{
    return core::HandlePrintKeys(event, PanelPrinterCenter,
                                 {{Qt::Key_F5, [this] { Print(0); }},
                                  {Qt::Key_F6, [this] { Print(1); }}})
        || TFormVizsgalat::onKeyDown(event);
}

// Every early return comes before m_printing is set, so a refused print leaves no report selected.
void TFormDolgozo_Foglalkoz::Print(int which)
{
    if (EditGuard() || !listHasRows())
        return;
    // The opinion belongs to a visit of its kind: refuse when that link is gone.
    ZQueryDolgozo_Alap.close();
    // A parameter change takes effect only on a fresh open, hence the close before it. The rows
    // are limited to the current employee, so a base record of somebody else does not count as
    // found.
    ZQueryDolgozo_Alap.setParam(QStringLiteral("dkod"), app().FormDolgozok ? app().FormDolgozok->DolgozoKod() : 0);
    ZQueryDolgozo_Alap.open();
    const QVariant akod = field(QStringLiteral("dolgozo_foglalkoz_akod")).value();
    // The null test comes first, so locate is never asked to look for an empty key.
    if (akod.isNull() || !ZQueryDolgozo_Alap.locate(QStringLiteral("dolgozo_alap_kod"), akod, db::LocateMode::Exact)) {
        ui::Dialogs::message(QStringLiteral("Az adott naplószámhoz nem található az alapstátusz!"));
        return;
    }
    // Only 1 selects the client's copy; any other value gives the detailed opinion. The choice is
    // held in a member because PreviewReport takes no argument.
    m_printing = which == 1 ? &QRCompositeReport2 : &QRCompositeReport1;
    PrintRecord();
    // Cleared so that a later preview started by another route does not repeat the last choice.
    m_printing = nullptr;
    PanelPrinterCenter->hide();
}

// With no choice pending it falls back to the detailed opinion.
void TFormDolgozo_Foglalkoz::PreviewReport()
{
    (m_printing ? m_printing : &QRCompositeReport1)->preview();
}

void TFormDolgozo_Foglalkoz::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 423}});
}

// Reads the fields of the current record, not the check boxes. With only 1.1 and 2.3 ticked in the
// chosen column, the result is those two texts in that order.
QStringList TFormDolgozo_Foglalkoz::ClientList(bool excluding) const
{
    QStringList texts;
    for (int i = 0; i < employability::Items; ++i) {
        // Kept in a variable because constData points into it and must stay valid during the
        // RowBool call.
        const QByteArray column = employability::Column(i, excluding).toLatin1();
        if (RowBool(column.constData()))
            texts << QString::fromUtf8(employability::Table()[i].text);
    }
    // The result therefore has at least one line, and the client's copy never shows a heading with
    // nothing under it.
    if (texts.isEmpty())
        texts << QStringLiteral("Nincsen");
    return texts;
}

} // namespace examinations
