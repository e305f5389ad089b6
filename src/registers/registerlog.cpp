/*
 * Gives logs that are generated for one user a common form: choice of a day or a period,
 * generation with progress bars, the list, and two printouts. The texts passed to the constructor
 * name the table and the captions, and each statement here filters on that table's _userkod
 * column. ButtonNaploClick checks the period, leaves the rows to Generate and then reads the count
 * and the list again. Printing uses a second query with the same SQL, opened afresh each time, and
 * m_printing carries the chosen report from print to PreviewReport.
 */
#include "registers/registerlog.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/printpanel.h"
#include "core/texthelpers.h"
#include "platform/db/error.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QToolButton>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace registers {

namespace {

// Used to fill the date boxes: 5 March 2024 is written "2024.03.05.".
const QString DateFormat = QStringLiteral("yyyy.MM.dd.");

QLabel* wrapLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

// An invalid date empties the box. The cursor goes to the start so that a narrow box shows the
// year first and not the end of the text.
void ShowDate(QLineEdit* edit, const QDate& date)
{
    edit->setText(date.toString(DateFormat));
    edit->setCursorPosition(0);
}

// Only the exact grand-total text passes unchanged. Whatever else is given is replaced by
// "Összesen (" with the day and "):", so the caller must pass total rows only.
QString TotalLabel(const QString& vallalatikod, const QDate& day)
{
    if (vallalatikod == QStringLiteral("Mindösszesen:"))
        return vallalatikod;
    return QStringLiteral("Összesen (") + core::DateToText(day) + QStringLiteral("):");
}

// Compares the whole text, colon included. A label with a day in it, as TotalLabel makes, does not
// match and gets no colour; nullopt stands for an ordinary row.
std::optional<QColor> TFormRegisterLog::TotalRowColor(const QString& vallalatikod)
{
    if (vallalatikod == QStringLiteral("Összesen:"))
        return ui::fromTColor(4036593);
    if (vallalatikod == QStringLiteral("Mindösszesen:"))
        return ui::fromTColor(12648128);
    return std::nullopt;
}

// Builds the statements from the table name, lays out the controls and rewires printing to the
// print panel. The texts decide which optional parts appear: the main progress bar, the Excel
// button and the paging.
TFormRegisterLog::TFormRegisterLog(core::App& app, const Texts& t, QWidget* parent)
    : TFormSablon02(app, parent), texts(t), ZQueryNaplo(&dm().ZConnection), ZQueryNyomtat(&dm().ZConnection)
{
    setWindowTitle(t.caption);
    const QString key = t.table + QStringLiteral("_kod");
    const QString order = LogOrder(key);
    // %1 is the table name and is used twice, so the filter column is always the table's own name
    // followed by _userkod; %2 is the ordering made from the key name.
    ZQueryNaplo.setSql(QStringLiteral("select *\nfrom %1\nwhere (%1_userkod=:ukod)\n%2").arg(t.table, order));
    ZQueryNaplo.updateTable = t.table;
    ZQueryNaplo.keyField = key;
    ZQueryNyomtat.readOnly = true;
    // Copied from the list's query, so both select and order alike. The parameter is not shared:
    // print sets :ukod here separately.
    ZQueryNyomtat.setSql(ZQueryNaplo.sqlText());

    // The controls above the list: dates, progress, generation.
    auto* top = makePanel(PanelClient, "PanelFelso");
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(4, 4, 4, 4);
    auto* mode = new QGroupBox(QStringLiteral(" Dátumok beállítása "), top);
    mode->setObjectName(QStringLiteral("GroupBox1"));
    auto* modeLayout = new QVBoxLayout(mode);
    RadioButton1 = new QRadioButton(QStringLiteral("Adott nap lekérdezése"), mode);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Adott időszak lekérdezése (tól - ig)"), mode);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1->setChecked(true);
    modeLayout->addWidget(RadioButton1);
    modeLayout->addWidget(RadioButton2);
    modeLayout->addStretch();
    row->addWidget(mode);

    // The day and the period groups take the same place.
    auto* dates = new QWidget(top);
    auto* datesLayout = new QVBoxLayout(dates);
    datesLayout->setContentsMargins(0, 0, 0, 0);
    GroupBox3 = new QGroupBox(QStringLiteral(" Dátumok "), dates);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* day = new QVBoxLayout(GroupBox3);
    DateEditNap = new ui::DbDateEdit(GroupBox3);
    DateEditNap->setObjectName(QStringLiteral("DateEditNap"));
    day->addWidget(wrapLabel(t.dayLabel, GroupBox3));
    day->addWidget(DateEditNap);
    day->addStretch();
    GroupBox2 = new QGroupBox(QStringLiteral(" Dátumok "), dates);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* per = new QVBoxLayout(GroupBox2);
    DateEditKezd = new ui::DbDateEdit(GroupBox2);
    DateEditKezd->setObjectName(QStringLiteral("DateEditKezd"));
    DateEditVeg = new ui::DbDateEdit(GroupBox2);
    DateEditVeg->setObjectName(QStringLiteral("DateEditVeg"));
    per->addWidget(wrapLabel(t.startLabel, GroupBox2));
    per->addWidget(DateEditKezd);
    per->addWidget(wrapLabel(t.endLabel, GroupBox2));
    per->addWidget(DateEditVeg);
    for (ui::DbDateEdit* e : {DateEditNap, DateEditKezd, DateEditVeg})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00.")) + 40);
    datesLayout->addWidget(GroupBox3);
    datesLayout->addWidget(GroupBox2);
    GroupBox2->hide();
    // Half the one-line width of the start label, plus 40 pixels, lets the label wrap into a few
    // lines without making the whole form as wide as its text.
    dates->setMinimumWidth(fontMetrics().horizontalAdvance(t.startLabel) / 2 + 40);
    row->addWidget(dates, 1);

    auto* progress = new QWidget(top);
    auto* grid = new QGridLayout(progress);
    grid->setContentsMargins(0, 0, 0, 0);
    // Returns the caption together with the bar because the main bar may have to be hidden, and
    // its caption with it.
    auto bar = [&](const char* name, const QString& caption, int at) {
        auto* label = new QLabel(caption, progress);
        auto* b = new QProgressBar(progress);
        b->setObjectName(QLatin1String(name));
        b->setTextVisible(false);
        b->setMinimumWidth(160);
        b->setMaximumHeight(16);
        grid->addWidget(label, at, 0);
        grid->addWidget(b, at, 1);
        return std::make_pair(label, b);
    };
    auto [l1, b1] = bar("ProgressBar1", QStringLiteral("Fő lekérdezési folyamat:"), 0);
    LabelProgress1 = l1;
    ProgressBar1 = b1;
    ProgressBar2 = bar("ProgressBar2", QStringLiteral("Alfolyamat:"), 1).second;
    ProgressBarDelete = bar("ProgressBarDelete", QStringLiteral("Előkészítés:"), 2).second;
    // A hidden main bar still exists and still receives values in ButtonNaploClick, so the
    // generation need not know whether it is shown.
    LabelProgress1->setVisible(t.mainBarShown);
    ProgressBar1->setVisible(t.mainBarShown);
    grid->addWidget(new QLabel(QStringLiteral("Nyomtatásra kerülő sorok száma:"), progress), 3, 0);
    Label6 = new QLabel(QStringLiteral("0"), progress);
    Label6->setObjectName(QStringLiteral("Label6"));
    grid->addWidget(Label6, 3, 1);
    ButtonNaplo = new QPushButton(t.generate, progress);
    ButtonNaplo->setObjectName(QStringLiteral("ButtonNaplo"));
    grid->addWidget(ButtonNaplo, 4, 0, 1, 2);
    // The button is created only for logs that ask for it, so SpeedButton36 must be tested before
    // use.
    if (t.excelButton) {
        SpeedButton36 = new QPushButton(QStringLiteral("Exportálás Excel állományba        "), progress);
        SpeedButton36->setObjectName(QStringLiteral("SpeedButton36"));
        SpeedButton36->setEnabled(false);   // no export is defined for this log
        grid->addWidget(SpeedButton36, 5, 0, 1, 2);
    }
    row->addWidget(progress);
    m_column->insertWidget(0, top);

    // The list is generated, never edited by hand.
    for (QWidget* w : {static_cast<QWidget*>(SpeedButtonInsert), static_cast<QWidget*>(SpeedButtonPost),
                       static_cast<QWidget*>(SpeedButtonDelete), PanelAlap})
        w->hide();
    if (!t.paged) {
        List.paging = {};
        Panel_SzuresSav->hide();
    }
    // Looks at vallalatikod of the row whichever column is being painted, so a total row is
    // coloured across its full width.
    DBGrid->setCellColor([this](int r, const QString&) {
        return TotalRowColor(DBGrid->valueAt(r, QStringLiteral("vallalatikod")).toString());
    });

    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton2Click(); });
    connect(ButtonNaplo, &QPushButton::clicked, this, [this] { core::Guarded([this] { ButtonNaploClick(); }); });

    // Printing goes through the print panel.
    SpeedButtonPrint->setText(QStringLiteral("Nyomtatás <F5>"));
    // Removes the connections from this button to List, whatever the slot. Otherwise a click would
    // start the template's printing besides opening the panel.
    disconnect(SpeedButtonPrint, &QAbstractButton::clicked, &List, nullptr);
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { PanelPrinterCenter->Popup(); });
    // The order of the two choices matters: index 0 is the list and index 1 the cover page, which
    // onStart tests for.
    PanelPrinterCenter = new core::TPanelPrinterCenter(this, core::TPanelPrinterCenter::Radio, {t.printList, t.printCover});
    PanelPrinterCenter->SetChecked(0);
    PanelPrinterCenter->onStart = [this](core::TPanelPrinterCenter& p) {
        if (p.CheckedIndex() == 1)
            PrintCoverPage();
        else
            PrintLogList();
    };
    // Clearing first keeps the composite at one report even when the callback runs for a second
    // printout.
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) { c.clear(); c.add(QuickRep1); };
    QRCompositeReport2.onAddReports = [this](report::CompositeReport& c) { c.clear(); c.add(QuickRep2); };
    QuickRep1.setDataSet(&ZQueryNyomtat);
    PrintLayouts = 2;
}

TFormRegisterLog::~TFormRegisterLog() = default;

// Falls back to 0 when there is no user row; the count and the printout then look for rows stored
// under user 0. The const_cast is needed because UserRow is called from a const method.
int TFormRegisterLog::UserKod() const
{
    const db::DataSet* user = const_cast<core::RecordList&>(List).UserRow();
    return user && !user->isEmpty() ? user->fieldByName(QStringLiteral("user_kod")).value().toInt() : 0;
}

// Returns to single-day mode with today's date at each showing. The handler is called directly
// because setChecked emits nothing if the button is already checked.
void TFormRegisterLog::FormShow()
{
    TFormSablon02::FormShow();
    RadioButton1->setChecked(true);
    RadioButton1Click();
    ShowDate(DateEditNap, QDate::currentDate());
    PanelPrinterCenter->hide();
    showRowCount();
}

void TFormRegisterLog::FormClose()
{
    TFormSablon02::FormClose();
    ZQueryNyomtat.close();
    PanelPrinterCenter->hide();
}

void TFormRegisterLog::RadioButton1Click()
{
    GroupBox2->hide();
    GroupBox3->show();
}

// The end is today; the start depends on the log. On 14 May 2024 it is 2024.01.01. with
// periodStartsJanuary set and 2024.05.14. without it. Dates typed earlier are overwritten.
void TFormRegisterLog::RadioButton2Click()
{
    GroupBox3->hide();
    GroupBox2->show();
    const QDate today = QDate::currentDate();
    ShowDate(DateEditKezd, (texts.periodStartsJanuary ? QDate(today.year(), 1, 1) : today));
    ShowDate(DateEditVeg, today);
}

// Reads the controls at the moment of the call. In single-day mode start and end are the same day,
// so callers can treat both modes as a range.
LogPeriod TFormRegisterLog::CurrentPeriod() const
{
    LogPeriod p;
    p.period = RadioButton2->isChecked();
    p.start = p.period ? DateEditKezd->date() : DateEditNap->date();
    p.end = p.period ? DateEditVeg->date() : DateEditNap->date();
    return p;
}

QString TFormRegisterLog::PeriodText() const
{
    const LogPeriod p = CurrentPeriod();
    if (!p.period)
        return core::DateToText(p.start);
    return core::DateToText(p.start) + QStringLiteral(" - ") + core::DateToText(p.end);
}

// Counts in the database and not in the list, so the number covers all rows of the user even when
// the list shows one page.
void TFormRegisterLog::showRowCount()
{
    const QVariant n = dm().ZConnection.scalar(
        QStringLiteral("select count(*) from %1 where %1_userkod = $1").arg(texts.table), {UserKod()});
    Label6->setText(QString::number(n.toLongLong()));
}

// Returns true only when Generate finished. A wrong period or a refusal by EditGuard stops before
// anything is generated; after a database error the count and the list are still read again, so
// the screen shows what the table really holds.
bool TFormRegisterLog::ButtonNaploClick()
{
    const LogPeriod period = CurrentPeriod();
    const QString wrong = CheckPeriod(period.start, period.end);
    if (!wrong.isEmpty()) {
        ui::Dialogs::message(wrong);
        return false;
    }
    if (EditGuard())
        return false;
    LogOwner owner;
    owner.userKod = UserKod();
    owner.login = app().settings.LoginName;
    bool done = false;
    {
        ui::WaitCursor wait;
        // The order is the numbering Generate uses when it reports: 0 is the preparation, 1 the
        // main and 2 the sub process.
        QProgressBar* bars[] = {ProgressBarDelete, ProgressBar1, ProgressBar2};
        auto progress = [&bars](int bar, int value, int maximum) {
            bars[bar]->setMaximum(qMax(1, maximum));
            bars[bar]->setValue(value);
            // Lets the bars repaint during the work. User input is held back, so the button cannot
            // start a second generation inside the first.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        try {
            Generate(dm().ZConnection, owner, period, progress);
            done = true;
        } catch (const db::Error& e) {
            // The text promises that the earlier log is unchanged, so Generate must replace the
            // rows completely or not at all.
            ui::Dialogs::message(QStringLiteral("A napló elkészítése nem sikerült, az előző napló változatlan maradt.\n")
                                 + e.message());
        }
        for (QProgressBar* b : bars)
            b->setValue(0);
    }
    showRowCount();
    List.RefreshList(true);
    return done;
}

// Shared path of both printouts. It does nothing when EditGuard objects or the list is closed or
// empty. The choice travels in m_printing, which is set only around PrintRecord.
void TFormRegisterLog::print(report::CompositeReport* which)
{
    PanelPrinterCenter->hide();
    if (EditGuard() || !ZQueryNaplo.isActive() || ZQueryNaplo.isEmpty())
        return;
    // The printout covers the whole log, whatever page the list shows.
    ZQueryNyomtat.close();
    ZQueryNyomtat.setParam(QStringLiteral("ukod"), UserKod());
    ZQueryNyomtat.open();
    ZQueryNyomtat.first();
    m_printing = which;
    PrintRecord();
    m_printing = nullptr;
    QApplication::processEvents();
}

void TFormRegisterLog::PrintLogList() { print(&QRCompositeReport1); }

void TFormRegisterLog::PrintCoverPage() { print(&QRCompositeReport2); }

// Refreshes the cover texts before each preview, whichever report is shown. m_coverDates is null
// until buildCoverPage has run, hence the test. With no choice in m_printing the list is
// previewed.
void TFormRegisterLog::PreviewReport()
{
    if (m_coverDates)
        m_coverDates->text = PeriodText();
    FillCoverPage();
    (m_printing ? m_printing : &QRCompositeReport1)->preview();
}

// Finds the columns by type and name, because the table differs from log to log and fixed
// positions would not fit them all.
void TFormRegisterLog::AfterOpenList()
{
    // Dates and names whole in the grid.
    for (int i = 0; i < ZQueryNaplo.fieldCount(); ++i) {
        db::Field& f = ZQueryNaplo.field(i);
        if (f.type() == db::FieldType::Date)
            f.setDisplayWidth(12);
        else if (f.name() == QLatin1String("dolgozo_nev"))
            f.setDisplayWidth(28);
    }
}

// Creates the cover once and keeps pointers to the title band and the date text. The date text
// starts empty, as the period is known only at printing, when PreviewReport fills it in.
void TFormRegisterLog::buildCoverPage()
{
    QuickRep2.page.orientation = report::Orientation::Landscape;
    QuickRep2.title = texts.coverTitle;
    // Read after the orientation is set, because the texts are to span the width of the landscape
    // page.
    const double w = QuickRep2.page.bandWidth();
    m_coverTitle = &QuickRep2.addBand(report::BandKind::Title, 150);
    m_coverTitle->addText(texts.coverTitle, {0, 40, w, 20}, report::arial(36, report::Bold), Qt::AlignCenter);
    m_coverDates = &m_coverTitle->addText({}, {0, 64, w, 10}, report::arial(16), Qt::AlignCenter);
    m_coverDates->name = QStringLiteral("QRLabelDatum");
    QuickRep2.addBand(report::BandKind::Detail, 10)
        .addText(QStringLiteral("Készült a ZELVO - Oremtalurel"), {0, 2, w, 6}, report::arial(9), Qt::AlignRight);
}

void TFormRegisterLog::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 52}});
}

// F5 opens the panel for a choice, while F6 and F7 print the list or the cover at once. True marks
// the key as handled; other keys go on to the template.
bool TFormRegisterLog::onKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F5:
        PanelPrinterCenter->Popup();
        return true;
    case Qt::Key_F6:
        core::Guarded([this] { PrintLogList(); });
        return true;
    case Qt::Key_F7:
        core::Guarded([this] { PrintCoverPage(); });
        return true;
    default:
        return TFormSablon02::onKeyDown(event);
    }
}

} // namespace registers
