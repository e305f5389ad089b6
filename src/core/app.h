#pragma once
#include "core/settings.h"
#include "core/startupprogress.h"

#include <memory>

namespace core {

class TDM;

// Owns what the whole client shares: the settings record, the data module,
// the mode flags and the forms. Created once by the program; tests make
// their own with only the parts they need.
class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    MainTableType settings;
    // The splash while starting; a silent reporter otherwise.
    StartupProgress* progress();
    void setProgress(StartupProgress* p) { m_progress = p; }

    TDM* dm() const { return m_dm.get(); }
    // Creates the data module: reads the settings, connects, maintains the
    // schema. False when the connection failed (the program must end).
    bool createDataModule();
    // For tests: a data module over an already open connection.
    void setDataModule(std::unique_ptr<TDM> dm);

    // Patients (the pseudo-employer) are being shown instead of employees.
    bool PatientMode = false;
    // The employee form shows one employee only.
    bool SingleEmployeeMode = false;

private:
    StartupProgress m_silent;
    StartupProgress* m_progress = nullptr;
    std::unique_ptr<TDM> m_dm;
};

} // namespace core
