// Restoring a backup of 1,000,000 employees with a base status each through
// the restore tool's own path (settings, login, session check, the full read
// of the archive, then the restore script's one transaction), against
// pg_restore --single-transaction run directly into an empty database.
// Makes its own databases from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops them at the end.
#include "bench_support.h"
#include "platform/os/process_launcher.h"
#include "platform/ui/dialogs.h"
#include "restore/form_restore.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// One source database is filled and dumped to a single archive, and both benchmarks then restore
// that same file, so their times compare directly. main sets the work folder first, then creates
// the source and tool databases, then calls prepare(), which needs both databases' parameters and
// the source's rows. The tool benchmark drives the form through scripted dialogs, while the direct
// one launches pg_restore as a child process. The databases and the folder pointer are shared
// globals, so nothing here may run before main has set them up.
const int Employees = bench::Scaled(1000000, 1000);

void generate(db::Connection& c)
{
    bench::createClientTables(c);
    // The order follows the references: employers, sites, employees, then one base status for
    // every employee row. 1 + g % 5 stays within 1 to 5, so g = 5 gives employer 1 and g = 9 gives
    // employer 5. The bigint cast is needed because 1,000,000 * 7919 does not fit a 32-bit
    // integer. The modulo signs are followed by a space, so arg() fills in only %1.
    c.executeScript(QStringLiteral(
        "insert into partner (nev) select 'Munkáltató ' || g from generate_series(1, 5) g;\n"
        "insert into telephely (telephely_pkod, nev) select g, 'Telephely ' || g from generate_series(1, 5) g;\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, anyn, datum_szuletes, statusz, feosztaly)\n"
        "select 1 + g % 5, 1 + g % 5, 'Dolgozó ' || ((g::bigint * 7919) % 60000), 'Anyja ' || (g % 5000),\n"
        "       date '1960-01-01' + (g % 15000), 'Munkában', 'A' from generate_series(1, %1) g;\n"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt,\n"
        "                          vizsgalatfajta, naploszam)\n"
        "select dolgozo_pkod, dolgozo_tkod, dolgozo_kod, date '2023-01-01' + (dolgozo_kod % 300),\n"
        "       'Időszakos munkaköri', 'r' || dolgozo_kod from dolgozo;\n")
                        .arg(Employees));
}

bench::ScratchDatabase g_source("zbr_src");
bench::ScratchDatabase g_tool("zbr_tool");
bench::ScratchDatabase g_direct("zbr_direct");
// Points at a local of main, whose destructor removes the folder with the archive in it. The two
// path helpers below dereference it, so they work only after main has set it.
QTemporaryDir* g_work = nullptr;

QString backupFile() { return g_work->filePath(QStringLiteral("ZelvoNet_bench.backup")); }
// The closing slash matters, because prepare() appends file names directly to this text.
QString toolFolder() { return g_work->path() + QStringLiteral("/tool/"); }

os::ProcessLauncher::Result run(const QString& program, const QStringList& arguments)
{
    os::ProcessLauncher launcher;
    // The password travels in the child's environment rather than on its command line. Together
    // with --no-password, a missing password makes the PostgreSQL tools fail instead of waiting at
    // a prompt.
    launcher.addEnvironment(QStringLiteral("PGPASSWORD"), qEnvironmentVariable("PGPASSWORD"));
    return launcher.run(program, arguments);
}

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text);
    file.close();
    // Owner-only rights are needed for the password file: on Unix, libpq ignores one that group or
    // others can read.
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// The backup as the client makes it, and a tool folder aimed at g_tool.
bool prepare()
{
    const db::ConnectionParams p = g_source.params();
    // The custom format is an archive that pg_restore can read; a plain SQL dump is not.
    const auto dump = run(QStringLiteral("pg_dump"),
                          {QStringLiteral("--no-password"), QStringLiteral("--host=") + p.host,
                           QStringLiteral("--port=") + p.port, QStringLiteral("--username=") + p.user,
                           QStringLiteral("--format=c"), QStringLiteral("--file=") + backupFile(),
                           QStringLiteral("--dbname=") + p.database});
    if (!dump.succeeded()) {
        std::fprintf(stderr, "pg_dump failed: %s\n", dump.output.constData());
        return false;
    }
    const db::ConnectionParams t = g_tool.params();
    const QString script = restore::TFormRestore::restoreScriptPath(toolFolder());
    // QFile::copy does not create missing folders, so the script's folder has to exist before the
    // chain below reaches the copy.
    QDir().mkpath(QFileInfo(script).absolutePath());
    // The chain stops at the first step that fails. The three stars in the password line match any
    // host, port and database, so only the user name has to agree. The copied script gets the
    // owner's execute right last.
    return writeFile(toolFolder() + QStringLiteral("zelvonet.ini"),
                     ("[Network]\nHost=" + t.host + "\nPort=" + t.port + "\nDataBase=" + t.database + "\n").toUtf8())
        && writeFile(toolFolder() + QStringLiteral("pgpass.conf"),
                     ("*:*:*:" + t.user + ":" + t.password + "\n").toUtf8())
        && QFile::copy(restore::TFormRestore::restoreScriptPath(bench::scriptFolder()), script)
        && QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void BM_RestoreThroughTheTool(benchmark::State& state)
{
    ui::Script* script = ui::Dialogs::script();
    restore::TFormRestore form(toolFolder());
    form.show();
    // The answer is queued before the click that asks for it. The file is chosen once, outside the
    // timing, and stays chosen for all iterations.
    script->answerNextFile(backupFile());
    form.ButtonFileClick();
    for (auto _ : state) {
        // Texts left from the previous iteration would make the exact comparison below fail.
        script->clear();
        form.ButtonRestoreClick();
        // Success means exactly one message with this wording. Anything else ends the run, with
        // the messages joined by bars as the error text.
        if (script->texts() != QStringList{QStringLiteral("A visszaállítás sikeres!")}) {
            state.SkipWithError(qPrintable(script->texts().join(QLatin1Char('|'))));
            break;
        }
    }
    form.close();
}

void BM_PgRestoreSingleTransactionIntoEmptyDatabase(benchmark::State& state)
{
    const db::ConnectionParams p = g_direct.params();
    for (auto _ : state) {
        state.PauseTiming();
        // pg_restore would collide with the tables of the previous iteration, so the database is
        // made again each time, with the timer paused.
        const bool made = g_direct.create([](db::Connection&) {});
        state.ResumeTiming();
        if (!made) {
            state.SkipWithError("cannot make the empty database");
            break;
        }
        const auto result = run(QStringLiteral("pg_restore"),
                                {QStringLiteral("--no-password"), QStringLiteral("--single-transaction"),
                                 QStringLiteral("--host=") + p.host, QStringLiteral("--port=") + p.port,
                                 QStringLiteral("--username=") + p.user, QStringLiteral("--dbname=") + p.database,
                                 backupFile()});
        if (!result.succeeded()) {
            state.SkipWithError(result.output.constData());
            break;
        }
    }
}

// The work is done by the server and child processes, so wall-clock time is measured; this
// process's CPU time would miss most of it.
BENCHMARK(BM_RestoreThroughTheTool)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2)->Apply(bench::SmokeOnce);
BENCHMARK(BM_PgRestoreSingleTransactionIntoEmptyDatabase)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin in the QApplication constructor, so the default must be set
    // before it. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    ui::Script script;
    ui::ScriptScope scope(script);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir work;
    g_work = &work;
    std::fprintf(stderr, "generating %d employees with their base statuses and backing them up...\n", Employees);
    int status = 1;
    // Evaluated left to right: a failed step skips the later ones and the benchmarks, and status
    // stays 1. The drops below run either way.
    if (g_source.create(generate) && g_tool.create([](db::Connection&) {}) && prepare()) {
        benchmark::RunSpecifiedBenchmarks();
        status = 0;
    }
    benchmark::Shutdown();
    g_source.drop();
    g_tool.drop();
    g_direct.drop();
    return status;
}
