// Builds the template database that every test suite clones (CTest runs it
// once per run as the make_test_template fixture).
#include "core/schema.h"
#include "core/settings.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Fills the fresh template with the client's schema, built by the client's
// own maintenance from the scripts installed beside the programs.
void fillTemplate(db::Connection& templateConnection)
{
    core::SchemaMaintenance maintenance(templateConnection,
                                        QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    const auto result = maintenance.run(core::GetVersionText().mid(4).trimmed(), QString());
    if (result.tables != core::SchemaMaintenance::Result::Done)
        throw db::Error(QStringLiteral("schema scripts failed at %1: %2")
                            .arg(maintenance.failedScript(), maintenance.failureText()));
}

void makeTemplate()
{
    const QString name = testsupport::templateDatabaseName();
    const QString quoted = db::Connection::quoteIdentifier(name);
    db::Connection admin;
    admin.open(testsupport::serverParams(QStringLiteral("postgres")));
    if (admin.scalar(QStringLiteral("select 1 from pg_database where datname = $1"), {name}).isValid()) {
        admin.exec(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE false").arg(quoted));
        admin.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoted));
    }
    // template0 is clean; the client's data needs UTF-8 whatever the cluster default.
    const bool clusterIsUtf8 =
        admin.scalar(QStringLiteral("select pg_encoding_to_char(encoding) from pg_database where datname = 'template1'"))
            .toString() == QLatin1String("UTF8");
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'%2")
                   .arg(quoted, clusterIsUtf8 ? QString() : QStringLiteral(" LOCALE 'C.UTF-8'")));
    {
        db::Connection templ;
        templ.open(testsupport::serverParams(name));
        fillTemplate(templ);
    }
    admin.exec(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(quoted));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        makeTemplate();
    } catch (const db::Error& e) {
        std::fprintf(stderr, "zelvo_make_test_template: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("template database %s ready\n", qPrintable(testsupport::templateDatabaseName()));
    return 0;
}
