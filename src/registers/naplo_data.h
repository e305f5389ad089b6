#pragma once
// The data side of the two day books: the traffic log (naplo_forgalmi) and
// the vaccination log (naplo_oltas). Each generation rebuilds one user's log
// for a day or a period in one transaction: the user's old rows are deleted,
// the source records are read with one statement per record kind, merged,
// numbered and totalled in memory, and the new rows written with one COPY.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace db {
class Connection;
}

namespace registers {

// The period of a generation; both bounds inclusive.
struct LogPeriod {
    QDate start, end;
    bool period = false;       // period mode: a grand total after the day totals
};

// The message for a period that cannot be generated, empty when it can.
QString CheckPeriod(const QDate& start, const QDate& end);

// Who generates and when: the rows belong to userKod and carry the login
// name in their audit columns; `today` dates the grand total.
struct LogOwner {
    int userKod = 0;
    QString login;
    QDate today = QDate::currentDate();
};

// Progress of a generation: bar 0 the deletion ("Előkészítés:"), bar 1 the
// main run ("Fő lekérdezési folyamat:"), bar 2 the sub-run ("Alfolyamat:").
using LogProgress = std::function<void(int bar, int value, int maximum)>;

// --- traffic log ---------------------------------------------------------

enum class TrafficGroup { Alkalmassag, Gondozas, Surgos, Szuro, Egyeb };

struct TrafficCounter {
    const char* column;
    const char* gridLabel;     // "" : the grid titles the column with its name
    const char* printed;       // the printed heading, written vertically
    TrafficGroup group;
};
constexpr int TrafficCounterCount = 39;
const std::array<TrafficCounter, TrafficCounterCount>& TrafficCounters();
int TrafficCounterIndex(const QString& column);    // -1 when unknown
QString TrafficGroupHeading(TrafficGroup group);

// The counter of an occupational fitness record of kind `fajta`.
QString FitnessCounter(const QString& fajta);
// The row number a journal number gives ("20240105/7" -> 7); `position`
// when the number is empty or its part after the first "/" is not a whole number.
int JournalNumberPart(const QString& naploszam, int position);
// The employer code of an event row: "12/3", "-" for the patients.
QString EmployerCode(qint64 pkod, qint64 tkod);

// Rebuilds the user's traffic log; returns the number of its rows. Throws
// db::Error after rolling back (the previous log stays).
int GenerateTrafficLog(db::Connection& connection, const LogOwner& owner, const LogPeriod& period,
                       const LogProgress& progress = {});

// --- vaccination log -----------------------------------------------------

struct Vaccine {
    const char* key;           // b_<key>, s_<key>
    const char* batch;         // r_<batch>
    const char* printed;       // the printed heading
};
constexpr int VaccineCount = 10;
// In the column order of naplo_oltas.
const std::array<Vaccine, VaccineCount>& Vaccines();

int GenerateVaccinationLog(db::Connection& connection, const LogOwner& owner, const LogPeriod& period,
                           const LogProgress& progress = {});

// The "order by" of both lists: event rows of a day, then the day's total,
// the grand total last (row kind, day, number, key).
QString LogOrder(const QString& keyColumn);

} // namespace registers
