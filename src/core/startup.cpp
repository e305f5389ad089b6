#include "core/startup.h"

#include "core/app.h"
#include "core/coreforms.h"
#include "core/dm.h"
#include "core/fomenu.h"
#include "core/formload.h"
#include "core/formregistry.h"
#include "core/update.h"
#include "platform/db/error.h"
#include "platform/office/rtf_reader.h"
#include "platform/os/printers.h"
#include "platform/os/single_instance_lock.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace core {

namespace {

// Hooks for driving the real program from process-level tests: a fixed
// printer list instead of the system's, and message boxes that are written
// to stderr and answered with their default instead of waiting for a click.
std::unique_ptr<os::FixedPrinterProvider> printersFromEnvironment()
{
    if (!qEnvironmentVariableIsSet("ZELVO_TEST_PRINTERS"))
        return nullptr;
    QList<os::PrinterInfo> list;
    bool first = true;
    for (const QString& name : qEnvironmentVariable("ZELVO_TEST_PRINTERS").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        list.append({name, first});
        first = false;
    }
    return std::make_unique<os::FixedPrinterProvider>(list);
}

std::unique_ptr<ui::Script> dialogsFromEnvironment()
{
    if (qEnvironmentVariable("ZELVO_TEST_DIALOGS") != QLatin1String("stderr"))
        return nullptr;
    auto script = std::make_unique<ui::Script>();
    script->onShown([](const ui::Script::Shown& shown) {
        std::fprintf(stderr, "MESSAGE: %s\n", qPrintable(shown.text));
        std::fflush(stderr);
    });
    return script;
}

bool CheckPrinter(App& app, TFormLoad& splash)
{
    const QList<os::PrinterInfo> printers = os::printerProvider().printers();
    if (printers.isEmpty()) {
        splash.showPrinterResult(QStringLiteral("Nincsen nyomtató telepítve!"));
        ui::Dialogs::message(QStringLiteral("A program működéséhez szükséges egy nyomtatónak telepítve lennie!"));
        return false;
    }
    app.settings.Printer = os::printerProvider().defaultPrinter();
    splash.showPrinterResult(QStringLiteral("Rendben"));
    return true;
}

} // namespace

void ShowMaximised(QWidget& window)
{
    // Some window managers drop a maximise request made before the window is
    // mapped: the window gets the available area at once and asks again once shown.
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    QTimer::singleShot(0, &window, [w = &window] {
        if (w->isVisible() && !w->isMaximized())
            w->setWindowState(w->windowState() | Qt::WindowMaximized);
    });
    window.showMaximized();
}

int runClient(int argc, char** argv, const std::function<void(App&)>& registerForms)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZelvoNet"));
    QApplication::setApplicationVersion(QStringLiteral(ZELVO_VERSION));
    // Hungarian throughout: month and day names of the calendars and date
    // controls, whatever the workstation's own locale.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    // Qt's own texts (message box buttons, file dialogs) in Hungarian.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    // Rich-text contents (RTF files and columns) print through our own reader.
    office::RtfReader::installReportConverter();

    const auto testPrinters = printersFromEnvironment();
    std::unique_ptr<os::ScopedPrinterProvider> printerScope;
    if (testPrinters)
        printerScope = std::make_unique<os::ScopedPrinterProvider>(testPrinters.get());
    const auto testDialogs = dialogsFromEnvironment();
    std::unique_ptr<ui::ScriptScope> dialogScope;
    if (testDialogs)
        dialogScope = std::make_unique<ui::ScriptScope>(*testDialogs);

    App app;
    TFormLoad splash;
    splash.show();
    splash.repaint();
    app.setProgress(&splash);

    // Held for the life of the process; the system drops it when we end.
    os::SingleInstanceLock instance(QStringLiteral("ZelvoNet"));
    if (!instance.tryAcquire()) {
        ui::Dialogs::message(QStringLiteral("Az ZelvoNet program már fut egy példányban!"));
        return 1;
    }
    if (!CheckPrinter(app, splash))
        return 1;

    // A database error anywhere in the start-up ends the program with its
    // message, as a failed connection does, never by an uncaught exception.
    try {
        if (!app.createDataModule())
            return 0;

        TFormFomenu mainWindow(app);
        registerCoreForms(app);
        if (registerForms)
            registerForms(app);
        app.forms().createAll();

        splash.showUpdateCheck(QStringLiteral("...folyamatban!"));
        // An installation without an update location has nothing to ask.
        const bool newVersion = update::Configured(app) && mainWindow.CheckForUpdate();
        splash.showUpdateCheck(newVersion ? QStringLiteral("Új verzió érhető el!") : QStringLiteral("Ellenőrzés befejezve!"));
        splash.repaint();
        QThread::msleep(2000);
        splash.hide();
        app.setProgress(nullptr);

        // The first showing is the login; it may end the program before the
        // message loop runs.
        ShowMaximised(mainWindow);
        if (app.terminateRequested())
            return app.exitCode();
        const int exitCode = qapp.exec();
        return app.terminateRequested() ? app.exitCode() : exitCode;
    } catch (const db::Error& e) {
        app.setProgress(nullptr);
        ui::Dialogs::message(QStringLiteral("Adatbázis-hiba miatt a program leáll!\r") + e.message());
        return 0;
    }
}

} // namespace core
