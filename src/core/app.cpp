/*
 * Gives the client one place for its shared objects and its exit request.
 */
#include "core/app.h"

#include "core/dm.h"
#include "core/formregistry.h"

#include <QCoreApplication>

namespace core {

App::App() = default;
App::~App() = default;

StartupProgress* App::progress()
{
    return m_progress ? m_progress : &m_silent;
}

bool App::createDataModule()
{
    m_dm = std::make_unique<TDM>(*this);
    return m_dm->DataModuleCreate();
}

FormRegistry& App::forms()
{
    if (!m_forms)
        m_forms = std::make_unique<FormRegistry>();
    return *m_forms;
}

void App::terminate(int exitCode)
{
    // Recorded as well as passed to exit(), which has no effect while no event loop runs; start-up
    // can still read the flag.
    m_terminateRequested = true;
    m_exitCode = exitCode;
    QCoreApplication::exit(exitCode);
}

void App::setDataModule(std::unique_ptr<TDM> dm)
{
    m_dm = std::move(dm);
}

} // namespace core
