/*
 * Computes the counters of the statistics report for a period, for all employers or one, by
 * running generated SQL. The statement texts are built once from the flag tables at the end of the
 * file and cached; dates and the employer filter reach them only as parameters. A statement
 * returns a single row whose column aliases are counter names, and the values are added up by name
 * in a hash. ComputeStatistics runs the statements in one transaction, then copies the reported
 * names and derives the totals from them. An alias, a flag table entry and the name in
 * StatisticsCounters must therefore agree to the letter: a name without a matching alias or total
 * is reported as 0.
 */
#include "registers/statistics_calc.h"

#include "core/texthelpers.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"

namespace registers {

namespace {

// Pads to two digits, so 7 gives "07" and 12 gives "12". Counter names and the division keys in
// employerSql depend on this width.
QString n2(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

// Both ends are included: ("_2_2_mb_", 1, 4, true) gives _2_2_mb_01 to _2_2_mb_04, and the same
// call with false would give _2_2_mb_1 to _2_2_mb_4. The padding has to match the one used where
// the counter is filled.
QStringList numbered(const QString& prefix, int from, int to, bool twoDigits)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << prefix + (twoDigits ? n2(i) : QString::number(i));
    return out;
}

// The position decides the counter: entry i feeds _2_2_mk_(i+1), so k_arzen goes to _2_2_mk_1 and
// k_novenyv to _2_2_mk_29. Inserting in the middle shifts the later counters. ChemicalNames runs
// parallel to this list, and the length 29 is repeated in StatisticsCounters and
// ComputeStatistics.
const QStringList kChemicalFlags{
    "k_arzen",  "k_benzol", "k_benzola", "k_benzoln", "k_dimetil", "k_dioxan",  "k_etilen",  "k_etileno",
    "k_higany", "k_mangan", "k_kadmium", "k_krom",    "k_metilb",  "k_metilk",  "k_kriolit", "k_nikkel",
    "k_nitrogen", "k_olom", "k_szelen",  "k_szenken", "k_szentet", "k_sztirol", "k_tetra",   "k_toluol",
    "k_triklor", "k_trotyl", "k_vanadium", "k_vinil", "k_novenyv"};

// Shared by BaseStatusFlags and CareFlags, so a group lands in the same counter from both record
// tables: g_foglalkozasi in _3_2_g_01, g_egyeb in _3_2_g_10.
const QStringList kCareRiskGroups{"g_foglalkozasi", "g_rehab", "g_sziv",  "g_mozgas",       "g_anyag",
                                  "g_ideg",         "g_legzo", "g_emeszto", "g_vulnerabilis", "g_egyeb"};

// The kinds of a fitness opinion, upper-cased as UpperCaseHu does, with the
// counters of the verdicts "alkalmas", "ideiglenesen nem alkalmas" and "nem alkalmas".
struct OpinionKind {
    QString kind;
    // Aliases of the result columns. temporarilyUnfit may be empty, and examinationSql then
    // generates no column for that verdict.
    QString fit, temporarilyUnfit, unfit;
};
const QVector<OpinionKind>& opinionKinds()
{
    static const QVector<OpinionKind> kinds{
        {core::UpperCaseHu(QStringLiteral("előzetes")), "_3_1_ea_a", "_3_1_ea_ia", "_3_1_ea_na"},
        {core::UpperCaseHu(QStringLiteral("időszakos")), "_3_1_ia_a", "_3_1_ia_ia", "_3_1_ia_na"},
        {core::UpperCaseHu(QStringLiteral("soron kívüli")), "_3_1_sa_a", "_3_1_sa_ia", "_3_1_sa_na"},
        {core::UpperCaseHu(QStringLiteral("külföldi munkavállalás")), "_3_1_ka_a", QString(), "_3_1_ka_na"}};
    return kinds;
}
// Kept out of opinionKinds because these opinions go into the single counter _3_1_za whatever
// their verdict.
const QString kFinal = core::UpperCaseHu(QStringLiteral("záróvizsgálati"));

// SQL literal of a constant of this file (never of user input).
QString lit(const QString& s)
{
    QString q = s;
    // SQL writes a quote inside a literal twice: a'b becomes 'a''b'.
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}
// Gives the inside of an SQL "in (...)" list, such as 'alkalmas', 'korlátozással alkalmas'. The
// list must not be empty, as "in ()" is a syntax error.
QString litList(const QStringList& values)
{
    QStringList out;
    for (const QString& v : values)
        out << lit(v);
    return out.join(QStringLiteral(", "));
}

// The column upper-cased the way UpperCaseHu does it, whatever the server's
// locale: ASCII letters and the Hungarian accented letters only.
QString upperHu(const QString& column)
{
    // translate() maps by position, so both alphabets must keep the same length and order; a
    // letter without a partner in the second would be deleted from the value. Other characters
    // pass unchanged, and null stays null, which examinationSql tests for.
    return QStringLiteral("translate(%1, 'abcdefghijklmnopqrstuvwxyzáéíóöőúüű', "
                          "'ABCDEFGHIJKLMNOPQRSTUVWXYZÁÉÍÓÖŐÚÜŰ')")
        .arg(column);
}

// The counted employers (cp), and those of them with a base status in the
// period (act). Parameters: s, e (dates), f (filter on), p (the employer).
const char* const kEmployers =
    "with cp as (\n"
    "  select partner_kod, letszamkategoria as lk, teaor\n"
    "  from partner\n"
    "  where ((datum_szkezdete <= cast(:s as date) and (datum_szvege > cast(:s as date) or datum_szvege is null))\n"
    "         or (datum_szkezdete >= cast(:s as date) and datum_szkezdete < cast(:e as date)))\n"
    "    and (naplo = false or naplo is null)\n"
    "    and (not cast(:f as boolean) or partner_kod = cast(:p as integer))\n"
    "), act as (\n"
    "  select cp.partner_kod, cp.lk, cp.teaor from cp\n"
    "  where exists (select 1 from dolgozo_alap a\n"
    "                where a.dolgozo_alap_pkod = cp.partner_kod\n"
    "                  and a.datum_kelt between cast(:s as date) and cast(:e as date))\n"
    "), ex as (\n"
    "  select partner_kod from act where lk in ('0', '1', '2', '3', '4', '5')\n"
    ")\n";

// Rows of a per-employee record table of the period whose employee exists
// under the row's employer and site, for the employers in `employers`; the
// columns come from the record row alone.
//
// The employee test matches three columns, whose selectivities the planner
// multiplies into an estimate of about one row for the whole period. Planned
// together with the employer test, that one row made it loop over the
// employer list once per record row, which grew with the square of the data.
// So the period's rows of the counted employers are found first, on their
// own (OFFSET 0 keeps the subquery apart), where the planner hashes the
// employer list; the employee test then filters what they are.
QString recordRows(const QString& table, const QString& employers, const QString& columns)
{
    // %1 is both the table and the prefix of its key columns: for dolgozo_orvalk the employer
    // column is dolgozo_orvalk_pkod. `employers` names a CTE of the surrounding statement, so the
    // text works only behind kEmployers. Using exists instead of a join keeps a record to one row,
    // however many employee rows match it.
    return QStringLiteral("  select %3\n"
                          "  from (select * from %1 r\n"
                          "        where r.datum_kelt between cast(:s as date) and cast(:e as date)\n"
                          "          and r.%1_pkod in (select partner_kod from %2)\n"
                          "        offset 0) r\n"
                          "  where exists (select 1 from dolgozo d where d.dolgozo_kod = r.%1_dkod\n"
                          "                and d.dolgozo_pkod = r.%1_pkod and d.dolgozo_tkod = r.%1_tkod)\n")
        .arg(table, employers, columns);
}

// The same rows joined to their employee, for counts by the employee's columns (d).
QString recordRowsWithEmployee(const QString& table, const QString& employers, const QString& columns)
{
    // A join returns a record once per matching employee row, so the counts equal the number of
    // records only while code, employer and site together pick a single row of dolgozo. Records
    // without such an employee drop out.
    return QStringLiteral("  select %3\n"
                          "  from %1 r\n"
                          "  join %2 on %2.partner_kod = r.%1_pkod\n"
                          "  join dolgozo d on d.dolgozo_kod = r.%1_dkod and d.dolgozo_pkod = r.%1_pkod\n"
                          "                and d.dolgozo_tkod = r.%1_tkod\n"
                          "  where r.datum_kelt between cast(:s as date) and cast(:e as date)\n")
        .arg(table, employers, columns);
}

// The filter counts rows where the condition is true; false and null are both left out. With no
// rows at all the result is 0, not null. The alias is the key under which addRow stores the value.
QString countIf(const QString& condition, const QString& as)
{
    return QStringLiteral("count(*) filter (where %1) as %2").arg(condition, as);
}

// Section 1.8, 1.9 and 1.10 from the counted employers and their working employees.
QString employerSql()
{
    QStringList sections;
    // Builds the division-to-section pairs for the SQL: 1 gives ('01', 1) and 5 gives ('05', 2).
    // Divisions in the gaps, such as 4, return 0 and get no pair.
    for (int d = 0; d <= 99; ++d)
        if (const int s = TeaorSection(d))
            sections << QStringLiteral("('%1', %2)").arg(n2(d)).arg(s);
    QStringList cols;
    const struct {
        const char* name;
        const char* classes;
    } sizes[] = {{"mikro", "'0', '1'"}, {"kis", "'2'"}, {"kozep", "'3'"}, {"nagy", "'4', '5'"}};
    // An employer counts in its size class only if it has a working employee, and its staff go
    // into the class's sum: lk '1' with n = 4 adds 1 to _1_8_mikro and 4 to _1_8_mikrodolg. The
    // sums need coalesce because sum() over no rows is null.
    for (const auto& s : sizes) {
        cols << countIf(QStringLiteral("lk in (%1) and n > 0").arg(QLatin1String(s.classes)),
                        QStringLiteral("_1_8_") + QLatin1String(s.name));
        cols << QStringLiteral("coalesce(sum(n) filter (where lk in (%1)), 0) as _1_8_%2dolg")
                    .arg(QLatin1String(s.classes), QLatin1String(s.name));
    }
    // Unlike section 1.8, these counters take only active employers, those with a base status in
    // the period. For class a, _1_9_a is the number of working employees with feosztaly 'A', and
    // _1_9_a_gazd the number of employers having at least one of them.
    for (const char* c : {"a", "b", "c", "d"}) {
        cols << QStringLiteral("coalesce(sum(n%1) filter (where active), 0) as _1_9_%1").arg(QLatin1String(c));
        cols << countIf(QStringLiteral("active and n%1 > 0").arg(QLatin1String(c)),
                        QStringLiteral("_1_9_%1_gazd").arg(QLatin1String(c)));
    }
    // Adds up working staff by section: a teaor starting with 46 belongs to section 7 and goes to
    // _1_10_t_07. An employer whose division has no section matches none of these filters.
    for (int s = 1; s <= 21; ++s)
        cols << QStringLiteral("coalesce(sum(n) filter (where active and sec.section = %1), 0) as _1_10_t_%2")
                    .arg(s)
                    .arg(n2(s));
    // Both left joins keep employers that find no partner. One without working employees stays
    // with n = 0, since count(d.dolgozo_kod) skips nulls, and one without a section still counts
    // in 1.8 and 1.9.
    return QLatin1String(kEmployers)
        + QStringLiteral(", emp as (\n"
                         "  select cp.lk, cp.teaor, exists (select 1 from act where act.partner_kod = cp.partner_kod) as active,\n"
                         "         count(d.dolgozo_kod) as n,\n"
                         "         count(d.dolgozo_kod) filter (where d.feosztaly = 'A') as na,\n"
                         "         count(d.dolgozo_kod) filter (where d.feosztaly = 'B') as nb,\n"
                         "         count(d.dolgozo_kod) filter (where d.feosztaly = 'C') as nc,\n"
                         "         count(d.dolgozo_kod) filter (where d.feosztaly = 'D') as nd\n"
                         "  from cp\n"
                         "  left join dolgozo d on d.dolgozo_pkod = cp.partner_kod and d.statusz = 'Munkában'\n"
                         "  group by cp.partner_kod, cp.lk, cp.teaor\n"
                         "), sec(division, section) as (values %1)\n"
                         "select %2\n"
                         "from emp\n"
                         "left join sec on sec.division = substr(emp.teaor, 1, 2)")
              .arg(sections.join(QStringLiteral(", ")), cols.join(QStringLiteral(",\n       ")));
}

// The base-status flags of the period's rows (employers of size class 0–5)
// and of the rows of previously examined working employees.
QString baseStatusSql()
{
    // A flag may feed more than one counter but is picked only once, because a column occurring
    // twice in the CTE would make its name ambiguous.
    QStringList flags;
    for (const FlagCounter& f : BaseStatusFlags())
        if (!flags.contains(f.flag))
            flags << f.flag;
    // These three are not plain flag counts, being split by sex or compared as text, so they are
    // outside BaseStatusFlags and have to be picked by hand.
    flags << QStringLiteral("i_ejszakai") << QStringLiteral("i_valtott") << QStringLiteral("v_szoveg");
    QStringList picked;
    for (const QString& f : flags)
        picked << QStringLiteral("r.") + f;
    picked << QStringLiteral("d.neme");
    // The same text serves both halves of the union, which keeps their columns equal in number and
    // order.
    const QString columns = picked.join(QStringLiteral(", "));

    QStringList cols;
    QHash<QString, QStringList> byCounter;
    // Remembers the order in which the counters first appear, since a QHash has none.
    QStringList order;
    for (const FlagCounter& f : BaseStatusFlags()) {
        if (!byCounter.contains(f.counter))
            order << f.counter;
        byCounter[f.counter] << f.flag;
    }
    // A counter fed by several flags becomes a sum of counts, so a record with two of those flags
    // set would add 2 to it.
    for (const QString& c : order) {
        QStringList sum;
        for (const QString& flag : byCounter[c])
            sum << QStringLiteral("count(*) filter (where %1)").arg(flag);
        cols << sum.join(QStringLiteral(" + ")) + QStringLiteral(" as ") + c;
    }
    const QString man = QStringLiteral("neme = 'Férfi'");
    // "is distinct from" is also true for null, so the two halves always add up to the total: of
    // 10 night-shift rows with 6 'Férfi', the other 4 count here even if their neme is null.
    const QString woman = QStringLiteral("neme is distinct from 'Férfi'");
    cols << countIf(QStringLiteral("i_ejszakai"), QStringLiteral("_2_2_me_4_2"))
         << countIf(QStringLiteral("i_ejszakai and ") + man, QStringLiteral("_2_2_me_4_2f"))
         << countIf(QStringLiteral("i_ejszakai and ") + woman, QStringLiteral("_2_2_me_4_2n"))
         << countIf(QStringLiteral("i_valtott"), QStringLiteral("_2_2_me_4_3"))
         << countIf(QStringLiteral("i_valtott and ") + man, QStringLiteral("_2_2_me_4_3f"))
         << countIf(QStringLiteral("i_valtott and ") + woman, QStringLiteral("_2_2_me_4_3n"))
         << countIf(QStringLiteral("v_szoveg <> ''"), QStringLiteral("_3_3_v_egyeb"));
    // The first half takes the period's rows of the employers in ex. The second takes rows,
    // whatever their own date, whose journal number has an opinion issued before the start and
    // valid beyond the end. It joins act, not ex, so the size class is not tested there, but the
    // employee must be working.
    return QLatin1String(kEmployers)
        + QStringLiteral(", rows as (\n%1  union all\n"
                         "  select %2\n"
                         "  from dolgozo_alap r\n"
                         "  join act on act.partner_kod = r.dolgozo_alap_pkod\n"
                         "  join dolgozo d on d.dolgozo_kod = r.dolgozo_alap_dkod and d.dolgozo_pkod = r.dolgozo_alap_pkod\n"
                         "                and d.dolgozo_tkod = r.dolgozo_alap_tkod and d.statusz = 'Munkában'\n"
                         "  where (r.dolgozo_alap_pkod, r.naploszam) in (\n"
                         "    select o.dolgozo_orvalk_pkod, o.naploszam from dolgozo_orvalk o\n"
                         "    where o.datum_kelt < cast(:s as date) and o.datum_ervenyes > cast(:e as date))\n"
                         ")\n"
                         "select %3\nfrom rows")
              .arg(recordRowsWithEmployee(QStringLiteral("dolgozo_alap"), QStringLiteral("ex"), columns), columns,
                   cols.join(QStringLiteral(",\n       ")));
}

// Section 4.1 and the vaccinations of the period (employers of size class 0–5).
QString examinationSql()
{
    const QString kind = upperHu(QStringLiteral("fajta"));
    QStringList o;   // fitness opinions
    QStringList known;
    for (const OpinionKind& k : opinionKinds()) {
        known << lit(k.kind);
        // Only the kind is compared in upper case; the verdict has to match exactly as stored.
        o << countIf(QStringLiteral("%1 = %2 and alkalmas = 'alkalmas'").arg(kind, lit(k.kind)), k.fit);
        if (!k.temporarilyUnfit.isEmpty())
            o << countIf(QStringLiteral("%1 = %2 and alkalmas = 'ideiglenesen nem alkalmas'").arg(kind, lit(k.kind)),
                         k.temporarilyUnfit);
        o << countIf(QStringLiteral("%1 = %2 and alkalmas = 'nem alkalmas'").arg(kind, lit(k.kind)), k.unfit);
    }
    // The final examination joins the known kinds, so that it is not counted a second time in
    // ta_orvalk.
    known << lit(kFinal);
    o << countIf(QStringLiteral("%1 = %2").arg(kind, lit(kFinal)), QStringLiteral("_3_1_za"));
    // Collects opinions of unlisted kinds for the total _3_1_ta. The null test is needed because
    // "null not in (...)" yields null, and the filter would drop those rows.
    o << countIf(QStringLiteral("%1 is null or %1 not in (%2)").arg(kind, known.join(QStringLiteral(", "))),
                 QStringLiteral("ta_orvalk"));
    QStringList v;
    for (const FlagCounter& f : VaccinationFlags())
        v << countIf(f.flag, f.counter);
    const QString cols = QStringLiteral("r.fajta, r.alkalmas");
    // One multi-argument arg() call takes at most nine strings, so the first fills %1 to %9 and
    // the second %10 to %12. The inserted texts must not contain a percent mark followed by a
    // digit, or the second call would replace it. Each CTE is an aggregate with exactly one row,
    // which is why the cross join at the end gives one row too.
    return QLatin1String(kEmployers)
        + QStringLiteral(", o as (select %1 from (\n%2) x\n"
                         "), g as (select %3, %4 from (\n%5) x\n"
                         "), l as (select %6, %7 from (\n%8) x\n"
                         "), f as (select count(*) as ta_foglalkoz from (\n%9) x\n"
                         "), h as (select count(*) as ta_hajos from (\n%10) x\n"
                         "), v as (select %11 from (\n%12) x\n"
                         ")\nselect * from o, g, l, f, h, v")
              .arg(o.join(QStringLiteral(", ")), recordRows(QStringLiteral("dolgozo_orvalk"), QStringLiteral("ex"), cols),
                   countIf(QStringLiteral("alkalmas in (%1)").arg(litList(DrivingFit())), QStringLiteral("_3_1_ga_a")),
                   countIf(QStringLiteral("alkalmas in (%1)").arg(litList(DrivingUnfit())), QStringLiteral("_3_1_ga_na")),
                   recordRows(QStringLiteral("dolgozo_gepalk"), QStringLiteral("ex"), QStringLiteral("r.alkalmas")),
                   countIf(QStringLiteral("alkalmas in (%1)").arg(litList(FirearmFit())), QStringLiteral("_3_1_la_a")),
                   countIf(QStringLiteral("alkalmas in (%1)").arg(litList(FirearmUnfit())), QStringLiteral("_3_1_la_na")),
                   recordRows(QStringLiteral("dolgozo_lofalk"), QStringLiteral("ex"), QStringLiteral("r.alkalmas")),
                   recordRows(QStringLiteral("dolgozo_foglalkoz"), QStringLiteral("ex"), QStringLiteral("1 as one")))
              .arg(recordRows(QStringLiteral("dolgozo_hajos"), QStringLiteral("ex"), QStringLiteral("1 as one")),
                   v.join(QStringLiteral(", ")),
                   recordRows(QStringLiteral("dolgozo_oltas"), QStringLiteral("ex"),
                              QStringLiteral("r.b_hastifusz, r.b_kullancs, r.b_hepatitisb, r.b_hepatitisa, "
                                             "r.b_veszettseg, r.b_difteria, r.b_tetanusz, r.b_mening, "
                                             "r.b_influenza, r.b_egyeb")));
}

// Care rows of the period, for every counted employer.
QString careSql()
{
    // Both the counts and the picked columns come from CareFlags, so a new flag there needs no
    // change here. The rows are limited by cp rather than ex: neither a base status in the period
    // nor a size class is required.
    QStringList cols, picked;
    for (const FlagCounter& f : CareFlags()) {
        cols << countIf(f.flag, f.counter);
        picked << QStringLiteral("r.") + f.flag;
    }
    return QLatin1String(kEmployers)
        + QStringLiteral("select %1 from (\n%2) x")
              .arg(cols.join(QStringLiteral(", ")),
                   recordRows(QStringLiteral("dolgozo_ellatas"), QStringLiteral("cp"), picked.join(QStringLiteral(", "))));
}

// "Összes létszám": every employee of a class who has not left, of the
// whole database or of the filtered employer; period and contracts do not matter.
const char* const kAllStaffSql =
    "select count(*) filter (where feosztaly = 'A') as _1_9_oa,\n"
    "       count(*) filter (where feosztaly = 'B') as _1_9_ob,\n"
    "       count(*) filter (where feosztaly = 'C') as _1_9_oc,\n"
    "       count(*) filter (where feosztaly = 'D') as _1_9_od\n"
    "from dolgozo\n"
    "where feosztaly in ('A', 'B', 'C', 'D') and (statusz <> 'Kilépett' or statusz is null)\n"
    "  and (not cast(:f as boolean) or dolgozo_pkod = cast(:p as integer))";

// Adds instead of assigning, because statements share counters: with 12 rows for _3_2_g_01 from
// the base statuses and 3 from the care records, the result is 15. Only the current row is read.
// Names are lower-cased so that the lookup by counter name does not depend on the case of the
// returned columns.
void addRow(db::Query& q, QHash<QString, qint64>& out)
{
    for (int i = 0; i < q.fieldCount(); ++i)
        out[q.field(i).name().toLower()] += q.field(i).asInteger();
}

// Goes by the names the statement really has, as not all of them use the four parameters: the
// all-staff count has only f and p. Without the filter p is bound as null, which does no harm
// because "not f" already makes the condition true.
void bindPeriod(db::Query& q, const StatisticsQuery& query)
{
    for (const QString& name : q.paramNames()) {
        const QString n = name.toLower();
        if (n == QLatin1String("s"))
            q.setParam(name, query.start);
        else if (n == QLatin1String("e"))
            q.setParam(name, query.end);
        else if (n == QLatin1String("f"))
            q.setParam(name, query.filterPartner);
        else if (n == QLatin1String("p"))
            q.setParam(name, query.filterPartner ? query.partner : QVariant());
    }
}

// The text has to be set before binding, since bindPeriod walks the query's own parameter names.
// Errors are not handled here; they reach ComputeStatistics, which rolls back.
void run(db::Connection& c, const QString& sql, const StatisticsQuery& query, QHash<QString, qint64>& out)
{
    db::Query q(&c);
    q.setSql(sql);
    bindPeriod(q, query);
    q.readOnly = true;
    q.open();
    addRow(q, out);
    q.close();
}

const QStringList& statements()
{
    // The order is that of the progress stages and of the plans from ExplainStatistics.
    // kAllStaffSql goes through fromUtf8 because it contains accented text ('Kilépett');
    // kEmployers is plain ASCII, so QLatin1String is enough there.
    static const QStringList all{employerSql(), baseStatusSql(), examinationSql(), careSql(),
                                 QString::fromUtf8(kAllStaffSql)};
    return all;
}

} // namespace

const QStringList& StatisticsCounters()
{
    static const QStringList cols = [] {
        // Gives _1_1_orvos to _1_7_orvos, which ComputedCounters filters out again by their
        // ending.
        QStringList c = numbered(QStringLiteral("_1_"), 1, 7, false);
        for (QString& s : c)
            s += QStringLiteral("_orvos");
        c << "_1_8_mikro" << "_1_8_kis" << "_1_8_kozep" << "_1_8_nagy" << "_1_8_ossz"
          << "_1_8_mikrodolg" << "_1_8_kisdolg" << "_1_8_kozepdolg" << "_1_8_nagydolg" << "_1_8_osszdolg";
        c << "_1_9_a" << "_1_9_b" << "_1_9_c" << "_1_9_d" << "_1_9_abcdossz"
          << "_1_9_a_gazd" << "_1_9_b_gazd" << "_1_9_c_gazd" << "_1_9_d_gazd" << "_1_9_abcdossz_gazd"
          << "_1_9_oa" << "_1_9_ob" << "_1_9_oc" << "_1_9_od" << "_1_9_oabcd";
        c << numbered(QStringLiteral("_1_10_t_"), 1, 21, true);
        c << numbered(QStringLiteral("_2_1_f_"), 1, 5, false);
        c << numbered(QStringLiteral("_2_2_mf_"), 1, 6, false) << "_2_2_mf_ossz";
        c << numbered(QStringLiteral("_2_2_mk_"), 1, 29, false) << "_2_2_mk_ossz";
        c << numbered(QStringLiteral("_2_2_mb_"), 1, 4, true) << "_2_2_mb_ossz";
        c << "_2_2_me_3" << "_2_2_me_4_1" << "_2_2_me_4_2" << "_2_2_me_4_2f" << "_2_2_me_4_2n"
          << "_2_2_me_4_3" << "_2_2_me_4_3f" << "_2_2_me_4_3n" << "_2_2_me_1" << "_2_2_me_2" << "_2_2_me_ossz"
          << "_2_2_me_3_1";
        c << numbered(QStringLiteral("_2_2_me_j_"), 1, 9, true) << "_2_2_me_j" << "_2_2_me_b";
        c << "_3_1_ea_a" << "_3_1_ea_ia" << "_3_1_ea_na" << "_3_1_ia_a" << "_3_1_ia_ia" << "_3_1_ia_na"
          << "_3_1_sa_a" << "_3_1_sa_ia" << "_3_1_sa_na" << "_3_1_za" << "_3_1_ka_a" << "_3_1_ka_na"
          << "_3_1_ga_a" << "_3_1_ga_na" << "_3_1_la_a" << "_3_1_la_na" << "_3_1_ta";
        c << numbered(QStringLiteral("_3_2_g_"), 1, 10, true) << "_3_2_g_ossz" << "_3_2_g_11" << "_3_2_g_12";
        c << numbered(QStringLiteral("_3_3_v_"), 1, 9, true) << "_3_3_v_egyeb" << "_3_3_v_ossz";
        return c;
    }();
    return cols;
}

const QStringList& ComputedCounters()
{
    static const QStringList cols = [] {
        QStringList c;
        // The names left out get no entry in the result of ComputeStatistics, not even a 0.
        for (const QString& s : StatisticsCounters())
            if (!s.endsWith(QLatin1String("_orvos")) && s != QLatin1String("_2_2_me_3_1"))
                c << s;
        return c;
    }();
    return cols;
}

// Pairs a column of dolgozo_alap with the counter it feeds. The flag name is pasted into SQL as a
// condition of its own, so it must be a boolean column. baseStatusSql reads this table both to
// pick the columns and to count them.
const QVector<FlagCounter>& BaseStatusFlags()
{
    static const QVector<FlagCounter> flags = [] {
        QVector<FlagCounter> f;
        const QStringList physical{"f_konnyu", "f_kozepes", "f_nehez", "f_ho", "f_hideg"};
        // Indexes start at 0 and counters at 1: f_konnyu feeds _2_1_f_1 and f_hideg _2_1_f_5. This
        // group and the next two are unpadded, while the later numbered groups use n2;
        // StatisticsCounters makes the same distinction.
        for (int i = 0; i < physical.size(); ++i)
            f.push_back({physical[i], QStringLiteral("_2_1_f_%1").arg(i + 1)});
        const QStringList agents{"m_zaj", "m_hvibracio", "m_evbiracio", "m_tulnyomas", "m_ion", "m_ultraibolya"};
        for (int i = 0; i < agents.size(); ++i)
            f.push_back({agents[i], QStringLiteral("_2_2_mf_%1").arg(i + 1)});
        for (int i = 0; i < kChemicalFlags.size(); ++i)
            f.push_back({kChemicalFlags[i], QStringLiteral("_2_2_mk_%1").arg(i + 1)});
        const QStringList bio{"b_bakterium", "b_virus", "b_parazita", "b_gomba"};
        for (int i = 0; i < bio.size(); ++i)
            f.push_back({bio[i], QStringLiteral("_2_2_mb_") + n2(i + 1)});
        f.push_back({"i_pszichoszoc", "_2_2_me_1"});
        f.push_back({"i_ergonomia", "_2_2_me_2"});
        f.push_back({"i_fokozottpsz", "_2_2_me_3"});
        f.push_back({"i_kepernyos", "_2_2_me_4_1"});
        f.push_back({"be_baleset", "_2_2_me_b"});
        for (int i = 1; i <= 9; ++i)
            f.push_back({QStringLiteral("be_jarvany_") + n2(i), QStringLiteral("_2_2_me_j_") + n2(i)});
        for (int i = 0; i < kCareRiskGroups.size(); ++i)
            f.push_back({kCareRiskGroups[i], QStringLiteral("_3_2_g_") + n2(i + 1)});
        const QStringList vacc{"v_hastifusz", "v_kullancs", "v_hepb", "v_hepa",
                               "v_veszettseg", "v_difteria", "v_tetanusz", "v_mening"};
        for (int i = 0; i < vacc.size(); ++i)
            f.push_back({vacc[i], QStringLiteral("_3_3_v_") + n2(i + 1)});
        return f;
    }();
    return flags;
}

// The first eight counters are fed by BaseStatusFlags as well, and the two sources are added. The
// columns are listed again by hand in examinationSql, so a flag added here must be added to that
// list too.
const QVector<FlagCounter>& VaccinationFlags()
{
    static const QVector<FlagCounter> flags{
        {"b_hastifusz", "_3_3_v_01"}, {"b_kullancs", "_3_3_v_02"},   {"b_hepatitisb", "_3_3_v_03"},
        {"b_hepatitisa", "_3_3_v_04"}, {"b_veszettseg", "_3_3_v_05"}, {"b_difteria", "_3_3_v_06"},
        {"b_tetanusz", "_3_3_v_07"},  {"b_mening", "_3_3_v_08"},     {"b_influenza", "_3_3_v_09"},
        {"b_egyeb", "_3_3_v_egyeb"}};
    return flags;
}

const QVector<FlagCounter>& CareFlags()
{
    static const QVector<FlagCounter> flags = [] {
        QVector<FlagCounter> f;
        for (int i = 0; i < kCareRiskGroups.size(); ++i)
            f.push_back({kCareRiskGroups[i], QStringLiteral("_3_2_g_") + n2(i + 1)});
        // These two have counters of their own and stay out of _3_2_g_ossz, which sums 01 to 10
        // only.
        f.push_back({"munkabaleset", "_3_2_g_11"});
        f.push_back({"hevenyr", "_3_2_g_12"});
        return f;
    }();
    return flags;
}

// Display names in the order of kChemicalFlags: the name at index i belongs to _2_2_mk_(i+1), so
// "Higany" at index 8 labels _2_2_mk_9.
const QStringList& ChemicalNames()
{
    static const QStringList names{
        "Arzén",   "Benzol",  "Benzol amino", "Benzol nitro", "Dimetil-form", "Dioxan",  "Etiléndiklorid",
        "Etilénoxid", "Higany", "Mangán",    "Kadmium",      "Króm",         "Metilbromid", "Metilklorid",
        "Kriolit", "Nikkel",  "Nitrogénoxidul", "Ólom",      "Szelén",       "Szénkéneg", "Széntetraklorid",
        "Sztirol", "Tetraklóretán", "Toluol", "Triklóretilén", "Trotyl",    "Vanádium", "Vinilklorid",
        "Növényvédőszer"};
    return names;
}

int TeaorSection(int division)
{
    // Upper division of each section A..U (with the gaps of the table).
    static const struct {
        int from, to;
    } sections[21] = {{1, 3},   {5, 9},   {10, 33}, {35, 35}, {36, 39}, {41, 43}, {45, 47},
                      {49, 53}, {55, 56}, {58, 63}, {64, 66}, {68, 68}, {69, 75}, {77, 82},
                      {84, 84}, {85, 85}, {86, 88}, {90, 93}, {94, 96}, {97, 98}, {99, 99}};
    // Both ends of a range belong to it and the ranges do not overlap, so the first hit is the
    // only one. 46 lies in {45, 47} at index 6 and gives 7; 34 falls in a gap and gives 0.
    for (int i = 0; i < 21; ++i)
        if (division >= sections[i].from && division <= sections[i].to)
            return i + 1;
    return 0;
}

const QStringList& DrivingFit()
{
    static const QStringList v{QStringLiteral("alkalmas"), QStringLiteral("korlátozással alkalmas")};
    return v;
}
// A verdict found in neither driving list is counted in neither counter. The values are compared
// exactly, including case.
const QStringList& DrivingUnfit()
{
    static const QStringList v{QStringLiteral("alkalmatlan"), QStringLiteral("ideiglenesen nem alkalmas"),
                               QStringLiteral("nem alkalmas")};
    return v;
}
const QStringList& FirearmFit()
{
    static const QStringList v{QStringLiteral("alkalmas")};
    return v;
}
// The wording differs from the driving verdicts ("időlegesen" here, "ideiglenesen" there), so the
// lists cannot be shared.
const QStringList& FirearmUnfit()
{
    static const QStringList v{QStringLiteral("alkalmatlan"), QStringLiteral("időlegesen alkalmatlan"),
                               QStringLiteral("véglegesen alkalmatlan")};
    return v;
}

// Returns the message for the user, or an empty string if the period can be used. Validity is
// checked first, since comparing an unset date says nothing useful. Equal dates pass as a period
// of one day.
QString PeriodProblem(const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid())
        return QStringLiteral("A lekérdezés kezdete és vége nem maradhat üresen! Válassza ki a lekérdezés évét.");
    if (start > end)
        return QStringLiteral("A lekérdezés kezdete nem lehet későbbi a végénél!");
    return QString();
}

QHash<QString, qint64> ComputeStatistics(db::Connection& c, const StatisticsQuery& query,
                                         const StatisticsProgress& progress)
{
    // Checked before the transaction starts, so a bad period throws without touching the database.
    const QString problem = PeriodProblem(query.start, query.end);
    if (!problem.isEmpty())
        throw db::Error(problem);
    const int stages = int(statements().size());
    QHash<QString, qint64> raw;
    // One snapshot for every statement: a run during other workstations'
    // posts counts each record in all sections or in none.
    c.startReadOnlyTransaction();
    try {
        // PostgreSQL accepts this only before the first query of a transaction. At the default
        // level each statement would see its own snapshot.
        c.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        if (progress)
            progress(0, stages);
        // Progress runs from 0 to `stages`, reported after each finished statement. An exception
        // thrown by the callback ends in the rollback below, like a database error.
        for (int i = 0; i < stages; ++i) {
            run(c, statements()[i], query, raw);
            if (progress)
                progress(i + 1, stages);
        }
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }

    QHash<QString, qint64> out;
    // Drops helper columns such as ta_orvalk and gives a 0 to names no statement returned. The
    // totals are among those and are filled in below; as `sum` reads from `out`, this loop has to
    // come first.
    for (const QString& name : ComputedCounters())
        out[name] = raw.value(name);
    // Taken from `raw`, because the three helper counts are not reported and so are missing from
    // `out`.
    out["_3_1_ta"] = raw.value("ta_orvalk") + raw.value("ta_foglalkoz") + raw.value("ta_hajos");
    const auto sum = [&out](const QStringList& parts) {
        qint64 s = 0;
        for (const QString& p : parts)
            s += out.value(p);
        return s;
    };
    out["_1_8_ossz"] = sum({"_1_8_mikro", "_1_8_kis", "_1_8_kozep", "_1_8_nagy"});
    out["_1_8_osszdolg"] = sum({"_1_8_mikrodolg", "_1_8_kisdolg", "_1_8_kozepdolg", "_1_8_nagydolg"});
    out["_1_9_abcdossz"] = sum({"_1_9_a", "_1_9_b", "_1_9_c", "_1_9_d"});
    // Adds employers per class, so one with staff in both A and B contributes 2.
    out["_1_9_abcdossz_gazd"] = sum({"_1_9_a_gazd", "_1_9_b_gazd", "_1_9_c_gazd", "_1_9_d_gazd"});
    out["_1_9_oabcd"] = sum({"_1_9_oa", "_1_9_ob", "_1_9_oc", "_1_9_od"});
    out["_2_2_mf_ossz"] = sum(numbered(QStringLiteral("_2_2_mf_"), 1, 6, false));
    out["_2_2_mk_ossz"] = sum(numbered(QStringLiteral("_2_2_mk_"), 1, 29, false));
    out["_2_2_mb_ossz"] = sum(numbered(QStringLiteral("_2_2_mb_"), 1, 4, true));
    out["_2_2_me_j"] = sum(numbered(QStringLiteral("_2_2_me_j_"), 1, 9, true));
    // Only these three make up the total; the _2_2_me_4 counters, _2_2_me_j and _2_2_me_b are not
    // part of it.
    out["_2_2_me_ossz"] = sum({"_2_2_me_1", "_2_2_me_2", "_2_2_me_3"});
    out["_3_2_g_ossz"] = sum(numbered(QStringLiteral("_3_2_g_"), 1, 10, true));
    out["_3_3_v_ossz"] = sum(numbered(QStringLiteral("_3_3_v_"), 1, 9, true) << QStringLiteral("_3_3_v_egyeb"));
    return out;
}

// Returns one plan per statement, in the order of statements(). The texts and parameters are those
// of the real run, but a plain "explain" only plans a statement and does not execute it. The plan
// arrives as one row per line, hence the loop over the rows.
QStringList ExplainStatistics(db::Connection& c, const StatisticsQuery& query)
{
    QStringList plans;
    for (const QString& sql : statements()) {
        db::Query q(&c);
        q.setSql(QStringLiteral("explain ") + sql);
        bindPeriod(q, query);
        q.readOnly = true;
        q.open();
        QStringList lines;
        for (; !q.eof(); q.next())
            lines << q.field(0).asString();
        q.close();
        plans << lines.join(QLatin1Char('\n'));
    }
    return plans;
}

} // namespace registers
