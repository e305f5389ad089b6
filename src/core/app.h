#pragma once
#include "core/importsettings.h"
#include "core/settings.h"
#include "core/startupprogress.h"

#include <memory>

namespace db {
class DataSet;
}

namespace core {

class TDM;
class CurrentEmployee;
class FormRegistry;
class TFormFomenu;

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

    // The employee form's list: its current row is the current employee of
    // every per-employee form (insert defaults, list parameters). Set by the
    // employee form; null until it exists.
    db::DataSet* EmployeeList = nullptr;
    // The current employee with its jobs and employer (core/currentemployee.h),
    // for the per-employee forms. Set by the employee form while it exists.
    CurrentEmployee* FormDolgozok = nullptr;

    // The forms other subsystems supply, by name (made on first use).
    FormRegistry& forms();
    // The main window while it exists (its status panels, its diary).
    TFormFomenu* FormFomenu = nullptr;
    // The employee the main window's quick search jumped to: the employee
    // form then lists that one employee (with SingleEmployeeMode).
    qint64 SelectedDolgozoKod = 0;
    // The old-version import wizard's choices (administration).
    ImportDBType ImportSettings;

    // Ends the program (login refused, server-down window closed): records
    // the request and leaves the message loop; the main window's shutdown
    // handler does not run. Start-up checks terminateRequested() itself,
    // because the first login runs before the message loop starts.
    void terminate(int exitCode = 0);
    bool terminateRequested() const { return m_terminateRequested; }
    int exitCode() const { return m_exitCode; }

private:
    StartupProgress m_silent;
    StartupProgress* m_progress = nullptr;
    std::unique_ptr<TDM> m_dm;
    // After the data module: the forms use its datasets and go first.
    std::unique_ptr<FormRegistry> m_forms;
    bool m_terminateRequested = false;
    int m_exitCode = 0;
};

} // namespace core
