#include "core/app.h"

#include "core/dm.h"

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

void App::setDataModule(std::unique_ptr<TDM> dm)
{
    m_dm = std::move(dm);
}

} // namespace core
