// The database backup at size: a database of 1,000,000 employees backed up
// through the client's path (the backup form running the installation's
// backup script) against pg_dump run directly with the same arguments.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "core/backup.h"
#include "platform/os/process_launcher.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Times two ways of dumping one scratch database, so that the cost the client's form adds can be
// read off beside a plain pg_dump. main passes the database and the generate callback to
// runFormBenchmarks, and both benchmarks then work on the same rows. Each pass deletes the dump it
// wrote while the clock is paused, so the next one starts without an old file.
const int Employees = bench::Scaled(1000000, 1000);

bench::ScratchDatabase database("zelvo_bench_backup");

// Partners and sites go in before the employees, whose g % 5 picks keys 1 to 5: employee 7 gets
// partner 3, site 3 and birth date 1960-01-08. The user is selected from the group table to pick
// up the generated group key, and its login is the one the form benchmark signs in with.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
    c.executeScript(QStringLiteral(
        "insert into partner (nev) select 'Munkáltató ' || g from generate_series(1, 5) g;\n"
        "insert into telephely (telephely_pkod, nev) select g, 'Telephely ' || g from generate_series(1, 5) g;\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, anyn, datum_szuletes, statusz, feosztaly)\n"
        "select 1 + g % 5, 1 + g % 5, 'Dolgozó ' || g, 'Anyja ' || (g % 5000), date '1960-01-01' + (g % 15000),\n"
        "       'Munkában', 'A'\n"
        "from generate_series(1, %1) g;\n"
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod)\n"
        "  select user_group_kod, 'bench', '', 'Bench', 'rendelo', 1, 1 from zelvo_user_group;\n")
                        .arg(Employees));
}

void BM_BackupThroughTheClient(benchmark::State& state)
{
    QTemporaryDir target;
    bench::FormClient<core::TFormBackup> client(database, QStringLiteral("bench"), 50);
    client.app.settings.ExePath = bench::scriptFolder();
    core::TFormBackup& form = *client.form;
    for (auto _ : state) {
        // QTemporaryDir::path() has no trailing slash, so one is added here.
        form.BackupFolder = target.path() + QLatin1Char('/');
        form.SpeedButtonCopyClick();
        form.Timer1->stop();
        state.PauseTiming();
        if (!QFile::exists(form.BackupFile))
            state.SkipWithError("no backup file");
        QFile::remove(form.BackupFile);
        state.ResumeTiming();
    }
}

void BM_PgDumpDirectly(benchmark::State& state)
{
    QTemporaryDir target;
    const db::ConnectionParams p = database.params();
    const QString file = target.filePath(QStringLiteral("direct.backup"));
    os::ProcessLauncher launcher;
    // The password travels in the child's environment. With --no-password pg_dump fails when it
    // lacks one, instead of waiting at a prompt.
    launcher.addEnvironment(QStringLiteral("PGPASSWORD"), p.password);
    for (auto _ : state) {
        const auto result = launcher.run(QStringLiteral("pg_dump"),
                                         {QStringLiteral("--no-password"), QStringLiteral("--host=") + p.host,
                                          QStringLiteral("--port=") + p.port, QStringLiteral("--username=") + p.user,
                                          QStringLiteral("--format=c"), QStringLiteral("--file=") + file,
                                          QStringLiteral("--dbname=") + p.database});
        if (!result.succeeded())
            state.SkipWithError(result.output.constData());
        state.PauseTiming();
        QFile::remove(file);
        state.ResumeTiming();
    }
}

// Wall-clock time is needed because the dump runs in a child process, whose work this process's
// CPU time would miss.
BENCHMARK(BM_PgDumpDirectly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);
BENCHMARK(BM_BackupThroughTheClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFormBenchmarks(argc, argv, database, generate, "1,000,000 employees");
}
