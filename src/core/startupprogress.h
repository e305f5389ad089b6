#pragma once
#include <QString>

namespace core {

// What the start-up steps report to the splash window. The default does
// nothing, so the data module and the schema maintenance also run without
// a splash (tests, the test-template builder).
class StartupProgress {
public:
    virtual ~StartupProgress() = default;
    virtual void showDatabaseHost(const QString& host) { Q_UNUSED(host); }
    virtual void showConnectResult(bool ok) { Q_UNUSED(ok); }
    virtual void showPrinterResult(const QString& text) { Q_UNUSED(text); }
    virtual void showUpdateCheck(const QString& text) { Q_UNUSED(text); }
    virtual void StepWindowProgress() {}
    virtual void StepPrintProgress(int count) { Q_UNUSED(count); }
    virtual void setDatabaseSteps(int maximum) { Q_UNUSED(maximum); }
    virtual void stepDatabase() {}
    virtual void setUpdateSteps(int maximum) { Q_UNUSED(maximum); }
    virtual void setUpdatePosition(int position) { Q_UNUSED(position); }
    virtual void showUpdateScript(const QString& name) { Q_UNUSED(name); }
};

} // namespace core
