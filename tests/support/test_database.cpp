#include "test_database.h"

#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <unistd.h>

namespace testsupport {

namespace {

QString envOr(const char* name, const char* fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromUtf8(fallback) : v;
}

QString nextDatabaseName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("zt_%1_%2").arg(qint64(::getpid())).arg(++counter);
}

} // namespace

db::ConnectionParams serverParams(const QString& database)
{
    db::ConnectionParams p;
    p.host = envOr("PGHOST", "localhost");
    p.port = envOr("PGPORT", "5432");
    p.user = envOr("PGUSER", "postgres");
    p.password = qEnvironmentVariable("PGPASSWORD");
    p.database = database;
    return p;
}

QString templateDatabaseName() { return envOr("ZELVO_TEST_TEMPLATE", "zelvonet_test_template"); }

TestDatabase::TestDatabase() : m_name(nextDatabaseName())
{
    db::Connection admin;
    admin.open(serverParams(QStringLiteral("postgres")));
    const QString templ = templateDatabaseName();
    if (!admin.scalar(QStringLiteral("select 1 from pg_database where datname = $1"), {templ}).isValid())
        throw db::Error(QStringLiteral("The template database %1 does not exist: run zelvo_make_test_template "
                                       "first (ctest runs it as the make_test_template fixture).")
                            .arg(templ));
    const QString quoted = db::Connection::quoteIdentifier(m_name);
    // A leftover of a crashed run with the same process id.
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted));
    // Test programs run in parallel and each clone briefly holds the
    // template; the server refuses a copy while anyone is connected to it.
    for (int attempt = 1;; ++attempt) {
        try {
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                           .arg(quoted, db::Connection::quoteIdentifier(templ)));
            return;
        } catch (const db::Error& e) {
            if (e.sqlState() != QLatin1String("55006") || attempt >= 50)
                throw;
            QThread::msleep(200);
        }
    }
}

TestDatabase::~TestDatabase()
{
    try {
        db::Connection admin;
        admin.open(serverParams(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::Connection::quoteIdentifier(m_name)));
    } catch (const db::Error& e) {
        qWarning("could not drop test database %s: %s", qPrintable(m_name), qPrintable(e.message()));
    }
}

std::unique_ptr<TestDatabase> DatabaseTest::s_database;
std::unique_ptr<db::Connection> DatabaseTest::s_connection;
QString DatabaseTest::s_setupError;

void DatabaseTest::SetUpTestSuite()
{
    s_setupError.clear();
    try {
        s_database = std::make_unique<TestDatabase>();
        s_connection = std::make_unique<db::Connection>();
        s_connection->open(s_database->params());
    } catch (const db::Error& e) {
        s_setupError = e.message();
        s_connection.reset();
        s_database.reset();
    }
}

void DatabaseTest::TearDownTestSuite()
{
    s_connection.reset();
    s_database.reset();
}

void DatabaseTest::SetUp()
{
    if (!s_setupError.isEmpty())
        GTEST_FAIL() << "test database not available: " << s_setupError.toStdString();
    // A test that failed inside a transaction must not spoil the next one.
    s_connection->rollback();
}

// A suite's own SetUpTestSuite may reach for the connection after the
// database could not be made: it gets the reason, not a null dereference.
static void requireDatabase(bool available, const QString& reason)
{
    if (!available)
        throw db::Error(QStringLiteral("test database not available: %1").arg(reason));
}

db::Connection& DatabaseTest::conn()
{
    requireDatabase(bool(s_connection), s_setupError);
    return *s_connection;
}

const TestDatabase& DatabaseTest::database()
{
    requireDatabase(bool(s_database), s_setupError);
    return *s_database;
}

} // namespace testsupport
