/*
 * Holds the client's database connection and the datasets shared by its forms, and brings both up
 * at program start. The constructor only gives the queries their texts; DataModuleCreate then
 * reads the settings, connects, empties the cache and maintains the schema, in that order. A false
 * return means the user has already seen a message and the start-up must end. The remaining
 * methods serve open datasets: stamping rows before a post, paging and counting lists, and filling
 * postal code and town from each other.
 */
#include "core/dm.h"

#include "core/app.h"
#include "core/schema.h"
#include "core/sqlpaging.h"
#include "platform/ui/dialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>

namespace core {

// The queries keep the address of ZConnection, which is declared before them in the class: it is
// built first and destroyed last. Keep that order when adding members.
TDM::TDM(App& app, QObject* parent)
    : QObject(parent),
      ZQueryUser(&ZConnection),
      ZQueryUser_Login(&ZConnection),
      ZQueryUser_Group(&ZConnection),
      ZQueryTulajdonos(&ZConnection),
      DataSourceTulajdonos(&ZQueryTulajdonos),
      ZQueryVerzio(&ZConnection),
      ZQueryServer_Down(&ZConnection),
      ZQueryServer_Version(&ZConnection),
      GetIszamQuery(&ZConnection),
      GetTelepulesQuery(&ZConnection),
      ZQueryPartner(&ZConnection),
      ZQueryTelephely(&ZConnection),
      m_app(app)
{
    setUpDatasets();
}

TDM::~TDM() = default;

void TDM::setUpDatasets()
{
    // Gives a query its text, the table and key used for writing, and the before-post handler that
    // stamps the audit columns. Datasets set up without this helper get no stamps, such as
    // ZQueryUser_Group below.
    auto stamped = [this](db::Query& q, const QString& sql, const QString& table, const QString& key) {
        q.setSql(sql);
        q.updateTable = table;
        q.keyField = key;
        q.beforePost = [this](db::DataSet& ds) { ZQueryBeforePost(ds); };
    };
    // Users are read and written through the view without the password
    // hashes: no list brings them into the client (the login reads the one
    // hash it checks).
    stamped(ZQueryUser, QStringLiteral("SELECT *\nFROM zelvo_user_adat"), QStringLiteral("zelvo_user_adat"),
            QStringLiteral("user_kod"));
    // Named explicitly because the sequence carries the table's name, while updateTable names the
    // view.
    ZQueryUser.sequenceName = QStringLiteral("zelvo_user_user_kod_seq");
    // Runs before the schema is maintained, so it reads the table itself.
    stamped(ZQueryUser_Login, QStringLiteral("SELECT user_kod\nFROM zelvo_user\nWHERE (login=True)"),
            QStringLiteral("zelvo_user"), QStringLiteral("user_kod"));
    ZQueryUser_Group.setSql(QStringLiteral("SELECT *\nFROM zelvo_user_group\norder by group_name"));
    ZQueryUser_Group.updateTable = QStringLiteral("zelvo_user_group");
    ZQueryUser_Group.keyField = QStringLiteral("user_group_kod");
    stamped(ZQueryTulajdonos, QStringLiteral("SELECT *\nFROM tulajdonos\norder by tulajdonos_kod"),
            QStringLiteral("tulajdonos"), QStringLiteral("tulajdonos_kod"));
    stamped(ZQueryVerzio, QStringLiteral("SELECT *\nFROM verzio"), QStringLiteral("verzio"),
            QStringLiteral("verzio_kod"));
    stamped(ZQueryServer_Down, QStringLiteral("SELECT *\nFROM downserver"), QStringLiteral("downserver"),
            QStringLiteral("downserver_kod"));
    ZQueryServer_Version.setSql(QStringLiteral("select version()"));
    ZQueryServer_Version.readOnly = true;
    GetIszamQuery.setSql(QStringLiteral("select *\nfrom fixdata_helyseg\nwhere telepules = :paramTelepules"));
    GetIszamQuery.readOnly = true;
    GetTelepulesQuery.setSql(QStringLiteral("select *\nfrom fixdata_helyseg\nwhere isz = :paramisz"));
    GetTelepulesQuery.readOnly = true;
    stamped(ZQueryPartner, QStringLiteral("select * \nfrom partner\norder by nev"), QStringLiteral("partner"),
            QStringLiteral("partner_kod"));
    // The caller has to set parampkod before opening this query.
    stamped(ZQueryTelephely,
            QStringLiteral("select * \nfrom telephely\nwhere telephely_pkod=:parampkod\norder by telephely_kod asc"),
            QStringLiteral("telephely"), QStringLiteral("telephely_kod"));
}

bool TDM::DataModuleCreate()
{
    MainTableType& s = m_app.settings;
    StartupProgress* progress = m_app.progress();
    ZConnection.close();
    progress->StepWindowProgress();
    // A path set beforehand is kept. The trailing slash is part of the value, since absolutePath()
    // returns the folder without one.
    if (s.ExePath.isEmpty())
        s.ExePath = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    ReadSettings(s);

    try {
        ZConnection.close();
        bool portOk = false;
        // Only the success flag matters here; the port goes on to the connection as text. A port
        // such as "54x" throws the same error type as a refused connection, so both take the one
        // failure path below.
        s.Port.toInt(&portOk);
        progress->showDatabaseHost(s.Host);
        s.ConnectFailed = false;
        if (!portOk)
            throw db::Error(QStringLiteral("A port nem szám: ") + s.Port);
        ZConnection.open({s.Host, s.Port, s.DataBase, s.User, s.Password});
    } catch (const db::Error&) {
        progress->showConnectResult(false);
        ui::Dialogs::message(QStringLiteral("Mivel nem sikerült az adatbázishoz csatlakozni a program leáll!"));
        s.ConnectFailed = true;
        return false;
    }
    progress->showConnectResult(true);
    ClearCache();
    return maintainSchema();
}

// Changes the connection only: the constructor has already set up the datasets, and neither
// settings nor schema are touched.
void TDM::attach(const db::ConnectionParams& params)
{
    ZConnection.close();
    ZConnection.open(params);
}

// Returns false only for failures that must stop the program: a database error, or tables that
// could not be created. A missing script list or a failed update is reported and the start-up goes
// on. When somebody is logged in the method returns true without running anything.
bool TDM::maintainSchema()
{
    SchemaMaintenance maintenance(ZConnection, m_app.settings.ExePath, m_app.progress());
    SchemaMaintenance::RunResult r;
    // Any refusal of the server here (a schema the client's role may not
    // use, a users table of another shape) ends the start-up with the
    // message, never with an exception out of the program.
    try {
        // Maintenance runs only while nobody is logged in anywhere; an empty
        // database has no users table yet and is always built.
        if (TableExists(QStringLiteral("zelvo_user"))) {
            // Closed first so that open() asks the server again instead of relying on rows read
            // earlier.
            ZQueryUser_Login.close();
            ZQueryUser_Login.open();
            const bool someoneLoggedIn = !ZQueryUser_Login.isEmpty();
            // The rows are needed for the one test only, and the dataset is closed before
            // maintenance may alter the table.
            ZQueryUser_Login.close();
            if (someoneLoggedIn)
                return true;
        }
        // The first four characters of the version text are cut off here, so a change to how that
        // text begins must be matched in this line.
        const QString version = GetVersionText().mid(4).trimmed();
        r = maintenance.run(version, m_app.settings.LoginName);
    } catch (const db::Error& e) {
        // The error may have come while the login query was open, so it is closed on this path
        // too.
        ZQueryUser_Login.close();
        ui::Dialogs::message(QStringLiteral("Az adatbázis ellenőrzése nem sikerült:\r") + e.message());
        return false;
    }

    if (r.tables == SchemaMaintenance::Result::MissingList)
        ui::Dialogs::message(QStringLiteral(
            "Az adatbázis ellenőrzése nem hajtható végre a hiányzó CREATE.INI állomány miatt!"));
    if (r.tables == SchemaMaintenance::Result::Failed) {
        ui::Dialogs::message(QStringLiteral("Az adatbázis táblái nem hozhatók létre (%1), a program leáll!\r%2")
                                 .arg(maintenance.failedScript(), maintenance.failureText()));
        return false;
    }
    if (r.updates == SchemaMaintenance::Result::MissingList)
        ui::Dialogs::message(QStringLiteral(
            "Az adatbázis ellenőrzése nem hajtható végre a hiányzó UPDATE.INI állomány miatt!"));
    if (r.updates == SchemaMaintenance::Result::Failed)
        ui::Dialogs::message(QStringLiteral("A(z) %1 frissítő szkript futtatása nem sikerült, a következő "
                                            "indításkor újra lefut.\r%2")
                                 .arg(maintenance.failedScript(), maintenance.failureText()));
    return true;
}

bool TDM::TableExists(const QString& tableName)
{
    return SchemaMaintenance(ZConnection, m_app.settings.ExePath).TableExists(tableName);
}

// Edited rows get only the m_ columns and inserted rows only the c_ columns, so the creation stamp
// survives later edits. The date and time come from the client's clock, not the server's. In any
// other state nothing is written.
void TDM::SetAuditFields(db::DataSet& ds)
{
    const QString user = m_app.settings.LoginName;
    const QDate today = QDate::currentDate();
    // The Hungarian long time format.
    const QString time = QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
    // Columns the dataset does not have are skipped, which lets one handler serve tables with
    // different audit columns.
    auto set = [&ds](const char* name, const QVariant& v) {
        if (db::Field* f = ds.findField(QLatin1String(name)))
            f->setValue(v);
    };
    if (ds.state() == db::State::Edit) {
        set("m_userid", user);
        set("m_date", today);
        set("m_time", time);
    } else if (ds.state() == db::State::Insert) {
        set("c_userid", user);
        set("c_date", today);
        set("c_time", time);
        // A new user's group is the one chosen for it, not the creator's.
        const auto* q = qobject_cast<const db::Query*>(&ds);
        // Both names are tested because users can be written through the table or through its
        // view. A dataset that is not a db::Query gives a null pointer here and counts as another
        // table.
        const bool usersTable = q && (q->updateTable.compare(QLatin1String("zelvo_user"), Qt::CaseInsensitive) == 0
                                      || q->updateTable.compare(QLatin1String("zelvo_user_adat"), Qt::CaseInsensitive) == 0);
        if (!usersTable && ds.findField(QStringLiteral("group_name")) && ZQueryUser.isActive()
            && !ZQueryUser.isEmpty())
            set("group_name", ZQueryUser.fieldByName(QStringLiteral("group_name")).value());
    }
}

// Edits the query's text in place, so it has to run before the query opens. With 50 rows per page,
// page index 2 shows rows 101 to 150.
void TDM::SetSQLLimit(db::Query& query, int pageIndex, bool limitOff, const QString& orderKey)
{
    sqlpaging::EnsureKeyOrder(query.sql(), orderKey.isEmpty() ? query.keyField : orderKey);
    const int limit = sqlpaging::EffectiveLimit(m_app.settings.LimitNum);
    sqlpaging::SetLimitLine(query.sql(), sqlpaging::LimitLine(limit, pageIndex, limitOff));
}

int TDM::GetSQLRowCount(const db::Query& query)
{
    // A separate query does the counting, so the list keeps its rows and position. A list without
    // a connection of its own is counted on the module's.
    db::Query count(query.connection() ? query.connection() : &ZConnection);
    count.setObjectName(QStringLiteral("GetSQLRowCountSQL"));
    count.readOnly = true;
    count.sql() = sqlpaging::RowCountSql(query.sql());
    // Parameters that only the emptied lines used are not sent.
    for (const QString& name : count.paramNames())
        count.setParam(name, query.param(name));
    count.open();
    const int rows = count.isEmpty() ? 0 : int(count.field(0).asInteger());
    count.close();
    return rows;
}

namespace {

// Expects a query with one parameter, whose name it reads from the query itself. When several rows
// match, the first one the server returns is used; the catalogue queries set no order.
QString lookUp(db::Query& query, const QString& value, const char* resultField)
{
    query.close();
    query.setParam(query.paramNames().value(0), value);
    query.open();
    const QString result = query.isEmpty() ? QString() : query.fieldByName(QLatin1String(resultField)).asString();
    query.close();
    return result;
}

// Writes a field without running its change handler.
void setDetached(db::Field& field, const QString& value)
{
    // Without this, filling the town would run the town's handler, which would look up a code and
    // could overwrite the one just typed when a town has several.
    auto handler = std::move(field.onChange);
    field.onChange = nullptr;
    try {
        field.setValue(value);
    } catch (...) {
        // The handler goes back even when the write fails, otherwise the field would stop
        // following the other for good.
        field.onChange = std::move(handler);
        throw;
    }
    field.onChange = std::move(handler);
}

} // namespace

QString TDM::GetIszam(const QString& telepules)
{
    return lookUp(GetIszamQuery, telepules, "isz");
}

QString TDM::GetTelepules(const QString& isz)
{
    return lookUp(GetTelepulesQuery, isz, "telepules");
}

void TDM::LinkPostalCodeAndTown(db::DataSet& ds, const QString& codeField, const QString& townField)
{
    db::Field* code = ds.findField(codeField);
    db::Field* town = ds.findField(townField);
    if (!code || !town)
        return;
    // Builds the handler for one direction. It holds the dataset by reference and finds the other
    // field by name at each change, so no field pointer is kept across a reopen. If the catalogue
    // pairs 6720 with Szeged, typing 6720 writes Szeged; an unknown code leaves the town as it
    // was.
    auto follow = [this, &ds](const QString& otherName, bool fromCode) {
        return [this, &ds, otherName, fromCode](db::Field& changed) {
            const QString typed = changed.asString();
            if (typed.isEmpty())
                return;   // the catalogue has no row for an empty value
            const QString found = fromCode ? GetTelepules(typed) : GetIszam(typed);
            db::Field* other = ds.findField(otherName);
            if (!found.isEmpty() && other)
                setDetached(*other, found);
        };
    };
    code->onChange = follow(townField, true);
    town->onChange = follow(codeField, false);
}

QString TDM::cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/web");
}

// Empties the folder but keeps the folder itself. Failed deletions are passed over, so a file in
// use does not stop the start-up.
void TDM::ClearCache()
{
    QDir dir(cacheFolder());
    if (!dir.exists())
        return;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
        // Lets windows repaint while a large cache is being deleted.
        QCoreApplication::processEvents();
    }
}

} // namespace core
