#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace db {
class Connection;
}

namespace registers {

// The counter columns of naplo_statisztika in the table's order (164).
const QStringList& StatisticsCounters();
// The counters a run fills: all but the hand-set staff numbers 1.1–1.7 and
// _2_2_me_3_1.
const QStringList& ComputedCounters();

// One flag of a source table and the counter it adds to.
struct FlagCounter {
    QString flag;
    QString counter;
};
// The base-status flags (dolgozo_alap) by counter; the night-shift and
// alternating-shift flags, which also count by sex, are not in this list.
const QVector<FlagCounter>& BaseStatusFlags();
// The vaccination flags (dolgozo_oltas) and the care flags (dolgozo_ellatas).
const QVector<FlagCounter>& VaccinationFlags();
const QVector<FlagCounter>& CareFlags();
// The printed names of the 29 chemical agents, in counter order.
const QStringList& ChemicalNames();

// TEÁOR division (two digits) -> section 1..21 (A..U); 0 when the division
// belongs to no section.
int TeaorSection(int division);

// The driving and firearm verdicts that count as fit and as unfit.
const QStringList& DrivingFit();
const QStringList& DrivingUnfit();
const QStringList& FirearmFit();
const QStringList& FirearmUnfit();

struct StatisticsQuery {
    QDate start;                 // first day of the period
    QDate end;                   // last day of the period
    bool filterPartner = false;  // only the employer in `partner`
    QVariant partner;            // partner_kod
};

// Stage reports of a run: `done` of `stages` statements finished.
using StatisticsProgress = std::function<void(int done, int stages)>;

// Every computed counter of the yearly statistics for the query, read in one
// read-only REPEATABLE READ snapshot with a handful of set-based statements.
// The connection must have no open transaction. Throws db::Error (a refused
// period, a database error); the snapshot is always ended.
QHash<QString, qint64> ComputeStatistics(db::Connection& connection, const StatisticsQuery& query,
                                         const StatisticsProgress& progress = {});

// The server's plan (EXPLAIN) of each statement of a run for the query, in
// the order they run; for checking that the counting stays linear in the data.
QStringList ExplainStatistics(db::Connection& connection, const StatisticsQuery& query);

// The refusal of a period (empty bound, start after end) as shown to the
// user; "" when the period can be counted.
QString PeriodProblem(const QDate& start, const QDate& end);

} // namespace registers
