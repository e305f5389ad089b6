// The update download at size: a 100 MB installer fetched from a local HTTP
// server by the download window, then copied and checked against its
// minisign signature as the installer start does, against a bare
// QNetworkAccessManager transfer of the same file to disk.
// Needs the minisign tool (scripts/install-deps) to sign the file once.
#include "bench_support.h"
#include "core/app.h"
#include "core/formregistry.h"
#include "core/update.h"
#include "platform/os/process_launcher.h"
#include "platform/ui/dialogs.h"
#include "support/http_responder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Both sizes are whole multiples of the 1 MiB piece that prepare() writes, so its loop ends
// exactly on this count: 100 pieces of 1,048,576 bytes make 104,857,600. The bare transfer
// compares its file size with it.
const qint64 InstallerBytes = bench::Smoke() ? 1024 * 1024 : 100LL * 1024 * 1024;

// Members are destroyed in reverse order, so the responder goes before the directory that holds
// the file it serves.
struct Setup {
    QTemporaryDir dir;           // keys/, the served files and the program folder
    std::unique_ptr<testsupport::HttpResponder> responder;
    QString programFolder;
};
// Set by main() once prepare() has succeeded, since benchmark functions receive nothing but their
// State.
Setup* g_setup = nullptr;

// On failure the tool's output goes to stderr and false comes back, which makes prepare() give up.
bool run(const QStringList& arguments)
{
    os::ProcessLauncher launcher;
    const auto result = launcher.run(QStringLiteral("minisign"), arguments);
    if (!result.succeeded())
        std::fprintf(stderr, "minisign: %s%s\n", result.output.constData(), qPrintable(result.errorString));
    return result.succeeded();
}

// A 100 MB file of varied bytes (one random megabyte, shifted per piece),
// signed by a fresh key whose public half the program folder holds.
bool prepare(Setup& s)
{
    const QString served = s.dir.filePath(QStringLiteral("served"));
    // The slash at the end matters: file names are appended to this folder by plain concatenation.
    s.programFolder = s.dir.filePath(QStringLiteral("program")) + QLatin1Char('/');
    QDir().mkpath(served);
    QDir().mkpath(s.programFolder);
    QFile installer(served + QStringLiteral("/update.exe"));
    if (!installer.open(QIODevice::WriteOnly))
        return false;
    // Left unfilled because fillRange() below writes all of it, as 262,144 words of 4 bytes.
    QByteArray piece(1 << 20, Qt::Uninitialized);
    // The fixed seed gives the same installer bytes at each run.
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32*>(piece.data()), piece.size() / 4);
    for (qint64 written = 0; written < InstallerBytes; written += piece.size()) {
        // Piece n flips its byte n and keeps the earlier flips, because the buffer is reused. The
        // third piece thus has bytes 0, 1 and 2 changed.
        piece[int(written / piece.size()) % piece.size()] ^= 0x5a;
        installer.write(piece);
    }
    // Closing flushes the buffered bytes, so that minisign signs the whole file.
    installer.close();
    const QString key = s.dir.filePath(QStringLiteral("bench"));
    // -W makes a key without a password; otherwise the tool would stop to ask for one, here and
    // again when signing.
    if (!run({QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-f"), QStringLiteral("-p"),
              s.programFolder + core::update::PublicKeyFileName, QStringLiteral("-s"), key + QStringLiteral(".key")})
        || !run({QStringLiteral("-S"), QStringLiteral("-s"), key + QStringLiteral(".key"), QStringLiteral("-m"),
                 installer.fileName(), QStringLiteral("-x"), served + QStringLiteral("/update.exe.minisig")}))
        return false;
    QFile ini(s.programFolder + QStringLiteral("zelvonet.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    // Created before the ini is written, as the ini line needs the responder's URL.
    s.responder = std::make_unique<testsupport::HttpResponder>();
    ini.write("[Install]\nUpdateURL=" + s.responder->url().toString().toUtf8() + "\n");
    // The installer is handed over by file name with an empty body, the small signature below as
    // bytes.
    s.responder->set(QStringLiteral("/update.exe"), {200, {}, installer.fileName()});
    QFile signature(served + QStringLiteral("/update.exe.minisig"));
    signature.open(QIODevice::ReadOnly);
    s.responder->set(QStringLiteral("/update.exe.minisig"), {200, signature.readAll()});
    return true;
}

void BM_DownloadAndVerify(benchmark::State& state)
{
    core::App app;
    app.settings.ExePath = g_setup->programFolder;
    core::registerUpdateForms(app);
    // The replaced starter only reports success, so StartInstaller() runs without launching the
    // generated bytes as a program.
    core::update::InstallerStarter() = [](const QString&) { return true; };
    auto* download = app.forms().form<core::TFormUpdate_Download>(QStringLiteral("TFormUpdate_Download"));
    ui::Script script;
    ui::ScriptScope scope(script);
    for (auto _ : state) {
        script.clear();
        download->Timer1Timer();
        const QString started = core::update::StartInstaller(app);
        // An empty name means that the installer was not accepted; going on would time a failed
        // check.
        if (started.isEmpty()) {
            state.SkipWithError("the installer was not accepted");
            break;
        }
        // The folder of the started copy is deleted off the clock, so that copies of 100 MB do not
        // pill up over the iterations.
        state.PauseTiming();
        QDir(QFileInfo(started).absolutePath()).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * InstallerBytes);
}

void BM_BareTransferToDisk(benchmark::State& state)
{
    const QString target = g_setup->dir.filePath(QStringLiteral("bare.bin"));
    for (auto _ : state) {
        // A new manager for each iteration carries no open connection over from the last one. It
        // also owns the reply, which is freed with it.
        QNetworkAccessManager manager;
        QFile file(target);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QNetworkReply* reply = manager.get(QNetworkRequest(g_setup->responder->url(QStringLiteral("update.exe"))));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { file.write(reply->readAll()); });
        // Connected before exec(): the reply is asynchronous and signals its end from the event
        // loop, so the quit cannot be missed.
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Takes what may still be buffered after the last readyRead.
        file.write(reply->readAll());
        if (reply->error() != QNetworkReply::NoError || file.size() != InstallerBytes)
            state.SkipWithError("transfer failed");
    }
    state.SetBytesProcessed(state.iterations() * InstallerBytes);
}

// Real time is used because a transfer mostly waits, which CPU time would not show.
BENCHMARK(BM_BareTransferToDisk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Apply(bench::SmokeOnce);
BENCHMARK(BM_DownloadAndVerify)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. A platform set by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Declared after qapp, so the responder and the files are gone before the application object
    // is.
    Setup setup;
    std::fprintf(stderr, "generating and signing a 100 MB installer...\n");
    if (!setup.dir.isValid() || !prepare(setup))
        return 1;
    g_setup = &setup;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_setup = nullptr;
    return 0;
}
