/*
 * Moves an employee with his dependent rows to another employer and site, or copies his personal
 * data into a new employee. The move takes two steps: CountEmployeeRows reduces the fixed table
 * list to the tables that exist and counts his rows, and MoveEmployee takes that result as its
 * work list. MoveEmployee locks and checks first and writes afterwards, inside one transaction.
 * The copy is separate: it fills in a core::RowCopy request and lets that create the row.
 */
#include "basedata/dolgozo_athelyezes.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/rowcopy.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"

#include <QDate>

namespace basedata {

const QStringList& EmployeeMoveTables()
{
    // Each entry is pasted into SQL text both as the table name and as the prefix of its columns,
    // because identifiers cannot be bound as parameters.
    static const QStringList tables = {
        QStringLiteral("dolgozo_alap"),        QStringLiteral("dolgozo_allergia"),
        QStringLiteral("dolgozo_audio"),       QStringLiteral("dolgozo_csalad"),
        QStringLiteral("dolgozo_ellatas"),     QStringLiteral("dolgozo_exp"),
        QStringLiteral("dolgozo_exp_bio"),     QStringLiteral("dolgozo_gyogyszer"),
        QStringLiteral("dolgozo_labor"),       QStringLiteral("dolgozo_labor_ver"),
        QStringLiteral("dolgozo_labor_vizelet"), QStringLiteral("dolgozo_mutet"),
        QStringLiteral("dolgozo_oltas"),       QStringLiteral("dolgozo_oltas_ny"),
        QStringLiteral("dolgozo_orvalk"),      QStringLiteral("dolgozo_panasz"),
        QStringLiteral("dolgozo_spirometria"), QStringLiteral("dolgozo_foglalkoz"),
        QStringLiteral("dolgozo_gepalk"),      QStringLiteral("dolgozo_hajos"),
        QStringLiteral("dolgozo_hajos_ny"),    QStringLiteral("dolgozo_lofalk"),
        QStringLiteral("dolgozo_bakter"),      QStringLiteral("dolgozo_beutalo"),
        QStringLiteral("dolgozo_egyebalk"),    QStringLiteral("dolgozo_kepernyo"),
        QStringLiteral("dolgozo_tanfolyam"),
    };
    return tables;
}

QString SamePlaceMessage()
{
    return QStringLiteral("A művelet nem hajtható végre! Ugyanaz a Partner és Telephely!");
}

QVector<DetailRows> CountEmployeeRows(db::Connection& connection, qint64 dolgozoKod)
{
    // The names come from the fixed list above, never from input.
    QVector<DetailRows> counts;
    for (const QString& table : EmployeeMoveTables()) {
        // to_regclass yields NULL for an unknown name instead of raising an error, so a missing
        // table is passed over here; counting it directly would fail.
        if (!connection.scalar(QStringLiteral("select to_regclass($1) is not null"), {table}).toBool())
            continue;
        // One arg() call replaces every %1, so dolgozo_labor gives "select count(*) from
        // dolgozo_labor where dolgozo_labor_dkod = $1"; $1 stays for the bound key.
        const int rows = connection
                             .scalar(QStringLiteral("select count(*) from %1 where %1_dkod = $1").arg(table),
                                     {dolgozoKod})
                             .toInt();
        // A table with no rows for him is listed too, with a count of 0.
        counts.push_back({table, rows});
    }
    return counts;
}

// The counts only feed the progress callback: the updates select by employee key, so rows added
// since the counting move as well. A table absent from `counts` is not rewritten.
void MoveEmployee(db::Connection& connection, qint64 dolgozoKod, qint64 partnerKod, qint64 telephelyKod,
                  const QVector<DetailRows>& counts, const std::function<void(int rows)>& advance)
{
    connection.startTransaction();
    try {
        // The employee row is held until the move ends, so no other
        // workstation changes or deletes him half-way.
        const QVariant origin = connection.scalar(
            QStringLiteral("select dolgozo_pkod::text || '/' || dolgozo_tkod::text from dolgozo "
                           "where dolgozo_kod = $1 for update"),
            {dolgozoKod});
        if (!origin.isValid())
            throw db::Error(QStringLiteral("A dolgozó időközben törlésre került, az áthelyezés nem hajtható végre!"));
        // Both keys travel as one text, so a single query locks the row and brings back the
        // origin: employer 12 and site 3 compare as "12/3".
        if (origin.toString() == QStringLiteral("%1/%2").arg(partnerKod).arg(telephelyKod))
            throw db::Error(SamePlaceMessage());
        // Matching on both keys also refuses a site that belongs to another employer. The share
        // lock keeps the site row from being changed or deleted until the transaction ends, yet
        // lets other transactions share it.
        const QVariant site = connection.scalar(
            QStringLiteral("select 1 from telephely where telephely_kod = $1 and telephely_pkod = $2 for share"),
            {telephelyKod, partnerKod});
        if (!site.isValid())
            throw db::Error(QStringLiteral("A kiválasztott telephely időközben törlésre került, "
                                           "az áthelyezés nem hajtható végre!"));
        for (const DetailRows& t : counts) {
            connection.exec(QStringLiteral("update %1 set %1_pkod = $1, %1_tkod = $2 where %1_dkod = $3").arg(t.table),
                            {partnerKod, telephelyKod, dolgozoKod});
            // Calling an empty std::function would throw, and a throw from the callback itself
            // undoes the move, since it runs inside the try block.
            if (advance)
                advance(t.rows);
        }
        connection.exec(QStringLiteral("update dolgozo set dolgozo_pkod = $1, dolgozo_tkod = $2 where dolgozo_kod = $3"),
                        {partnerKod, telephelyKod, dolgozoKod});
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

qint64 CopyEmployee(core::App& app, qint64 sourceKod, qint64 partnerKod, qint64 telephelyKod)
{
    core::TDM& dm = *app.dm();
    core::RowCopy copy;
    copy.table = QStringLiteral("dolgozo");
    copy.keyColumn = QStringLiteral("dolgozo_kod");
    const QVariant none;
    copy.values = {
        {QStringLiteral("dolgozo_pkod"), partnerKod},
        {QStringLiteral("dolgozo_tkod"), telephelyKod},
        {QStringLiteral("statusz"), none},
        {QStringLiteral("datum_belepdat"), none},
        {QStringLiteral("datum_kilepdat"), none},
        {QStringLiteral("okmany"), QStringLiteral("TAJ szám (xxx-xxx-xxx)")},
        {QStringLiteral("eu_kartya"), none},
        {QStringLiteral("munkarend"), none},
        {QStringLiteral("iskola"), none},
    };
    copy.renewStamp = true;
    copy.userId = app.settings.LoginName;
    // The group name is read only when the user query is open and has a row; otherwise
    // copy.groupName keeps its initial value.
    if (dm.ZQueryUser.isActive() && !dm.ZQueryUser.isEmpty())
        copy.groupName = dm.ZQueryUser.fieldByName(QStringLiteral("group_name")).asString();
    return copy.copy(dm.ZConnection, sourceKod).toLongLong();
}

} // namespace basedata
