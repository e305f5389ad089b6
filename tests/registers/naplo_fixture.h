/*
 * Builds the source rows that the day books are generated from, and turns a finished log back into
 * text lines that a test can compare. The helpers form a chain, each taking the key that the one
 * before returned: partner, site, employee, visit, then the records of the visit. Visits copy
 * their employer and site from the employee, and records copy their keys, day and journal number
 * from the visit, so a test gives each fact once. SetUp() has to run first, because the default
 * employer, site and user are looked up or created there.
 */
#pragma once
// Source records for the day books and the collection: employers, sites,
// employees, visits and the examination, vaccination and care records of
// each visit, written straight into the database.
#include "registers/naplo_data.h"
#include "registers_fixture.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "support/preview_capture.h"

namespace registerstest {

using testsupport::RecordingPreview;
using testsupport::pdfText;

// The helpers are public and return database keys, so code outside the test class can build data
// with them too.
class NaploTest : public RegistersTest {
public:
    db::Connection& db() { return conn(); }

protected:
    void SetUp() override
    {
        RegistersTest::SetUp();
        if (HasFatalFailure())
            return;
        // This pair has fixed keys, so a test can place an employee there by passing 999999999 for
        // both pkod and tkod.
        conn().executeScript(QStringLiteral(
            "insert into partner (partner_kod, nev) values (999999999, 'Páciensek');"
            "insert into telephely (telephely_kod, telephely_pkod, nev) values (999999999, 999999999, 'Páciensek');"));
        acme = partner(QStringLiteral("Acél Zrt."));
        acmeSite = site(acme);
        // Looked up and not assumed, since the key of the admin user is whatever the database gave
        // it.
        adminKod = value(QStringLiteral("select user_kod from zelvo_user where felhasznalo = 'admin'")).toInt();
    }

public:
    qint64 partner(const QString& name, bool leftOut = false, qint64 key = 0)
    {
        // A key of 0 leaves the choice to the database. Any other value is stored as given, for
        // tests that need a certain partner number. site() works the same way.
        if (key)
            return value(QStringLiteral("insert into partner (partner_kod, nev, naplo) values ($1, $2, $3) returning partner_kod"),
                         {key, name, leftOut}).toLongLong();
        return value(QStringLiteral("insert into partner (nev, naplo) values ($1, $2) returning partner_kod"), {name, leftOut})
            .toLongLong();
    }
    qint64 site(qint64 pkod, qint64 key = 0)
    {
        if (key)
            return value(QStringLiteral("insert into telephely (telephely_kod, telephely_pkod, nev) values ($1, $2, 'Telep') "
                                        "returning telephely_kod"),
                         {key, pkod}).toLongLong();
        return value(QStringLiteral("insert into telephely (telephely_pkod, nev) values ($1, 'Telep') returning telephely_kod"),
                     {pkod}).toLongLong();
    }
    qint64 employee(const QString& name, qint64 pkod = 0, qint64 tkod = 0, const QString& birth = QStringLiteral("1980-01-02"),
                    const QString& taj = QStringLiteral("111-222-333"))
    {
        // A 0 for pkod or tkod means acme or acmeSite, each decided separately. Another employer
        // given without a site is therefore paired with acmeSite, so pass both. An empty birth
        // text is stored as null, because ''::date would be an error.
        return value(QStringLiteral("insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, datum_szuletes, taj) "
                                    "values ($1, $2, $3, $4::date, $5) returning dolgozo_kod"),
                     {pkod ? pkod : acme, tkod ? tkod : acmeSite, name, birth.isEmpty() ? QVariant() : QVariant(birth), taj})
            .toLongLong();
    }
    // A visit of the employee (at the employee's employer and site).
    // `extra`: further assignments, "oltas = true, g_sziv = true".
    qint64 visit(qint64 dkod, const QString& day, const QString& kind, const QString& naploszam,
                 const QString& extra = {})
    {
        // Insert from select: the employer and the site are those of the employee at this moment,
        // and moving the employee later doesn't change the visit. An empty day gives a visit
        // without a date.
        const qint64 akod = value(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, "
                                                 "dolgozo_alap_dkod, datum_kelt, vizsgalatfajta, naploszam) "
                                                 "select dolgozo_pkod, dolgozo_tkod, dolgozo_kod, $2::date, $3, $4 "
                                                 "from dolgozo where dolgozo_kod = $1 returning dolgozo_alap_kod"),
                                  {dkod, day.isEmpty() ? QVariant() : QVariant(day), kind, naploszam})
                                .toLongLong();
        // The text goes into the statement as SQL, so its values need their own quotes. Only the
        // key is a bound parameter.
        if (!extra.isEmpty())
            conn().exec(QStringLiteral("update dolgozo_alap set %1 where dolgozo_alap_kod = $1").arg(extra), {akod});
        return akod;
    }
    // A record of `table` belonging to the visit (its keys, day and journal
    // number), with further assignments.
    qint64 record(const QString& table, qint64 akod, const QString& extra = {})
    {
        // arg() replaces every %1, so the table name is also the prefix of its columns:
        // dolgozo_oltas gives dolgozo_oltas_pkod, dolgozo_oltas_akod and so on. The helper suits
        // only tables named this way.
        const qint64 kod = value(QStringLiteral("insert into %1 (%1_pkod, %1_tkod, %1_dkod, %1_akod, datum_kelt, naploszam) "
                                                "select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, "
                                                "dolgozo_alap_kod, datum_kelt, naploszam from dolgozo_alap "
                                                "where dolgozo_alap_kod = $1 returning %1_kod")
                                     .arg(table),
                                 {akod})
                               .toLongLong();
        // Both texts go in with one arg() call, so a %1 inside the assignments is left alone and
        // not taken for the table name.
        if (!extra.isEmpty())
            conn().exec(QStringLiteral("update %1 set %2 where %1_kod = $1").arg(table, extra), {kod});
        return kod;
    }

    // The date is fixed, so results that depend on today don't change with the day the tests are
    // run.
    registers::LogOwner owner(int userKod = 0) const
    {
        registers::LogOwner o;
        o.userKod = userKod ? userKod : adminKod;
        o.login = QStringLiteral("admin");
        o.today = QDate(2030, 1, 1);
        return o;
    }
    // One day is a period with equal ends and the last member false, while period() sets it to
    // true. Both take ISO dates such as 2024-03-05, not the dotted form typed on the screens.
    static registers::LogPeriod day(const QString& d)
    {
        return {QDate::fromString(d, Qt::ISODate), QDate::fromString(d, Qt::ISODate), false};
    }
    static registers::LogPeriod period(const QString& a, const QString& b)
    {
        return {QDate::fromString(a, Qt::ISODate), QDate::fromString(b, Qt::ISODate), true};
    }

    // The user's log in list order, one line a row:
    // "2024-03-05 12/3 #7 Kiss Anna a_elozetes=1 e_oltas=1".
    QStringList logLines(const QString& table, int userKod = 0)
    {
        db::Query q(&conn());
        // The sort order comes from registers::LogOrder, so the lines follow the program's own
        // order. The user filter matters because the table can hold the logs of several users.
        q.setSql(QStringLiteral("select * from %1 where %1_userkod = %2\n%3")
                     .arg(table)
                     .arg(userKod ? userKod : adminKod)
                     .arg(registers::LogOrder(table + QStringLiteral("_kod"))));
        q.open();
        QStringList counters;
        // Only naplo_forgalmi has the traffic counters. Any other table is read as a vaccination
        // log, with a b_ column for each vaccine.
        if (table == QLatin1String("naplo_forgalmi")) {
            for (const auto& c : registers::TrafficCounters())
                counters << QLatin1String(c.column);
        } else {
            for (const auto& v : registers::Vaccines())
                counters << QStringLiteral("b_") + QLatin1String(v.key);
        }
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QString line = QStringLiteral("%1 %2 #%3")
                               .arg(q.fieldByName(QStringLiteral("datum_nap")).asDate().toString(Qt::ISODate),
                                    q.fieldByName(QStringLiteral("vallalatikod")).asString(),
                                    q.fieldByName(QStringLiteral("sorszam")).asString());
            // Rows without an employee, such as totals, simply get a shorter line.
            const QString name = q.fieldByName(QStringLiteral("dolgozo_nev")).asString();
            if (!name.isEmpty())
                line += QLatin1Char(' ') + name;
            for (const QString& c : counters) {
                // A null counter is left out on every row. A zero is left out only where
                // vallalatikod ends in a colon, as in "Összesen:". So a 0 on a "1/1" row is
                // written as a_elozetes=0, while on a total row it disappears.
                const db::Field& f = q.fieldByName(c);
                if (!f.isNull() && !(f.asInteger() == 0 && (q.fieldByName(QStringLiteral("vallalatikod")).asString().endsWith(QLatin1Char(':')))))
                    line += QStringLiteral(" %1=%2").arg(c).arg(f.asInteger());
            }
            out << line;
        }
        return out;
    }

    // Filled by SetUp(). They are 0 before that, which employee() would pass on as the key.
    qint64 acme = 0, acmeSite = 0;
    int adminKod = 0;
};

// Prints the lines of a failed comparison one per line.
inline std::string joined(const QStringList& lines) { return ("\n" + lines.join(QLatin1Char('\n'))).toStdString(); }

} // namespace registerstest
