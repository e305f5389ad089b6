/*
 * Builds the traffic log and the vaccination log of one user for a period and stores them in
 * tables the user's next run replaces. Both generators work inside one transaction: they lock and
 * delete the user's old rows, read the source records, collect rows in memory, number and total
 * them by day, and copy the result in bulk. The traffic log is filled in two passes whose order
 * matters: visits first draw in the records of the same employee and day, then care records join
 * the rows already there. The total rows are told apart by their text alone, which the sort order
 * also relies on.
 */
#include "registers/naplo_data.h"

#include "core/texthelpers.h"
#include "platform/db/connection.h"
#include "platform/db/copy_in.h"
#include "platform/db/query.h"

#include <QTime>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace registers {

namespace {

// The two total texts are stored in vallalatikod and are the only mark of a total row. LogOrder
// repeats them as SQL literals, so a change here without the same change there would sort the
// totals in among the ordinary rows.
const QString Osszesen = QStringLiteral("Összesen:");
const QString Mindosszesen = QStringLiteral("Mindösszesen:");
const QString PatientKod = QStringLiteral("999999999");

// An employee's keys and a day: what the merges of a log look rows up by.
using DayKey = std::tuple<qint64, qint64, qint64, qint64>;   // dkod, pkod, tkod, julian day

// Null and empty text become the same thing here, so callers can test with isEmpty() or compare
// with a word without asking for null first.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Reads a statement's rows with the period's two parameters.
struct Rows {
    // The query lives as long as the reader, because the accessors fetch values from it by row and
    // column instead of from a copy.
    db::Query q;
    Rows(db::Connection& c, const QString& sql, const LogPeriod& p) : q(&c)
    {
        q.readOnly = true;
        q.setSql(sql);
        q.setParam(QStringLiteral("szkezd"), p.start);
        q.setParam(QStringLiteral("szvege"), p.end);
        q.open();
        // Column names are stored in lower case, so the accessors must be asked in lower case too.
        // A name that is not in the result is looked up as column -1.
        for (int i = 0; i < q.fieldCount(); ++i)
            index.insert(q.field(i).name().toLower(), i);
    }
    int count() const { return q.recordCount(); }
    QVariant v(int row, const char* col) const { return q.valueAt(row, index.value(QLatin1String(col), -1)); }
    QVariant v(int row, const QString& col) const { return q.valueAt(row, index.value(col, -1)); }
    bool b(int row, const QString& col) const { return v(row, col).toBool(); }
    // A null key reads as 0, since that is what converting a null variant to a number gives.
    qint64 i(int row, const char* col) const { return v(row, col).toLongLong(); }
    QHash<QString, int> index;
};

// Deletes the user's rows under a lock held until the transaction ends, so
// that two workstations of one user generate one after the other.
void startGeneration(db::Connection& c, const QString& table, const QString& userColumn, int userKod,
                     const LogProgress& progress)
{
    // The lock's key is the pair of table name hash and user code, so different users do not wait
    // for each other, nor do one user's two logs unless the hashes happen to agree. It must be
    // called inside a transaction: outside one the lock would end with its own statement and
    // protect nothing.
    c.scalar(QStringLiteral("select pg_advisory_xact_lock(hashtext($1), $2)"), {table, userKod});
    if (progress)
        progress(0, 0, 1);
    // Table and column names go into the text because a statement parameter can carry only a
    // value. The callers pass fixed names.
    c.exec(QStringLiteral("delete from %1 where %2 = $1").arg(table, userColumn), {userKod});
    if (progress)
        progress(0, 1, 1);
}

// Runs the body between start and commit and hands back its result. An exception from the body or
// from the commit rolls back and goes on to the caller, so after a failed generation the user's
// previous log is still there, its deletion undone.
template <class Body> int inTransaction(db::Connection& c, Body body)
{
    c.startTransaction();
    try {
        const int n = body();
        c.commit();
        return n;
    } catch (...) {
        c.rollback();
        throw;
    }
}

// The order is that of the last three columns of both logs: c_userid, c_date, c_time. The
// generators call this once per run, so the rows of one run share the same stamp. The hour has no
// leading zero, as in 7:05:09.
QVector<QVariant> auditValues(const LogOwner& owner)
{
    return {owner.login, QDate::currentDate(), QTime::currentTime().toString(QStringLiteral("H:mm:ss"))};
}

} // namespace

// Returns the message to show, or an empty string when the period can be used. Validity is tested
// before the order of the dates, and a period of a single day, with start equal to end, passes.
QString CheckPeriod(const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid())
        return QStringLiteral("Adjon meg érvényes dátumot a lekérdezéshez!");
    if (start > end)
        return QStringLiteral("A lekérdezés kezdeti időpontja nem lehet későbbi a befejező időpontnál!");
    return {};
}

// False sorts before true, so the grand total comes last whatever its date, and a day's total
// comes after the day's rows whatever its number. The second test is needed because journal
// numbers can exceed the total's number: a day with one row numbered 512 has a total numbered 2.
// "is not distinct from" gives false, not null, for a missing code. The key column settles ties.
QString LogOrder(const QString& keyColumn)
{
    return QStringLiteral("order by (vallalatikod is not distinct from 'Mindösszesen:'), datum_nap, "
                          "(vallalatikod is not distinct from 'Összesen:'), sorszam, %1")
        .arg(keyColumn);
}

// Employer 999999999 has no code to show and gets a dash, whatever its tkod. Others give both
// keys: 12 and 3 become "12/3".
QString EmployerCode(qint64 pkod, qint64 tkod)
{
    if (pkod == 999999999)
        return QStringLiteral("-");
    return QStringLiteral("%1/%2").arg(pkod).arg(tkod);
}

// Takes the number after the first slash, or the whole text when there is no slash: "8/15" and
// "15" both give 15. When the text is empty or that part is not a whole number, as in "8/15/2"
// where "15/2" remains, the row's position in the day is used instead.
int JournalNumberPart(const QString& naploszam, int position)
{
    if (naploszam.isEmpty())
        return position;
    const int slash = naploszam.indexOf(QLatin1Char('/'));
    bool ok = false;
    const int n = (slash < 0 ? naploszam : naploszam.mid(slash + 1)).trimmed().toInt(&ok);
    return ok ? n : position;
}

// --- traffic log ---------------------------------------------------------

const std::array<TrafficCounter, TrafficCounterCount>& TrafficCounters()
{
    using G = TrafficGroup;
    // An entry's place in this table is its index in the counter arrays of the rows and totals,
    // and its place among the columns written. Code that fills a counter finds it by column name,
    // so the order here is the single source for all of them.
    static const std::array<TrafficCounter, TrafficCounterCount> table{{
        {"a_elozetes", "Előzetes", "Előzetes", G::Alkalmassag},
        {"a_idoszakos", "Időszakos", "Időszakos", G::Alkalmassag},
        {"a_soronkivuli", "Soronkívüli", "Soron kívüli", G::Alkalmassag},
        {"a_kulfoldi", "Külföldi", "Külföldi munkavállaló", G::Alkalmassag},
        {"a_szakmai", "Szakmai", "Szakmai", G::Alkalmassag},
        {"a_zaro", "Záró", "Záró", G::Alkalmassag},
        {"a_gepjarmu", "Gépjármű", "Gépjármű alkalmassági", G::Alkalmassag},
        {"a_lofegyver", "Lőfegyver", "Fegyverviselési", G::Alkalmassag},
        {"a_egyeb", "Egyeb", "egyéb", G::Alkalmassag},
        {"g_foglalkozas", "Foglalkozás", "Foglalkozási beteg", G::Gondozas},
        {"g_rehab", "Rehab", "Rehabilitált", G::Gondozas},
        {"g_sziv", "Szív", "Szív- és érrendsz. beteg", G::Gondozas},
        {"g_mozgas", "Mozgás", "Mozgásszervi beteg", G::Gondozas},
        {"g_anyagcsere", "Anyagcsere", "Anyagcsere beteg", G::Gondozas},
        {"g_ideg", "Ideg", "Idegrendszeri beteg", G::Gondozas},
        {"g_legzes", "Légzés", "Légzőrendszeri beteg", G::Gondozas},
        {"g_emeszto", "Emésztő", "Emésztőrendszeri beteg", G::Gondozas},
        {"g_vulnerabilis", "Vulnerabilis", "Vulnerábilis", G::Gondozas},
        {"g_terhes", "Terhes", "Terhesek", G::Gondozas},
        {"g_idosek", "", "Idősek", G::Gondozas},
        {"g_fiatalok", "", "Fiatalkorúak", G::Gondozas},
        {"g_egyeb", "", "Egyéb", G::Gondozas},
        {"s_baleset", "", "Baleset", G::Surgos},
        {"s_munkabaleset", "", "Munkabaleset", G::Surgos},
        {"s_heveny", "", "Heveny rosszullét", G::Surgos},
        {"s_foglalkozas", "", "Fogl. bet. miatti ellátás", G::Surgos},
        {"s_expozicio", "", "Fok. exp. miatti ellátás", G::Surgos},
        {"v_sziv", "", "Szív- és érrendszeri", G::Szuro},
        {"v_mozgas", "", "Mozgásszervi", G::Szuro},
        {"v_legzes", "", "Légzőrendszeri", G::Szuro},
        {"v_ideg", "", "Idegrendszeri", G::Szuro},
        {"v_daganat", "", "Daganatos", G::Szuro},
        {"v_egyeb", "", "Egyéb", G::Szuro},
        {"e_ekg", "", "EKG rendelőben", G::Egyeb},
        {"e_audio", "", "Audiometria helyben", G::Egyeb},
        {"e_legzes", "", "Légzésfunkció helyben", G::Egyeb},
        {"e_egyeb", "", "Egyéb műszeres vizsg.", G::Egyeb},
        {"e_labor", "", "Laborba utalás", G::Egyeb},
        {"e_oltas", "", "Védőoltások", G::Egyeb},
    }};
    return table;
}

// Gives the column's place in TrafficCounters, or -1 for an unknown name. The match is exact and
// case counts.
int TrafficCounterIndex(const QString& column)
{
    const auto& t = TrafficCounters();
    for (int i = 0; i < TrafficCounterCount; ++i)
        if (column == QLatin1String(t[size_t(i)].column))
            return i;
    return -1;
}

QString TrafficGroupHeading(TrafficGroup group)
{
    switch (group) {
    case TrafficGroup::Alkalmassag: return QStringLiteral("Alkalmassági vizsgálat");
    case TrafficGroup::Gondozas: return QStringLiteral("Foglalkozást megelőző gondozási tevékenység");
    case TrafficGroup::Surgos: return QStringLiteral("Sűrgős");
    case TrafficGroup::Szuro: return QStringLiteral("Szűrővizsgálat");
    case TrafficGroup::Egyeb: return QStringLiteral("Egyéb");
    }
    // Reached only with a value outside the enumeration, which gets an empty heading.
    return {};
}

// The whole text has to match one of the kinds, with both sides put through UpperCaseHu so that a
// difference in case does not matter: "Előzetes" gives a_elozetes. Anything else, an empty text
// included, counts as a_egyeb, so the result is a column of TrafficCounters in every case and can
// be used as an index.
QString FitnessCounter(const QString& fajta)
{
    static const std::pair<const char*, const char*> kinds[] = {
        {"előzetes", "a_elozetes"},
        {"időszakos", "a_idoszakos"},
        {"soron kívüli", "a_soronkivuli"},
        {"külföldi munkavállalás", "a_kulfoldi"},
        {"szakmai alkalmassági", "a_szakmai"},
        {"záróvizsgálati", "a_zaro"},
    };
    const QString upper = core::UpperCaseHu(fajta);
    for (const auto& [kind, column] : kinds)
        if (upper == core::UpperCaseHu(QString::fromUtf8(kind)))
            return QLatin1String(column);
    return QStringLiteral("a_egyeb");
}

namespace {

// One row of the traffic log before numbering. The three keys are not written out; they serve to
// find the row again when a vaccination or care record of the same day is to be added to it.
struct TrafficRow {
    QDate day;
    QString code;
    QVariant name, birth;
    QString naploszam;                                   // empty: none
    qint64 dkod = 0, pkod = 0, tkod = 0;
    // An unset counter is written as null. The totals count the rows in which a counter is set and
    // do not add up the values, so a 1 and a 2 in the same column make a total of 2 because they
    // are two rows.
    std::array<std::optional<int>, TrafficCounterCount> c;
};

// The record kinds a visit brings into the log, in the order they are taken.
struct RecordKind {
    // The name is also the prefix of the table's key columns: dolgozo_bakter is read through
    // dolgozo_bakter_dkod, _pkod, _tkod and _kod. A new kind has to follow that naming to fit the
    // shared select.
    const char* table;
    QStringList visitKinds;                              // empty: see `vaccination`
    // Written with the alias r, which the shared select gives the record table. It may be empty,
    // and then no comma is added for it.
    QString columns;                                     // the record's columns read
    bool vaccination = false;
};

const std::vector<RecordKind>& RecordKinds()
{
    // The vaccination kind has to stay last. It looks for a row with its own journal number among
    // those already in the log, and placed earlier it would miss the rows the other kinds make for
    // the same visit.
    static const std::vector<RecordKind> kinds{
        {"dolgozo_orvalk",
         {QStringLiteral("Előzetes munkaköri"), QStringLiteral("Időszakos munkaköri"),
          QStringLiteral("Soron kívüli alkalmassági"), QStringLiteral("Külföldi munkavállalás"),
          QStringLiteral("Záróvizsgálat"), QStringLiteral("Szakmai alkalmassági")},
         QStringLiteral("r.fajta, r.alkalmas")},
        {"dolgozo_gepalk", {QStringLiteral("Gépjárművezetői")}, QStringLiteral("r.alkalmas")},
        {"dolgozo_lofalk", {QStringLiteral("Fegyverviselési")}, QStringLiteral("r.alkalmas")},
        {"dolgozo_bakter", {QStringLiteral("Vizsgálatkérés")}, {}},
        {"dolgozo_foglalkoz", {QStringLiteral("Foglalkoztathatóság")},
         QStringLiteral("coalesce(r.nemfoglalkozhat, false) as nemfoglalkozhat")},
        {"dolgozo_hajos", {QStringLiteral("Belvízi hajós")},
         QStringLiteral("r.alkalmas_fedelzet, r.alkalmas_gep, r.alkalmas_seged")},
        {"dolgozo_oltas", {QStringLiteral("Védőoltások")},
         QStringLiteral("coalesce(r.b_kullancs or r.b_hastifusz or r.b_hepatitisb or r.b_hepatitisa or r.b_difteria "
                        "or r.b_mening or r.b_tetanusz or r.b_veszettseg or r.b_influenza or r.b_egyeb, false) as marked"),
         true},
    };
    return kinds;
}

// The visit's risk-group flags and the counters they fill.
const std::pair<const char*, const char*> VisitGroups[] = {
    {"g_foglalkozasi", "g_foglalkozas"}, {"g_rehab", "g_rehab"},   {"g_sziv", "g_sziv"},
    {"g_mozgas", "g_mozgas"},            {"g_anyag", "g_anyagcsere"}, {"g_ideg", "g_ideg"},
    {"g_legzo", "g_legzes"},             {"g_emeszto", "g_emeszto"}, {"g_vulnerabilis", "g_vulnerabilis"},
    {"g_egyeb", "g_egyeb"},
};

// The care record's flags and the counters they fill.
const std::pair<const char*, const char*> CareFlags[] = {
    {"s_sziv", "v_sziv"},
    {"s_mozgas", "v_mozgas"},
    {"s_legzo", "v_legzes"},
    {"s_ideg", "v_ideg"},
    {"s_daganat", "v_daganat"},
    {"s_egyeb", "v_egyeb"},
    {"g_foglalkozasi", "g_foglalkozas"},
    {"g_rehab", "g_rehab"},
    {"g_sziv", "g_sziv"},
    {"g_mozgas", "g_mozgas"},
    {"g_anyag", "g_anyagcsere"},
    {"g_ideg", "g_ideg"},
    {"g_legzo", "g_legzes"},
    {"g_emeszto", "g_emeszto"},
    {"g_vulnerabilis", "g_vulnerabilis"},
    {"g_terhes", "g_terhes"},
    {"g_idosek", "g_idosek"},
    {"g_fiatal", "g_fiatalok"},
    {"g_egyeb", "g_egyeb"},
    {"baleset", "s_baleset"},
    {"munkabaleset", "s_munkabaleset"},
    {"hevenyr", "s_heveny"},
    {"fbetegseg", "s_foglalkozas"},
    {"fexpozicio", "s_expozicio"},
    {"e_ekg", "e_ekg"},
    {"e_audiohelyben", "e_audio"},
    {"e_legzeshelyben", "e_legzes"},
    {"e_egyebhyelyben", "e_egyeb"},
    {"e_labor", "e_labor"},
};

// The result is used as an index without a test, so a name passed here, or listed in VisitGroups
// or CareFlags, must be a column of TrafficCounters. A misspelt one would give -1 and point
// outside the array.
int counter(const char* column) { return TrafficCounterIndex(QLatin1String(column)); }

// The rows of the log built so far, found by the employee's keys and the day.
class TrafficBuilder {
public:
    // The order of this vector is the order of the log: writeTraffic numbers the rows of a day as
    // they stand here.
    std::vector<TrafficRow> rows;

    // Stores the row and enters its index under its key, so a row must have its keys and day
    // filled in before it is added. The reference returned, like the pointer from find, holds only
    // until the next add, which may move the rows.
    TrafficRow& add(TrafficRow row)
    {
        const DayKey key{row.dkod, row.pkod, row.tkod, row.day.toJulianDay()};
        rows.push_back(std::move(row));
        m_byKey[key].push_back(int(rows.size()) - 1);
        return rows.back();
    }
    // The first row of the employee on the day; with a journal number, the
    // first whose journal number is the same.
    TrafficRow* find(const DayKey& key, const QString* naploszam)
    {
        const auto it = m_byKey.find(key);
        if (it == m_byKey.end())
            return nullptr;
        // Indexes are kept in the order of adding, so the earliest match wins. A null pointer
        // accepts any row, while a pointer to an empty text accepts only rows without a journal
        // number.
        for (int i : it->second)
            if (!naploszam || rows[size_t(i)].naploszam == *naploszam)
                return &rows[size_t(i)];
        return nullptr;
    }

private:
    // Holds indexes and not pointers, because the vector moves its rows when it grows.
    std::map<DayKey, std::vector<int>> m_byKey;
};

// Joins the employee on all three keys. As a left join it keeps records whose employee is not
// found; their name and birth date are then null. The prefix is that of the key columns: "r" with
// "dolgozo_bakter" compares r.dolgozo_bakter_dkod and its two companions.
QString employeeJoin(const QString& alias, const QString& prefix)
{
    return QStringLiteral("left join dolgozo d on d.dolgozo_kod = %1.%2_dkod and d.dolgozo_pkod = %1.%2_pkod "
                          "and d.dolgozo_tkod = %1.%2_tkod")
        .arg(alias, prefix);
}

// Turns the collected rows into table rows with a total after each day and, for a period, a grand
// total. The count returned includes the totals: five rows on two days of a period give 5 + 2 + 1
// = 8.
int writeTraffic(db::Connection& c, const LogOwner& owner, const LogPeriod& period, std::vector<TrafficRow>& events)
{
    // Numbering and totals, day by day in the order the rows were made.
    std::map<qint64, std::vector<int>> days;
    // The map runs from the oldest day to the newest although the visits were read newest first.
    // Within a day the indexes keep the order in which the rows were added.
    for (int i = 0; i < int(events.size()); ++i)
        days[events[size_t(i)].day.toJulianDay()].push_back(i);

    // The values put() assembles must follow this order exactly, as the copy pairs them with the
    // columns by position alone.
    QStringList columns{QStringLiteral("naplo_forgalmi_userkod"), QStringLiteral("datum_nap"),
                        QStringLiteral("vallalatikod"),           QStringLiteral("sorszam"),
                        QStringLiteral("dolgozo_nev"),            QStringLiteral("dolgozo_datum_szul")};
    for (const TrafficCounter& t : TrafficCounters())
        columns << QLatin1String(t.column);
    columns << QStringLiteral("naploszam") << QStringLiteral("c_userid") << QStringLiteral("c_date")
            << QStringLiteral("c_time");
    const QVector<QVariant> audit = auditValues(owner);

    std::vector<QVector<QVariant>> out;
    out.reserve(events.size() + days.size() + 1);
    auto put = [&](const QDate& day, const QString& code, int sorszam, const QVariant& name, const QVariant& birth,
                    const std::array<std::optional<int>, TrafficCounterCount>& counters, const QString& naploszam) {
        QVector<QVariant> r{owner.userKod, day, code, sorszam, name, birth};
        for (const auto& v : counters)
            r << (v ? QVariant(*v) : QVariant());
        // A missing journal number is stored as null and not as empty text.
        r << (naploszam.isEmpty() ? QVariant() : QVariant(naploszam));
        r << audit;
        out.push_back(std::move(r));
    };
    std::array<int, TrafficCounterCount> grand{};
    for (const auto& [julian, indexes] : days) {
        std::array<int, TrafficCounterCount> totals{};
        int position = 0;
        for (int i : indexes) {
            const TrafficRow& row = events[size_t(i)];
            ++position;
            // The position goes up for rows with a journal number as well, so it is the row's
            // place in the day. With journal numbers "8/40", none and "8/41" the day is numbered
            // 40, 2, 41.
            put(row.day, row.code, JournalNumberPart(row.naploszam, position), row.name, row.birth, row.c,
                 row.naploszam);
            for (int k = 0; k < TrafficCounterCount; ++k)
                if (row.c[size_t(k)])
                    ++totals[size_t(k)];
        }
        std::array<std::optional<int>, TrafficCounterCount> t;
        for (int k = 0; k < TrafficCounterCount; ++k) {
            // In a total row each counter is set, so a column nobody used shows 0 there, where an
            // ordinary row would hold null.
            t[size_t(k)] = totals[size_t(k)];
            grand[size_t(k)] += totals[size_t(k)];
        }
        put(QDate::fromJulianDay(julian), Osszesen, position + 1, QString(), QVariant(), t, QString());
    }
    // The grand total is made only when a period was asked for and at least one day has rows, so
    // an empty log stays empty. It carries the owner's today as its date, and LogOrder puts it
    // last by its text.
    if (period.period && !days.empty()) {
        std::array<std::optional<int>, TrafficCounterCount> t;
        for (int k = 0; k < TrafficCounterCount; ++k)
            t[size_t(k)] = grand[size_t(k)];
        put(owner.today, Mindosszesen, 999999, QString(), QVariant(), t, QString());
    }
    db::copyIn(c, QStringLiteral("naplo_forgalmi"), columns, out);
    return int(out.size());
}

} // namespace

// Replaces the user's traffic log and returns the number of rows written, totals included. A
// record of the kinds in RecordKinds gets in only through a visit of the same employee on the same
// day that asks for that kind; care records need no visit.
int GenerateTrafficLog(db::Connection& c, const LogOwner& owner, const LogPeriod& period, const LogProgress& progress)
{
    return inTransaction(c, [&] {
        startGeneration(c, QStringLiteral("naplo_forgalmi"), QStringLiteral("naplo_forgalmi_userkod"), owner.userKod,
                        progress);
        TrafficBuilder log;
        const auto& kinds = RecordKinds();

        // The visits of the period, newest day first, then by journal number.
        QString groups;
        // A flag that is null is read as false, and the alias gives the column back its plain name
        // so it can be looked up by it.
        for (const auto& [flag, column] : VisitGroups)
            groups += QStringLiteral(", coalesce(a.%1, false) as %1").arg(QLatin1String(flag));
        Rows visits(c,
                    QStringLiteral("select a.dolgozo_alap_dkod as dkod, a.dolgozo_alap_pkod as pkod, "
                                   "a.dolgozo_alap_tkod as tkod, a.datum_kelt, a.vizsgalatfajta, "
                                   "coalesce(a.oltas, false) as oltas, d.nev, d.datum_szuletes%1\n"
                                   "from dolgozo_alap a %2\n"
                                   "where a.datum_kelt between :szkezd and :szvege\n"
                                   "order by a.datum_kelt desc, a.naploszam, a.dolgozo_alap_kod")
                        .arg(groups, employeeJoin(QStringLiteral("a"), QStringLiteral("dolgozo_alap"))),
                    period);

        // Each record kind's records of the period by employee and day, in
        // the order a visit takes them.
        std::vector<std::unique_ptr<Rows>> records;
        // Runs parallel to kinds and records: index k means the same kind in all three.
        std::vector<std::map<DayKey, std::vector<int>>> byKey(kinds.size());
        for (size_t k = 0; k < kinds.size(); ++k) {
            const QString t = QLatin1String(kinds[k].table);
            QString extra = kinds[k].columns.isEmpty() ? QString() : QStringLiteral(", ") + kinds[k].columns;
            // The readers are held by pointer, so that growing the vector does not move the
            // queries themselves.
            records.push_back(std::make_unique<Rows>(
                c,
                QStringLiteral("select r.%1_dkod as dkod, r.%1_pkod as pkod, r.%1_tkod as tkod, r.datum_kelt, "
                               "r.naploszam, d.nev, d.datum_szuletes%2\n"
                               "from %1 r %3\n"
                               "where r.datum_kelt between :szkezd and :szvege\n"
                               "order by r.datum_kelt desc, r.naploszam, r.%1_kod")
                    .arg(t, extra, employeeJoin(QStringLiteral("r"), t)),
                period));
            const Rows& r = *records.back();
            for (int i = 0; i < r.count(); ++i)
                byKey[k][DayKey{r.i(i, "dkod"), r.i(i, "pkod"), r.i(i, "tkod"), r.v(i, "datum_kelt").toDate().toJulianDay()}]
                    .push_back(i);
        }

        const int visitCount = visits.count();
        for (int vi = 0; vi < visitCount; ++vi) {
            // Progress is reported on every 256th visit and on the last, to keep the calls few:
            // 600 visits give 1, 257, 513 and 600. The callback may be empty.
            if (progress && (vi % 256 == 0 || vi == visitCount - 1))
                progress(2, vi + 1, visitCount);
            const QDate day = visits.v(vi, "datum_kelt").toDate();
            const DayKey key{visits.i(vi, "dkod"), visits.i(vi, "pkod"), visits.i(vi, "tkod"), day.toJulianDay()};
            const QString fajta = text(visits.v(vi, "vizsgalatfajta"));
            for (size_t k = 0; k < kinds.size(); ++k) {
                const RecordKind& kind = kinds[k];
                // Vaccinations are taken on the visit's own kind or on its oltas flag, so a visit
                // of another kind can bring them in as well. The other kinds depend on the visit's
                // kind only.
                const bool taken = kind.visitKinds.contains(fajta) || (kind.vaccination && visits.b(vi, QStringLiteral("oltas")));
                if (!taken)
                    continue;
                const auto it = byKey[k].find(key);
                if (it == byKey[k].end())
                    continue;
                // A record enters the log once, whatever number of visits of its kind the day holds.
                const std::vector<int> recs = std::move(it->second);
                // The list has to be moved out before this, since erasing destroys the entry that
                // held it. A later visit of the same employee and day then finds nothing for this
                // kind.
                byKey[k].erase(it);
                const Rows& r = *records[k];
                for (int ri : recs) {
                    TrafficRow row;
                    row.day = r.v(ri, "datum_kelt").toDate();
                    row.dkod = r.i(ri, "dkod");
                    row.pkod = r.i(ri, "pkod");
                    row.tkod = r.i(ri, "tkod");
                    row.code = EmployerCode(row.pkod, row.tkod);
                    row.name = r.v(ri, "nev");
                    row.birth = r.v(ri, "datum_szuletes");
                    row.naploszam = text(r.v(ri, "naploszam"));
                    const QString table = QLatin1String(kind.table);
                    if (kind.vaccination) {
                        const bool marked = r.b(ri, QStringLiteral("marked"));
                        const DayKey rowKey{row.dkod, row.pkod, row.tkod, row.day.toJulianDay()};
                        // A vaccination given at an examination belongs on that examination's row,
                        // recognised by employee, day and journal number. Only when there is no
                        // such row does it get one of its own, and then only if a vaccine is
                        // marked.
                        if (TrafficRow* found = log.find(rowKey, &row.naploszam)) {
                            found->c[size_t(counter("e_oltas"))] = marked ? 1 : 0;
                        } else if (marked) {
                            row.c[size_t(counter("e_oltas"))] = 1;
                            log.add(std::move(row));
                        }
                        continue;
                    }
                    if (table == QLatin1String("dolgozo_orvalk")) {
                        // The column comes from the kind of examination and the value from its
                        // result: 1 for exactly "alkalmas", 2 for any other text, an empty one
                        // included. An "Időszakos" record with "alkalmas" sets a_idoszakos to 1.
                        row.c[size_t(TrafficCounterIndex(FitnessCounter(text(r.v(ri, "fajta")))))] =
                            text(r.v(ri, "alkalmas")) == QLatin1String("alkalmas") ? 1 : 2;
                    } else if (table == QLatin1String("dolgozo_gepalk")) {
                        row.c[size_t(counter("a_gepjarmu"))] = text(r.v(ri, "alkalmas")) == QLatin1String("alkalmas") ? 1 : 2;
                    } else if (table == QLatin1String("dolgozo_lofalk")) {
                        row.c[size_t(counter("a_lofegyver"))] = text(r.v(ri, "alkalmas")) == QLatin1String("alkalmas") ? 1 : 2;
                    } else if (table == QLatin1String("dolgozo_bakter")) {
                        row.c[size_t(counter("v_egyeb"))] = 1;
                    } else if (table == QLatin1String("dolgozo_foglalkoz")) {
                        // The flag is a negative one, so the values are turned round: set means 2,
                        // not set means 1.
                        row.c[size_t(counter("a_egyeb"))] = r.b(ri, QStringLiteral("nemfoglalkozhat")) ? 2 : 1;
                    } else if (table == QLatin1String("dolgozo_hajos")) {
                        bool fit = false;
                        // One "alkalmas" among the three results is enough for a 1; only when none
                        // of them says so is the value 2.
                        for (const char* col : {"alkalmas_fedelzet", "alkalmas_gep", "alkalmas_seged"})
                            fit = fit || text(r.v(ri, col)) == QLatin1String("alkalmas");
                        row.c[size_t(counter("a_egyeb"))] = fit ? 1 : 2;
                    }
                    log.add(std::move(row));
                }
            }
            // The visit's risk groups.
            TrafficRow risk;
            bool any = false;
            for (const auto& [flag, column] : VisitGroups)
                if (visits.b(vi, QLatin1String(flag))) {
                    risk.c[size_t(counter(column))] = 1;
                    any = true;
                }
            // The risk groups go on a row of their own, after the rows of the visit's records, and
            // also when the visit had no records at all. The row has no journal number, so it is
            // numbered by its position in the day.
            if (any) {
                risk.day = day;
                risk.dkod = std::get<0>(key);
                risk.pkod = std::get<1>(key);
                risk.tkod = std::get<2>(key);
                risk.code = EmployerCode(risk.pkod, risk.tkod);
                risk.name = visits.v(vi, "nev");
                risk.birth = visits.v(vi, "datum_szuletes");
                log.add(std::move(risk));
            }
        }

        // Care records of the employers kept in the log, by employer and name.
        QString flags;
        for (const auto& [flag, column] : CareFlags)
            flags += QStringLiteral(", coalesce(e.%1, false) as %1").arg(QLatin1String(flag));
        // The inner joins leave out care records whose employee or employer is not found, unlike
        // the visits' left join. "is not true" keeps employers whose naplo is false or null.
        Rows care(c,
                  QStringLiteral("select e.dolgozo_ellatas_dkod as dkod, e.dolgozo_ellatas_pkod as pkod, "
                                 "e.dolgozo_ellatas_tkod as tkod, e.datum_kelt, d.nev, d.datum_szuletes%1\n"
                                 "from dolgozo_ellatas e\n"
                                 "join dolgozo d on d.dolgozo_kod = e.dolgozo_ellatas_dkod and d.dolgozo_pkod = "
                                 "e.dolgozo_ellatas_pkod and d.dolgozo_tkod = e.dolgozo_ellatas_tkod\n"
                                 "join partner p on p.partner_kod = d.dolgozo_pkod\n"
                                 "where p.naplo is not true and e.datum_kelt between :szkezd and :szvege\n"
                                 "order by p.partner_kod, d.nev, d.dolgozo_kod, e.datum_kelt desc, e.naploszam, "
                                 "e.dolgozo_ellatas_kod")
                      .arg(flags),
                  period);
        const int careCount = care.count();
        for (int ci = 0; ci < careCount; ++ci) {
            if (progress && (ci % 256 == 0 || ci == careCount - 1))
                progress(2, ci + 1, careCount);
            TrafficRow row;
            row.day = care.v(ci, "datum_kelt").toDate();
            row.dkod = care.i(ci, "dkod");
            row.pkod = care.i(ci, "pkod");
            row.tkod = care.i(ci, "tkod");
            // No journal number is asked for, so the flags go on the employee's first row of the
            // day, whether a visit or an earlier care record made it. Two care records of one
            // employee on one day therefore share a row. This works only because the visits are
            // already in the log.
            TrafficRow* target = log.find(DayKey{row.dkod, row.pkod, row.tkod, row.day.toJulianDay()}, nullptr);
            TrafficRow& into = target ? *target : row;
            bool any = false;
            for (const auto& [flag, column] : CareFlags)
                if (care.b(ci, QLatin1String(flag))) {
                    into.c[size_t(counter(column))] = 1;
                    any = true;
                }
            // With no flag set nothing has been changed: a row that was found stays as it was, and
            // the new one is dropped.
            if (!any)
                continue;
            into.name = care.v(ci, "nev");
            into.birth = care.v(ci, "datum_szuletes");
            into.code = EmployerCode(row.pkod, row.tkod);
            // Adding comes last because `into` may refer to this very row, which is moved away
            // here. A row that was found is already in the log.
            if (!target)
                log.add(std::move(row));
        }
        return writeTraffic(c, owner, period, log.rows);
    });
}

// --- vaccination log -----------------------------------------------------

const std::array<Vaccine, VaccineCount>& Vaccines()
{
    // The first text names the b_ and s_ columns, the second the r_ columns, and they differ for
    // hepatitis: b_hepatitisb and s_hepatitisb, but r_hepatitis_b. The names hold for the source
    // table and the log alike.
    static const std::array<Vaccine, VaccineCount> table{{
        {"kullancs", "kullancs", "Kullancs encephalitis"},
        {"hastifusz", "hastifusz", "Hastífusz"},
        {"hepatitisb", "hepatitis_b", "Hepatitis B"},
        {"hepatitisa", "hepatitis_a", "Hepatitis A"},
        {"difteria", "difteria", "Diftéria"},
        {"mening", "mening", "Meningococcus"},
        {"tetanusz", "tetanusz", "Tetanusz"},
        {"veszettseg", "veszettseg", "Veszettség"},
        {"influenza", "influenza", "Influenza"},
        {"egyeb", "egyeb", "Egyéb"},
    }};
    return table;
}

// Replaces the user's vaccination log and returns the rows written, totals included. It reads the
// vaccination records directly, with no visit needed, and leaves out those whose employee or
// employer is not found or whose employer has naplo set.
int GenerateVaccinationLog(db::Connection& c, const LogOwner& owner, const LogPeriod& period,
                           const LogProgress& progress)
{
    return inTransaction(c, [&] {
        startGeneration(c, QStringLiteral("naplo_oltas"), QStringLiteral("naplo_oltas_userkod"), owner.userKod,
                        progress);
        QString cols;
        for (const Vaccine& v : Vaccines())
            cols += QStringLiteral(", coalesce(o.b_%1, false) as b_%1, o.s_%1, o.r_%2")
                        .arg(QLatin1String(v.key), QLatin1String(v.batch));
        Rows recs(c,
                  QStringLiteral("select o.dolgozo_oltas_pkod as pkod, o.dolgozo_oltas_tkod as tkod, o.datum_kelt, "
                                 "d.nev, d.datum_szuletes%1\n"
                                 "from dolgozo_oltas o\n"
                                 "join dolgozo d on d.dolgozo_kod = o.dolgozo_oltas_dkod and d.dolgozo_pkod = "
                                 "o.dolgozo_oltas_pkod and d.dolgozo_tkod = o.dolgozo_oltas_tkod\n"
                                 "join partner p on p.partner_kod = d.dolgozo_pkod\n"
                                 "where p.naplo is not true and o.datum_kelt between :szkezd and :szvege\n"
                                 "order by p.partner_kod, d.nev, d.dolgozo_kod, o.datum_kelt desc, o.dolgozo_oltas_kod")
                      .arg(cols),
                  period);

        QStringList columns{QStringLiteral("naplo_oltas_userkod"), QStringLiteral("datum_nap"),
                            QStringLiteral("vallalatikod"),        QStringLiteral("sorszam"),
                            QStringLiteral("dolgozo_nev"),         QStringLiteral("dolgozo_datum_szul")};
        // The columns stand in three blocks, all b_, then all s_, then all r_, and not vaccine by
        // vaccine. The rows built below must keep to the same blocks.
        for (const Vaccine& v : Vaccines())
            columns << QStringLiteral("b_") + QLatin1String(v.key);
        for (const Vaccine& v : Vaccines())
            columns << QStringLiteral("s_") + QLatin1String(v.key);
        for (const Vaccine& v : Vaccines())
            columns << QStringLiteral("r_") + QLatin1String(v.batch);
        columns << QStringLiteral("c_userid") << QStringLiteral("c_date") << QStringLiteral("c_time");
        const QVector<QVariant> audit = auditValues(owner);

        // The vaccinations with a vaccine given, grouped by day in the order read.
        std::map<qint64, std::vector<int>> days;
        const int n = recs.count();
        for (int i = 0; i < n; ++i) {
            if (progress && (i % 256 == 0 || i == n - 1))
                progress(1, i + 1, n);
            bool marked = false;
            for (const Vaccine& v : Vaccines())
                marked = marked || recs.b(i, QStringLiteral("b_") + QLatin1String(v.key));
            // Records without a marked vaccine are dropped before the numbering, so they leave no
            // gap in it, and a day that has only such records gets no total.
            if (marked)
                days[recs.v(i, "datum_kelt").toDate().toJulianDay()].push_back(i);
        }
        std::vector<QVector<QVariant>> out;
        auto totalRow = [&](const QDate& day, const QString& code, int sorszam, const std::array<int, VaccineCount>& t) {
            QVector<QVariant> r{owner.userKod, day, code, sorszam, QString(), QVariant()};
            for (int k = 0; k < VaccineCount; ++k)
                r << t[size_t(k)];
            // The totals fill only the b_ block. The s_ and r_ blocks still need a value per
            // column, hence twice the vaccine count in nulls.
            for (int k = 0; k < 2 * VaccineCount; ++k)
                r << QVariant();
            r << audit;
            out.push_back(std::move(r));
        };
        std::array<int, VaccineCount> grand{};
        for (const auto& [julian, indexes] : days) {
            std::array<int, VaccineCount> totals{};
            int position = 0;
            for (int i : indexes) {
                ++position;
                QVector<QVariant> r{owner.userKod, recs.v(i, "datum_kelt"),
                                    QStringLiteral("%1/%2").arg(recs.i(i, "pkod")).arg(recs.i(i, "tkod")),
                                    position, recs.v(i, "nev"), recs.v(i, "datum_szuletes")};
                // Collected apart while the b_ values go straight into the row, then appended one
                // after the other to give the order of the column blocks.
                QVector<QVariant> names, batches;
                for (int k = 0; k < VaccineCount; ++k) {
                    const Vaccine& v = Vaccines()[size_t(k)];
                    const bool given = recs.b(i, QStringLiteral("b_") + QLatin1String(v.key));
                    r << (given ? QVariant(1) : QVariant());
                    // Text left in the s_ or r_ column of a vaccine that is not marked is not
                    // carried over; all three of its columns are null in the log.
                    names << (given ? recs.v(i, QStringLiteral("s_") + QLatin1String(v.key)) : QVariant());
                    batches << (given ? recs.v(i, QStringLiteral("r_") + QLatin1String(v.batch)) : QVariant());
                    if (given)
                        ++totals[size_t(k)];
                }
                r << names << batches << audit;
                out.push_back(std::move(r));
            }
            for (int k = 0; k < VaccineCount; ++k)
                grand[size_t(k)] += totals[size_t(k)];
            // The total takes the number after the day's last row: three vaccinations are numbered
            // 1 to 3 and their total 4.
            totalRow(QDate::fromJulianDay(julian), Osszesen, position + 1, totals);
        }
        // The number 0 does not bring this row to the front, as LogOrder looks at the total's text
        // before the number. As in the traffic log, it is made only for a period with at least one
        // day.
        if (period.period && !days.empty())
            totalRow(owner.today, Mindosszesen, 0, grand);
        db::copyIn(c, QStringLiteral("naplo_oltas"), columns, out);
        return int(out.size());
    });
}

} // namespace registers
