// The generation of the traffic log and the vaccination log: the rows each
// kind of source record gives, the merges, the numbering and the totals.
#include "naplo_fixture.h"

#include "platform/db/error.h"

#include <functional>

namespace registerstest {
namespace {

using registers::GenerateTrafficLog;
using registers::GenerateVaccinationLog;

// One row of a test table. runCases empties the source tables, lets `setup` fill them, runs the
// generator over `period` and compares the log it reads back with `expected`, line by line and in
// order. An expected line holds the day, the employer code, the number after #, the name and the
// columns that got a value; a total has its title in place of code and name. A column set to 0 is
// written out, as e_oltas=0 is in the merge case, so 0 and unset are different results.
struct LogCase {
    const char* name;
    // Takes the base fixture, so a case that needs annaVisit casts it down to LogGeneration. The
    // cast holds because runCases is a member of LogGeneration and passes itself.
    std::function<void(NaploTest&)> setup;
    // Decides the totals to expect as well: a period made with NaploTest::day ends with the day's
    // total, one made with NaploTest::period has a grand total after the day totals.
    registers::LogPeriod period;
    QStringList expected;
};

// Runs the tables of both logs through one loop, so that a case differs from the next in its
// source records, period and expected lines alone. The log tables are not emptied between cases: a
// generation that failed to replace the rows of the case before would show them in its own result.
class LogGeneration : public NaploTest {
protected:
    // Empties the source tables between the cases of a table.
    void clearSources()
    {
        // Partner and site 1 and the pair 999999999 of the patients stay, since the cases refer to
        // them. With the sequences set to 1 the next partner and site get key 2, which is why the
        // employer made in the care case can be expected as 2/2. The employee keys are not
        // restarted by the truncate, so no expected line may depend on them.
        conn().executeScript(QStringLiteral(
            "truncate dolgozo_alap, dolgozo cascade;"
            "delete from telephely where telephely_pkod not in (1, 999999999);"
            "delete from partner where partner_kod not in (1, 999999999);"
            "select setval('partner_partner_kod_seq', 1); select setval('telephely_telephely_kod_seq', 1);"));
    }
    // `traffic` picks both the generator and the table read back, so the two always belong
    // together. A wrong result is reported with the case's name and the lines really found, and
    // the loop goes on with the next case.
    void runCases(const std::vector<LogCase>& cases, bool traffic)
    {
        for (const LogCase& c : cases) {
            SCOPED_TRACE(c.name);
            clearSources();
            c.setup(*this);
            if (traffic)
                GenerateTrafficLog(conn(), owner(), c.period);
            else
                GenerateVaccinationLog(conn(), owner(), c.period);
            const QStringList got = logLines(traffic ? QStringLiteral("naplo_forgalmi") : QStringLiteral("naplo_oltas"));
            // The lists are compared whole, so a surplus row, a missing total or another order
            // fails the case just as a wrong cell does.
            EXPECT_EQ(got, c.expected) << joined(got);
        }
    }
public:
    // Kiss Anna's visit of `kind` on 2024-03-05 with journal number 20240305/<n>.
    qint64 annaVisit(qint64 anna, int n, const QString& kind, const QString& extra = {})
    {
        // `n` becomes the part after the slash, from which the traffic log numbers an
        // examination's row. `extra` holds SQL assignments for the visit itself, for example oltas
        // = true. The key may be another employee's too; many cases use it that way.
        return visit(anna, QStringLiteral("2024-03-05"), kind, QStringLiteral("20240305/%1").arg(n), extra);
    }
};

// The same day that annaVisit writes. The two must change together, otherwise the one-day cases
// would look at a day without visits.
const QString D = QStringLiteral("2024-03-05");

// Some rules recur in the expected lines. An examination's cell is 1 when the verdict is exactly
// 'alkalmas' and 2 otherwise. A day's total counts the rows that have a value in the column and
// does not add the values up. The number of a day's total is the count of its rows plus one.
TEST_F(LogGeneration, TrafficLogRowsNumbersAndTotals)
{
    // The expected lines spell the default employer as 1/1, so other keys would make nearly every
    // case fail for a reason that has nothing to do with the log. The assertions stop the test
    // here instead.
    ASSERT_EQ(acme, 1);
    ASSERT_EQ(acmeSite, 1);
    const std::vector<LogCase> cases{
        {"a day without visits and care records: no row, no total",
         [](NaploTest& t) {
             // The record belongs to the day before the period, so it must be left out, and
             // without rows the day gets no total either.
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             t.record(QStringLiteral("dolgozo_orvalk"),
                      t.visit(a, QStringLiteral("2024-03-04"), QStringLiteral("Előzetes munkaköri"), QStringLiteral("x/1")),
                      QStringLiteral("fajta = 'előzetes', alkalmas = 'alkalmas'"));
         },
         NaploTest::day(D),
         {}},
        {"two preliminary examinations, fit and unfit; one day total, no grand total",
         [](NaploTest& t) {
             // The cells 1 and 2 make up a total of 2 because two rows have a value; a sum would
             // give 3. The total is number 3, one after the two rows.
             auto& s = static_cast<LogGeneration&>(t);
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             const qint64 b = t.employee(QStringLiteral("Nagy Béla"));
             t.record(QStringLiteral("dolgozo_orvalk"), s.annaVisit(a, 1, QStringLiteral("Előzetes munkaköri")),
                      QStringLiteral("fajta = 'előzetes', alkalmas = 'alkalmas'"));
             t.record(QStringLiteral("dolgozo_orvalk"), s.annaVisit(b, 2, QStringLiteral("Előzetes munkaköri")),
                      QStringLiteral("fajta = 'előzetes', alkalmas = 'nem alkalmas'"));
         },
         NaploTest::day(D),
         {"2024-03-05 1/1 #1 Kiss Anna a_elozetes=1", "2024-03-05 1/1 #2 Nagy Béla a_elozetes=2",
          "2024-03-05 Összesen: #3 a_elozetes=2"}},
        {"a period of three days: a total per day and the grand total dated today",
         [](NaploTest& t) {
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             const qint64 b = t.employee(QStringLiteral("Nagy Béla"));
             int n = 0;
             // The running `n` goes on over the days, so the journal parts are 1 to 4 and the rows
             // keep them: 2024-03-05 has rows 2 and 3. The totals start afresh for a day: two rows
             // give number 3 there, one row gives 2 on the other days. The grand total has the
             // fixed number 999999 and counts the four rows.
             for (const auto& [who, d] : std::vector<std::pair<qint64, const char*>>{
                      {a, "2024-03-04"}, {a, "2024-03-05"}, {b, "2024-03-05"}, {a, "2024-03-06"}})
                 t.record(QStringLiteral("dolgozo_orvalk"),
                          t.visit(who, QLatin1String(d), QStringLiteral("Időszakos munkaköri"),
                                  QStringLiteral("%1/%2").arg(QLatin1String(d)).arg(++n)),
                          QStringLiteral("fajta = 'időszakos', alkalmas = 'alkalmas'"));
         },
         NaploTest::period(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")),
         {"2024-03-04 1/1 #1 Kiss Anna a_idoszakos=1", "2024-03-04 Összesen: #2 a_idoszakos=1",
          "2024-03-05 1/1 #2 Kiss Anna a_idoszakos=1", "2024-03-05 1/1 #3 Nagy Béla a_idoszakos=1",
          "2024-03-05 Összesen: #3 a_idoszakos=2", "2024-03-06 1/1 #4 Kiss Anna a_idoszakos=1",
          "2024-03-06 Összesen: #2 a_idoszakos=1", "2030-01-01 Mindösszesen: #999999 a_idoszakos=4"}},
        {"a driving-licence visit takes only its driving record; kinds are whole, case-sensitive texts",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             // The verdict 'korlátozással alkalmas' is not the plain 'alkalmas', so the row's cell
             // is 2, while the total counts that one row as 1.
             const qint64 v = s.annaVisit(a, 3, QStringLiteral("Gépjárművezetői"));
             t.record(QStringLiteral("dolgozo_gepalk"), v, QStringLiteral("alkalmas = 'korlátozással alkalmas'"));
             // The visit's kind differs from the driving kind in its first letter's case, and no
             // row is expected for it. The update below then gives its occupational record the
             // journal number of the driving visit. Employee, day and number now agree with that
             // visit, yet the record must still not enter, neither as a row nor as a cell of row
             // 3.
             t.record(QStringLiteral("dolgozo_orvalk"), s.annaVisit(a, 4, QStringLiteral("gépjárművezetői")),
                      QStringLiteral("fajta = 'időszakos', alkalmas = 'alkalmas', datum_kelt = '2024-03-05'"));
             // An occupational record of the same day under the driving visit's keys.
             t.db().exec(QStringLiteral("update dolgozo_orvalk set naploszam = '20240305/3'"));
         },
         NaploTest::day(D),
         {"2024-03-05 1/1 #3 Kiss Anna a_gepjarmu=2", "2024-03-05 Összesen: #2 a_gepjarmu=1"}},
        {"firearm, bacteriology, employability and boat-crew records",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             t.record(QStringLiteral("dolgozo_lofalk"), s.annaVisit(a, 1, QStringLiteral("Fegyverviselési")),
                      QStringLiteral("alkalmas = 'alkalmas'"));
             // A bacteriology record has no verdict to look at: its existence gives v_egyeb=1.
             t.record(QStringLiteral("dolgozo_bakter"), s.annaVisit(a, 2, QStringLiteral("Vizsgálatkérés")));
             // Here a flag takes the place of the verdict: nemfoglalkozhat = true gives 2 in
             // a_egyeb.
             t.record(QStringLiteral("dolgozo_foglalkoz"), s.annaVisit(a, 3, QStringLiteral("Foglalkoztathatóság")),
                      QStringLiteral("nemfoglalkozhat = true"));
             // One field with the exact text 'alkalmas' is enough for 1, although the deck verdict
             // is 'nem alkalmas'.
             t.record(QStringLiteral("dolgozo_hajos"), s.annaVisit(a, 4, QStringLiteral("Belvízi hajós")),
                      QStringLiteral("alkalmas_fedelzet = 'nem alkalmas', alkalmas_gep = 'alkalmas'"));
             // The capital letter keeps 'Alkalmas' from matching and the other two fields are
             // null, so the cell is 2. With the employability record and the crew record before
             // it, three rows have a value in a_egyeb, hence the 3 in the total.
             t.record(QStringLiteral("dolgozo_hajos"), s.annaVisit(a, 5, QStringLiteral("Belvízi hajós")),
                      QStringLiteral("alkalmas_fedelzet = 'Alkalmas', alkalmas_gep = null, alkalmas_seged = null"));
         },
         NaploTest::day(D),
         {"2024-03-05 1/1 #1 Kiss Anna a_lofegyver=1", "2024-03-05 1/1 #2 Kiss Anna v_egyeb=1",
          "2024-03-05 1/1 #3 Kiss Anna a_egyeb=2", "2024-03-05 1/1 #4 Kiss Anna a_egyeb=1",
          "2024-03-05 1/1 #5 Kiss Anna a_egyeb=2", "2024-03-05 Összesen: #6 a_lofegyver=1 a_egyeb=3 v_egyeb=1"}},
        {"a vaccination merges into the examination row of its journal number; unmarked it sets 0 or adds nothing",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             const qint64 b = t.employee(QStringLiteral("Nagy Béla"));
             // The vaccination is written at a visit of its own, number 40, but its naploszam is
             // overwritten with 20240305/4. The merge goes by that number, so e_oltas=1 lands in
             // row 4 and no row 40 appears.
             const qint64 v4 = s.annaVisit(a, 4, QStringLiteral("Időszakos munkaköri"), QStringLiteral("oltas = true"));
             t.record(QStringLiteral("dolgozo_orvalk"), v4, QStringLiteral("fajta = 'időszakos', alkalmas = 'alkalmas'"));
             t.record(QStringLiteral("dolgozo_oltas"), s.annaVisit(a, 40, QStringLiteral("Védőoltások")),
                      QStringLiteral("naploszam = '20240305/4', b_tetanusz = true"));
             // The same merge with no vaccine marked: row 6 gets e_oltas=0, not an unset cell. The
             // total shows the difference, as it counts this 0 too: Nagy Béla's 0 and the two 1s
             // give e_oltas=3.
             const qint64 v6 = s.annaVisit(b, 6, QStringLiteral("Időszakos munkaköri"), QStringLiteral("oltas = true"));
             t.record(QStringLiteral("dolgozo_orvalk"), v6, QStringLiteral("fajta = 'időszakos', alkalmas = 'alkalmas'"));
             t.record(QStringLiteral("dolgozo_oltas"), s.annaVisit(b, 60, QStringLiteral("Védőoltások")),
                      QStringLiteral("naploszam = '20240305/6'"));
             // Unmarked with nothing to merge into.
             const qint64 c = t.employee(QStringLiteral("Vass Ede"));
             // No examination row has number 7 and no vaccine is marked, so nothing is written.
             // The next record, number 8, differs in its marked vaccine and gets a row of its own.
             t.record(QStringLiteral("dolgozo_oltas"), s.annaVisit(c, 7, QStringLiteral("Védőoltások")));
             // Marked, with no examination row: a row of its own.
             t.record(QStringLiteral("dolgozo_oltas"), s.annaVisit(c, 8, QStringLiteral("Védőoltások")),
                      QStringLiteral("b_influenza = true"));
         },
         NaploTest::day(D),
         {"2024-03-05 1/1 #4 Kiss Anna a_idoszakos=1 e_oltas=1", "2024-03-05 1/1 #6 Nagy Béla a_idoszakos=1 e_oltas=0",
          "2024-03-05 1/1 #8 Vass Ede e_oltas=1", "2024-03-05 Összesen: #4 a_idoszakos=2 e_oltas=3"}},
        {"occupational kinds by their upper-cased text; an empty or other kind counts as other",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             int n = 0;
             // The column follows the record's `fajta`, not the kind of the visit, which is the
             // same for these seven. The first two texts must meet in a_elozetes, so the
             // upper-casing has to cover accented letters: ő must become Ő. 'tanuló' has no column
             // of its own and goes to a_egyeb. The verdict 'Alkalmas' with its capital gives 2 in
             // each of the rows.
             for (const char* fajta : {"Előzetes", "ELŐZETES", "soron kívüli", "Külföldi munkavállalás",
                                       "szakmai alkalmassági", "záróvizsgálati", "tanuló"})
                 t.record(QStringLiteral("dolgozo_orvalk"), s.annaVisit(a, ++n, QStringLiteral("Soron kívüli alkalmassági")),
                          QStringLiteral("fajta = '%1', alkalmas = 'Alkalmas'").arg(QString::fromUtf8(fajta)));
             // Null in both fields still gives a row: the kind counts as other and the verdict as
             // not fit. The visit's own kind, Záróvizsgálat, does not move it to a_zaro.
             t.record(QStringLiteral("dolgozo_orvalk"), s.annaVisit(a, ++n, QStringLiteral("Záróvizsgálat")),
                      QStringLiteral("fajta = null, alkalmas = null"));
         },
         NaploTest::day(D),
         {"2024-03-05 1/1 #1 Kiss Anna a_elozetes=2", "2024-03-05 1/1 #2 Kiss Anna a_elozetes=2",
          "2024-03-05 1/1 #3 Kiss Anna a_soronkivuli=2", "2024-03-05 1/1 #4 Kiss Anna a_kulfoldi=2",
          "2024-03-05 1/1 #5 Kiss Anna a_szakmai=2", "2024-03-05 1/1 #6 Kiss Anna a_zaro=2",
          "2024-03-05 1/1 #7 Kiss Anna a_egyeb=2", "2024-03-05 1/1 #8 Kiss Anna a_egyeb=2",
          "2024-03-05 Összesen: #9 a_elozetes=2 a_soronkivuli=1 a_kulfoldi=1 a_szakmai=1 a_zaro=1 a_egyeb=2"}},
        {"care records: merged by the employee's keys and day, none without flags, none of an employer left out",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             // 'Kis' is the beginning of 'Kiss Anna', so a comparison by the start of the name
             // would put his care record into her row.
             const qint64 kis = t.employee(QStringLiteral("Kis"));
             t.record(QStringLiteral("dolgozo_orvalk"), s.annaVisit(a, 1, QStringLiteral("Előzetes munkaköri")),
                      QStringLiteral("fajta = 'előzetes', alkalmas = 'alkalmas'"));
             // The care visit has number 2, but the record goes into row 1, since employee and day
             // are what count here and not the journal number. Four flags fill four columns whose
             // names partly differ from the source: s_sziv goes to v_sziv, munkabaleset to
             // s_munkabaleset and e_egyebhyelyben to e_egyeb.
             t.record(QStringLiteral("dolgozo_ellatas"), s.annaVisit(a, 2, QStringLiteral("Egyéb")),
                      QStringLiteral("s_sziv = true, g_terhes = true, munkabaleset = true, e_egyebhyelyben = true"));
             t.record(QStringLiteral("dolgozo_ellatas"), s.annaVisit(kis, 3, QStringLiteral("Egyéb")),
                      QStringLiteral("e_ekg = true"));
             t.record(QStringLiteral("dolgozo_ellatas"), s.annaVisit(kis, 4, QStringLiteral("Egyéb")));   // no flag
             // The second argument marks the employer as left out. That concerns the care records:
             // s_daganat must not show up anywhere, whereas the examination of the same employee
             // keeps its row 5 and is counted in a_elozetes=2.
             const qint64 out = t.partner(QStringLiteral("Kimaradó Kft."), true);
             const qint64 o = t.employee(QStringLiteral("Kovács Ottó"), out, t.site(out));
             t.record(QStringLiteral("dolgozo_orvalk"), s.annaVisit(o, 5, QStringLiteral("Előzetes munkaköri")),
                      QStringLiteral("fajta = 'előzetes', alkalmas = 'alkalmas'"));
             t.record(QStringLiteral("dolgozo_ellatas"), s.annaVisit(o, 6, QStringLiteral("Egyéb")),
                      QStringLiteral("s_daganat = true"));
         },
         NaploTest::day(D),
         {"2024-03-05 1/1 #1 Kiss Anna a_elozetes=1 g_terhes=1 s_munkabaleset=1 v_sziv=1 e_egyeb=1",
          "2024-03-05 1/1 #3 Kis e_ekg=1", "2024-03-05 2/2 #5 Kovács Ottó a_elozetes=1",
          "2024-03-05 Összesen: #4 a_elozetes=2 g_terhes=1 s_munkabaleset=1 v_sziv=1 e_ekg=1 e_egyeb=1"}},
        {"patients show \"-\"; a care record merges into the patient's own row, not a namesake's",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             // Two employees with the same name and the same patient keys, so name and employer
             // code cannot tell them apart; the employee's key has to.
             const qint64 p1 = t.employee(QStringLiteral("Beteg Béla"), 999999999, 999999999);
             const qint64 p2 = t.employee(QStringLiteral("Beteg Béla"), 999999999, 999999999);
             t.record(QStringLiteral("dolgozo_orvalk"), s.annaVisit(p1, 7, QStringLiteral("Időszakos munkaköri")),
                      QStringLiteral("fajta = 'időszakos', alkalmas = 'alkalmas'"));
             t.record(QStringLiteral("dolgozo_ellatas"), s.annaVisit(p1, 8, QStringLiteral("Egyéb")),
                      QStringLiteral("e_ekg = true"));
             // The namesake has no examination row, so his care record makes a new one. Its number
             // is 2, the position after the first patient's examination row, and not the 9 of the
             // journal number. It is therefore listed before row 7.
             t.record(QStringLiteral("dolgozo_ellatas"), s.annaVisit(p2, 9, QStringLiteral("Egyéb")),
                      QStringLiteral("e_labor = true"));
         },
         NaploTest::day(D),
         {"2024-03-05 - #2 Beteg Béla e_labor=1", "2024-03-05 - #7 Beteg Béla a_idoszakos=1 e_ekg=1",
          "2024-03-05 Összesen: #3 a_idoszakos=1 e_ekg=1 e_labor=1"}},
        {"employer codes are compared whole: 12/3 and 12/34 stay apart",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             const qint64 p = t.partner(QStringLiteral("Tizenkettő Kft."), false, 12);
             // The code 12/3 is the beginning of 12/34 and the two employees have the same name. A
             // match by prefix would put g_idosek into the examination row of the other site.
             const qint64 e1 = t.employee(QStringLiteral("Tóth Ede"), p, t.site(p, 3));
             const qint64 e2 = t.employee(QStringLiteral("Tóth Ede"), p, t.site(p, 34));
             t.record(QStringLiteral("dolgozo_orvalk"), s.annaVisit(e1, 1, QStringLiteral("Előzetes munkaköri")),
                      QStringLiteral("fajta = 'előzetes', alkalmas = 'alkalmas'"));
             t.record(QStringLiteral("dolgozo_ellatas"), s.annaVisit(e2, 2, QStringLiteral("Egyéb")),
                      QStringLiteral("g_idosek = true"));
         },
         NaploTest::day(D),
         {"2024-03-05 12/3 #1 Tóth Ede a_elozetes=1", "2024-03-05 12/34 #2 Tóth Ede g_idosek=1",
          "2024-03-05 Összesen: #3 a_elozetes=1 g_idosek=1"}},
        {"risk groups of a visit: a row numbered by position; a journal number's part numbers its row",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             // One visit gives two rows here. The examination takes 7 from its journal number; the
             // risk groups are not merged into it and get 2, their position in the day. The flag
             // g_anyag fills the column g_anyagcsere.
             t.record(QStringLiteral("dolgozo_orvalk"),
                      s.annaVisit(a, 7, QStringLiteral("Időszakos munkaköri"), QStringLiteral("g_sziv = true, g_anyag = true")),
                      QStringLiteral("fajta = 'időszakos', alkalmas = 'alkalmas'"));
         },
         NaploTest::day(D),
         {"2024-03-05 1/1 #2 Kiss Anna g_sziv=1 g_anyagcsere=1", "2024-03-05 1/1 #7 Kiss Anna a_idoszakos=1",
          "2024-03-05 Összesen: #3 a_idoszakos=1 g_sziv=1 g_anyagcsere=1"}},
        {"journal numbers 7, 12, 15: the total (4) stands after them; a part that is no number numbers by position",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             // The numbers are sorted as numbers: as texts 12 and 15 would come before 7.
             for (int n : {7, 12, 15})
                 t.record(QStringLiteral("dolgozo_bakter"), s.annaVisit(a, n, QStringLiteral("Vizsgálatkérés")));
             // 'A' cannot be read as a number, so this fourth row takes its position, 4, and is
             // listed first. The total is number 5, four rows plus one, and still stands after row
             // 15: its place does not come from its number.
             t.record(QStringLiteral("dolgozo_bakter"),
                      t.visit(a, D, QStringLiteral("Vizsgálatkérés"), QStringLiteral("20240305/A")));
         },
         NaploTest::day(D),
         {"2024-03-05 1/1 #4 Kiss Anna v_egyeb=1", "2024-03-05 1/1 #7 Kiss Anna v_egyeb=1",
          "2024-03-05 1/1 #12 Kiss Anna v_egyeb=1", "2024-03-05 1/1 #15 Kiss Anna v_egyeb=1",
          "2024-03-05 Összesen: #5 v_egyeb=4"}},
        {"a record enters once although its employee has two visits of its kind that day",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             t.record(QStringLiteral("dolgozo_orvalk"), s.annaVisit(a, 8, QStringLiteral("Időszakos munkaköri")),
                      QStringLiteral("fajta = 'időszakos', alkalmas = 'alkalmas'"));
             // This visit has no record. It agrees with the one before in employee, day and kind,
             // so looking up visits by these three would find two for one record and double the
             // row.
             s.annaVisit(a, 9, QStringLiteral("Időszakos munkaköri"));
         },
         NaploTest::day(D),
         {"2024-03-05 1/1 #8 Kiss Anna a_idoszakos=1", "2024-03-05 Összesen: #2 a_idoszakos=1"}},
        {"migrated data: null dates, flags, names and birth dates",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             // The keys 0 and 0 lead to the default employer, as the expected 1/1 shows; the empty
             // QString leaves the birth date null.
             const qint64 a = t.employee(QStringLiteral("Régi Adat"), 0, 0, QString());
             const qint64 v = s.annaVisit(a, 1, QStringLiteral("Időszakos munkaköri"),
                                          QStringLiteral("oltas = null, g_sziv = null, g_rehab = null"));
             t.record(QStringLiteral("dolgozo_orvalk"), v, QStringLiteral("fajta = null, alkalmas = null"));
             // The care record must find row 1 although the birth date is null. In SQL null = null
             // is not true, so a plain comparison of birth dates would miss the row and give the
             // record one of its own.
             t.record(QStringLiteral("dolgozo_ellatas"), s.annaVisit(a, 2, QStringLiteral("Egyéb")),
                      QStringLiteral("baleset = null, e_ekg = true"));
             // A null vaccine flag counts as unmarked: no row for this record and no e_oltas in
             // row 1.
             t.record(QStringLiteral("dolgozo_oltas"), s.annaVisit(a, 3, QStringLiteral("Védőoltások")),
                      QStringLiteral("b_tetanusz = null"));
             // A visit without a date is outside every period.
             t.visit(a, QString(), QStringLiteral("Időszakos munkaköri"), QStringLiteral("x/9"), QStringLiteral("g_sziv = true"));
         },
         NaploTest::day(D),
         {"2024-03-05 1/1 #1 Régi Adat a_egyeb=2 e_ekg=1", "2024-03-05 Összesen: #2 a_egyeb=1 e_ekg=1"}},
    };
    runCases(cases, true);
}

// Reads the other log, with one row for a vaccination record and a column for each vaccine. Its
// numbering, patient codes and grand total follow rules that differ from those of the traffic log,
// so expected lines cannot be carried over from one table to the other.
TEST_F(LogGeneration, VaccinationLogRowsAndTotals)
{
    const std::vector<LogCase> cases{
        {"tetanus and influenza of one record: one row",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             // The names and batch numbers are filled in but do not appear in the compared lines;
             // VaccineNamesAndBatchesGoWithTheirVaccine looks at those columns.
             t.record(QStringLiteral("dolgozo_oltas"), s.annaVisit(a, 1, QStringLiteral("Védőoltások")),
                      QStringLiteral("b_tetanusz = true, s_tetanusz = 'Tetadif', r_tetanusz = 'T-1', "
                                     "b_influenza = true, s_influenza = 'Fluval', r_influenza = 'F-2'"));
         },
         NaploTest::day(D),
         {"2024-03-05 1/1 #1 Kiss Anna b_tetanusz=1 b_influenza=1", "2024-03-05 Összesen: #2 b_tetanusz=1 b_influenza=1"}},
        {"three records of a day: two typhoid, one hepatitis B; none without a vaccine, none of an employer left out",
         [](NaploTest& t) {
             auto& s = static_cast<LogGeneration&>(t);
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             const qint64 b = t.employee(QStringLiteral("Nagy Béla"));
             const qint64 c = t.employee(QStringLiteral("Vass Ede"));
             t.record(QStringLiteral("dolgozo_oltas"), s.annaVisit(a, 1, QStringLiteral("Védőoltások")),
                      QStringLiteral("b_hastifusz = true"));
             t.record(QStringLiteral("dolgozo_oltas"), s.annaVisit(b, 2, QStringLiteral("Védőoltások")),
                      QStringLiteral("b_hastifusz = true"));
             t.record(QStringLiteral("dolgozo_oltas"), s.annaVisit(c, 3, QStringLiteral("Védőoltások")),
                      QStringLiteral("b_hepatitisb = true"));
             // Vass Ede's second record has no vaccine marked and so gives no row. His first one
             // is not affected.
             t.record(QStringLiteral("dolgozo_oltas"), s.annaVisit(c, 4, QStringLiteral("Védőoltások")));
             const qint64 out = t.partner(QStringLiteral("Kimaradó Kft."), true);
             const qint64 o = t.employee(QStringLiteral("Kovács Ottó"), out, t.site(out));
             // Unlike an examination in the traffic log, this record of the left-out employer
             // vanishes entirely, and b_mening is missing from the total too.
             t.record(QStringLiteral("dolgozo_oltas"), s.annaVisit(o, 5, QStringLiteral("Védőoltások")),
                      QStringLiteral("b_mening = true"));
         },
         NaploTest::day(D),
         {"2024-03-05 1/1 #1 Kiss Anna b_hastifusz=1", "2024-03-05 1/1 #2 Nagy Béla b_hastifusz=1",
          "2024-03-05 1/1 #3 Vass Ede b_hepatitisb=1", "2024-03-05 Összesen: #4 b_hastifusz=2 b_hepatitisb=1"}},
        {"a period of two days: two day totals and the grand total (number 0, dated today); patients' codes",
         [](NaploTest& t) {
             const qint64 a = t.employee(QStringLiteral("Kiss Anna"));
             const qint64 p = t.employee(QStringLiteral("Beteg Béla"), 999999999, 999999999);
             t.record(QStringLiteral("dolgozo_oltas"),
                      t.visit(a, QStringLiteral("2024-03-04"), QStringLiteral("Védőoltások"), QStringLiteral("a/1")),
                      QStringLiteral("b_kullancs = true, b_egyeb = true"));
             // The journal number ends in 2, yet the row is number 1: this log numbers by the
             // position within the day. The patient's code is written out as 999999999/999999999
             // here, where the traffic log has "-".
             t.record(QStringLiteral("dolgozo_oltas"),
                      t.visit(p, QStringLiteral("2024-03-06"), QStringLiteral("Védőoltások"), QStringLiteral("a/2")),
                      QStringLiteral("b_kullancs = true"));
         },
         NaploTest::period(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")),
         {"2024-03-04 1/1 #1 Kiss Anna b_kullancs=1 b_egyeb=1", "2024-03-04 Összesen: #2 b_kullancs=1 b_egyeb=1",
          "2024-03-06 999999999/999999999 #1 Beteg Béla b_kullancs=1", "2024-03-06 Összesen: #2 b_kullancs=1",
          "2030-01-01 Mindösszesen: #0 b_kullancs=2 b_egyeb=1"}},
    };
    runCases(cases, false);
}

TEST_F(LogGeneration, VaccineNamesAndBatchesGoWithTheirVaccine)
{
    const qint64 a = employee(QStringLiteral("Kiss Anna"));
    // Hepatitis B has a name and a batch but its flag is false, so neither may reach the log. The
    // source columns are spelled s_hepatitisa but r_hepatitis_a, which is easily mixed up when a
    // vaccine is added.
    record(QStringLiteral("dolgozo_oltas"), annaVisit(a, 1, QStringLiteral("Védőoltások")),
           QStringLiteral("b_hepatitisa = true, s_hepatitisa = 'Havrix', r_hepatitis_a = 'HA-1', "
                          "b_hepatitisb = false, s_hepatitisb = 'Engerix', r_hepatitis_b = 'HB-2'"));
    GenerateVaccinationLog(conn(), owner(), day(D));
    // concat_ws leaves out nulls but keeps empty texts. The result without trailing commas
    // therefore proves that the hepatitis B columns are null and not empty.
    EXPECT_EQ(value(QStringLiteral("select concat_ws(',', s_hepatitisa, r_hepatitis_a, s_hepatitisb, r_hepatitis_b) "
                                   "from naplo_oltas where sorszam = 1")).toString(),
              QStringLiteral("Havrix,HA-1"));
}

// A generation is one transaction: a failure in its middle leaves the
// previous log whole, and one user's generation leaves other users' logs alone.
TEST_F(LogGeneration, FailureKeepsThePreviousLogAndUsersAreApart)
{
    const qint64 a = employee(QStringLiteral("Kiss Anna"));
    record(QStringLiteral("dolgozo_bakter"), annaVisit(a, 1, QStringLiteral("Vizsgálatkérés")));
    const int other = value(QStringLiteral("select user_kod from zelvo_user where felhasznalo = 'orvos1'")).toInt();
    for (const bool traffic : {true, false}) {
        SCOPED_TRACE(traffic ? "traffic" : "vaccination");
        const QString table = traffic ? QStringLiteral("naplo_forgalmi") : QStringLiteral("naplo_oltas");
        // Added in the second pass alone. In the traffic pass a marked vaccination would make a
        // row of its own, and the size of 2 asserted below would not hold.
        if (!traffic)
            record(QStringLiteral("dolgozo_oltas"), annaVisit(a, 2, QStringLiteral("Védőoltások")),
                   QStringLiteral("b_tetanusz = true"));
        auto generate = [&](int user) {
            if (traffic)
                GenerateTrafficLog(conn(), owner(user), day(D));
            else
                GenerateVaccinationLog(conn(), owner(user), day(D));
        };
        // Both users get a log from the same source first, so that each has rows which a wrong
        // delete or a lost rollback could destroy.
        generate(adminKod);
        generate(other);
        const QStringList before = logLines(table);
        const QStringList otherBefore = logLines(table, other);
        // One row and the day's total. The assertion keeps the comparisons below from passing on
        // two empty logs.
        ASSERT_EQ(before.size(), 2);

        // The second visit's row makes the insert fail half way.
        const qint64 b = employee(QStringLiteral("HIBA"));
        record(traffic ? QStringLiteral("dolgozo_bakter") : QStringLiteral("dolgozo_oltas"),
               annaVisit(b, 5, traffic ? QStringLiteral("Vizsgálatkérés") : QStringLiteral("Védőoltások")),
               traffic ? QString() : QStringLiteral("b_tetanusz = true"));
        // The trigger raises an error for the employee named HIBA, so the failure comes from the
        // database during the generator's own insert.
        conn().executeScript(QStringLiteral(
            "create function naplo_test_fail() returns trigger language plpgsql as $$ begin "
            "  if new.dolgozo_nev = 'HIBA' then raise exception 'szándékos hiba'; end if; return new; end $$;"
            "create trigger naplo_test_fail before insert on %1 for each row execute function naplo_test_fail();")
                                 .arg(table));
        try {
            generate(adminKod);
            // Reached when no error was thrown; without it a generation that succeeds would slip
            // through.
            ADD_FAILURE() << "the generation did not fail";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("szándékos hiba"))) << e.message().toStdString();
        }
        // The connection must be out of the failed transaction, since PostgreSQL refuses further
        // statements in an aborted one and the reads below use the same connection.
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(logLines(table), before);

        // Another user's generation replaces only that user's rows.
        conn().executeScript(QStringLiteral("drop trigger naplo_test_fail on %1; drop function naplo_test_fail();").arg(table));
        // Now HIBA's row can be written: two rows and the total make 3. The other user's log stays
        // at its earlier lines although the source has grown.
        generate(adminKod);
        EXPECT_EQ(logLines(table).size(), 3);
        EXPECT_EQ(logLines(table, other), otherBefore);
        // A pass wrote to one of the two record tables, so one of these deletes finds nothing. The
        // visit goes last, after the records made for it.
        conn().exec(QStringLiteral("delete from dolgozo_bakter where dolgozo_bakter_dkod = $1"), {b});
        conn().exec(QStringLiteral("delete from dolgozo_oltas where dolgozo_oltas_dkod = $1"), {b});
        conn().exec(QStringLiteral("delete from dolgozo_alap where dolgozo_alap_dkod = $1"), {b});
    }
}

TEST(LogHelpers, JournalNumberPartAndPeriodChecks)
{
    // `position` is the number a row would get without a usable journal number. It differs from
    // the numeric part where one is expected, so a result shows which of the two was taken.
    struct Case {
        const char* naploszam;
        int position, expected;
    } cases[] = {{"20240305/7", 3, 7}, {"20240305/ 12 ", 3, 12}, {"", 3, 3}, {"20240305/A", 2, 2},
                 {"15", 1, 15},        {"2024/03/05", 4, 4},     {"20240305/", 5, 5}};
    // Spaces around the part are ignored: " 12 " gives 12. A text without a slash is read whole,
    // so "15" gives 15. "2024/03/05" gives the position 4, neither 3 nor 5, and an empty part
    // gives the position as well.
    for (const Case& c : cases)
        EXPECT_EQ(registers::JournalNumberPart(QString::fromUtf8(c.naploszam), c.position), c.expected) << c.naploszam;

    EXPECT_EQ(registers::EmployerCode(12, 3), QStringLiteral("12/3"));
    EXPECT_EQ(registers::EmployerCode(999999999, 999999999), QStringLiteral("-"));
    // CheckPeriod answers with a text that is empty when the period is acceptable. A start equal
    // to the end is accepted; a missing start or one after the end is not.
    EXPECT_TRUE(registers::CheckPeriod(QDate(2024, 1, 1), QDate(2024, 1, 1)).isEmpty());
    EXPECT_FALSE(registers::CheckPeriod(QDate(), QDate(2024, 1, 1)).isEmpty());
    EXPECT_FALSE(registers::CheckPeriod(QDate(2024, 2, 1), QDate(2024, 1, 1)).isEmpty());
}

} // namespace
} // namespace registerstest
