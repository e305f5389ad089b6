/*
 * Drives the backup form from the click to the file on disk, against a real test database. A test
 * first picks its scripts, either the installed ones or recorders that write down how they were
 * called, then prepares the form, points it at a scratch folder and clicks. The click returns once
 * the script has ended, so the outcome can be read straight away from the messages in `script`,
 * the form's fields and the folder. The scripts are found through ExePath, so they must be in
 * place before the click.
 */
#include "client_fixture.h"

#include "core/backup.h"
#include "core/coreforms.h"
#include "platform/os/process_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QTemporaryDir>

namespace {

using clienttest::ClientTest;

// A test before this one may have ended "the program" (App::terminate calls
// QCoreApplication::exit), which leaves every later local event loop to
// return at once; one pass of the application's loop clears that.
void clearPendingExit()
{
    // exec() blocks, so the call that ends it has to be queued beforehand; the zero timer fires
    // inside the new loop and ends just that loop.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Order matters in SetUp: the base class builds the client and its data module, then the core
// forms are registered, and after that the form can be looked up by name. The helpers below rely
// on `dir` as the installation folder and `target` as the place backups go to.
class BackupTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it has to be
        // asked for here before the half-built client is used.
        if (HasFatalFailure())
            return;
        clearPendingExit();
        ASSERT_TRUE(target.isValid());
        core::registerCoreForms(app);
        form = app.forms().form<core::TFormBackup>(QStringLiteral("TFormBackup"));
        ASSERT_NE(form, nullptr);
    }

    // The installation's scripts, as the build copies them beside the tests.
    void useInstalledScripts() { app.settings.ExePath = QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

    // Stand-in scripts in every version folder: each writes its folder's
    // name, its arguments (one a line) and PGPASSWORD, then exits with $EXIT_CODE.
    void useStandInScripts()
    {
        // One recorder per folder, so that the name on the first line tells which folder the form
        // chose.
        for (const char* version : {"8.3", "9.1", "9.2"}) {
            const QString folder = dir.filePath(QStringLiteral("backup_system/%1").arg(QLatin1String(version)));
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile script(folder + QStringLiteral("/backup.sh"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // The record has a fixed layout: the folder name, the working directory, one line per
            // argument, then the PW= line. The `>` truncates, so a later run overwrites an earlier
            // record.
            script.write(QByteArray("#!/bin/sh\n{ echo ") + version
                         + " ; pwd; for a in \"$@\"; do echo \"$a\"; done; echo \"PW=$PGPASSWORD\"; } > \""
                         + dir.filePath(QStringLiteral("called")).toUtf8() + "\"\nexit 0\n");
            // Closing flushes the text to disk before anything tries to run the script.
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
    }
    // Returns the recorder's lines, or an empty list if no recorder has run since the last call.
    QStringList calledWith()
    {
        QFile f(dir.filePath(QStringLiteral("called")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // The record ends in a newline, so split() yields an empty string after it, which is
        // dropped here.
        lines.removeLast();
        // Reading consumes the record; otherwise a click that never started its script would pass
        // on the record of the one before.
        f.remove();
        return lines;
    }

    // Hidden files are listed too, so a leftover temporary file with a leading dot would also show
    // up.
    QStringList backupFiles() const
    {
        return QDir(target.path()).entryList(QDir::Files | QDir::Hidden);
    }

    // The folder is set after PrepareBackup because that call fills in the default one under the
    // home folder. It must end in a slash, since the file name is appended to it directly.
    void runBackup()
    {
        form->PrepareBackup();
        form->BackupFolder = target.path() + QLatin1Char('/');
        form->SpeedButtonCopyClick();
    }

    // A new directory for each test, deleted with the fixture, so names taken in one test don't
    // affect the next.
    QTemporaryDir target;
    core::TFormBackup* form = nullptr;
};

// The table name is pasted into the SQL as it stands, so pass fixed names only.
qint64 rowCount(db::Connection& c, const char* table)
{
    return c.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toLongLong();
}

// An archive counts as good here when pg_restore can rebuild a database from it with the same row
// counts, in both formats the form offers.
TEST_F(BackupTest, BackupRestoresIntoANewDatabase)
{
    useInstalledScripts();
    conn().exec(QStringLiteral("insert into partner (nev, isz, telepules, cim) "
                               "select 'Cég ' || g, '1011', 'Budapest', 'Fő utca ' || g from generate_series(1, 25) g"));
    // One row per partner, its key taken from the partner just inserted, so the restore also has
    // to get related tables right.
    conn().exec(QStringLiteral("insert into telephely (telephely_pkod, nev) select partner_kod, nev from partner"));
    for (const bool tar : {false, true}) {
        SCOPED_TRACE(tar ? "tar" : "custom");
        form->FormatTar->setChecked(tar);
        form->FormatCustom->setChecked(!tar);
        // Drops the message of the previous format, so that the comparison below sees exactly one.
        script.clear();
        runBackup();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A mentés sikeres.")});
        ASSERT_TRUE(QFile::exists(form->BackupFile));
        EXPECT_TRUE(form->BackupFile.startsWith(target.path() + QStringLiteral("/ZelvoNet_")));
        // The dump grows under the .part name; once the backup has succeeded, that name must be
        // gone.
        EXPECT_FALSE(QFile::exists(form->BackupFile + QStringLiteral(".part")));

        // Into an empty database of its own.
        const QString restored = QStringLiteral("zt_restore_%1").arg(QCoreApplication::applicationPid());
        // Creating and dropping go through the postgres database, because PostgreSQL refuses to
        // drop the database a session is connected to.
        db::Connection admin;
        admin.open(testsupport::serverParams(QStringLiteral("postgres")));
        // The process id in the name keeps test runs in parallel apart, and a database left by an
        // earlier run with the same id is removed first. `force` ends sessions that are still
        // connected to it.
        admin.exec(QStringLiteral("drop database if exists %1 with (force)").arg(restored));
        admin.exec(QStringLiteral("create database %1").arg(restored));
        os::ProcessLauncher restore;
        // Without --exit-on-error pg_restore carries on after a failed statement. --no-owner
        // spares it from needing the original roles.
        const auto result = restore.run(QStringLiteral("pg_restore"),
                                        {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                                         QStringLiteral("--dbname=") + restored, form->BackupFile});
        EXPECT_TRUE(result.succeeded()) << result.output.toStdString();
        {
            // The block closes this connection before the database is dropped below.
            db::Connection copy;
            copy.open(testsupport::serverParams(restored));
            for (const char* table : {"partner", "telephely", "zelvo_user", "fixdata_jogsikod", "verzio"})
                EXPECT_EQ(rowCount(copy, table), rowCount(conn(), table)) << table;
        }
        admin.exec(QStringLiteral("drop database %1 with (force)").arg(restored));
    }
}

// A FAT32 file system, as on a USB stick, mounted through FUSE (fusefat):
// it has no hard links. Unmounted again by the destructor.
class FatFolder {
public:
    // Builds the image, formats it and mounts it. Each step that fails leaves mountedOk false, and
    // the output of a failed tool goes into `why`, so the caller can skip its test with a reason.
    FatFolder()
    {
        image = work.filePath(QStringLiteral("stick.img"));
        folder = work.filePath(QStringLiteral("stick"));
        QDir().mkpath(folder);
        os::ProcessLauncher run;
        QFile f(image);
        // resize() gives the image its 48 MiB without writing data.
        if (!f.open(QIODevice::WriteOnly) || !f.resize(48 * 1024 * 1024))
            return;
        f.close();
        // FAT32 is asked for by number; left alone, mkfs.vfat picks the FAT size from the size of
        // the image.
        const auto made = run.run(QStringLiteral("mkfs.vfat"), {QStringLiteral("-F"), QStringLiteral("32"), image});
        if (!made.succeeded()) {
            why = QString::fromLocal8Bit(made.output) + made.errorString;
            return;
        }
        const auto mounted = run.run(QStringLiteral("fusefat"), {QStringLiteral("-o"), QStringLiteral("rw+"), image, folder});
        mountedOk = mounted.succeeded();
        if (!mountedOk)
            why = QString::fromLocal8Bit(mounted.output) + mounted.errorString;
    }
    ~FatFolder()
    {
        // A destructor's body runs before its members are destroyed, so the stick is unmounted
        // before `work` deletes the directory that holds the mount point.
        if (mountedOk)
            os::ProcessLauncher().run(QStringLiteral("fusermount"), {QStringLiteral("-u"), folder});
    }
    QTemporaryDir work;
    QString image, folder, why;
    bool mountedOk = false;
};

// Covers three things on a file system without hard links: a normal backup, a target name that is
// already taken, and a name that becomes taken while the dump runs.
TEST_F(BackupTest, BackupOntoAFileSystemWithoutHardLinks)
{
    useInstalledScripts();
    FatFolder stick;
    if (!stick.mountedOk)
        GTEST_SKIP() << "no FAT32 file system can be mounted here (mkfs.vfat, fusefat): " << stick.why.toStdString();
    {
        // The file system refuses hard links, as FAT32, exFAT and most shares do.
        QFile(stick.folder + QStringLiteral("/a")).open(QIODevice::WriteOnly);
        // Proves the precondition: if a hard link worked here, the rest would pass without testing
        // the case it is meant for.
        const auto linked = os::ProcessLauncher().run(
            QStringLiteral("ln"), {stick.folder + QStringLiteral("/a"), stick.folder + QStringLiteral("/b")});
        ASSERT_FALSE(linked.succeeded());
        // Removed so that the exact listings below hold nothing but the backup's own files.
        QFile::remove(stick.folder + QStringLiteral("/a"));
    }
    conn().exec(QStringLiteral("insert into partner (nev) values ('Pendrive-ra mentett cég')"));
    form->PrepareBackup();
    form->BackupFolder = stick.folder + QLatin1Char('/');
    form->SpeedButtonCopyClick();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A mentés sikeres.")});
    ASSERT_TRUE(QFile::exists(form->BackupFile));
    const QString backupName = QFileInfo(form->BackupFile).fileName();
    // Comparing the whole listing also proves that the .part file has gone.
    EXPECT_EQ(QDir(stick.folder).entryList(QDir::Files, QDir::Name),
              (QStringList{backupName, backupName + QStringLiteral(".sha256")}));   // the archive and its checksum
    // --list reads the archive's table of contents and needs no database.
    const auto listed = os::ProcessLauncher().run(QStringLiteral("pg_restore"), {QStringLiteral("--list"), form->BackupFile});
    EXPECT_TRUE(listed.succeeded()) << listed.output.toStdString();
    EXPECT_TRUE(listed.output.contains("TABLE DATA public partner"));

    // A name that is taken is refused, and the file under it stays as it was.
    const QByteArray before = [&] {
        QFile f(form->BackupFile);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const db::ConnectionParams p = app.dm()->ZConnection.params();
    os::ProcessLauncher again;
    again.addEnvironment(QStringLiteral("PGPASSWORD"), p.password);
    // The script is called directly, past the form, because the form would pick a free name by
    // itself. The arguments keep the form's order: host, port, user, database, format letter,
    // target file.
    const auto second = again.run(app.settings.ExePath + QStringLiteral("backup_system/9.2/backup.sh"),
                                  {p.host, p.port, p.user, p.database, QStringLiteral("t"), form->BackupFile});
    EXPECT_EQ(second.status, os::ProcessLauncher::Result::Finished);
    // The same exit code is expected again for the race below, so both kinds of refusal look alike
    // to the caller.
    EXPECT_EQ(second.exitCode, 73) << second.output.toStdString();
    QFile after(form->BackupFile);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_EQ(QDir(stick.folder).entryList(QDir::Files, QDir::Name),
              (QStringList{backupName, backupName + QStringLiteral(".sha256")}));

    // The name taken while pg_dump runs (another workstation's backup of the
    // same second): the rename does not replace it either.
    const QString taken = stick.folder + QStringLiteral("/ZelvoNet_masik.backup");
    const QString fakeDump = dir.filePath(QStringLiteral("pg_dump"));
    const QString wrapper = dir.filePath(QStringLiteral("backup.sh"));
    // The fake pg_dump writes "sajat" into the file named by --file=, then puts "masik" under the
    // target name itself. The target is thus free when the script starts and taken when the dump
    // ends. The wrapper sets PG_DUMP and sources the common script, which sees the wrapper's own
    // arguments.
    for (const auto& [path, text] : {std::pair{fakeDump, QByteArray("#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in "
                                                                     "--file=*) echo sajat > \"${a#--file=}\";; esac; done\n"
                                                                     "echo masik > \"$TAKEN\"\nexit 0\n")},
                                     std::pair{wrapper, "#!/bin/sh\nPG_DUMP=" + fakeDump.toUtf8() + "\n. "
                                                            + app.settings.ExePath.toUtf8()
                                                            + "backup_system/backup_common.sh\n"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    os::ProcessLauncher race;
    // The fake dump gets the target name through the environment, as its own arguments name just
    // the file it is to write.
    race.addEnvironment(QStringLiteral("TAKEN"), taken);
    const auto raced = race.run(wrapper, {p.host, p.port, p.user, p.database, QStringLiteral("c"), taken});
    EXPECT_EQ(raced.exitCode, 73) << raced.output.toStdString();
    QFile other(taken);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    // "masik" means the other workstation's file survived; "sajat" here would mean it had been
    // overwritten.
    EXPECT_EQ(other.readAll(), QByteArray("masik\n"));
    EXPECT_EQ(QDir(stick.folder).entryList(QDir::Files).size(), 3);   // no temporary file left beside the three
}

// Pins the contract between form and script: the argument order, and a password that travels in
// the environment and never on the command line.
TEST_F(BackupTest, ScriptGetsItsArgumentsAndThePasswordInTheEnvironment)
{
    useStandInScripts();
    const db::ConnectionParams params = app.dm()->ZConnection.params();
    // Only what the client hands over may reach the script.
    const QByteArray inherited = qgetenv("PGPASSWORD");
    qunsetenv("PGPASSWORD");
    form->FormatTar->setChecked(true);
    runBackup();
    // Put back before the assertions, since a failing ASSERT leaves the test at once.
    qputenv("PGPASSWORD", inherited);

    const QStringList called = calledWith();
    // Nine lines: the version, the working directory, six arguments and the PW= line.
    ASSERT_EQ(called.size(), 9) << called.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(called[0], QStringLiteral("9.2"));   // the test server is new
    // Both sides are made canonical, as the shell may report a temporary path with its symbolic
    // links resolved.
    EXPECT_EQ(QDir(called[1]).canonicalPath(), QDir(dir.filePath(QStringLiteral("backup_system/9.2"))).canonicalPath());
    EXPECT_EQ(called.mid(2, 6), (QStringList{params.host, params.port, params.user, params.database,
                                             QStringLiteral("t"), form->BackupFile}));
    EXPECT_EQ(called[8], QStringLiteral("PW=") + params.password);
    // Every string contains the empty string, so without a password this check would fail for no
    // reason.
    if (!params.password.isEmpty())
        for (const QString& argument : called.mid(2, 6))
            EXPECT_FALSE(argument.contains(params.password));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A mentés sikeres.")});
    // The countdown has begun.
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->SpeedButtonClose->text(), QStringLiteral("Kilépés <Esc> (10)"));
    // The form was never shown here, so isVisible() would be false for any button; isHidden() is
    // true only for one hidden explicitly.
    EXPECT_TRUE(form->SpeedButtonCopy->isHidden());
}

TEST_F(BackupTest, ScriptFolderFollowsTheServerVersionNumber)
{
    useStandInScripts();
    struct Case { int version; const char* folder; };
    // Servers from 9.2 upwards share the 9.2 folder: 150018 and 190001 both lead there, while
    // 90104 still has its own 9.1.
    for (const Case& c : {Case{80300, "8.3"}, Case{90104, "9.1"}, Case{90200, "9.2"}, Case{150018, "9.2"},
                          Case{190001, "9.2"}}) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(core::TFormBackup::ScriptVersion(c.version), QLatin1String(c.folder));
        form->BackupFolder = target.path() + QLatin1Char('/');
        // Set by hand, without PrepareBackup, so that the invented version decides and not the
        // test server's.
        form->ServerVersionNum = c.version;
        form->SpeedButtonCopyClick();
        const QStringList called = calledWith();
        ASSERT_FALSE(called.isEmpty());
        EXPECT_EQ(called[0], QLatin1String(c.folder));
    }
}

// The name carries the time to the second, with zero padding, and a counter from _2 upwards if it
// is taken.
TEST_F(BackupTest, FileNameFromTheClockNeverReusesAName)
{
    const QString folder = target.path() + QLatin1Char('/');
    const QDateTime when(QDate(2025, 3, 7), QTime(9, 5, 3));
    const QString first = folder + QStringLiteral("ZelvoNet_2025_03_07_09_05_03.backup");
    EXPECT_EQ(core::TFormBackup::BackupFileName(folder, when), first);
    QFile taken(first);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    // An empty file is enough, because what counts is that the name exists.
    taken.close();
    EXPECT_EQ(core::TFormBackup::BackupFileName(folder, when), folder + QStringLiteral("ZelvoNet_2025_03_07_09_05_03_2.backup"));
    QFile second(folder + QStringLiteral("ZelvoNet_2025_03_07_09_05_03_2.backup"));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.close();
    EXPECT_EQ(core::TFormBackup::BackupFileName(folder, when), folder + QStringLiteral("ZelvoNet_2025_03_07_09_05_03_3.backup"));

    // Through the form, with its clock pinned.
    useStandInScripts();
    // The first name and _2 are still taken from above, so the form has to arrive at _3.
    form->Now = [when] { return when; };
    runBackup();
    EXPECT_EQ(form->BackupFile, folder + QStringLiteral("ZelvoNet_2025_03_07_09_05_03_3.backup"));
    EXPECT_EQ(form->Label2->text(), form->BackupFile);
}

TEST_F(BackupTest, FailingDumpGivesItsCodeAndLeavesNoFile)
{
    useInstalledScripts();
    // A client whose database disappears after the form was prepared.
    auto gone = std::make_unique<testsupport::TestDatabase>();
    // A second client of its own, so that losing its database leaves the fixture's connection
    // alone.
    core::App other;
    other.settings.ExePath = app.settings.ExePath;
    auto dm = std::make_unique<core::TDM>(other);
    dm->attach(gone->params());
    other.setDataModule(std::move(dm));
    core::TFormBackup backup(other);
    backup.PrepareBackup();
    backup.BackupFolder = target.path() + QLatin1Char('/');
    // After PrepareBackup, which still needs the server; from here on the dump has no database to
    // connect to.
    gone.reset();

    backup.SpeedButtonCopyClick();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith(QStringLiteral("Hibakód: "))) << script.texts()[0].toStdString();
    EXPECT_NE(script.texts()[0], QStringLiteral("Hibakód: 0"));
    // The listing must be empty, so a partial .part file counts as a failure too.
    EXPECT_EQ(backupFiles(), QStringList());
}

TEST_F(BackupTest, MissingScriptCannotStart)
{
    // An installation folder without backup_system.
    runBackup();
    // A script that can't be started gets this message, not the "Hibakód" one, which is for a
    // script that ran and failed.
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral(
        "A mentés sikertelen.\n\nA problémát a következők okozhatják:\na mentéshez szükséges fájlok hiányoznak, "
        "vagy a fájlnév megadása a hibás.")});
}

TEST_F(BackupTest, StopEndsTheBackupWithoutAResultOrAFile)
{
    // A script that has begun writing and then hangs.
    const QString folder = dir.filePath(QStringLiteral("backup_system/9.2"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile slow(folder + QStringLiteral("/backup.sh"));
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    // $6 is the target file, so the partial dump lies where the real script would leave it. The
    // sleep far outlasts the timer below.
    slow.write("#!/bin/sh\necho partial > \"$6.part\"\nsleep 300\n");
    slow.close();
    slow.setPermissions(slow.permissions() | QFileDevice::ExeOwner);

    // Queued before the click, because runBackup doesn't return until the script has ended; the
    // key press arrives while the form is waiting.
    QTimer::singleShot(300, form, [this] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        QApplication::sendEvent(form, &escape);
    });
    runBackup();
    EXPECT_EQ(form->SE.LastResult().status, os::ProcessLauncher::Result::Stopped);
    // Stopping is the user's own wish, so neither success nor failure is reported and no countdown
    // starts.
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(backupFiles(), QStringList());
    EXPECT_FALSE(form->Timer1->isActive());
}

TEST_F(BackupTest, FolderChoiceRefusesBlanksAndEndsInASlash)
{
    form->PrepareBackup();
    EXPECT_EQ(form->BackupFolder, QDir::homePath() + QStringLiteral("/ZelvoNet/Backup/"));
    script.answerNextFile(QStringLiteral("/srv/mentes/napi"));
    form->SpeedButton2Click();
    EXPECT_EQ(form->BackupFolder, QStringLiteral("/srv/mentes/napi/"));
    // A path with a blank is refused with a message, and the folder chosen before stays in force.
    script.answerNextFile(QStringLiteral("/srv/két szó"));
    form->SpeedButton2Click();
    EXPECT_EQ(form->BackupFolder, QStringLiteral("/srv/mentes/napi/"));
    EXPECT_EQ(script.texts().last(), QStringLiteral("A könyvtár útvonalában szóköz található! Válasszon másik "
                                                    "könyvtárat, mivel a mentés nem hajtható végre!"));
    // The root already ends in a slash and must not get a second one.
    script.answerNextFile(QStringLiteral("/"));
    form->SpeedButton2Click();
    EXPECT_EQ(form->BackupFolder, QStringLiteral("/"));
    EXPECT_EQ(form->Label2->text(), QStringLiteral("/"));
}

TEST_F(BackupTest, CountdownClosesTheForm)
{
    useStandInScripts();
    // Replaces the fixture's modal runner, so the backup and the ticks happen while the form is
    // shown modally.
    script.onModal([this](QDialog*) {
        runBackup();
        // The label starts at 10 when the backup ends. Nine ticks, called by hand to avoid
        // waiting, take it from 9 to 1, and the tenth closes the form.
        for (int i = 9; i >= 1; --i) {
            form->Timer1Timer();
            EXPECT_EQ(form->SpeedButtonClose->text(), QStringLiteral("Kilépés <Esc> (%1)").arg(i));
        }
        EXPECT_TRUE(form->isVisible());
        form->Timer1Timer();
        EXPECT_FALSE(form->isVisible());
        return 0;
    });
    form->showModal();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A mentés sikeres.")});
}

TEST_F(BackupTest, ShutdownCommandRunsTheBackupUnseen)
{
    useStandInScripts();
    // The default folder is made under the home folder: a scratch one here.
    const QByteArray home = qgetenv("HOME");
    // QDir::homePath() follows HOME on Unix, which moves the default folder into the fixture's
    // scratch directory.
    qputenv("HOME", dir.path().toUtf8());
    ASSERT_TRUE(app.forms().isCommand(QStringLiteral("RunBackup")));
    app.forms().open(QStringLiteral("RunBackup"));
    qputenv("HOME", home);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("ZelvoNet/Backup"))).isDir());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A mentés sikeres.")});
    EXPECT_TRUE(form->BackupFile.startsWith(dir.path() + QStringLiteral("/ZelvoNet/Backup/ZelvoNet_")));
    // Index 7 is the sixth argument, after the version and the working directory. value() yields
    // an empty string if the record is too short, where [] would be out of range.
    EXPECT_EQ(calledWith().value(7), form->BackupFile);
}

} // namespace
