// The yearly statistics' computation: the set-based statements against a
// per-row reference on a generated dataset, and the counting rules' edge
// cases on small hand-made rows.
#include "registers_fixture.h"
#include "statistics_data.h"

#include "core/dm.h"
#include "platform/db/error.h"
#include "registers/statistics_calc.h"

#include <gtest/gtest.h>

namespace {

using registers::ComputeStatistics;
using registers::StatisticsQuery;

// Tests the yearly statistics, which turn employers, staff and their examination records into
// named counters for a period. Test data is written through conn(), while compute() runs the
// calculation on the client's own connection, so rows must be committed before a run can see them.
// One group compares the results with a slow per-row reference on a generated dataset. The other
// starts from a tiny hand-made world, adds a few rows at a time and checks which counters move and
// by how much. The last tests cover refused periods, failing statements and the isolation of a run
// from other sessions' writes.
class StatisticsCalc : public registerstest::RegistersTest {
protected:
    // A different session from conn(): the snapshot test depends on one writing while the other is
    // in the middle of a run.
    db::Connection& c() { return app.dm()->ZConnection; }
    // Dated records on either end of the period count. Without the filter the partner argument is
    // ignored and a null is passed in its place, so the default 0 is not taken for an employer
    // key.
    QHash<QString, qint64> compute(const QDate& s, const QDate& e, bool filter = false, qint64 partner = 0)
    {
        StatisticsQuery q{s, e, filter, filter ? QVariant(partner) : QVariant()};
        return ComputeStatistics(c(), q);
    }
};

TEST_F(StatisticsCalc, CounterColumnsMatchTheTable)
{
    // The table holds the counters in the report's order, and nothing else is an integer column but the keys.
    QStringList columns;
    db::Query q(&conn());
    // In LIKE a bare underscore matches any character, so it is escaped; the doubled backslash in
    // C++ reaches the server as one. Ordering by ordinal_position gives the columns in table
    // order, which makes the list comparison below a check of order as well as of names.
    q.setSql(QStringLiteral("select column_name from information_schema.columns where table_name = 'naplo_statisztika' "
                            "and data_type = 'integer' and column_name like '\\_%' order by ordinal_position"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        columns << q.field(0).asString();
    EXPECT_EQ(columns, registers::StatisticsCounters());
    // Guards against a counter being added to or dropped from the table and the list together,
    // which the comparison above would accept.
    EXPECT_EQ(columns.size(), 164);
    // Eight of the table's counters are not produced by the computation, so a result holds 156
    // entries.
    EXPECT_EQ(registers::ComputedCounters().size(), 164 - 8);
}

// The set-based computation gives what the per-row walk gives, counter by
// counter, for a full year, one employer, one day and a period that starts on
// a contract's first day.
TEST_F(StatisticsCalc, GoldenAgainstPerRowReference)
{
    statdata::generateStatisticsData(conn(), statdata::Scale{});
    // Works on the raw handle of the connection that generated the data, so both methods count the
    // same rows.
    statdata::Reference reference(conn().handle());
    // With the filter off, the partner column is ignored. The one-day case has equal ends, and the
    // last case begins exactly where a contract does, which puts the date comparisons on their
    // limits.
    const struct {
        const char* name;
        QDate s, e;
        bool filter;
        qint64 partner;
    } cases[] = {
        {"full year", QDate(2024, 1, 1), QDate(2024, 12, 31), false, 0},
        {"one employer", QDate(2024, 1, 1), QDate(2024, 12, 31), true, 3},
        {"one employer, size class 9", QDate(2024, 1, 1), QDate(2024, 12, 31), true, 12},
        {"one day", QDate(2024, 6, 3), QDate(2024, 6, 3), false, 0},
        {"from a contract's first day", statdata::contractStartDay(), QDate(2025, 3, 14), false, 0},
    };
    for (const auto& k : cases) {
        // Adds the case name to a failure message; otherwise a failing counter would not say which
        // period it belongs to.
        SCOPED_TRACE(k.name);
        const QHash<QString, qint64> want = reference.run(k.s, k.e, k.filter, k.partner);
        const QHash<QString, qint64> got = compute(k.s, k.e, k.filter, k.partner);
        // The two defaults differ on purpose: a counter absent from the result reads as -1 and
        // fails, while one absent from the reference reads as 0. The size check after the loop
        // catches the reverse, an entry the list does not know.
        for (const QString& counter : registers::ComputedCounters())
            EXPECT_EQ(got.value(counter, -1), want.value(counter)) << counter.toStdString();
        EXPECT_EQ(got.size(), registers::ComputedCounters().size());
    }
    // The full year is not trivially zero: the dataset reaches every section.
    const QHash<QString, qint64> year = compute(QDate(2024, 1, 1), QDate(2024, 12, 31));
    // Two results of 0 would agree without proving anything, so sample counters from the different
    // sections have to be positive.
    for (const char* counter : {"_1_8_ossz", "_1_9_abcdossz", "_1_9_oabcd", "_2_2_mk_ossz", "_2_2_me_4_2n",
                                "_3_1_ea_a", "_3_1_ia_ia", "_3_1_ka_na", "_3_1_za", "_3_1_ta", "_3_1_ga_na",
                                "_3_1_la_na", "_3_2_g_11", "_3_3_v_09", "_3_3_v_egyeb", "_1_10_t_13", "_1_10_t_14"})
        EXPECT_GT(year.value(QLatin1String(counter)), 0) << counter;
}

// A small world of hand-made rows: one counted employer (1) of size class
// "2" with a site 1 and a site 2, in 2024.
class StatisticsRules : public StatisticsCalc {
protected:
    // Employer 1 has two employees, one man in group A and one in group B with an empty sex, and a
    // single base status without flags dated 2024-05-05.
    void SetUp() override
    {
        StatisticsCalc::SetUp();
        if (HasFatalFailure())
            return;
        // Base rows carry fixed keys 1 and 2, and the cases add rows with keys such as 7 and 8.
        // The sequences are moved to 100, so a row inserted without a key gets 101 or more and
        // cannot collide with them.
        conn().executeScript(QStringLiteral(
            "insert into partner (partner_kod, nev, datum_szkezdete, letszamkategoria, teaor) values\n"
            "  (1, 'Alap Kft.', '2020-01-01', '2', '2511');\n"
            "insert into telephely (telephely_kod, telephely_pkod, nev) values (1, 1, 'Egyes'), (2, 1, 'Kettes');\n"
            "insert into dolgozo (dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly, neme) values\n"
            "  (1, 1, 1, 'Férfi Ferenc', 'Munkában', 'A', 'Férfi'),\n"
            "  (2, 1, 1, 'Névtelen Nóra', 'Munkában', 'B', '');\n"
            "insert into dolgozo_alap (dolgozo_alap_kod, dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod,\n"
            "  naploszam, datum_kelt) values (1, 1, 1, 1, 'A1', '2024-05-05');\n"
            "select setval('dolgozo_alap_dolgozo_alap_kod_seq', 100);\n"
            "select setval('partner_partner_kod_seq', 100);\n"
            "select setval('telephely_telephely_kod_seq', 100);\n"
            "select setval('dolgozo_dolgozo_kod_seq', 100);\n"));
    }
    QHash<QString, qint64> year() { return compute(QDate(2024, 1, 1), QDate(2024, 12, 31)); }
};

TEST_F(StatisticsRules, NamedEdgeCasesMoveTheirCounters)
{
    // Taken once, before the first case. Later results are compared with it, so each case has to
    // leave the database as it found it.
    const QHash<QString, qint64> base = year();
    struct Case {
        const char* name;
        const char* sql;   // run on top of the base rows, rolled back afterwards
        QHash<QString, qint64> change;   // counters that move, by how much; every other counter stays
    };
    // Contract dates and record dates follow different limits. A contract that starts on
    // 2024-12-31 or ends on 2024-01-01 is not counted, yet base statuses dated on those same two
    // days both are, moving _2_2_mf_1 by 2. The sector cases change the code of employer 1: its 2
    // leaves _1_10_t_03 and reappears in _1_10_t_14 for 7711, or nowhere for 0000. Size class '1'
    // feeds _1_8_mikro; class '9' moves no 1.8 counter, but the employee still enters 1.9 and
    // 1.10.
    const Case cases[] = {
        {"contract starting on the last day is not counted",
         "insert into partner (partner_kod, nev, datum_szkezdete, letszamkategoria) values (7, 'X', '2024-12-31', '1');"
         "insert into telephely (telephely_kod, telephely_pkod) values (7, 7);"
         "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, statusz) values (7, 7, 'Munkában');",
         {}},
        {"contract ended on the first day is not counted",
         "insert into partner (partner_kod, nev, datum_szkezdete, datum_szvege, letszamkategoria) values (7, 'X', '2010-01-01', '2024-01-01', '1');"
         "insert into telephely (telephely_kod, telephely_pkod) values (7, 7);"
         "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, statusz) values (7, 7, 'Munkában');",
         {}},
        {"open-ended contract started before is counted",
         "insert into partner (partner_kod, nev, datum_szkezdete, letszamkategoria) values (7, 'X', '2010-01-01', '1');"
         "insert into telephely (telephely_kod, telephely_pkod) values (7, 7);"
         "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, statusz) values (7, 7, 'Munkában');",
         {{"_1_8_mikro", 1}, {"_1_8_mikrodolg", 1}, {"_1_8_ossz", 1}, {"_1_8_osszdolg", 1}}},
        {"employer left out of the log counts nowhere",
         "insert into partner (partner_kod, nev, datum_szkezdete, letszamkategoria, naplo) values (7, 'X', '2010-01-01', '1', true);"
         "insert into telephely (telephely_kod, telephely_pkod) values (7, 7);"
         "insert into dolgozo (dolgozo_kod, dolgozo_pkod, dolgozo_tkod, statusz) values (7, 7, 7, 'Munkában');"
         "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, m_zaj) values (7, 7, 7, '2024-02-02', true);"
         "insert into dolgozo_ellatas (dolgozo_ellatas_pkod, dolgozo_ellatas_tkod, dolgozo_ellatas_dkod, datum_kelt, hevenyr) values (7, 7, 7, '2024-02-02', true);",
         {}},
        {"patients count only in the unfiltered total",
         "insert into partner (partner_kod, nev) values (999999999, 'Páciensek');"
         "insert into telephely (telephely_kod, telephely_pkod) values (999999999, 999999999);"
         "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, statusz, feosztaly) values (999999999, 999999999, null, 'C');",
         {{"_1_9_oc", 1}, {"_1_9_oabcd", 1}}},
        {"no base status in the period: 1.8 and care only",
         "insert into partner (partner_kod, nev, datum_szkezdete, letszamkategoria, teaor) values (7, 'X', '2010-01-01', '1', '2511');"
         "insert into telephely (telephely_kod, telephely_pkod) values (7, 7);"
         "insert into dolgozo (dolgozo_kod, dolgozo_pkod, dolgozo_tkod, statusz, feosztaly) values (7, 7, 7, 'Munkában', 'A');"
         "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, m_zaj) values (7, 7, 7, '2023-12-31', true);"
         "insert into dolgozo_ellatas (dolgozo_ellatas_pkod, dolgozo_ellatas_tkod, dolgozo_ellatas_dkod, datum_kelt, munkabaleset, g_sziv) values (7, 7, 7, '2024-02-02', true, true);",
         {{"_1_8_mikro", 1}, {"_1_8_mikrodolg", 1}, {"_1_8_ossz", 1}, {"_1_8_osszdolg", 1}, {"_1_9_oa", 1}, {"_1_9_oabcd", 1},
          {"_3_2_g_11", 1}, {"_3_2_g_03", 1}, {"_3_2_g_ossz", 1}}},
        {"size class 9: previously examined, 1.9, 1.10 and care count, the period's flags do not",
         "insert into partner (partner_kod, nev, datum_szkezdete, letszamkategoria, teaor) values (7, 'X', '2010-01-01', '9', '7420');"
         "insert into telephely (telephely_kod, telephely_pkod) values (7, 7);"
         "insert into dolgozo (dolgozo_kod, dolgozo_pkod, dolgozo_tkod, statusz, feosztaly, neme) values (7, 7, 7, 'Munkában', 'D', 'Férfi');"
         "insert into dolgozo_alap (dolgozo_alap_kod, dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt, m_zaj) values"
         "  (7, 7, 7, 7, 'N7', '2024-02-02', true), (8, 7, 7, 7, 'N8', '2023-02-02', true);"
         "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, naploszam, datum_kelt, datum_ervenyes, fajta, alkalmas) values"
         "  (7, 7, 7, 'N7', '2024-02-02', '2025-02-02', 'előzetes', 'alkalmas'),"
         "  (7, 7, 7, 'N8', '2023-02-02', '2025-02-02', 'előzetes', 'alkalmas'),"
         "  (7, 7, 7, 'N8', '2023-02-01', '2025-06-02', 'előzetes', 'alkalmas');"
         "insert into dolgozo_ellatas (dolgozo_ellatas_pkod, dolgozo_ellatas_tkod, dolgozo_ellatas_dkod, datum_kelt, hevenyr) values (7, 7, 7, '2024-02-02', true);",
         {{"_2_2_mf_1", 1}, {"_2_2_mf_ossz", 1}, {"_1_9_d", 1}, {"_1_9_d_gazd", 1}, {"_1_9_abcdossz", 1},
          {"_1_9_abcdossz_gazd", 1}, {"_1_9_od", 1}, {"_1_9_oabcd", 1}, {"_1_10_t_13", 1}, {"_3_2_g_12", 1}}},
        {"kind in any case, verdict exactly",
         "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, datum_kelt, fajta, alkalmas) values"
         "  (1, 1, 1, '2024-03-03', 'Előzetes', 'Alkalmas'), (1, 1, 1, '2024-03-03', 'ELŐZETES', 'alkalmas'),"
         "  (1, 1, 1, '2024-03-03', 'Soron kívüli', 'ideiglenesen nem alkalmas'), (1, 1, 1, '2024-03-03', null, 'alkalmas'),"
         "  (1, 1, 1, '2024-03-03', 'Külföldi munkavállalás', 'ideiglenesen nem alkalmas');",
         {{"_3_1_ea_a", 1}, {"_3_1_sa_ia", 1}, {"_3_1_ta", 1}}},
        {"driving and firearm verdicts",
         "insert into dolgozo_gepalk (dolgozo_gepalk_pkod, dolgozo_gepalk_tkod, dolgozo_gepalk_dkod, datum_kelt, alkalmas) values"
         "  (1, 1, 1, '2024-03-03', 'korlátozással alkalmas'), (1, 1, 1, '2024-03-03', 'alkalmatlan'),"
         "  (1, 1, 1, '2024-03-03', 'nem alkalmas'), (1, 1, 1, '2024-03-03', 'Alkalmas');"
         "insert into dolgozo_lofalk (dolgozo_lofalk_pkod, dolgozo_lofalk_tkod, dolgozo_lofalk_dkod, datum_kelt, alkalmas) values"
         "  (1, 1, 1, '2024-03-03', 'alkalmas'), (1, 1, 1, '2024-03-03', 'alkalmatlan'), (1, 1, 1, '2024-03-03', 'időlegesen alkalmatlan');",
         {{"_3_1_ga_a", 1}, {"_3_1_ga_na", 2}, {"_3_1_la_a", 1}, {"_3_1_la_na", 2}}},
        {"empty sex counts as a woman",
         "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, i_ejszakai, i_valtott) values"
         "  (1, 1, 2, '2024-04-04', true, true), (1, 1, 1, '2024-04-04', true, false);",
         {{"_2_2_me_4_2", 2}, {"_2_2_me_4_2n", 1}, {"_2_2_me_4_2f", 1}, {"_2_2_me_4_3", 1}, {"_2_2_me_4_3n", 1}}},
        {"two base statuses in the period count twice; a record at another site not at all",
         "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, m_zaj, v_szoveg) values"
         "  (1, 1, 1, '2024-01-01', true, 'Sárgaláz'), (1, 1, 1, '2024-12-31', true, ''), (1, 2, 1, '2024-06-06', true, null);",
         {{"_2_2_mf_1", 2}, {"_2_2_mf_ossz", 2}, {"_3_3_v_egyeb", 1}, {"_3_3_v_ossz", 1}}},
        {"null flags and null dates count as missing",
         "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, m_zaj) values"
         "  (1, 1, 1, null, true), (1, 1, 1, '2024-03-03', null);"
         "insert into dolgozo_oltas (dolgozo_oltas_pkod, dolgozo_oltas_tkod, dolgozo_oltas_dkod, dolgozo_oltas_akod, datum_kelt, b_influenza) values"
         "  (1, 1, 1, 1, '2024-03-03', true);",
         {{"_3_3_v_09", 1}, {"_3_3_v_ossz", 1}}},
        {"TEÁOR 7711 is section N",
         "update partner set teaor = '7711' where partner_kod = 1;",
         {{"_1_10_t_03", -2}, {"_1_10_t_14", 2}}},
        {"TEÁOR 0000 counts nowhere",
         "update partner set teaor = '0000' where partner_kod = 1;",
         {{"_1_10_t_03", -2}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Committed at once, as the computation reads through the other connection. That rules out
        // a rollback afterwards, and the deletes at the end of the loop take its place.
        conn().executeScript(QString::fromUtf8(k.sql));
        const QHash<QString, qint64> got = year();
        // A counter not listed in the case gives 0 here, so it has to stay unchanged; an empty
        // list means that nothing moves. In the case on kinds, five certificates move three
        // counters by 1: 'ELŐZETES' still matches its kind, but the verdict 'Alkalmas' with a
        // capital does not count. These are EXPECTs, so the clean-up below runs even after a
        // mismatch.
        for (const QString& counter : registers::ComputedCounters())
            EXPECT_EQ(got.value(counter) - base.value(counter), k.change.value(counter)) << counter.toStdString();
        // Records go first, then employees, sites and employers, so no row is removed while others
        // still refer to it. The conditions spare the base keys. The sector code is reset as well,
        // because the last cases update employer 1 in place and a delete would not undo that.
        conn().executeScript(QStringLiteral(
            "delete from dolgozo_oltas; delete from dolgozo_gepalk; delete from dolgozo_lofalk; delete from dolgozo_orvalk;"
            "delete from dolgozo_ellatas; delete from dolgozo_alap where dolgozo_alap_kod <> 1;"
            "delete from dolgozo where dolgozo_kod > 2; delete from telephely where telephely_kod > 2;"
            "delete from partner where partner_kod > 1; update partner set teaor = '2511';"));
    }
}

TEST_F(StatisticsRules, FilterAndAllStaff)
{
    // Employer 7 gets one working employee in group A, one who has left, also in A, and one
    // without a status in B.
    conn().executeScript(QStringLiteral(
        "insert into partner (partner_kod, nev, datum_szkezdete, letszamkategoria) values (7, 'Más Kft.', '2010-01-01', '3');"
        "insert into telephely (telephely_kod, telephely_pkod) values (7, 7);"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, statusz, feosztaly) values"
        "  (7, 7, 'Munkában', 'A'), (7, 7, 'Kilépett', 'A'), (7, 7, null, 'B');"));
    const QHash<QString, qint64> all = year();
    // Employee 1 and the working one of employer 7 make 2; 'Kilépett' is left out.
    EXPECT_EQ(all.value("_1_9_oa"), 2);
    // Employee 2 and the one whose status is null make 2, so a missing status does not exclude
    // anyone. A plain "not equal" in SQL would drop that row, since comparing with null is not
    // true.
    EXPECT_EQ(all.value("_1_9_ob"), 2);
    EXPECT_EQ(all.value("_1_8_kozep"), 1);
    // With the filter on 7, the two employees of employer 1 drop out, leaving 1 in each group, and
    // its size class falls to 0.
    const QHash<QString, qint64> one = compute(QDate(2024, 1, 1), QDate(2024, 12, 31), true, 7);
    EXPECT_EQ(one.value("_1_9_oa"), 1);
    EXPECT_EQ(one.value("_1_9_ob"), 1);
    EXPECT_EQ(one.value("_1_8_kozep"), 1);
    EXPECT_EQ(one.value("_1_8_kis"), 0);
}

TEST_F(StatisticsRules, RefusedPeriodsAndDatabaseErrors)
{
    // A missing start, a missing end, and a start later than the end. Equal ends are valid, as the
    // one-day case above shows.
    const struct {
        QDate s, e;
    } bad[] = {{QDate(), QDate(2024, 1, 1)}, {QDate(2024, 1, 1), QDate()}, {QDate(2024, 2, 1), QDate(2024, 1, 1)}};
    for (const auto& b : bad) {
        EXPECT_THROW(compute(b.s, b.e), db::Error);
        // A refusal must not leave the client inside a transaction, or its later work on this
        // connection would join it.
        EXPECT_FALSE(c().inTransaction());
    }
    // A failing statement ends the snapshot too.
    conn().executeScript(QStringLiteral("alter table dolgozo_ellatas rename column hevenyr to hevenyr_x;"));
    // The renamed column makes a statement of the run fail on the server, which is a different
    // path from the refused periods: here the transaction has already been opened.
    EXPECT_THROW(year(), db::Error);
    EXPECT_FALSE(c().inTransaction());
    // Renaming needs an exclusive lock on the table, and a transaction still open on the other
    // connection could block it.
    conn().executeScript(QStringLiteral("alter table dolgozo_ellatas rename column hevenyr_x to hevenyr;"));
    // The same connection computes again after the failure; 1 is the base employer in size class
    // "2".
    EXPECT_EQ(year().value("_1_8_kis"), 1);
}

TEST_F(StatisticsRules, OneSnapshotAtRepeatableRead)
{
    // Another workstation's post in the middle of the run is seen by no statement.
    int stage = 0;
    // Filled by the callback during the run, because the level applies to that transaction and
    // could not be read afterwards.
    QString isolation;
    registers::StatisticsQuery q{QDate(2024, 1, 1), QDate(2024, 12, 31), false, QVariant()};
    // The callback receives the number of finished steps and runs between them on the caller's
    // thread, which lets the test act in the middle of the computation.
    const QHash<QString, qint64> got = registers::ComputeStatistics(c(), q, [&](int done, int) {
        if (done == 0)
            isolation = c().scalar(QStringLiteral("show transaction_isolation")).toString();
        // Waits for the first step, since PostgreSQL fixes a repeatable read snapshot at the first
        // query and not at the start of the transaction. The stage counter is touched only when
        // done is 1, and it limits the insert to a single time.
        if (done == 1 && stage++ == 0)
            conn().executeScript(QStringLiteral(
                "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, m_zaj, g_sziv) "
                "values (1, 1, 1, '2024-03-03', true, true);"
                "insert into dolgozo_ellatas (dolgozo_ellatas_pkod, dolgozo_ellatas_tkod, dolgozo_ellatas_dkod, datum_kelt, g_sziv) "
                "values (1, 1, 1, '2024-03-03', true);"));
    });
    // Under the server's usual read committed level, the later statements would see the rows
    // inserted above, and the counters could disagree with each other.
    EXPECT_EQ(isolation, QStringLiteral("repeatable read"));
    // m_zaj of the inserted base status would make this 1 if the row were visible.
    EXPECT_EQ(got.value("_2_2_mf_1"), 0);
    EXPECT_EQ(got.value("_3_2_g_03"), 0);
    // A fresh run takes a new snapshot and finds both rows. The g_sziv flag counts from the base
    // status and from the care record, which gives 2 and proves that the zeros above were not due
    // to a failed insert.
    EXPECT_EQ(year().value("_3_2_g_03"), 2);
}

} // namespace
