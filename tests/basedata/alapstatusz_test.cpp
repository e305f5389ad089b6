/*
 * Tests the form for an employee's base status entries by clicking its buttons, reading the
 * messages it shows and checking the stored rows over SQL. The BaseStatus fixture adds one
 * employee, and each test that uses the form opens it for her. Most of the checks circle around
 * two things: which values a new or copied entry starts with, and the journal number, which is a
 * preview while the entry is being edited and is taken from the counter in tulajdonos at the post.
 * Entries that must exist beforehand are written by SQL before the form is opened, so they take no
 * number from the counter.
 */
#include "employee_fixture.h"

#include "basedata/alapstatusz_lists.h"
#include "core/dbinfolabel.h"
#include "platform/db/connection.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"

#include <QLineEdit>
#include <QSet>
#include <QToolButton>
#include <mutex>
#include <thread>

namespace {

using basedata::TFormDolgozo_Alapstatusz;
using employeetest::EmployeeTest;
using employeetest::pressKey;

// Tests compare the complete list of shown messages with these texts, so a changed wording or one
// extra message fails them.
const QString KindMissing = QStringLiteral("A(z) Vizsgálat fajtája nem maradhat üresen!");
const QString EpidemicAreaMissing = QStringLiteral("Legalább egy járványügyi érdekből kiemelt terület legyen bejelölve!");

// Builds the expected number through the same formatter as the program. The form is day, slash,
// counter: for 15 March 2024 and counter 1 it is 20240315/1, the literal the concurrency test
// inserts.
QString today(int counter)
{
    return basedata::FormatJournalNumber(QDate::currentDate(), counter);
}

// Holds the employee and the SQL shortcuts shared by the tests. The helpers read and write the
// tables directly, so a check sees what was really stored and not what the form's dataset still
// holds.
class BaseStatus : public EmployeeTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp returns from that function only, so the check after
        // it keeps this one from working on a half-built fixture.
        EmployeeTest::SetUp();
        if (HasFatalFailure())
            return;
        anna = addEmployee(QStringLiteral("Kovács Anna"));
        // The card number is written before the employee list is shown, so the list already has
        // K-12 when the form opened from it displays the label.
        conn().exec(QStringLiteral("update dolgozo set kartonszam = 'K-12' where dolgozo_kod = $1"), {anna});
        showEmployees();
    }
    // Clears the script after the form is shown, so that messages() afterwards holds what the test
    // itself provoked and nothing from the opening.
    TFormDolgozo_Alapstatusz* open()
    {
        TFormDolgozo_Alapstatusz* f = showBaseStatus();
        script.clear();
        return f;
    }
    // A column name cannot be a bound parameter, so it is put into the SQL text. The query has no
    // where clause, nor has the update in setOwner: both rely on tulajdonos holding a single row.
    QVariant owner(const char* column)
    {
        return conn().scalar(QStringLiteral("select %1 from tulajdonos").arg(QLatin1String(column)));
    }
    // An invalid QVariant with a null QDate puts the counter back to the state where no number was
    // ever given.
    void setOwner(const QVariant& counter, const QDate& day)
    {
        conn().exec(QStringLiteral("update tulajdonos set naploszam = $1, naplodatum = $2"), {counter, day});
    }
    // Two kinds of placeholder meet here: %1 is replaced by Qt with the column name, while $1
    // stays in the text and is bound to the journal number by the database.
    QVariant entryColumn(const QString& naploszam, const char* column)
    {
        return conn().scalar(QStringLiteral("select %1 from dolgozo_alap where naploszam = $1").arg(QLatin1String(column)),
                             {naploszam});
    }
    // Inserts an entry for the employee at employer 1 and site 1 and returns its key. The extra
    // columns and values are spliced in behind the fixed ones, so both strings must begin with a
    // comma, name the same number of items, and carry their own SQL quotes. Without naploszam
    // among them the entry has no journal number.
    qint64 addEntry(const QString& date, const QString& kind, const QString& extraColumns = QString(),
                    const QString& extraValues = QString())
    {
        return conn()
            .scalar(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, "
                                   "datum_kelt, vizsgalatfajta%1) values (1, 1, $1, $2::date, $3%2) returning dolgozo_alap_kod")
                        .arg(extraColumns, extraValues),
                    {anna, date, kind})
            .toLongLong();
    }
    // Inserts an entry of the given kind through the form and posts it.
    void postNew(TFormDolgozo_Alapstatusz* f, const QString& kind)
    {
        // The kind is set between the two clicks because a new entry starts without one and the
        // form refuses such a post. Nothing is asserted here; the caller checks the stored row.
        f->SpeedButtonInsert->click();
        f->ZQueryDolgozo_Alap.fieldByName(QStringLiteral("vizsgalatfajta")).setValue(kind);
        f->SpeedButtonPost->click();
    }
    // Key of the employee added in SetUp; entries refer to it in dolgozo_alap_dkod.
    qint64 anna = 0;
};

void set(db::DataSet& ds, const QString& field, const QVariant& value)
{
    ds.fieldByName(field).setValue(value);
}

// The table is empty here, so the insert has no earlier entry to start from and must fall back on
// the defaults.
TEST_F(BaseStatus, NewEntryStartsWithNormalFindingsAndTheDaysFirstNumber)
{
    TFormDolgozo_Alapstatusz* f = open();
    db::Query& q = f->ZQueryDolgozo_Alap;
    EXPECT_EQ(f->DBInfoLabelNev->displayText(), QStringLiteral("Kovács Anna"));
    EXPECT_EQ(f->DBInfoLabelKarton->displayText(), QStringLiteral("K-12"));
    f->SpeedButtonInsert->click();
    ASSERT_EQ(q.state(), db::State::Insert);
    for (const basedata::FindingList& l : basedata::FindingLists()) {
        // The first item of a finding's list is its normal text and the default. Colour vision is
        // the one exception and starts empty.
        const QString expected = l.column == QLatin1String("szem_szinlatas") ? QString() : l.items.first();
        EXPECT_EQ(q.fieldByName(l.column).asString(), expected) << qPrintable(l.column);
    }
    // Goes over the dataset's own fields instead of a list of names, so a flag column added later
    // is checked as well.
    for (int i = 0; i < q.fieldCount(); ++i)
        if (q.field(i).type() == db::FieldType::Bool)
            EXPECT_FALSE(q.field(i).asBool()) << qPrintable(q.field(i).name());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("vizsgalatfajta")).asString().isEmpty());
    EXPECT_EQ(q.fieldByName(QStringLiteral("dolgozo_alap_dkod")).asInteger(), anna);
    EXPECT_EQ(q.fieldByName(QStringLiteral("dolgozo_alap_pkod")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), QDate::currentDate());
    EXPECT_EQ(f->DBInfoLabelNaploszam->displayText(), today(1));
    // No combo may have the deviation colour on a fresh entry, and that includes colour vision,
    // whose value is empty.
    for (auto* combo : f->FindingCombos)
        EXPECT_NE(combo->palette().color(QPalette::Base), ui::fromTColor(33023)) << qPrintable(combo->objectName());

    // The kind must be chosen first.
    f->SpeedButtonPost->click();
    EXPECT_EQ(messages(), QStringList{KindMissing});
    // The form already displays today's number 1, yet the column is still null: the display is a
    // preview, and the counter moves only with a successful post.
    EXPECT_EQ(owner("naploszam"), QVariant()) << "a refused post takes no number";
    set(q, QStringLiteral("vizsgalatfajta"), QStringLiteral("Előzetes munkaköri"));
    f->SpeedButtonPost->click();
    EXPECT_EQ(entryColumn(today(1), "dolgozo_alap_dkod").toLongLong(), anna);
    EXPECT_EQ(owner("naploszam").toInt(), 1);
    EXPECT_EQ(owner("naplodatum").toDate(), QDate::currentDate());

    postNew(f, QStringLiteral("Időszakos munkaköri"));
    EXPECT_EQ(entryColumn(today(2), "vizsgalatfajta").toString(), QStringLiteral("Időszakos munkaköri"));
    // The employee form shows the newest visit.
    f->close();
    // The employee has two entries by now. A list that joined all of them would show her twice, so
    // a count of 1 proves that one visit is picked.
    EXPECT_EQ(app.forms().form<basedata::TFormDolgozok>(QStringLiteral("TFormDolgozok"))->ZQueryDolgozo().recordCount(), 1);
}

// Covers the life of the number: how the next one is chosen, and that neither an edit, a cancel
// nor a failed post uses one up.
TEST_F(BaseStatus, JournalNumberFollowsTheOwnersCounterAndDay)
{
    TFormDolgozo_Alapstatusz* f = open();
    db::Query& q = f->ZQueryDolgozo_Alap;
    const QDate day = QDate::currentDate();
    // The next number is the stored counter plus one if its day is today, otherwise 1. So 7 from
    // today gives 8, while 5 from yesterday is dropped and gives 1.
    const struct {
        const char* what;
        QVariant counter;
        QDate counterDay;
        QString expected;
    } cases[] = {
        {"no counter yet", QVariant(), QDate(), today(1)},
        {"yesterday's counter", 5, day.addDays(-1), today(1)},
        {"today's counter", 7, day, today(8)},
    };
    for (const auto& c : cases) {
        // The first two cases both end in today's number 1, and the database refuses a repeated
        // number, so the previous case's entry has to go first.
        conn().exec(QStringLiteral("delete from dolgozo_alap"));
        setOwner(c.counter, c.counterDay);
        f->SpeedButtonInsert->click();
        EXPECT_EQ(q.fieldByName(QStringLiteral("naploszam")).asString(), c.expected) << c.what;
        set(q, QStringLiteral("vizsgalatfajta"), QStringLiteral("Egyéb"));
        f->SpeedButtonPost->click();
        EXPECT_EQ(entryColumn(c.expected, "vizsgalatfajta").toString(), QStringLiteral("Egyéb")) << c.what;
        EXPECT_EQ(owner("naplodatum").toDate(), day) << c.what;
    }

    // Editing an older entry leaves the counter; the day's sequence goes on.
    setOwner(3, day);
    // The counter has just been set back to 3 while the one stored entry carries number 8 from the
    // last case. The numbers 4 and 5 used below therefore do not collide with it.
    ASSERT_FALSE(q.isEmpty());
    q.edit();
    set(q, QStringLiteral("egyeb"), QStringLiteral("utólagos megjegyzés"));
    f->SpeedButtonPost->click();
    EXPECT_EQ(owner("naploszam").toInt(), 3);
    // A cancelled insert gives its number back.
    f->SpeedButtonInsert->click();
    EXPECT_EQ(q.fieldByName(QStringLiteral("naploszam")).asString(), today(4));
    q.cancel();
    EXPECT_EQ(owner("naploszam").toInt(), 3);
    // A post the database refuses is rolled back with its number.
    conn().exec(QStringLiteral("alter table dolgozo_alap add constraint alkalmas_proba check (alkalmas is distinct from 'tilos')"));
    f->SpeedButtonInsert->click();
    set(q, QStringLiteral("vizsgalatfajta"), QStringLiteral("Egyéb"));
    set(q, QStringLiteral("alkalmas"), QStringLiteral("tilos"));
    f->SpeedButtonPost->click();
    // The entry stays open in insert state after the refusal, so what was typed is not lost, and
    // the counter is still 3 because it was raised in the transaction that was rolled back.
    EXPECT_EQ(q.state(), db::State::Insert);
    EXPECT_EQ(owner("naploszam").toInt(), 3);
    q.cancel();
    conn().exec(QStringLiteral("alter table dolgozo_alap drop constraint alkalmas_proba"));
    // Another workstation posts between our insert and post: we get the next number.
    f->SpeedButtonInsert->click();
    EXPECT_EQ(q.fieldByName(QStringLiteral("naploszam")).asString(), today(4));
    {
        // A second connection plays the other workstation. Its commit must come before our click:
        // both run on this thread, and a post waiting for the row held by the other transaction
        // would never return.
        db::Connection other;
        other.open(database().params());
        other.startTransaction();
        EXPECT_EQ(basedata::TakeJournalCounter(other, day), 4);
        other.commit();
    }
    set(q, QStringLiteral("vizsgalatfajta"), QStringLiteral("Egyéb"));
    f->SpeedButtonPost->click();
    EXPECT_FALSE(q.isEditing());
    // The preview said 4, but the other session has taken it. The post asks for the number again,
    // gets 5, and the dataset shows the number really stored.
    EXPECT_EQ(q.fieldByName(QStringLiteral("naploszam")).asString(), today(5));
    EXPECT_EQ(owner("naploszam").toInt(), 5);
}

// Eight connections take 25 numbers each for the same day. Taking the number and inserting the
// entry share one transaction, which is what must keep the 200 numbers free of repeats and gaps.
TEST_F(BaseStatus, ConcurrentPostsGetEveryNumberOnce)
{
    setOwner(QVariant(), QDate());
    constexpr int Workstations = 8;
    constexpr int PostsEach = 25;
    // A fixed day makes the numbers predictable, so one of them can be written as a literal at the
    // end. The counter was emptied above, so the sequence begins at 1.
    const QDate day(2024, 3, 15);
    std::mutex guard;
    QStringList errors;
    std::vector<std::thread> threads;
    for (int w = 0; w < Workstations; ++w) {
        // The loop variable w is captured by value because it changes while the threads run; the
        // rest is shared by reference and outlives them, as they are joined below.
        threads.emplace_back([&, w] {
            try {
                // Each thread opens its own connection, since a transaction belongs to a
                // connection and the threads must compete like separate workstations.
                db::Connection c;
                c.open(database().params());
                for (int i = 0; i < PostsEach; ++i) {
                    c.startTransaction();
                    const int counter = basedata::TakeJournalCounter(c, day, QStringLiteral("ws%1").arg(w));
                    c.exec(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, "
                                          "dolgozo_alap_dkod, naploszam, vizsgalatfajta) values (1, 1, $1, $2, 'Egyéb')"),
                           {anna, basedata::FormatJournalNumber(day, counter)});
                    c.commit();
                }
            } catch (const db::Error& e) {
                // An exception leaving a thread would end the whole program, so the message is
                // collected under the mutex and reported after the join.
                std::lock_guard<std::mutex> lock(guard);
                errors << e.message();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
    constexpr int Total = Workstations * PostsEach;
    // 200 distinct numbers rule out repeats. The next query counts the entries whose number lies
    // in 1 to 200; if that is 200 too, none was skipped.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(distinct naploszam) from dolgozo_alap")).toInt(), Total);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_alap where naploszam = any($1::text[])"),
                            {[&] {
                                QStringList all;
                                for (int i = 1; i <= Total; ++i)
                                    all << basedata::FormatJournalNumber(day, i);
                                // Builds a PostgreSQL array literal such as
                                // {20240315/1,20240315/2}, which is bound as one text parameter
                                // and cast to text[] in the query.
                                return QStringLiteral("{") + all.join(QLatin1Char(',')) + QLatin1Char('}');
                            }()})
                  .toInt(),
              Total)
        << "no gap";
    EXPECT_EQ(owner("naploszam").toInt(), Total);
    // The database itself refuses a number given twice.
    try {
        // Number 1 was given out during the run, so this insert must fail whatever the program's
        // own counting does.
        conn().exec(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, "
                                   "naploszam, vizsgalatfajta) values (1, 1, $1, '20240315/1', 'Egyéb')"),
                    {anna});
        ADD_FAILURE() << "a duplicate journal number was stored";
    } catch (const db::Error& e) {
        // 23505 is the PostgreSQL state for a unique violation; checking it makes sure the insert
        // did not fail for some other reason.
        EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
    }
}

// The two entries differ in finding, weight, remark and one flag each, so every value checked
// below tells which of them was the source.
TEST_F(BaseStatus, NewEntryStartsFromTheNewestAndACopyFromTheChosenOne)
{
    addEntry(QStringLiteral("2023-01-10"), QStringLiteral("Előzetes munkaköri"),
             QStringLiteral(", bor, magassag, testsuly, bmi, m_zaj, egyeb, naploszam, alkalmas"),
             QStringLiteral(", 'sápadt,', '180', '80', '24', true, 'régi', '20230110/1', 'alkalmas'"));
    addEntry(QStringLiteral("2024-02-01"), QStringLiteral("Időszakos munkaköri"),
             QStringLiteral(", bor, magassag, testsuly, bmi, f_nehez, egyeb, naploszam, be_jarvany, be_jarvany_03"),
             QStringLiteral(", 'hámló', '180', '82', '25', true, 'új', '20240201/3', true, true"));
    TFormDolgozo_Alapstatusz* f = open();
    db::Query& q = f->ZQueryDolgozo_Alap;
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("naploszam")).asString(), QStringLiteral("20240201/3")) << "newest first";

    // The form stands on the newest entry. A plain insert takes over its findings, weight and
    // remark, but leaves the kind empty and uses today's date and number.
    f->SpeedButtonInsert->click();
    const auto text = [&](const char* field) { return q.fieldByName(QLatin1String(field)).asString(); };
    EXPECT_EQ(text("bor"), QStringLiteral("hámló"));
    EXPECT_EQ(text("egyeb"), QStringLiteral("új"));
    EXPECT_EQ(text("testsuly"), QStringLiteral("82"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("f_nehez")).asBool());
    EXPECT_FALSE(q.fieldByName(QStringLiteral("m_zaj")).asBool());
    EXPECT_TRUE(text("vizsgalatfajta").isEmpty());
    EXPECT_EQ(text("naploszam"), today(1));
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), QDate::currentDate());
    // The finding carried over is not the normal one, so its combo must be orange at once, without
    // any typing.
    EXPECT_EQ(f->FindingCombos.value(QStringLiteral("bor"))->palette().color(QPalette::Base), ui::fromTColor(33023));
    q.cancel();

    // The copy of the older entry: its kind and findings, a new number, today, no weight or BMI.
    q.last();
    // The newest entry comes first, so the last one is that of 2023. Unlike a plain insert, the
    // copy keeps the kind but drops weight and BMI, where the insert above kept 82.
    f->SpeedButtonMasolas->click();
    ASSERT_EQ(q.state(), db::State::Insert);
    EXPECT_EQ(text("vizsgalatfajta"), QStringLiteral("Előzetes munkaköri"));
    EXPECT_EQ(text("bor"), QStringLiteral("sápadt,"));
    EXPECT_EQ(text("alkalmas"), QStringLiteral("alkalmas"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("m_zaj")).asBool());
    EXPECT_FALSE(q.fieldByName(QStringLiteral("f_nehez")).asBool());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("testsuly")).isNull());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("bmi")).isNull());
    EXPECT_EQ(text("naploszam"), today(1));
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), QDate::currentDate());
    f->SpeedButtonPost->click();
    EXPECT_EQ(entryColumn(today(1), "bor").toString(), QStringLiteral("sápadt,"));
    EXPECT_EQ(entryColumn(today(1), "c_userid").toString(), QStringLiteral("teszt"));
    // Two entries written by SQL plus the posted copy; the cancelled insert left nothing behind.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_alap")).toInt(), 3);
    // The list shows the supplement worked out from the two visit flags.
    conn().exec(QStringLiteral("update dolgozo_alap set oltas = true, beutalo = true where naploszam = '20230110/1'"));
    // The three entries now cover three combinations: both flags, referral alone, and neither for
    // the posted copy, whose supplement is empty.
    conn().exec(QStringLiteral("update dolgozo_alap set beutalo = true where naploszam = '20240201/3'"));
    f->SpeedButton_Refresh->click();
    QStringList supplements = names(q, "kiegeszites");
    // Sorting makes the comparison independent of the order in the list; the empty text comes
    // first.
    supplements.sort();
    EXPECT_EQ(supplements, (QStringList{QString(), QStringLiteral("Beutalással"), QStringLiteral("Védőoltás - Beutalással")}));
}

// The old entry was filed at employer 1, site 1. Both moves change the employee afterwards, so an
// insert that took the keys from the old entry would show 1 and 1 and fail.
TEST_F(BaseStatus, AMovedEmployeesNewVisitIsFiledWhereTheEmployeeWorksNow)
{
    addEntry(QStringLiteral("2024-02-01"), QStringLiteral("Időszakos munkaköri"), QStringLiteral(", bor, naploszam"),
             QStringLiteral(", 'hámló', '20240201/3'"));
    const struct {
        qint64 partner, site;
        const char* move;
    } moves[] = {{1, 3, "to another site"}, {2, 2, "to another employer"}};
    for (const auto& m : moves) {
        conn().exec(QStringLiteral("update dolgozo set dolgozo_pkod = $1, dolgozo_tkod = $2 where dolgozo_kod = $3"),
                    {m.partner, m.site, anna});
        // The user moves along with the employee, because the list shows the employees of the
        // place the user works on. The user query is refreshed next, as it may still hold the
        // former place.
        conn().exec(QStringLiteral("update zelvo_user set partner_kod = $1, telephely_kod = $2"), {m.partner, m.site});
        if (app.dm()->ZQueryUser.isActive())
            app.dm()->ZQueryUser.refresh();
        basedata::TFormDolgozok* employees = showEmployees();
        employees->hide();
        employees->show();   // the list of the employer and site the user works on now
        ASSERT_TRUE(employees->ZQueryDolgozo().locate(QStringLiteral("dolgozo_kod"), anna, db::LocateMode::Exact)) << m.move;
        TFormDolgozo_Alapstatusz* f = open();
        db::Query& q = f->ZQueryDolgozo_Alap;
        // A new entry and a copy of the old one alike: the employee's employer and site,
        // the rest from the entry they start from.
        for (QToolButton* start : {f->SpeedButtonInsert, f->SpeedButtonMasolas}) {
            // Goes back to the stored entry before each button, so the copy has the same source as
            // the insert. The cancel at the end of the round leaves that entry as the only one.
            q.first();
            start->click();
            ASSERT_EQ(q.state(), db::State::Insert) << m.move;
            EXPECT_EQ(q.fieldByName(QStringLiteral("dolgozo_alap_pkod")).asInteger(), m.partner) << m.move;
            EXPECT_EQ(q.fieldByName(QStringLiteral("dolgozo_alap_tkod")).asInteger(), m.site) << m.move;
            EXPECT_EQ(q.fieldByName(QStringLiteral("bor")).asString(), QStringLiteral("hámló")) << m.move;
            q.cancel();
        }
        f->close();
    }
}

// The kind is filled in so that its own message cannot appear, and then one key is cleared after
// the insert has set it. Exactly one message, naming that key, must follow.
TEST_F(BaseStatus, EmptyKeysAreNamedInTheRequiredFieldMessage)
{
    TFormDolgozo_Alapstatusz* f = open();
    db::Query& q = f->ZQueryDolgozo_Alap;
    const struct {
        const char* column;
        const char* message;
    } cases[] = {{"dolgozo_alap_pkod", "A(z) Partner nem maradhat üresen!"},
                 {"dolgozo_alap_tkod", "A(z) Telephely nem maradhat üresen!"},
                 {"dolgozo_alap_dkod", "A(z) Dolgozó nem maradhat üresen!"}};
    for (const auto& c : cases) {
        f->SpeedButtonInsert->click();
        set(q, QStringLiteral("vizsgalatfajta"), QStringLiteral("Egyéb"));
        q.fieldByName(QLatin1String(c.column)).clear();
        script.clear();
        f->SpeedButtonPost->click();
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        q.cancel();
    }
}

TEST_F(BaseStatus, BmiFollowsTheFormsArithmetic)
{
    using Outcome = basedata::BmiResult::Outcome;
    const QLocale c = QLocale::c();
    const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
    // The BMI is weight over height in metres squared, cut to a whole number: 70 / 1.75² is 22.86
    // and gives 22. For 180 and 81 the quotient is exactly 25 on paper, so arithmetic that ended
    // slightly below would give 24. A zero in either field still counts as computed but yields the
    // error text, while an empty field skips the calculation.
    const struct {
        const char* height;
        const char* weight;
        QLocale locale;
        Outcome outcome;
        const char* text;
    } cases[] = {
        {"175", "70", c, Outcome::Computed, "22"},
        {"200", "100", c, Outcome::Computed, "25"},     // exactly 25
        {"180", "80", c, Outcome::Computed, "24"},      // 24.69
        {"180", "81", c, Outcome::Computed, "25"},
        {"175", "70,5", hu, Outcome::Computed, "23"},   // the workstation's decimal comma
        {"175", "0", c, Outcome::Computed, "Hiba!"},
        {"0", "70", c, Outcome::Computed, "Hiba!"},
        {"1.75", "70", c, Outcome::NotCentimetres, "Az alapstátuszban szereplő magasság (1.75) nem cm-ben van megadva!"},
        {"", "70", c, Outcome::Skipped, ""},
        {"175", "", c, Outcome::Skipped, ""},
        {"175", "hetven", c, Outcome::NotANumber, "'hetven' nem érvényes lebegőpontos érték"},
    };
    for (const auto& k : cases) {
        const basedata::BmiResult r = basedata::ComputeBmi(QString::fromUtf8(k.height), QString::fromUtf8(k.weight), k.locale);
        EXPECT_EQ(r.outcome, k.outcome) << k.height << " " << k.weight;
        EXPECT_EQ(r.text, QString::fromUtf8(k.text)) << k.height << " " << k.weight;
    }

    // In the form: computed at the post; a height in metres leaves the BMI and still posts;
    // a weight that is no number stops the post.
    QLocale::setDefault(QLocale::c());
    // The stored BMI starts as 99, which no case expects, so the first post must really overwrite
    // it. The default locale was fixed just before, so the numbers are read alike on any machine.
    addEntry(QStringLiteral("2024-02-01"), QStringLiteral("Egyéb"), QStringLiteral(", bmi, naploszam"),
             QStringLiteral(", '99', '20240201/1'"));
    TFormDolgozo_Alapstatusz* f = open();
    db::Query& q = f->ZQueryDolgozo_Alap;
    const auto storedBmi = [&] { return entryColumn(QStringLiteral("20240201/1"), "bmi").toString(); };
    // The cases build on each other, as they edit the same entry. The first stores 22; the second
    // posts its height but keeps that BMI; the third is refused and changes nothing.
    const struct {
        const char* height;
        const char* weight;
        const char* bmi;
        QStringList shown;
        bool posted;
    } posts[] = {
        {"175", "70", "22", {}, true},
        {"1.75", "70", "22", {QStringLiteral("Az alapstátuszban szereplő magasság (1.75) nem cm-ben van megadva!")}, true},
        {"200", "hetven", "22", {QStringLiteral("'hetven' nem érvényes lebegőpontos érték")}, false},
    };
    for (const auto& p : posts) {
        script.clear();
        q.edit();
        set(q, QStringLiteral("magassag"), QString::fromUtf8(p.height));
        set(q, QStringLiteral("testsuly"), QString::fromUtf8(p.weight));
        f->SpeedButtonPost->click();
        EXPECT_EQ(messages(), p.shown) << p.height;
        EXPECT_EQ(q.isEditing(), !p.posted) << p.height;
        EXPECT_EQ(storedBmi(), QString::fromUtf8(p.bmi)) << p.height;
        // After the refused post the stored height is still the 1.75 of the case before, so this
        // literal depends on the order of the table above.
        EXPECT_EQ(entryColumn(QStringLiteral("20240201/1"), "magassag").toString(),
                  QString::fromUtf8(p.posted ? p.height : "1.75")) << p.height;
        if (q.isEditing())
            q.cancel();
    }
    // The button on a shown entry stores the BMI at once.
    conn().exec(QStringLiteral("update dolgozo_alap set magassag = '200', testsuly = '100'"));
    // The values were changed by SQL behind the form, so the dataset must be read again before the
    // button can compute 100 / 2² = 25.
    f->SpeedButton_Refresh->click();
    f->SpeedButtonBMI->click();
    EXPECT_FALSE(q.isEditing());
    EXPECT_EQ(storedBmi(), QStringLiteral("25"));
    // The default locale belongs to the whole process, so it is set back for the tests that
    // follow.
    QLocale::setDefault(QLocale::system());
}

TEST_F(BaseStatus, EpidemiologicalJobNeedsAnArea)
{
    TFormDolgozo_Alapstatusz* f = open();
    db::Query& q = f->ZQueryDolgozo_Alap;
    f->SpeedButtonInsert->click();
    set(q, QStringLiteral("vizsgalatfajta"), QStringLiteral("Kiemelt higiénés"));
    // Clicks the check box instead of setting the field, so that the form's own handling of the
    // risk flags runs.
    f->RiskChecks.value(QStringLiteral("be_jarvany"))->click();
    ASSERT_TRUE(q.fieldByName(QStringLiteral("be_jarvany")).asBool());
    f->SpeedButtonPost->click();
    EXPECT_EQ(messages(), QStringList{EpidemicAreaMissing});
    EXPECT_EQ(q.state(), db::State::Insert);

    // Unticking the job keeps the areas; ticking an area ticks the job again.
    f->RiskChecks.value(QStringLiteral("be_jarvany"))->click();
    EXPECT_FALSE(q.fieldByName(QStringLiteral("be_jarvany")).asBool());
    // The job was unticked a moment ago; ticking one area has to set it again in the dataset and
    // in the check box alike.
    f->RiskChecks.value(QStringLiteral("be_jarvany_07"))->click();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("be_jarvany")).asBool());
    EXPECT_TRUE(f->RiskChecks.value(QStringLiteral("be_jarvany"))->isChecked());
    // Three parasites, one in each of the group's combos.
    const QStringList parasites = basedata::AgentList(basedata::AgentGroup::Parasites).mid(3, 3);
    const QStringList columns = {QStringLiteral("b_parazita_szov"), QStringLiteral("b_parazita_szov2"),
                                 QStringLiteral("b_parazita_szov3")};
    for (int i = 0; i < 3; ++i) {
        ui::DbComboBox* combo = f->AgentCombos.value(columns[i]);
        const int item = combo->findText(parasites[i]);
        ASSERT_GE(item, 0);
        combo->setCurrentIndex(item);
        // Setting the index from code does not emit activated, which Qt sends on a user's choice,
        // so the test emits it to imitate one.
        emit combo->activated(item);
    }
    // The refusal for the missing area is still in the script and would spoil the check for an
    // empty message list.
    script.clear();
    f->SpeedButtonPost->click();
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
    EXPECT_EQ(entryColumn(today(1), "be_jarvany").toBool(), true);
    EXPECT_EQ(entryColumn(today(1), "be_jarvany_07").toBool(), true);
    EXPECT_EQ(entryColumn(today(1), "be_jarvany_01").toBool(), false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entryColumn(today(1), columns[i].toUtf8().constData()).toString(), parasites[i]);
}

TEST_F(BaseStatus, FindingCombosShowDeviationsInOrange)
{
    // Four situations at once: bor has a free text, emlo is null, rektalis has a normal text and
    // sziv a listed deviation. The column mirigyek is not named, so it is null as well.
    addEntry(QStringLiteral("2024-02-01"), QStringLiteral("Egyéb"),
             QStringLiteral(", naploszam, bor, emlo, rektalis, sziv"),
             QStringLiteral(", '20240201/1', 'saját szöveg', null, 'ép anus gyűrű, nodus nem tapasztalható, valamint ujjal "
                            "elérhető magasságig kóros képlet nem tapasztalható', 'bradycard'"));
    TFormDolgozo_Alapstatusz* f = open();
    const QColor orange = ui::fromTColor(33023);
    // Reads the palette at the moment of the call, so the same lambda serves before, during and
    // after the typing.
    const auto colour = [&](const char* column) {
        return f->FindingCombos.value(QLatin1String(column))->palette().color(QPalette::Base);
    };
    // A typed text and a listed deviation are orange; the rectal finding has two normal texts; empty is normal.
    EXPECT_EQ(colour("bor"), orange);
    EXPECT_EQ(colour("sziv"), orange);
    EXPECT_NE(colour("rektalis"), orange);
    EXPECT_NE(colour("emlo"), orange);
    EXPECT_NE(colour("mirigyek"), orange);
    // While typing, an empty finding counts as a deviation, except the breast's.
    for (const char* column : {"mirigyek", "emlo"}) {
        QLineEdit* edit = f->FindingCombos.value(QLatin1String(column))->lineEdit();
        edit->setFocus();
        // Typing a letter and deleting it leaves the text as empty as before, but makes the edit
        // pass through the form's handling of typed changes.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_X);
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_TRUE(edit->text().isEmpty());
    }
    // The text is the same empty one that was not orange above; what differs is that it now comes
    // from typing.
    EXPECT_EQ(colour("mirigyek"), orange);
    EXPECT_NE(colour("emlo"), orange);
    // Cancelling shows the stored entry again.
    f->ZQueryDolgozo_Alap.cancel();
    EXPECT_NE(colour("mirigyek"), orange);
}

TEST_F(BaseStatus, PatientsSeeNoRiskTabsAndF9SkipsThem)
{
    addEntry(QStringLiteral("2024-02-01"), QStringLiteral("Egyéb"));
    // Set before the form is opened, and the form is closed and opened again when the mode
    // changes, because the tabs are checked on a freshly opened form.
    app.PatientMode = true;
    TFormDolgozo_Alapstatusz* f = open();
    EXPECT_FALSE(f->PageControl->isTabVisible(1));
    EXPECT_FALSE(f->PageControl->isTabVisible(2));
    pressKey(f->DBGrid, Qt::Key_F9);
    // From tab 0 the key jumps over the hidden tabs 1 and 2 to 3, and the next press wraps round
    // to 0. With the tabs visible it goes from 0 to 1.
    EXPECT_EQ(f->PageControl->currentIndex(), 3);
    pressKey(f->DBGrid, Qt::Key_F9);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    f->close();
    app.PatientMode = false;
    f = open();
    EXPECT_TRUE(f->PageControl->isTabVisible(1));
    pressKey(f->DBGrid, Qt::Key_F9);
    EXPECT_EQ(f->PageControl->currentIndex(), 1);
}

// The referring table is created here, so the form cannot know its name beforehand and has to
// learn it from the database.
TEST_F(BaseStatus, DeleteNamesTheTableThatStillRefersToTheEntry)
{
    const qint64 used = addEntry(QStringLiteral("2024-02-01"), QStringLiteral("Egyéb"), QStringLiteral(", naploszam"),
                                 QStringLiteral(", '20240201/1'"));
    addEntry(QStringLiteral("2023-02-01"), QStringLiteral("Egyéb"), QStringLiteral(", naploszam"), QStringLiteral(", '20230201/1'"));
    conn().executeScript(QStringLiteral("create table dolgozo_proba (dolgozo_proba_kod serial primary key,"
                                        " dolgozo_proba_akod integer references dolgozo_alap (dolgozo_alap_kod));"));
    conn().exec(QStringLiteral("insert into dolgozo_proba (dolgozo_proba_akod) values ($1)"), {used});
    TFormDolgozo_Alapstatusz* f = open();
    // The answer is queued before the click because the question is asked and answered while the
    // click is being handled.
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Végrehajtható a törlés?"),
                                       QStringLiteral("Tartoznak még adatok a Státushoz!\n\nA dolgozo_proba táblában vannak adatok!")}));
    // Both entries are still there although the question was answered with yes: the foreign key
    // held the delete back.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_alap")).toInt(), 2);
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    // Moves to the older entry, to which nothing refers; here the question is the only message and
    // one entry remains.
    f->ZQueryDolgozo_Alap.last();
    f->SpeedButtonDelete->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Végrehajtható a törlés?")});
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_alap")).toInt(), 1);
    conn().executeScript(QStringLiteral("drop table dolgozo_proba;"));
}

} // namespace
