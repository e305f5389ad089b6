/*
 * Builds a reproducible test database in PostgreSQL and counts its yearly statistics row by row,
 * as named counters in a hash. The generator has to run first, on empty tables, since it uses
 * fixed keys and derives later records from the base statuses already stored. Then Reference::run
 * picks the employers under contract and passes each to employer(), which counts staff and care
 * and hands examination records on to examinations() and baseStatus(). These methods share the
 * period bounds and the counter hash held in the object. The totals are formed last, because they
 * read the finished counters.
 */
#pragma once
// The yearly statistics' generated dataset and its per-row reference, shared
// by the golden test and the benchmark.
//
// generateStatisticsData fills a database (with the client's tables) with
// employers, sites, employees and their records from a fixed seed: every
// value is a hash of the row number, so a dataset of a given scale is always
// the same. The first employers are the edge cases of the counting rules.
//
// referenceStatistics counts the same period the slow, obvious way: it walks
// the counted employers and their employees one by one and asks the database
// for each employee's records, as the counting rules read; it is the yardstick
// of the set-based computation.
#include "core/texthelpers.h"
#include "platform/db/connection.h"

#include <libpq-fe.h>

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace statdata {

// The numbers go straight into the SQL as series bounds and hash moduli, so they decide both how
// many rows exist and which keys the rows point at. Changing one of them therefore reshuffles the
// links between rows and does not merely append to the smaller dataset.
struct Scale {
    // Keep this at FixedEmployers or more. The sixteen fixed rows are inserted whatever the value,
    // while the generated ones run from key 17 up to this number, so 60 gives 44 of them. The key
    // sequences are also set from this value, and a smaller one would leave them below keys
    // already in use.
    int employers = 60;     // including the fixed edge-case employers
    // About one employee in forty is attached to the patients' pseudo-employer. The others are
    // spread by hash over employers 1 to employers, so a given employer's headcount is not fixed
    // and can be zero.
    int employees = 2000;
    // The day offset is 0 to 730 from 2023-07-01, which makes 2025-06-30 the last possible date.
    // About one row in thirty has no date at all, and such a row never falls in a period because a
    // null fails the between test.
    int visits = 3000;      // base statuses, spread over mid-2023 .. mid-2025
    // Care rows hang on employees directly, not on base statuses, so an employer may have care in
    // a period without a single base status in it.
    int care = 1200;        // care rows over the same time
};

// The fixed employers (keys 1..FixedEmployers); the generated ones follow.
constexpr int FixedEmployers = 16;
// The SQL scripts spell this key out as a literal, so changing the constant alone does not change
// the data. The same holds for the contract start day below, which repeats the date in employer
// 15's row.
constexpr int Patients = 999999999;
// Employer 15's contract starts on this day (a period may start on it).
inline QDate contractStartDay() { return QDate(2024, 3, 15); }

// Hashing takes the remainder before abs, so the result stays within 0 to m-1 and the smallest int
// cannot overflow abs. Each column uses its own salt; reusing one with the same modulus on the
// same row would tie two columns together. Employer p owns sites 2p-1 and 2p, which sum to 4p-1,
// so 4p-1 minus one site gives the other: for employer 3 with site 5 that is 11 - 5 = 6. This is
// how one status in seven lands on the site where its employee is not registered.
inline void generateStatisticsData(db::Connection& c, const Scale& s)
{
    // h(x, salt, m): a fixed pseudo-random number 0..m-1 of the row x.
    c.executeScript(QStringLiteral(
        "create or replace function pg_temp.h(x bigint, salt int, m int) returns int language sql immutable as\n"
        "  'select abs(hashint8(x * 7919 + salt) % m)';\n"
        "insert into zelvo_user_group (group_name) values ('stat');\n"
        // fixed employers: the edge cases of the contract, naplo, size class and TEÁOR rules
        "insert into partner (partner_kod, nev, telepules, datum_szkezdete, datum_szvege, naplo, letszamkategoria, teaor) values\n"
        "  (1, 'Utolsó napon kezdő Kft.', 'Szeged', '2024-12-31', null, false, '2', '2511'),\n"
        "  (2, 'Első napon lejárt Kft.', 'Szeged', '2020-01-01', '2024-01-01', false, '2', '2511'),\n"
        "  (3, 'Nyitott szerződés Zrt.', 'Pécs', '2015-03-01', null, false, '3', '7420'),\n"
        "  (4, 'Naplóból kihagyott Bt.', 'Pécs', '2015-03-01', null, true, '2', '4711'),\n"
        "  (5, 'Szerződés nélküli Kft.', 'Győr', null, null, false, '1', '4711'),\n"
        "  (6, 'Nulla létszám Kft.', 'Győr', '2018-01-01', null, null, '0', '7711'),\n"
        "  (7, 'Mikro Bt.', 'Eger', '2018-01-01', '2030-01-01', false, '1', '0000'),\n"
        "  (8, 'Kis Kft.', 'Eger', '2019-05-05', null, false, '2', null),\n"
        "  (9, 'Közepes Zrt.', 'Vác', '2016-02-02', null, false, '3', '8610'),\n"
        "  (10, 'Nagy Zrt.', 'Vác', '2016-02-02', null, false, '4', '0111'),\n"
        "  (11, 'Óriás Nyrt.', 'Budapest', '2017-07-07', null, false, '5', '9900'),\n"
        "  (12, 'Ismeretlen létszám Kft.', 'Budapest', '2017-07-07', null, false, '9', '4120'),\n"
        "  (13, 'Üres kategória Kft.', 'Budapest', '2017-07-07', null, false, '', '5610'),\n"
        "  (14, 'Kategória nélküli Kft.', 'Budapest', '2017-07-07', null, false, null, '6201'),\n"
        "  (15, 'Évközi szerződés Kft.', 'Budapest', '2024-03-15', null, false, '2', '4941'),\n"
        "  (16, 'Azonos Név Kft.', 'Szolnok', '2012-01-01', null, false, '3', '1071');\n"
        "insert into partner (partner_kod, nev, telepules, datum_szkezdete, datum_szvege, naplo, letszamkategoria, teaor)\n"
        "  select g, 'Partner ' || g, 'Város ' || pg_temp.h(g, 1, 20),\n"
        "         case when pg_temp.h(g, 2, 20) = 0 then null else date '2010-01-01' + pg_temp.h(g, 3, 5500) end,\n"
        "         case when pg_temp.h(g, 4, 10) < 7 then null else date '2016-01-01' + pg_temp.h(g, 5, 4000) end,\n"
        "         case pg_temp.h(g, 6, 20) when 0 then true when 1 then null else false end,\n"
        "         (array['0', '1', '2', '3', '4', '5', '9', '', null, '2', '3', '1'])[1 + pg_temp.h(g, 7, 12)],\n"
        "         (array['0111', '0510', '1071', '2511', '3511', '3700', '4120', '4711', '4941', '5610',\n"
        "                '5811', '6419', '6820', '7420', '7711', '8411', '8510', '8610', '9001', '9411',\n"
        "                '9700', '9900', '0000', null, '04', '7', 'A1'])[1 + pg_temp.h(g, 8, 27)]\n"
        "  from generate_series(%4, %1) g;\n"
        "insert into partner (partner_kod, nev) values (999999999, 'Páciensek');\n"
        "insert into telephely (telephely_kod, telephely_pkod, nev)\n"
        "  select 2 * partner_kod - s, partner_kod, nev || ' telephely ' || s from partner, generate_series(0, 1) s\n"
        "  where partner_kod <> 999999999;\n"
        "insert into telephely (telephely_kod, telephely_pkod, nev) values (999999999, 999999999, 'Páciensek');\n"
        // employees: each of one employer's two sites; every 40th a patient
        "insert into dolgozo (dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly, neme)\n"
        "  select g, p, case when p = 999999999 then 999999999 else 2 * p - pg_temp.h(g, 11, 2) end,\n"
        "         'Dolgozó ' || lpad(pg_temp.h(g, 12, 100000)::text, 5, '0'),\n"
        "         (array['Munkában', 'Munkában', 'Munkában', 'Munkában', 'Munkában', 'Munkában',\n"
        "                'Kilépett', 'Kilépett', null, 'Szabadság'])[1 + pg_temp.h(g, 13, 10)],\n"
        "         (array['A', 'B', 'C', 'D', 'A', 'B', null, ''])[1 + pg_temp.h(g, 14, 8)],\n"
        "         (array['Férfi', 'Nő', 'Férfi', 'Nő', '', null])[1 + pg_temp.h(g, 15, 6)]\n"
        "  from (select g, case when pg_temp.h(g, 10, 40) = 0 then 999999999 else 1 + pg_temp.h(g, 9, %1) end as p\n"
        "        from generate_series(1, %2) g) e;\n"
        // base statuses: the employee's keys, now and then the employer's other site
        "insert into dolgozo_alap (dolgozo_alap_kod, dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod,\n"
        "  naploszam, datum_kelt, vizsgalatfajta, f_konnyu, f_kozepes, f_nehez, f_ho, f_hideg, m_zaj, m_hvibracio,\n"
        "  m_evbiracio, m_tulnyomas, m_ion, m_ultraibolya, k_arzen, k_benzol, k_benzola, k_benzoln, k_dimetil,\n"
        "  k_dioxan, k_etilen, k_etileno, k_higany, k_mangan, k_kadmium, k_krom, k_metilb, k_metilk, k_kriolit,\n"
        "  k_nikkel, k_nitrogen, k_olom, k_szelen, k_szenken, k_szentet, k_sztirol, k_tetra, k_toluol, k_triklor,\n"
        "  k_trotyl, k_vanadium, k_vinil, k_novenyv, b_bakterium, b_virus, b_parazita, b_gomba, i_pszichoszoc,\n"
        "  i_ergonomia, i_fokozottpsz, i_kepernyos, i_ejszakai, i_valtott, be_baleset, be_jarvany_01,\n"
        "  be_jarvany_02, be_jarvany_03, be_jarvany_04, be_jarvany_05, be_jarvany_06, be_jarvany_07,\n"
        "  be_jarvany_08, be_jarvany_09, g_foglalkozasi, g_rehab, g_sziv, g_mozgas, g_anyag, g_ideg, g_legzo,\n"
        "  g_emeszto, g_vulnerabilis, g_egyeb, v_hastifusz, v_kullancs, v_hepa, v_hepb, v_veszettseg, v_difteria,\n"
        "  v_tetanusz, v_mening, v_szoveg)\n"
        "  select g, d.dolgozo_pkod,\n"
        "         case when d.dolgozo_pkod <> 999999999 and pg_temp.h(g, 21, 7) = 0\n"
        "              then 4 * d.dolgozo_pkod - 1 - d.dolgozo_tkod else d.dolgozo_tkod end,\n"
        "         d.dolgozo_kod,\n"
        "         case when pg_temp.h(g, 22, 25) = 0 then null else 'N' || g end,\n"
        "         case when pg_temp.h(g, 23, 30) = 0 then null else date '2023-07-01' + pg_temp.h(g, 24, 731) end,\n"
        "         'Időszakos munkaköri',\n"
        "         %5\n"
        "  from (select g, 1 + pg_temp.h(g, 20, %2) as dk from generate_series(1, %3) g) a\n"
        "  join dolgozo d on d.dolgozo_kod = a.dk;\n")
                        .arg(s.employers)
                        .arg(s.employees)
                        .arg(s.visits)
                        .arg(FixedEmployers + 1)
                        .arg([] {
                            // 78 flags, each true now and then, null (migrated) rarely; v_szoveg last
                            QStringList v;
                            // The count and order must match the column list of the insert, from
                            // f_konnyu to v_mening, because the values are matched by position.
                            // Salts 100 to 177 give each flag its own pattern. Of 23 hash values
                            // one yields null and three yield true, so about 13 percent of the
                            // flags are set.
                            for (int i = 0; i < 78; ++i)
                                v << QStringLiteral("case pg_temp.h(g, %1, 23) when 0 then null when 1 then true "
                                                    "when 2 then true when 3 then true else false end")
                                         .arg(100 + i);
                            // Only one of the six choices holds text. The empty string and null
                            // both appear because the reference must treat them alike, as no
                            // vaccine named.
                            v << QStringLiteral("(array['', null, 'Sárgaláz', '', null, null])[1 + pg_temp.h(g, 99, 6)]");
                            // The joined list replaces %5 as the final argument. It holds no place
                            // markers of its own by then, since each inner %1 was already filled
                            // with a salt.
                            return v.join(QStringLiteral(",\n         "));
                        }()));
    // The place markers are numbered anew here: %1 is care, not employers. Nearly every record
    // copies the keys and date of a base status, so a status at the other site passes that site
    // on. Opinions last 30 to 900 days, and vaccinations fall 0 to 2 days after the status, so one
    // can cross a period edge. Extra opinions need a hash below n: hash 0 gives two, hash 1 only
    // the one dated two days earlier. The setval calls move the sequences past the explicit keys,
    // and analyze gives the planner fresh statistics after the bulk load.
    c.executeScript(QStringLiteral(
        "create or replace function pg_temp.h(x bigint, salt int, m int) returns int language sql immutable as\n"
        "  'select abs(hashint8(x * 7919 + salt) % m)';\n"
        // fitness opinions: most base statuses have one, some valid well past the period
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, dolgozo_orvalk_akod,\n"
        "  naploszam, datum_kelt, datum_ervenyes, fajta, alkalmas)\n"
        "  select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam,\n"
        "         datum_kelt, datum_kelt + 30 * (1 + pg_temp.h(dolgozo_alap_kod, 31, 30)),\n"
        "         (array['előzetes', 'Előzetes', 'ELŐZETES', 'időszakos', 'Időszakos', 'IDŐSZAKOS', 'soron kívüli',\n"
        "                'Soron Kívüli', 'külföldi munkavállalás', 'Külföldi munkavállalás', 'záróvizsgálati',\n"
        "                'Záróvizsgálati', 'szakmai alkalmassági', '', null, 'időszakos'])[1 + pg_temp.h(dolgozo_alap_kod, 32, 16)],\n"
        "         (array['alkalmas', 'alkalmas', 'Alkalmas', 'ideiglenesen nem alkalmas', 'nem alkalmas', 'alkalmas',\n"
        "                'korlátozással alkalmas', null])[1 + pg_temp.h(dolgozo_alap_kod, 33, 8)]\n"
        "  from dolgozo_alap where pg_temp.h(dolgozo_alap_kod, 30, 5) < 4;\n"
        // a second and third opinion on some journal numbers (no base-status link)
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod,\n"
        "  naploszam, datum_kelt, datum_ervenyes, fajta, alkalmas)\n"
        "  select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt - n,\n"
        "         datum_kelt + 900, 'időszakos', 'alkalmas'\n"
        "  from dolgozo_alap, generate_series(1, 2) n where pg_temp.h(dolgozo_alap_kod, 34, 9) < n;\n"
        "insert into dolgozo_gepalk (dolgozo_gepalk_pkod, dolgozo_gepalk_tkod, dolgozo_gepalk_dkod, dolgozo_gepalk_akod,\n"
        "  naploszam, datum_kelt, datum_ervenyes, alkalmas)\n"
        "  select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam, datum_kelt,\n"
        "         datum_kelt + 700,\n"
        "         (array['alkalmas', 'korlátozással alkalmas', 'alkalmatlan', 'ideiglenesen nem alkalmas', 'nem alkalmas',\n"
        "                'Alkalmas', null])[1 + pg_temp.h(dolgozo_alap_kod, 41, 7)]\n"
        "  from dolgozo_alap where pg_temp.h(dolgozo_alap_kod, 40, 6) = 0;\n"
        "insert into dolgozo_lofalk (dolgozo_lofalk_pkod, dolgozo_lofalk_tkod, dolgozo_lofalk_dkod, dolgozo_lofalk_akod,\n"
        "  naploszam, datum_kelt, datum_ervenyes, alkalmas)\n"
        "  select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam, datum_kelt,\n"
        "         datum_kelt + 700,\n"
        "         (array['alkalmas', 'alkalmatlan', 'időlegesen alkalmatlan', 'véglegesen alkalmatlan', 'alkalmas ',\n"
        "                null])[1 + pg_temp.h(dolgozo_alap_kod, 43, 6)]\n"
        "  from dolgozo_alap where pg_temp.h(dolgozo_alap_kod, 42, 8) = 0;\n"
        "insert into dolgozo_foglalkoz (dolgozo_foglalkoz_pkod, dolgozo_foglalkoz_tkod, dolgozo_foglalkoz_dkod,\n"
        "  dolgozo_foglalkoz_akod, naploszam, datum_kelt, datum_ervenyes, nemfoglalkozhat)\n"
        "  select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam, datum_kelt,\n"
        "         datum_kelt + 365, pg_temp.h(dolgozo_alap_kod, 45, 2) = 0\n"
        "  from dolgozo_alap where pg_temp.h(dolgozo_alap_kod, 44, 10) = 0;\n"
        "insert into dolgozo_hajos (dolgozo_hajos_pkod, dolgozo_hajos_tkod, dolgozo_hajos_dkod, dolgozo_hajos_akod,\n"
        "  naploszam, datum_kelt, datum_ervenyes, alkalmas_fedelzet)\n"
        "  select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam, datum_kelt,\n"
        "         datum_kelt + 365, 'alkalmas'\n"
        "  from dolgozo_alap where pg_temp.h(dolgozo_alap_kod, 46, 12) = 0;\n"
        "insert into dolgozo_oltas (dolgozo_oltas_pkod, dolgozo_oltas_tkod, dolgozo_oltas_dkod, dolgozo_oltas_akod,\n"
        "  naploszam, datum_kelt, b_kullancs, b_hastifusz, b_hepatitisa, b_hepatitisb, b_difteria, b_mening,\n"
        "  b_tetanusz, b_veszettseg, b_influenza, b_egyeb)\n"
        "  select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam,\n"
        "         datum_kelt + pg_temp.h(dolgozo_alap_kod, 48, 3),\n"
        "         pg_temp.h(dolgozo_alap_kod, 50, 3) = 0, pg_temp.h(dolgozo_alap_kod, 51, 3) = 0,\n"
        "         pg_temp.h(dolgozo_alap_kod, 52, 3) = 0, pg_temp.h(dolgozo_alap_kod, 53, 3) = 0,\n"
        "         pg_temp.h(dolgozo_alap_kod, 54, 3) = 0, pg_temp.h(dolgozo_alap_kod, 55, 3) = 0,\n"
        "         pg_temp.h(dolgozo_alap_kod, 56, 3) = 0, pg_temp.h(dolgozo_alap_kod, 57, 3) = 0,\n"
        "         case pg_temp.h(dolgozo_alap_kod, 58, 4) when 0 then null else pg_temp.h(dolgozo_alap_kod, 59, 2) = 0 end,\n"
        "         pg_temp.h(dolgozo_alap_kod, 60, 3) = 0\n"
        "  from dolgozo_alap where pg_temp.h(dolgozo_alap_kod, 47, 5) = 0;\n"
        // care, now and then at the employer's other site
        "insert into dolgozo_ellatas (dolgozo_ellatas_pkod, dolgozo_ellatas_tkod, dolgozo_ellatas_dkod, datum_kelt,\n"
        "  munkabaleset, hevenyr, g_foglalkozasi, g_rehab, g_sziv, g_mozgas, g_anyag, g_ideg, g_legzo, g_emeszto,\n"
        "  g_vulnerabilis, g_egyeb, g_terhes, baleset)\n"
        "  select d.dolgozo_pkod,\n"
        "         case when d.dolgozo_pkod <> 999999999 and pg_temp.h(g, 71, 8) = 0\n"
        "              then 4 * d.dolgozo_pkod - 1 - d.dolgozo_tkod else d.dolgozo_tkod end,\n"
        "         d.dolgozo_kod,\n"
        "         case when pg_temp.h(g, 72, 30) = 0 then null else date '2023-07-01' + pg_temp.h(g, 73, 731) end,\n"
        "         pg_temp.h(g, 74, 4) = 0, pg_temp.h(g, 75, 4) = 0, pg_temp.h(g, 76, 4) = 0, pg_temp.h(g, 77, 4) = 0,\n"
        "         pg_temp.h(g, 78, 4) = 0, pg_temp.h(g, 79, 4) = 0, pg_temp.h(g, 80, 4) = 0, pg_temp.h(g, 81, 4) = 0,\n"
        "         case pg_temp.h(g, 82, 5) when 0 then null else pg_temp.h(g, 83, 4) = 0 end,\n"
        "         pg_temp.h(g, 84, 4) = 0, pg_temp.h(g, 85, 4) = 0, pg_temp.h(g, 86, 4) = 0, true, true\n"
        "  from (select g, 1 + pg_temp.h(g, 70, %2) as dk from generate_series(1, %1) g) a\n"
        "  join dolgozo d on d.dolgozo_kod = a.dk;\n"
        "select setval('partner_partner_kod_seq', %3);\n"
        "select setval('telephely_telephely_kod_seq', %4);\n"
        "select setval('dolgozo_dolgozo_kod_seq', %2);\n"
        "select setval('dolgozo_alap_dolgozo_alap_kod_seq', %5);\n"
        "analyze;\n")
                        .arg(s.care)
                        .arg(s.employees)
                        .arg(s.employers)
                        .arg(2 * s.employers)
                        .arg(s.visits));
}

// ---------------------------------------------------------------------------
// The per-row reference.

class Reference {
public:
    // The connection is borrowed: the object never closes it, so it must stay open for as long as
    // run may be called.
    explicit Reference(PGconn* c) : m_c(c) {}

    // Returns the counters for the period s to e. Both ends are inclusive for dated records, but a
    // contract starting on e is too late. For 2024-01-01 to 2024-12-31, employer 1 (starts on the
    // last day) and employer 2 (ends on the first day) both drop out. A null start date fails both
    // branches, so employer 5 is never counted. The partner argument is ignored unless filter is
    // set. A counter without hits may be absent from the result, which a caller should read as
    // zero.
    QHash<QString, qint64> run(const QDate& s, const QDate& e, bool filter, qint64 partner)
    {
        // Without this a second call on the same object would add its counts to those of the
        // previous period.
        m_out.clear();
        // The bounds are kept as ISO text because the queries send their parameters as strings.
        // The helper methods read both members, so they have to be set before the first employer
        // is processed.
        m_s = s.toString(Qt::ISODate).toStdString();
        m_e = e.toString(Qt::ISODate).toStdString();
        // 3. the counted employers
        std::string sql =
            "select partner_kod, letszamkategoria, teaor from partner "
            "where ((datum_szkezdete <= $1 and (datum_szvege > $1 or datum_szvege is null)) "
            "or (datum_szkezdete >= $1 and datum_szkezdete < $2)) and ((naplo = false) or (naplo is null))";
        // The order of this list fixes the parameter numbers: the bounds are $1 and $2, so the
        // optional employer key has to come third.
        std::vector<std::string> params{m_s, m_e};
        // If the chosen employer fails the contract or naplo rule, the query returns no row and
        // only the feosztaly headcounts below can still be non-zero.
        if (filter) {
            sql += " and partner_kod = $3";
            params.push_back(std::to_string(partner));
        }
        // The result has to outlive the loop, since employer() gets it by reference and reads the
        // teaor column from it again.
        Result employers = query(sql, params);
        for (int i = 0; i < PQntuples(employers.get()); ++i)
            employer(text(employers, i, 0), text(employers, i, 1), employers, i);
        // 5. "Összes létszám"
        const char* cls[] = {"a", "b", "c", "d"};
        // These headcounts come from the employee table alone, so they also cover employers that
        // the contract rule left out, and the patients. The explicit null test is needed because
        // null <> 'Kilépett' is not true in SQL and would drop people without a status. Section
        // 1.9 is stricter and takes only 'Munkában'.
        for (int x = 0; x < 4; ++x) {
            std::string q = "select count(*) from dolgozo where feosztaly = $1 and ((statusz <> 'Kilépett') or statusz is null)";
            std::vector<std::string> p{std::string(1, char('A' + x))};
            if (filter) {
                q += " and dolgozo_pkod = $2";
                p.push_back(std::to_string(partner));
            }
            // The += also creates the entry when the count is zero, so these four counters are
            // present in every result.
            m_out[QStringLiteral("_1_9_o") + QLatin1String(cls[x])] += count(q, p);
        }
        // Must come after the employers and the headcounts, as it only adds up what the hash holds
        // at this moment.
        sums();
        return m_out;
    }

private:
    // Results come from libpq and must be released with PQclear, not delete. Tying that to
    // unique_ptr frees them on every way out, including the exceptions thrown while rows are being
    // read.
    struct Clear {
        void operator()(PGresult* r) const { PQclear(r); }
    };
    using Result = std::unique_ptr<PGresult, Clear>;

    // Runs one statement and returns its rows; the caller owns the result. Parameters are bound in
    // order as $1, $2 and so on, and being plain strings they cannot carry an SQL null.
    Result query(const std::string& sql, const std::vector<std::string>& params)
    {
        // Holds only pointers into the strings of params, which stay valid because params outlives
        // the call.
        std::vector<const char*> values;
        for (const std::string& p : params)
            values.push_back(p.c_str());
        // No parameter types are given, so the server infers them from the context; compared with
        // datum_kelt, the text '2024-01-01' becomes a date. The closing 0 asks for results as
        // text, which flag() and count() depend on.
        Result r(PQexecParams(m_c, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
        // A select without rows still has this status, so an empty result is not an error. A
        // failed statement throws instead of passing as zero, which would look like a valid count.
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw std::runtime_error(std::string("reference: ") + PQerrorMessage(m_c) + sql);
        // Reached only after success, so failed statements are not included.
        ++statements;
        return r;
    }
    // Expects a select count(*), which yields exactly one row even when nothing matches. That is
    // why row 0 is read without a check.
    qint64 count(const std::string& sql, const std::vector<std::string>& params)
    {
        Result r = query(sql, params);
        return QByteArray(PQgetvalue(r.get(), 0, 0)).toLongLong();
    }
    // Needed where null matters by itself, because PQgetvalue returns an empty string for a null
    // field.
    static bool isNull(const Result& r, int row, int col) { return PQgetisnull(r.get(), row, col); }
    // Null and empty both come back as an empty string. The bytes are decoded as UTF-8, so the
    // client encoding has to be UTF-8, or accented values such as 'Munkában' would not match.
    static QString text(const Result& r, int row, int col) { return QString::fromUtf8(PQgetvalue(r.get(), row, col)); }
    // True only for a stored true; null counts as false. An unknown column name throws, so a
    // mistyped flag cannot pass as a counter that happens to be zero.
    static bool flag(const Result& r, int row, const char* name)
    {
        const int col = PQfnumber(r.get(), name);
        if (col < 0)
            throw std::runtime_error(std::string("reference: no column ") + name);
        // In text format PostgreSQL sends a boolean as t or f, so the first character decides.
        return !PQgetisnull(r.get(), row, col) && PQgetvalue(r.get(), row, col)[0] == 't';
    }
    // Creates the counter on first use, even when n is 0, since operator[] starts a new entry at
    // zero.
    void add(const QString& counter, qint64 n = 1) { m_out[counter] += n; }

    // Adds one employer's share to the counters. The size class figures and the care are taken for
    // each counted employer, while the examinations, feosztaly counts and teaor sections need at
    // least one base status in the period. That status may be at either site and belong to any
    // employee, as only the employer key and the date are checked.
    void employer(const QString& pkodText, const QString& lk, const Result& employers, int row)
    {
        const std::string pkod = pkodText.toStdString();
        // 4.1 its base statuses of the period
        const qint64 visits = count("select count(*) from dolgozo_alap where dolgozo_alap_pkod = $1 "
                                    "and datum_kelt between $2 and $3",
                                    {pkod, m_s, m_e});
        // 4.2 section 1.8
        const qint64 working = count("select count(*) from dolgozo where dolgozo_pkod = $1 and statusz = 'Munkában'", {pkod});
        // Stays empty for class '9', an empty class and null, and such an employer adds nothing to
        // section 1.8. With class '2' and 7 people working, _1_8_kis grows by 1 and _1_8_kisdolg
        // by 7.
        QString size;
        if (lk == QLatin1String("0") || lk == QLatin1String("1"))
            size = QStringLiteral("mikro");
        else if (lk == QLatin1String("2"))
            size = QStringLiteral("kis");
        else if (lk == QLatin1String("3"))
            size = QStringLiteral("kozep");
        else if (lk == QLatin1String("4") || lk == QLatin1String("5"))
            size = QStringLiteral("nagy");
        if (!size.isEmpty()) {
            // The employer itself is counted only if somebody works there, but the headcount
            // counter is touched in any case, with 0 if need be.
            if (working > 0)
                add(QStringLiteral("_1_8_") + size);
            add(QStringLiteral("_1_8_") + size + QStringLiteral("dolg"), working);
        }
        // 4.3
        if (visits > 0) {
            // 4.4
            if (QStringList{"0", "1", "2", "3", "4", "5"}.contains(lk)) {
                // The class test covers only this walk, so an employer of class '9' or without one
                // skips it but still gets the steps that follow. Employees are taken whatever
                // their statusz, so the records of someone who has left count too. The sort order
                // has no effect on the sums.
                Result emps = query("select dolgozo_kod, dolgozo_pkod, dolgozo_tkod, neme from dolgozo "
                                    "where dolgozo_pkod = $1 order by nev",
                                    {pkod});
                for (int i = 0; i < PQntuples(emps.get()); ++i)
                    examinations(emps, i);
            }
            // 4.5
            Result prev = query("select * from dolgozo_alap where dolgozo_alap_pkod = $1 and naploszam in "
                                "(select naploszam from dolgozo_orvalk where dolgozo_orvalk_pkod = $1 "
                                "and datum_kelt < $2 and datum_ervenyes > $3) order by datum_kelt desc, naploszam",
                                {pkod, m_s, m_e});
            // The date tests apply to the opinion: issued before the period and valid beyond its
            // end. The status is found through its journal number, and the in clause yields it
            // once even if several opinions match. A status without a number is never found.
            for (int i = 0; i < PQntuples(prev.get()); ++i) {
                // All three keys must match, so a status recorded at the employer's other site
                // finds no employee and is skipped.
                Result emp = query("select statusz, neme from dolgozo where dolgozo_kod = $1 and dolgozo_pkod = $2 "
                                   "and dolgozo_tkod = $3",
                                   {PQgetvalue(prev.get(), i, PQfnumber(prev.get(), "dolgozo_alap_dkod")),
                                    PQgetvalue(prev.get(), i, PQfnumber(prev.get(), "dolgozo_alap_pkod")),
                                    PQgetvalue(prev.get(), i, PQfnumber(prev.get(), "dolgozo_alap_tkod"))});
                // Unlike the walk over the period's own examinations, this one needs the employee
                // to be at work now. A null statusz reads as an empty string and fails the test.
                if (PQntuples(emp.get()) == 1 && text(emp, 0, 0) == QStringLiteral("Munkában"))
                    baseStatus(prev, i, text(emp, 0, 1));
            }
            // 4.6 section 1.9
            const char* cls[] = {"a", "b", "c", "d"};
            // The loop index drives both names: x = 0 stands for feosztaly 'A' in the query and
            // for the suffix a in the counter.
            for (int x = 0; x < 4; ++x) {
                const qint64 n = count("select count(*) from dolgozo where dolgozo_pkod = $1 and feosztaly = $2 "
                                       "and statusz = 'Munkában'",
                                       {pkod, std::string(1, char('A' + x))});
                add(QStringLiteral("_1_9_") + QLatin1String(cls[x]), n);
                // The _gazd counter grows by one for each employer with anybody in this class,
                // however many people that is.
                if (n != 0)
                    add(QStringLiteral("_1_9_") + QLatin1String(cls[x]) + QStringLiteral("_gazd"));
            }
            // 4.7 section 1.10
            if (!isNull(employers, row, 2)) {
                // Only the first two characters decide. '2511' gives 25 and so section 3, counted
                // as _1_10_t_03. '7' is too short, 'A1' is not numeric, and '0000' and '04' belong
                // to no section, so none of these count.
                const QString division = text(employers, row, 2).left(2);
                // The length is tested first, so the two index accesses are never made on a
                // shorter string.
                bool digits = division.size() == 2 && division[0].isDigit() && division[1].isDigit();
                const int section = digits ? sectionOf(division.toInt()) : 0;
                // The counter grows by the number of people working, not by one per employer. The
                // zero test keeps sections without workers out of the hash.
                if (section > 0 && working != 0)
                    add(QStringLiteral("_1_10_t_%1").arg(section, 2, 10, QLatin1Char('0')), working);
            }
        }
        // 4.8 care
        Result emps = query("select dolgozo_kod, dolgozo_pkod, dolgozo_tkod from dolgozo where dolgozo_pkod = $1 order by nev",
                            {pkod});
        // This lies outside the base status condition, so care counts even when the employer had
        // no examination in the period. Care given at the other site does not match the employee's
        // own site key and is left out.
        for (int i = 0; i < PQntuples(emps.get()); ++i) {
            Result care = query("select * from dolgozo_ellatas where dolgozo_ellatas_dkod = $1 and dolgozo_ellatas_pkod = $2 "
                                "and dolgozo_ellatas_tkod = $3 and datum_kelt between $4 and $5",
                                {PQgetvalue(emps.get(), i, 0), PQgetvalue(emps.get(), i, 1), PQgetvalue(emps.get(), i, 2),
                                 m_s, m_e});
            // The position in this list is the counter number, from 1 to 10. They are the same
            // _3_2_g_ counters that baseStatus() fills, so both sources add up in them.
            const char* groups[] = {"g_foglalkozasi", "g_rehab", "g_sziv", "g_mozgas", "g_anyag",
                                    "g_ideg", "g_legzo", "g_emeszto", "g_vulnerabilis", "g_egyeb"};
            for (int r = 0; r < PQntuples(care.get()); ++r) {
                for (int g = 0; g < 10; ++g)
                    if (flag(care, r, groups[g]))
                        add(QStringLiteral("_3_2_g_%1").arg(g + 1, 2, 10, QLatin1Char('0')));
                // Numbers 11 and 12 come from care alone and stay outside _3_2_g_ossz, which sums
                // 1 to 10. The generated g_terhes and baleset columns are true in every row, yet
                // no counter reads them.
                if (flag(care, r, "munkabaleset"))
                    add(QStringLiteral("_3_2_g_11"));
                if (flag(care, r, "hevenyr"))
                    add(QStringLiteral("_3_2_g_12"));
            }
        }
    }

    // Maps a two-digit division to a section from 1 to 21. The ranges have gaps, such as 4, 34, 40
    // and 44, and for these, as for 0, the result is 0, which the caller takes as not counted.
    static int sectionOf(int d)
    {
        if (d >= 1 && d <= 3) return 1;
        if (d >= 5 && d <= 9) return 2;
        if (d >= 10 && d <= 33) return 3;
        if (d == 35) return 4;
        if (d >= 36 && d <= 39) return 5;
        if (d >= 41 && d <= 43) return 6;
        if (d >= 45 && d <= 47) return 7;
        if (d >= 49 && d <= 53) return 8;
        if (d >= 55 && d <= 56) return 9;
        if (d >= 58 && d <= 63) return 10;
        if (d >= 64 && d <= 66) return 11;
        if (d == 68) return 12;
        if (d >= 69 && d <= 75) return 13;
        if (d >= 77 && d <= 82) return 14;
        if (d == 84) return 15;
        if (d == 85) return 16;
        if (d >= 86 && d <= 88) return 17;
        if (d >= 90 && d <= 93) return 18;
        if (d >= 94 && d <= 96) return 19;
        if (d >= 97 && d <= 98) return 20;
        if (d == 99) return 21;
        return 0;
    }

    // Counts one employee's records of the period, table by table. A record must carry the
    // employee's own employer and site keys, so one made at the other site is left out although it
    // did count towards the employer's visits.
    void examinations(const Result& emps, int i)
    {
        // Copied into strings, in the order of $1 to $5 in the query below, so that one list
        // serves each of the six tables.
        const std::vector<std::string> k{PQgetvalue(emps.get(), i, 0), PQgetvalue(emps.get(), i, 1),
                                         PQgetvalue(emps.get(), i, 2), m_s, m_e};
        const QString neme = text(emps, i, 3);
        // A table name cannot be a bound parameter, so it is joined into the text. This works only
        // for tables whose key columns repeat the table name as prefix, as in dolgozo_alap_dkod.
        auto rows = [&](const char* table) {
            const std::string t(table);
            return query("select * from " + t + " where " + t + "_dkod = $1 and " + t + "_pkod = $2 and " + t
                             + "_tkod = $3 and datum_kelt between $4 and $5",
                         k);
        };
        Result alap = rows("dolgozo_alap");
        for (int r = 0; r < PQntuples(alap.get()); ++r)
            baseStatus(alap, r, neme);
        Result orvalk = rows("dolgozo_orvalk");
        for (int r = 0; r < PQntuples(orvalk.get()); ++r) {
            // Both sides of the comparison go through the same upper-casing, so 'előzetes',
            // 'Előzetes' and 'ELŐZETES' are one kind. The verdict gets no such treatment and has
            // to match exactly: 'Alkalmas' is not counted.
            const QString kind = core::UpperCaseHu(text(orvalk, r, PQfnumber(orvalk.get(), "fajta")));
            const QString verdict = text(orvalk, r, PQfnumber(orvalk.get(), "alkalmas"));
            QString prefix;
            if (kind == core::UpperCaseHu(QStringLiteral("előzetes")))
                prefix = QStringLiteral("_3_1_ea_");
            else if (kind == core::UpperCaseHu(QStringLiteral("időszakos")))
                prefix = QStringLiteral("_3_1_ia_");
            else if (kind == core::UpperCaseHu(QStringLiteral("soron kívüli")))
                prefix = QStringLiteral("_3_1_sa_");
            else if (kind == core::UpperCaseHu(QStringLiteral("külföldi munkavállalás")))
                prefix = QStringLiteral("_3_1_ka_");
            // With a known kind, a verdict outside the list, such as 'korlátozással alkalmas' or
            // null, adds to no counter. A temporary refusal for work abroad is also dropped, as
            // the _3_1_ka_ group has no ia counter.
            if (!prefix.isEmpty()) {
                if (verdict == QLatin1String("alkalmas"))
                    add(prefix + QStringLiteral("a"));
                else if (verdict == QLatin1String("ideiglenesen nem alkalmas") && prefix != QLatin1String("_3_1_ka_"))
                    add(prefix + QStringLiteral("ia"));
                else if (verdict == QLatin1String("nem alkalmas"))
                    add(prefix + QStringLiteral("na"));
            } else if (kind == core::UpperCaseHu(QStringLiteral("záróvizsgálati"))) {
                add(QStringLiteral("_3_1_za"));
            } else {
                // Collects each remaining kind, an empty or null one included, without looking at
                // the verdict.
                add(QStringLiteral("_3_1_ta"));
            }
        }
        // Here 'korlátozással alkalmas' counts as fit, unlike in the opinions above. Null and the
        // capitalised 'Alkalmas' match neither branch and are not counted.
        Result gep = rows("dolgozo_gepalk");
        for (int r = 0; r < PQntuples(gep.get()); ++r) {
            const QString v = text(gep, r, PQfnumber(gep.get(), "alkalmas"));
            if (v == QLatin1String("alkalmas") || v == QStringLiteral("korlátozással alkalmas"))
                add(QStringLiteral("_3_1_ga_a"));
            else if (v == QLatin1String("alkalmatlan") || v == QLatin1String("ideiglenesen nem alkalmas")
                     || v == QLatin1String("nem alkalmas"))
                add(QStringLiteral("_3_1_ga_na"));
        }
        // The comparison is exact, so the generated 'alkalmas ' with its trailing space counts
        // nowhere.
        Result lof = rows("dolgozo_lofalk");
        for (int r = 0; r < PQntuples(lof.get()); ++r) {
            const QString v = text(lof, r, PQfnumber(lof.get(), "alkalmas"));
            if (v == QLatin1String("alkalmas"))
                add(QStringLiteral("_3_1_la_a"));
            else if (v == QLatin1String("alkalmatlan") || v == QStringLiteral("időlegesen alkalmatlan")
                     || v == QStringLiteral("véglegesen alkalmatlan"))
                add(QStringLiteral("_3_1_la_na"));
        }
        // These two tables add their number of rows to the same counter as the other opinions,
        // whatever the rows say. The temporary result lives until the end of the statement, so
        // PQntuples still reads a valid one.
        add(QStringLiteral("_3_1_ta"), PQntuples(rows("dolgozo_foglalkoz").get()));
        add(QStringLiteral("_3_1_ta"), PQntuples(rows("dolgozo_hajos").get()));
        Result oltas = rows("dolgozo_oltas");
        // The order sets the counter numbers and differs from the column order of the table:
        // hepatitisb is 3 and hepatitisa is 4. It has to agree with the v_ list in baseStatus(),
        // as both add to the _3_3_v_ counters. Number 9, influenza, is filled only here.
        const char* given[] = {"b_hastifusz", "b_kullancs", "b_hepatitisb", "b_hepatitisa", "b_veszettseg",
                               "b_difteria",  "b_tetanusz", "b_mening",     "b_influenza"};
        for (int r = 0; r < PQntuples(oltas.get()); ++r) {
            for (int v = 0; v < 9; ++v)
                if (flag(oltas, r, given[v]))
                    add(QStringLiteral("_3_3_v_%1").arg(v + 1, 2, 10, QLatin1Char('0')));
            // Any other vaccine shares its counter with the free text v_szoveg of the base status.
            if (flag(oltas, r, "b_egyeb"))
                add(QStringLiteral("_3_3_v_egyeb"));
        }
    }

    // One base-status row's flags.
    void baseStatus(const Result& r, int row, const QString& neme)
    {
        // The i-th flag of the list adds to the counter prefix plus i + 1, so the order of the
        // names is part of the result: swapping two would swap their counters. With twoDigits the
        // first is 01, otherwise 1, and sums() must use the same form.
        auto series = [&](const QStringList& flags, const QString& prefix, bool twoDigits) {
            for (int i = 0; i < flags.size(); ++i)
                if (flag(r, row, flags[i].toUtf8().constData()))
                    add(prefix + (twoDigits ? QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')) : QString::number(i + 1)));
        };
        series({"f_konnyu", "f_kozepes", "f_nehez", "f_ho", "f_hideg"}, QStringLiteral("_2_1_f_"), false);
        series({"m_zaj", "m_hvibracio", "m_evbiracio", "m_tulnyomas", "m_ion", "m_ultraibolya"}, QStringLiteral("_2_2_mf_"), false);
        series({"k_arzen", "k_benzol", "k_benzola", "k_benzoln", "k_dimetil", "k_dioxan", "k_etilen", "k_etileno",
                "k_higany", "k_mangan", "k_kadmium", "k_krom", "k_metilb", "k_metilk", "k_kriolit", "k_nikkel",
                "k_nitrogen", "k_olom", "k_szelen", "k_szenken", "k_szentet", "k_sztirol", "k_tetra", "k_toluol",
                "k_triklor", "k_trotyl", "k_vanadium", "k_vinil", "k_novenyv"},
               QStringLiteral("_2_2_mk_"), false);
        series({"b_bakterium", "b_virus", "b_parazita", "b_gomba"}, QStringLiteral("_2_2_mb_"), true);
        // These counters do not follow a running number, so each flag is paired with its name.
        const std::pair<const char*, const char*> single[] = {{"i_pszichoszoc", "_2_2_me_1"}, {"i_ergonomia", "_2_2_me_2"},
                                                              {"i_fokozottpsz", "_2_2_me_3"}, {"i_kepernyos", "_2_2_me_4_1"},
                                                              {"be_baleset", "_2_2_me_b"}};
        for (const auto& [f, c] : single)
            if (flag(r, row, f))
                add(QLatin1String(c));
        // Anything but 'Férfi', including an empty or null neme, goes to the n counter. That way
        // the f and n parts always add up to their common total.
        const bool man = neme == QStringLiteral("Férfi");
        // Each set flag adds twice, once to the total and once to one of the two halves, and the
        // shift work flag below does the same.
        if (flag(r, row, "i_ejszakai")) {
            add(QStringLiteral("_2_2_me_4_2"));
            add(man ? QStringLiteral("_2_2_me_4_2f") : QStringLiteral("_2_2_me_4_2n"));
        }
        if (flag(r, row, "i_valtott")) {
            add(QStringLiteral("_2_2_me_4_3"));
            add(man ? QStringLiteral("_2_2_me_4_3f") : QStringLiteral("_2_2_me_4_3n"));
        }
        series({"be_jarvany_01", "be_jarvany_02", "be_jarvany_03", "be_jarvany_04", "be_jarvany_05", "be_jarvany_06",
                "be_jarvany_07", "be_jarvany_08", "be_jarvany_09"},
               QStringLiteral("_2_2_me_j_"), true);
        series({"g_foglalkozasi", "g_rehab", "g_sziv", "g_mozgas", "g_anyag", "g_ideg", "g_legzo", "g_emeszto",
                "g_vulnerabilis", "g_egyeb"},
               QStringLiteral("_3_2_g_"), true);
        // The vaccination records start with these same eight in the same order, so _3_3_v_03
        // means hepatitis B from either source.
        series({"v_hastifusz", "v_kullancs", "v_hepb", "v_hepa", "v_veszettseg", "v_difteria", "v_tetanusz", "v_mening"},
               QStringLiteral("_3_3_v_"), true);
        // Null and empty text read the same, so only a vaccine actually written in counts, and it
        // counts once per status.
        if (!text(r, row, PQfnumber(r.get(), "v_szoveg")).isEmpty())
            add(QStringLiteral("_3_3_v_egyeb"));
    }

    // Derives the totals from the single counters. The order of the lines is free, since no total
    // is built from another one.
    void sums()
    {
        // Uses value(), which gives 0 for an absent counter without creating it. The total is
        // assigned, not added, so it is always written, even when it is 0.
        auto sum = [this](const QString& to, const QStringList& parts) {
            qint64 s = 0;
            for (const QString& p : parts)
                s += m_out.value(p);
            m_out[to] = s;
        };
        // Lists the counter names from 1 to n. The digit form has to be the one used when
        // counting, since a name like _2_2_mb_1 in place of _2_2_mb_01 would silently add 0.
        auto range = [](const QString& prefix, int n, bool twoDigits) {
            QStringList l;
            for (int i = 1; i <= n; ++i)
                l << prefix + (twoDigits ? QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) : QString::number(i));
            return l;
        };
        sum(QStringLiteral("_1_8_ossz"), {"_1_8_mikro", "_1_8_kis", "_1_8_kozep", "_1_8_nagy"});
        sum(QStringLiteral("_1_8_osszdolg"), {"_1_8_mikrodolg", "_1_8_kisdolg", "_1_8_kozepdolg", "_1_8_nagydolg"});
        sum(QStringLiteral("_1_9_abcdossz"), {"_1_9_a", "_1_9_b", "_1_9_c", "_1_9_d"});
        sum(QStringLiteral("_1_9_abcdossz_gazd"), {"_1_9_a_gazd", "_1_9_b_gazd", "_1_9_c_gazd", "_1_9_d_gazd"});
        sum(QStringLiteral("_1_9_oabcd"), {"_1_9_oa", "_1_9_ob", "_1_9_oc", "_1_9_od"});
        sum(QStringLiteral("_2_2_mf_ossz"), range(QStringLiteral("_2_2_mf_"), 6, false));
        sum(QStringLiteral("_2_2_mk_ossz"), range(QStringLiteral("_2_2_mk_"), 29, false));
        sum(QStringLiteral("_2_2_mb_ossz"), range(QStringLiteral("_2_2_mb_"), 4, true));
        sum(QStringLiteral("_2_2_me_j"), range(QStringLiteral("_2_2_me_j_"), 9, true));
        // Takes only the first three; the screen, night and shift work counters, the accident
        // counter and the epidemic series are not part of this total.
        sum(QStringLiteral("_2_2_me_ossz"), {"_2_2_me_1", "_2_2_me_2", "_2_2_me_3"});
        sum(QStringLiteral("_3_2_g_ossz"), range(QStringLiteral("_3_2_g_"), 10, true));
        // The numbered vaccines run to 9 to take in influenza, and the counter for other vaccines
        // is appended because it has no number.
        sum(QStringLiteral("_3_3_v_ossz"), range(QStringLiteral("_3_3_v_"), 9, true) << QStringLiteral("_3_3_v_egyeb"));
    }

    PGconn* m_c;
    // The period's first and last day as ISO text, valid from the start of run onwards.
    std::string m_s, m_e;
    QHash<QString, qint64> m_out;

public:
    // Grows by one with each successful query, those made through count() included. It is not
    // reset by run, so for a single run take the difference or use a new object.
    qint64 statements = 0;
};

} // namespace statdata
