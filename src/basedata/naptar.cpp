/*
 * Runs a user's diary, one calendar day at a time. A date change goes through MonthCalendarClick
 * to FollowCalendar, which compares the selection with m_listedDay and, if they differ, reopens
 * the list through ReopenDay with the parameters from SetListParams. The date selection is set
 * from code only with the calendar's signals blocked, so these handlers do not call themselves. A
 * prefilled entry reverses the rule: while it is being inserted, its date follows the calendar and
 * the list stays put.
 */
#include "basedata/naptar.h"

#include "core/app.h"
#include "core/diarydays.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "platform/ui/db_controls.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QFormLayout>
#include <QToolButton>

namespace basedata {

// The type combo offers these in the order written; nothing sorts them later.
const QStringList TFormNaptar::Kinds{
    QStringLiteral("Beszerzés"),    QStringLiteral("Beutalás"),    QStringLiteral("Előjegyzés"),
    QStringLiteral("Felülvizsgálat"), QStringLiteral("Fizetés"),   QStringLiteral("Megbeszélés"),
    QStringLiteral("Oktatás"),      QStringLiteral("Szakvélemény"), QStringLiteral("Számlázás"),
    QStringLiteral("Tárgyalás"),    QStringLiteral("Vásárlás"),    QStringLiteral("Vizsgálat")};

namespace {
// Compares the year as well, so May of one year does not match May of the next. An invalid date
// matches nothing, not even another invalid one.
bool sameMonth(const QDate& a, const QDate& b)
{
    return a.isValid() && b.isValid() && a.year() == b.year() && a.month() == b.month();
}
} // namespace

TFormNaptar::TFormNaptar(core::App& app, QWidget* parent)
    : TFormSablon02(app, parent), ZQueryNaptar(&dm().ZConnection), ZQueryNaptar_Day(&dm().ZConnection),
      ZQueryPartner(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormNaptar"));
    setWindowTitle(QStringLiteral("Határidőnapló"));
    ZQueryNaptar.setObjectName(QStringLiteral("ZQueryNaptar"));
    // Two parameters narrow the list to one user and one day. Both must be set before each
    // opening, which SetListParams does.
    ZQueryNaptar.setSql(QStringLiteral("select *\nfrom naptar\nwhere (naptar_userkod=:ukod) and\n"
                                       "           (datum_kelt=:dk)\norder by datum_kelt desc"));
    ZQueryNaptar.updateTable = QStringLiteral("naptar");
    ZQueryNaptar.keyField = QStringLiteral("naptar_kod");
    // Partners are only chosen from here, never changed, so the query is read-only.
    ZQueryPartner.setSql(QStringLiteral("select * \nfrom partner\norder by nev"));
    ZQueryPartner.readOnly = true;

    DBSelectData1.DialogCaption = QStringLiteral("Partner kiválasztása");
    DBSelectData1.ListSource = &DataSourcePartner;
    DBSelectData1.ListField = QStringLiteral("nev");
    DBSelectData1.KeyField = QStringLiteral("nev");
    // A pure chooser: the form writes the name and the key into one edit of the entry.

    db::DataSource* src = &DataSourceNaptar;
    // The edits take all the spare width; the calendar keeps its own size at the top right.
    auto* columns = new QHBoxLayout(PanelAlap);
    auto* edits = new QFormLayout;
    columns->addLayout(edits, 1);
    DBEditTargy = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditTargy"), src, QStringLiteral("targy"));
    edits->addRow(QStringLiteral("Bejegyzés célja:"), DBEditTargy);
    DBComboBoxTipus = ui::bound<ui::DbComboBox>(PanelAlap, QStringLiteral("DBComboBoxTipus"), src, QStringLiteral("tipus"));
    DBComboBoxTipus->addItems(Kinds);
    edits->addRow(QStringLiteral("Típus:"), DBComboBoxTipus);
    auto* time = new QHBoxLayout;
    DBComboBoxOra = ui::bound<ui::DbComboBox>(PanelAlap, QStringLiteral("DBComboBoxOra"), src, QStringLiteral("ido_ora"));
    // Offers the hours 7 to 19, without a leading zero.
    for (int h = 7; h <= 19; ++h)
        DBComboBoxOra->addItem(QString::number(h));
    DBComboBoxPerc = ui::bound<ui::DbComboBox>(PanelAlap, QStringLiteral("DBComboBoxPerc"), src, QStringLiteral("ido_perc"));
    // Minutes are padded to two digits, so 5 is offered as "05".
    for (int m = 0; m <= 59; ++m)
        DBComboBoxPerc->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    time->addWidget(DBComboBoxOra);
    time->addWidget(makeLabel(PanelAlap, "LabelPerc", QStringLiteral("(perc):")));
    time->addWidget(DBComboBoxPerc);
    time->addStretch();
    edits->addRow(QStringLiteral("Időpontja (óra):"), time);
    auto* partner = new QHBoxLayout;
    DBEditPartner = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditPartner"), src, QStringLiteral("partner_nev"));
    SpeedButton1 = makeButton(PanelAlap, "SpeedButton1", QStringLiteral("..."), QStringLiteral("Partner kiválasztása"));
    partner->addWidget(DBEditPartner, 1);
    partner->addWidget(SpeedButton1);
    edits->addRow(QStringLiteral("Partner kiválasztása:"), partner);
    DBCheckBoxJelzes = ui::bound<ui::DbCheckBox>(PanelAlap, QStringLiteral("DBCheckBoxJelzes"), src, QStringLiteral("jelzes"));
    DBCheckBoxJelzes->setText(QStringLiteral("Figyelmeztetés a program indulása után"));
    edits->addRow(QString(), DBCheckBoxJelzes);
    DBMemoMegjegyzes = ui::bound<ui::DbMemo>(PanelAlap, QStringLiteral("DBMemoMegjegyzes"), src, QStringLiteral("megjegyzes"));
    DBMemoMegjegyzes->setMinimumHeight(70);
    edits->addRow(QStringLiteral("Megjegyzés:"), DBMemoMegjegyzes);
    MonthCalendar = new QCalendarWidget(PanelAlap);
    MonthCalendar->setObjectName(QStringLiteral("MonthCalendar"));
    MonthCalendar->setGridVisible(true);
    MonthCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    columns->addWidget(MonthCalendar, 0, Qt::AlignTop);

    SpeedButtonPrint->hide();   // the diary has no printout

    core::RecordList::Config list;
    list.query = &ZQueryNaptar;
    list.source = &DataSourceNaptar;
    list.searchField = QStringLiteral("targy");
    list.deleteWord = QStringLiteral("Naptárhoz");
    list.reopenAfterDelete = false;
    // The general defaults are switched off because InsertDefaults fills in the diary's own: the
    // date must be the calendar's day, and the owner is the logged-in user.
    list.defaultEmployee = false;
    list.defaultEmployerAndSite = false;
    list.defaultDatumKelt = false;
    list.fields = {{QStringLiteral("ido_ora"), QStringLiteral("Óra")},
                   {QStringLiteral("ido_perc"), QStringLiteral("Perc")},
                   {QStringLiteral("targy"), QStringLiteral("Bejegyzés célja")},
                   {QStringLiteral("tipus"), QStringLiteral("Típus")},
                   {QStringLiteral("partner_nev"), QStringLiteral("Partner")}};
    SetUpList(list, DBEditTargy);
    // InsertDefaults is private and belongs to the form, so the list reaches it through this hook.
    List.insertDefaults = [this] { InsertDefaults(); };
    // A dropped prefilled entry leaves the list on the calendar's day.
    List.afterCancel = [this] { FollowCalendar(); };

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButton1Click(); }); });
    // Whichever way the date changes (a click, the arrow keys, a month step),
    // the day list follows it.
    connect(MonthCalendar, &QCalendarWidget::selectionChanged, this,
            [this] { core::Guarded([this] { MonthCalendarClick(MonthCalendar->selectedDate()); }); });
    // Turning the page need not change the selected date, so this signal is handled as well. The
    // order matters: MonthBoldInfo may silently move the selection to today, and FollowCalendar
    // must then see the final date.
    connect(MonthCalendar, &QCalendarWidget::currentPageChanged, this, [this] {
        core::Guarded([this] {
            MonthBoldInfo();
            FollowCalendar();
        });
    });
}

// Stores the day in m_listedDay together with the query parameter. FollowCalendar relies on the
// two agreeing; if only the parameter changed, it would reopen needlessly or miss a change.
void TFormNaptar::SetListParams()
{
    List.FillStandardParams();   // ukod
    m_listedDay = MonthCalendar->selectedDate();
    ZQueryNaptar.setParam(QStringLiteral("dk"), m_listedDay);
}

// Dates the new entry to the selected day, so that it belongs to the list on show. Without a user
// row the owner field is left untouched.
void TFormNaptar::InsertDefaults()
{
    ZQueryNaptar.fieldByName(QStringLiteral("datum_kelt")).setValue(MonthCalendar->selectedDate());
    if (const db::DataSet* user = List.UserRow())
        ZQueryNaptar.fieldByName(QStringLiteral("naptar_userkod")).setValue(user->fieldByName(QStringLiteral("user_kod")).value());
}

// Sets the calendar first, because the base FormShow opens the day list from its date. Partners,
// bold days and the prefilled entry follow, since they need the user's row.
void TFormNaptar::FormShow()
{
    const QDate today = QDate::currentDate();
    // Holds today even when a prefilled date opens the calendar on another month.
    m_firstShown = today;
    m_lastEvaluated = today;
    {
        // Both setters below can emit signals, and the handlers would then run before the base has
        // opened the list.
        const QSignalBlocker block(MonthCalendar);
        // A prefill without a valid date falls back to today.
        const QDate shown = PrefillMode && PrefillDate.isValid() ? PrefillDate : today;
        MonthCalendar->setSelectedDate(shown);
        MonthCalendar->setCurrentPage(shown.year(), shown.month());
    }
    TFormSablon02::FormShow();   // the user's row; the day list of the calendar's date
    // Closed and opened again so that partners changed since the last showing are read.
    ZQueryPartner.close();
    ZQueryPartner.open();
    const db::DataSet* user = List.UserRow();
    const QVariant partnerKod = user ? user->fieldByName(QStringLiteral("partner_kod")).value() : QVariant();
    // Puts the partner list on the user's own partner, which is where the chooser and the prefill
    // below find it.
    if (!partnerKod.isNull())
        ZQueryPartner.locate(QStringLiteral("partner_kod"), partnerKod, db::LocateMode::Exact);
    MonthBoldInfo();
    // MonthBoldInfo may have moved the selection. If it did not, the date equals m_listedDay and
    // this does nothing.
    FollowCalendar();
    List.focusGrid();
    if (PrefillMode) {
        InsertRecord();
        // The insertion may not have started, so the state is checked before any field is set. The
        // date is not set here, because InsertDefaults takes it from the calendar.
        if (ZQueryNaptar.state() == db::State::Insert) {
            ZQueryNaptar.fieldByName(QStringLiteral("targy")).setValue(PrefillSubject);
            ZQueryNaptar.fieldByName(QStringLiteral("megjegyzes")).setValue(PrefillRemark);
            // The key is compared again because the search above may have found nothing, leaving
            // the list on some other partner.
            if (!partnerKod.isNull() && !ZQueryPartner.isEmpty()
                && ZQueryPartner.fieldByName(QStringLiteral("partner_kod")).value() == partnerKod) {
                ZQueryNaptar.fieldByName(QStringLiteral("partner_pkod")).setValue(partnerKod);
                ZQueryNaptar.fieldByName(QStringLiteral("partner_nev"))
                    .setValue(ZQueryPartner.fieldByName(QStringLiteral("nev")).value());
            }
        }
    }
}

void TFormNaptar::FormClose()
{
    // The flag ends with the showing, so the next opening is a plain one unless the opener sets it
    // again.
    PrefillMode = false;
    TFormSablon02::FormClose();
    ZQueryPartner.close();
    ZQueryNaptar_Day.close();
}

// Marks the days that hold entries and keeps them in m_boldMask, with bit d-1 for day d: entries
// on the 1st and 3rd give 5. It may also move the selection, so each caller brings the list or
// m_listedDay into line afterwards.
void TFormNaptar::MonthBoldInfo()
{
    const db::DataSet* user = List.UserRow();
    // Without a user row the code 0 is passed on as the user.
    const qint64 ukod = user ? user->fieldByName(QStringLiteral("user_kod")).asInteger() : 0;
    m_boldMask = core::MarkDiaryDays(MonthCalendar, ZQueryNaptar_Day, ukod);
    // Back on the month shown at opening, the selection returns to today.
    // Year and month are compared (a date a year ahead keeps its day), and a
    // prefilled entry keeps the day it was opened on.
    const QDate shown(MonthCalendar->yearShown(), MonthCalendar->monthShown(), 1);
    const QDate today = QDate::currentDate();
    if (!PrefillMode && sameMonth(shown, m_firstShown) && MonthCalendar->selectedDate() != today) {
        // Without the block the new selection would call MonthCalendarClick from inside this
        // method.
        const QSignalBlocker block(MonthCalendar);
        MonthCalendar->setSelectedDate(today);
    }
}

// A row still being edited stops the reopening, which would otherwise replace the rows under it.
void TFormNaptar::ReopenDay()
{
    if (ZQueryNaptar.isEditing())
        return;
    List.OpenList(false);   // parameters from the calendar, page 1
}

void TFormNaptar::MonthCalendarClick(const QDate& date)
{
    // Moves the prefilled entry to the chosen day. FollowCalendar tests the same condition and
    // then leaves the list alone.
    if (PrefillMode && ZQueryNaptar.state() == db::State::Insert)
        ZQueryNaptar.fieldByName(QStringLiteral("datum_kelt")).setValue(date);
    // The days are marked again only for another month than the last one evaluated here. With
    // m_lastEvaluated on 3 May, a move to 20 May skips MonthBoldInfo, whose return to today could
    // otherwise undo the choice.
    if (!sameMonth(date, m_lastEvaluated)) {
        m_lastEvaluated = date;
        MonthBoldInfo();
    }
    FollowCalendar();
}

void TFormNaptar::FollowCalendar()
{
    // The prefilled entry being typed moves with the calendar instead.
    if (PrefillMode && ZQueryNaptar.state() == db::State::Insert)
        return;
    const QDate date = MonthCalendar->selectedDate();
    // One action can send both calendar signals. The first reopens the list and updates
    // m_listedDay, so the second finds equal dates and stops here.
    if (!ZQueryNaptar.isActive() || date == m_listedDay)
        return;
    if (List.EditGuard()) {
        // The typed entry is kept, and the calendar stays on its day.
        const QSignalBlocker block(MonthCalendar);
        // Goes back to the day whose entries are still listed. With signals on, this would start
        // the handler again.
        MonthCalendar->setSelectedDate(m_listedDay);
        return;
    }
    ReopenDay();
}

void TFormNaptar::SpeedButton1Click()
{
    if (!ZQueryNaptar.isActive())
        return;
    // A cancelled choice or an empty partner list leaves the entry as it was, because no edit has
    // begun yet.
    if (!DBSelectData1.Execute() || ZQueryPartner.isEmpty())
        return;
    // Name and key go into one edit of the entry: F2 stores both, Esc drops
    // both. On a day without entries the choice starts a new one.
    if (!ZQueryNaptar.isEditing()) {
        // On a day with entries the current one is changed; a new one is started only when the day
        // is empty.
        if (ZQueryNaptar.isEmpty())
            InsertRecord();
        else
            ZQueryNaptar.edit();
        // Neither call is certain to end in edit state, so this is checked before the fields are
        // written.
        if (!ZQueryNaptar.isEditing())
            return;
    }
    // The name is stored next to the key because the day list reads naptar alone, without a join,
    // and shows partner_nev as a column.
    ZQueryNaptar.fieldByName(QStringLiteral("partner_pkod"))
        .setValue(ZQueryPartner.fieldByName(QStringLiteral("partner_kod")).value());
    ZQueryNaptar.fieldByName(QStringLiteral("partner_nev")).setValue(ZQueryPartner.fieldByName(QStringLiteral("nev")).value());
}

// New and changed entries are treated alike, since either may alter which days are bold. The
// prefill flag is cleared before MonthBoldInfo, so its rule of returning to today applies again.
void TFormNaptar::AfterPostRecord(bool inserted)
{
    Q_UNUSED(inserted);
    PrefillMode = false;
    MonthBoldInfo();
    // The list reopens after this on the calendar's date, wherever the mask left it.
    m_listedDay = MonthCalendar->selectedDate();
    // Parameter and m_listedDay are set together, as in SetListParams, so the next FollowCalendar
    // compares with the day really listed.
    ZQueryNaptar.setParam(QStringLiteral("dk"), m_listedDay);
}

void TFormNaptar::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 53}});
}

// Registers a factory under the name by which openers ask for the form. It captures app by
// reference, so app must outlive the registration.
void registerDiaryForms(core::App& app)
{
    app.forms().addForm(QStringLiteral("TFormNaptar"), [&app] { return std::make_unique<TFormNaptar>(app); });
}

} // namespace basedata
