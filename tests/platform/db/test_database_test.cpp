/*
 * Checks a fixture that clones a database from a template named by an environment variable. A
 * scoped override points the variable at a template that doesn't exist, to read the error text, or
 * at one created here. In the second case an administrator connection watches the clones appear
 * and vanish while another thread holds the template open for a while.
 */
#include "support/test_database.h"

#include <QThread>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::TestDatabase;

// Points the fixture at another template for the length of one test.
class TemplateOverride {
public:
    explicit TemplateOverride(const QString& name)
        : m_had(qEnvironmentVariableIsSet("ZELVO_TEST_TEMPLATE")), m_old(qgetenv("ZELVO_TEST_TEMPLATE"))
    {
        qputenv("ZELVO_TEST_TEMPLATE", name.toUtf8());
    }
    ~TemplateOverride()
    {
        // An unset variable and an empty one both read back as an empty array, so the flag decides
        // between restoring and unsetting.
        if (m_had)
            qputenv("ZELVO_TEST_TEMPLATE", m_old);
        else
            qunsetenv("ZELVO_TEST_TEMPLATE");
    }

private:
    bool m_had;
    QByteArray m_old;
};

bool databaseExists(db::Connection& admin, const QString& name)
{
    return admin.scalar(QStringLiteral("select 1 from pg_database where datname = $1"), {name}).isValid();
}

TEST(TestDatabaseFixture, MissingTemplateSaysWhichProgramBuildsIt)
{
    TemplateOverride missing(QStringLiteral("zt_nincs_ilyen_sablon"));
    try {
        TestDatabase database;
        ADD_FAILURE() << "cloned a template that does not exist";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("zelvo_make_test_template"))) << e.what();
    }
}

TEST(TestDatabaseFixture, CloneWaitsForTheTemplateToBeFreeAndDropsItsDatabase)
{
    db::Connection admin;
    admin.open(testsupport::serverParams(QStringLiteral("postgres")));
    const QString templ = QStringLiteral("zt_sablon_%1").arg(qint64(::getpid()));
    const QString quoted = db::Connection::quoteIdentifier(templ);
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted));
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(quoted));
    {
        // PostgreSQL won't clone a database that has other sessions. The thread below uses this
        // connection by reference, so it must be joined before this scope ends.
        db::Connection inside;
        inside.open(testsupport::serverParams(templ));
        inside.exec(QStringLiteral("create table jelzo (a int)"));

        TemplateOverride override(templ);
        // Another test program still connected to the template, leaving shortly.
        std::thread leave([&inside] {
            QThread::msleep(500);
            inside.close();
        });
        // Declared outside the try so that the name outlives both clones and can be looked up
        // after their destructors have run.
        QString name;
        try {
            TestDatabase first;
            TestDatabase second;
            name = first.name();
            EXPECT_NE(first.name(), second.name());
            EXPECT_TRUE(databaseExists(admin, first.name()));
            db::Connection clone;
            clone.open(first.params());
            EXPECT_EQ(clone.scalar(QStringLiteral("select count(*) from jelzo")).toInt(), 0);
        } catch (const db::Error& e) {
            ADD_FAILURE() << e.what();
        }
        // Reached after a caught error too: destroying a thread that is still joinable would end
        // the process.
        leave.join();
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(databaseExists(admin, name));
    }
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted));
}

} // namespace
