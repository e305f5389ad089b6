#include "basedata/naptar.h"
#include "employee_fixture.h"

#include <QCalendarWidget>

namespace {

using basedata::TFormNaptar;

class NaptarForm : public employeetest::EmployeeTest {
protected:
    void SetUp() override
    {
        EmployeeTest::SetUp();
        if (HasFatalFailure())
            return;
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
        for (auto it = properties.begin(); it != properties.end(); ++it)
            f->setProperty(it.key().toLatin1().constData(), it.value());
        f->ensureCreated();
        f->show();
        return f;
    }
    // The subjects of the day list.
    static QStringList day(TFormNaptar* f)
    {
        QStringList out;
        db::Query& q = f->ZQueryNaptar;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("targy")).asString();
        out.sort();
        return out;
    }
    static void clickDay(TFormNaptar* f, const QDate& d)
    {
        f->MonthCalendar->setSelectedDate(d);
        f->MonthCalendarClick(d);
    }
    static bool bold(TFormNaptar* f, const QDate& d)
    {
        return f->MonthCalendar->dateTextFormat(d).fontWeight() == QFont::Bold;
    }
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
    ASSERT_EQ(q.state(), db::State::Insert);
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), ahead);
    EXPECT_EQ(q.fieldByName(QStringLiteral("naptar_userkod")).asInteger(), me);
    EXPECT_EQ(q.fieldByName(QStringLiteral("targy")).asString(), QStringLiteral("Oltás felvétele"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("megjegyzes")).asString(), QStringLiteral("ENGERIX-B, Influenza"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("partner_pkod")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("partner_nev")).asString(), QStringLiteral("Gépgyár Zrt."));

    // A click on another day moves the new entry there.
    const QDate other = ahead.day() == 1 ? ahead.addDays(1) : ahead.addDays(-1);
    clickDay(f, other);
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), other);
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
    const QDate day = today.day() < 28 ? today.addDays(1) : today.addDays(-1);
    auto* f = open({{QStringLiteral("PrefillMode"), true}, {QStringLiteral("PrefillDate"), day}});
    EXPECT_EQ(f->MonthCalendar->selectedDate(), day);
    ASSERT_EQ(f->ZQueryNaptar.state(), db::State::Insert);
    EXPECT_EQ(f->ZQueryNaptar.fieldByName(QStringLiteral("datum_kelt")).asDate(), day);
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
    script.answerNext(ui::Dialogs::Yes);
    f->DeleteRecord();
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from naptar where datum_kelt = $1"), {a}).toInt(), 0);
    EXPECT_EQ(script.texts().size(), 1) << script.texts().join(QLatin1Char('|')).toStdString();   // the question only

    clickDay(f, b);
    f->EditRecord();
    f->ZQueryNaptar.fieldByName(QStringLiteral("tipus")).setValue(QStringLiteral("Oktatás"));
    f->PostRecord();
    EXPECT_EQ(f->BoldMask(), bit(b));
    EXPECT_FALSE(bold(f, a));
    EXPECT_TRUE(bold(f, b));
    f->close();
}

} // namespace
