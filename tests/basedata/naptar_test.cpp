/*
 * Tests the calendar form TFormNaptar against a real database: which entries a user sees, which
 * days turn bold, and how a new or edited entry is dated, stored or dropped. Each test seeds
 * naptar with SQL, opens the form, drives it by clicks, keys or direct method calls, then compares
 * the form's query and calendar with the table. The calendar's selected date is the state
 * everything hangs on, since the day list and the date of a new entry follow it. Dates are derived
 * from the current day, so the tests pick days that stay inside the month they need.
 */
#include "basedata/naptar.h"
#include "core/dbselectdata.h"
#include "employee_fixture.h"
#include "platform/ui/db_controls.h"

#include <QCalendarWidget>
#include <QTest>
#include <QToolButton>

namespace {

using basedata::TFormNaptar;

void typeText(QWidget* w, const QString& text)
{
    // Key events are sent straight to w, so focus is moved there first to match what a user does
    // before typing.
    w->setFocus();
    QTest::keyClicks(w, text);
}

// Fixture with two users: me owns the entries the form should show, other owns those it must leave
// out.
class NaptarForm : public employeetest::EmployeeTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before the connection is used.
        EmployeeTest::SetUp();
        if (HasFatalFailure())
            return;
        // The second user copies the group columns of user 1 but gets employer and site 2, so the
        // two differ in user key and employer. Truncating first lets tests count rows in naptar
        // without a filter.
        conn().executeScript(QStringLiteral(
            "truncate naptar restart identity;"
            "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod)"
            "  select user_gkod, 'Masik', 'x', 'Másik Mária', group_name, 2, 2 from zelvo_user where user_kod = 1;"));
        me = conn().scalar(QStringLiteral("select user_kod from zelvo_user where felhasznalo = 'Teszt'")).toLongLong();
        other = conn().scalar(QStringLiteral("select user_kod from zelvo_user where felhasznalo = 'Masik'")).toLongLong();
    }
    void addEntry(qint64 user, const QDate& day, const QString& targy)
    {
        conn().exec(QStringLiteral("insert into naptar (naptar_userkod, datum_kelt, targy) values ($1, $2, $3)"),
                    {user, day, targy});
    }
    TFormNaptar* open(const QVariantMap& properties = {})
    {
        auto* f = app.forms().form<TFormNaptar>(QStringLiteral("TFormNaptar"));
        // Properties are set before ensureCreated, so the form already has them when it builds
        // itself and is shown.
        for (auto it = properties.begin(); it != properties.end(); ++it)
            f->setProperty(it.key().toLatin1().constData(), it.value());
        f->ensureCreated();
        f->show();
        QApplication::setActiveWindow(f);
        // Focus and key tests need an active window. This is an EXPECT because a function that
        // returns a value cannot use ASSERT.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    // The employer picker shown next chooses the employer of that name.
    void pickEmployer(const QString& name)
    {
        // The name is captured by value because the handler runs later, when a click opens the
        // dialog and this call has long returned. The handler finds the row by exact name and
        // presses OK.
        otherModal = [name](QDialog* d) {
            auto* w = qobject_cast<core::TFormSelectData*>(d);
            EXPECT_TRUE(w);
            if (!w)
                return 0;
            EXPECT_TRUE(w->ListSource->dataSet()->locate(QStringLiteral("nev"), name, db::LocateMode::Exact));
            w->SpeedButtonOkClick();
            return w->result();
        };
    }
    // The employer columns of the entries of that subject: "name/key", "" when there is none.
    QString storedEmployer(const QString& targy)
    {
        // A null column reads as '-', so an entry without an employer gives "-/-", which differs
        // from the empty text of a missing entry.
        return conn().scalar(QStringLiteral("select coalesce(partner_nev, '-') || '/' || coalesce(partner_pkod::text, '-') "
                                            "from naptar where targy = $1"), {targy}).toString();
    }
    // The subjects of the day list.
    static QStringList day(TFormNaptar* f)
    {
        // Walks the form's own query, not a copy, so the form's current record moves too. Sorting
        // makes the result independent of the query's row order.
        QStringList out;
        db::Query& q = f->ZQueryNaptar;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("targy")).asString();
        out.sort();
        return out;
    }
    static void clickDay(TFormNaptar* f, const QDate& d)
    {
        // Setting the date from code does not emit the calendar's clicked signal, so the click
        // handler is called by hand afterwards.
        f->MonthCalendar->setSelectedDate(d);
        f->MonthCalendarClick(d);
    }
    static bool bold(TFormNaptar* f, const QDate& d)
    {
        return f->MonthCalendar->dateTextFormat(d).fontWeight() == QFont::Bold;
    }
    // Day 1 is bit 0 and day 31 is bit 30, so a month fits in 32 bits. Days 2 and 25 together give
    // 2 + 16777216 = 16777218.
    static quint32 bit(const QDate& d) { return 1u << (d.day() - 1); }

    qint64 me = 0, other = 0;
};

TEST_F(NaptarForm, OnlyTheUsersOwnEntriesShowAndMarkTheirDays)
{
    const QDate today = QDate::currentDate();
    const QDate d1(today.year(), today.month(), 1), d2(today.year(), today.month(), 20);
    addEntry(me, d1, QStringLiteral("Szemle"));
    addEntry(me, d1, QStringLiteral("Beszerzés"));
    addEntry(me, d2, QStringLiteral("Oktatás"));
    // The other user shares d1 and also has the 5th alone. A missing user filter would show up
    // both as an extra row and as an extra bold day.
    addEntry(other, d1, QStringLiteral("Idegen"));
    addEntry(other, QDate(today.year(), today.month(), 5), QStringLiteral("Idegen nap"));
    addEntry(me, d1.addMonths(1), QStringLiteral("Jövő hónap"));

    auto* f = open();
    EXPECT_EQ(f->MonthCalendar->selectedDate(), today);
    EXPECT_EQ(f->BoldMask(), bit(d1) | bit(d2));
    EXPECT_TRUE(bold(f, d1));
    EXPECT_FALSE(bold(f, QDate(today.year(), today.month(), 5)));

    clickDay(f, d1);
    EXPECT_EQ(day(f), (QStringList{QStringLiteral("Beszerzés"), QStringLiteral("Szemle")}));
    clickDay(f, QDate(today.year(), today.month(), 5));
    EXPECT_EQ(day(f), QStringList());
    // Another month: its own mask, with one query for the month.
    clickDay(f, d1.addMonths(1));
    // The next month's entry also falls on day 1, so its bit equals bit(d1). The bit of the 20th
    // must be gone, which proves the mask was rebuilt.
    EXPECT_EQ(f->BoldMask(), bit(d1));
    EXPECT_EQ(day(f), QStringList{QStringLiteral("Jövő hónap")});
    f->close();
}

TEST_F(NaptarForm, PrefillAYearAheadOpensThatDayWithTheNewEntry)
{
    const QDate ahead = QDate::currentDate().addYears(1);
    addEntry(me, ahead, QStringLiteral("Korábbi"));
    auto* f = open({{QStringLiteral("PrefillMode"), true},
                    {QStringLiteral("PrefillDate"), ahead},
                    {QStringLiteral("PrefillSubject"), QStringLiteral("Oltás felvétele")},
                    {QStringLiteral("PrefillRemark"), QStringLiteral("ENGERIX-B, Influenza")}});
    db::Query& q = f->ZQueryNaptar;
    EXPECT_EQ(f->MonthCalendar->yearShown(), ahead.year());
    EXPECT_EQ(f->MonthCalendar->monthShown(), ahead.month());
    EXPECT_EQ(f->MonthCalendar->selectedDate(), ahead);
    // Fatal, because the field checks below only mean something on a pending new record.
    ASSERT_EQ(q.state(), db::State::Insert);
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), ahead);
    EXPECT_EQ(q.fieldByName(QStringLiteral("naptar_userkod")).asInteger(), me);
    EXPECT_EQ(q.fieldByName(QStringLiteral("targy")).asString(), QStringLiteral("Oltás felvétele"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("megjegyzes")).asString(), QStringLiteral("ENGERIX-B, Influenza"));
    // No property passed in names an employer, so the form has to fill in both key and name
    // itself.
    EXPECT_EQ(q.fieldByName(QStringLiteral("partner_pkod")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("partner_nev")).asString(), QStringLiteral("Gépgyár Zrt."));

    // A click on another day moves the new entry there.
    const QDate other = ahead.day() == 1 ? ahead.addDays(1) : ahead.addDays(-1);
    clickDay(f, other);
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), other);
    // Moves the entry back to the prefilled day before posting. The list and the count of 2 below
    // depend on it.
    clickDay(f, ahead);

    f->PostRecord();
    EXPECT_FALSE(f->PrefillMode);
    EXPECT_EQ(q.state(), db::State::Browse);
    EXPECT_EQ(day(f), (QStringList{QStringLiteral("Korábbi"), QStringLiteral("Oltás felvétele")}));
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from naptar where datum_kelt = $1 and naptar_userkod = $2"),
                            {ahead, me}).toInt(), 2);
    EXPECT_TRUE(f->BoldMask() & bit(ahead));
    f->close();
    EXPECT_FALSE(f->PrefillMode);
}

TEST_F(NaptarForm, PrefillInTheShownMonthKeepsItsDay)
{
    const QDate today = QDate::currentDate();
    // Up to the 27th this takes tomorrow, from the 28th on yesterday: the 27th gives 28, the 28th
    // gives 27. The day is thus in the month the calendar shows, even in February.
    const QDate day = today.day() < 28 ? today.addDays(1) : today.addDays(-1);
    auto* f = open({{QStringLiteral("PrefillMode"), true}, {QStringLiteral("PrefillDate"), day}});
    EXPECT_EQ(f->MonthCalendar->selectedDate(), day);
    ASSERT_EQ(f->ZQueryNaptar.state(), db::State::Insert);
    EXPECT_EQ(f->ZQueryNaptar.fieldByName(QStringLiteral("datum_kelt")).asDate(), day);
    // Drops the pending entry so that the form closes with no insert open.
    f->CancelRecord();
    f->close();
}

TEST_F(NaptarForm, ADaysLastEntryDeletedLosesItsBoldAtTheNextPost)
{
    const QDate today = QDate::currentDate();
    const QDate a(today.year(), today.month(), 2), b(today.year(), today.month(), 25);
    addEntry(me, a, QStringLiteral("Egyetlen"));
    addEntry(me, b, QStringLiteral("Marad"));
    auto* f = open();
    ASSERT_EQ(f->BoldMask(), bit(a) | bit(b));
    clickDay(f, a);
    ASSERT_EQ(day(f), QStringList{QStringLiteral("Egyetlen")});
    // The answer is queued before the call, because DeleteRecord asks its question while it runs.
    script.answerNext(ui::Dialogs::Yes);
    f->DeleteRecord();
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from naptar where datum_kelt = $1"), {a}).toInt(), 0);
    EXPECT_EQ(script.texts().size(), 1) << script.texts().join(QLatin1Char('|')).toStdString();   // the question only

    clickDay(f, b);
    // Any stored change would do here. The edit of another day's entry only serves to trigger a
    // post, after which the mask must hold the 25th alone.
    f->EditRecord();
    f->ZQueryNaptar.fieldByName(QStringLiteral("tipus")).setValue(QStringLiteral("Oktatás"));
    f->PostRecord();
    EXPECT_EQ(f->BoldMask(), bit(b));
    EXPECT_FALSE(bold(f, a));
    EXPECT_TRUE(bold(f, b));
    f->close();
}

TEST_F(NaptarForm, EmployerPickerNameAndKeyAreOneEditOfTheEntry)
{
    const QDate today = QDate::currentDate();
    addEntry(me, today, QStringLiteral("Szemle"));
    // Needs no condition: SetUp emptied the table, so the entry just added is its only row.
    conn().exec(QStringLiteral("update naptar set partner_pkod = 1, partner_nev = 'Gépgyár Zrt.'"));
    auto* f = open();
    db::Query& q = f->ZQueryNaptar;
    ASSERT_EQ(day(f), QStringList{QStringLiteral("Szemle")});

    // Picked, then Esc: neither the name nor the key changed, on the screen or in the table.
    pickEmployer(QStringLiteral("Malom Kft."));
    QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(q.state(), db::State::Edit);
    EXPECT_EQ(f->DBEditPartner->text(), QStringLiteral("Malom Kft."));
    // The edit is still pending, so the table must hold the old pair while the screen shows the
    // new name.
    EXPECT_EQ(storedEmployer(QStringLiteral("Szemle")), QStringLiteral("Gépgyár Zrt./1"));
    f->DBEditTargy->setFocus();
    QTest::keyClick(f->DBEditTargy, Qt::Key_Escape);
    EXPECT_EQ(q.state(), db::State::Browse);
    EXPECT_EQ(f->DBEditPartner->text(), QStringLiteral("Gépgyár Zrt."));
    EXPECT_EQ(storedEmployer(QStringLiteral("Szemle")), QStringLiteral("Gépgyár Zrt./1"));

    // Picked, then F2: both stored.
    QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
    QTest::keyClick(f->DBEditTargy, Qt::Key_F2);
    EXPECT_EQ(q.state(), db::State::Browse);
    EXPECT_EQ(storedEmployer(QStringLiteral("Szemle")), QStringLiteral("Malom Kft./2"));

    // On a day without entries the choice starts a new entry, which Esc drops whole.
    const QDate empty = today.day() < 15 ? today.addDays(7) : today.addDays(-7);
    clickDay(f, empty);
    ASSERT_TRUE(q.isEmpty());
    QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(q.state(), db::State::Insert);
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), empty);
    f->DBEditTargy->setFocus();
    QTest::keyClick(f->DBEditTargy, Qt::Key_Escape);
    EXPECT_EQ(q.state(), db::State::Browse);
    // Counts the whole table, so a half-made entry left on any day would be noticed.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from naptar")).toInt(), 1);
    f->close();
}

TEST_F(NaptarForm, TheDayListAlwaysShowsTheCalendarsDay)
{
    const QDate today = QDate::currentDate();
    const QDate next = today.addDays(1);
    addEntry(me, today, QStringLiteral("Mai"));
    addEntry(me, next, QStringLiteral("Holnapi"));
    auto* f = open();
    ASSERT_EQ(day(f), QStringList{QStringLiteral("Mai")});

    // The arrow keys move the calendar, and the list with it. The keys go
    // where a user's keys go: to the calendar's day table, which has the focus.
    f->MonthCalendar->setFocus();
    QWidget* days = QApplication::focusWidget();
    // The keys below must go to a child of the calendar. Sent to another widget they would prove
    // nothing about the calendar.
    ASSERT_TRUE(days && f->MonthCalendar->isAncestorOf(days));
    QTest::keyClick(days, Qt::Key_Right);
    ASSERT_EQ(f->MonthCalendar->selectedDate(), next);
    EXPECT_EQ(day(f), QStringList{QStringLiteral("Holnapi")});
    QTest::keyClick(days, Qt::Key_Left);
    EXPECT_EQ(day(f), QStringList{QStringLiteral("Mai")});

    // After F2 the list shows the calendar's day, and a new entry gets that day.
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(f->DBGrid, Qt::Key_Insert);
    typeText(f->DBEditTargy, QStringLiteral("Uj"));
    QTest::keyClick(f->DBEditTargy, Qt::Key_F2);
    EXPECT_EQ(conn().scalar(QStringLiteral("select datum_kelt from naptar where targy = 'Uj'")).toDate(), next);
    // The date is read again after the post instead of assuming it is still next. The checks below
    // hold for whichever day the calendar shows.
    const QDate shown = f->MonthCalendar->selectedDate();
    // With an empty list there is no record to read, so the comparison falls back to the shown day
    // itself.
    EXPECT_EQ(f->ZQueryNaptar.isEmpty() ? shown : f->ZQueryNaptar.fieldByName(QStringLiteral("datum_kelt")).asDate(), shown);
    QStringList expected;
    // Builds the expected list from the table: if next is shown, it is Holnapi and Uj. The
    // subjects stand in alphabetical order here because day() returns them sorted.
    for (const char* subject : {"Holnapi", "Mai", "Uj"})
        if (conn().scalar(QStringLiteral("select datum_kelt from naptar where targy = $1"), {QLatin1String(subject)}).toDate()
            == shown)
            expected << QLatin1String(subject);
    EXPECT_EQ(day(f), expected);
    QTest::keyClick(f->DBGrid, Qt::Key_Insert);
    EXPECT_EQ(f->ZQueryNaptar.fieldByName(QStringLiteral("datum_kelt")).asDate(), shown);
    f->CancelRecord();
    f->close();
}

} // namespace
