#include "registers/registers.h"

#include "core/app.h"
#include "core/formregistry.h"

namespace registers {

void registerForms(core::App& app)
{
    core::FormRegistry& forms = app.forms();
    (void)forms;
}

} // namespace registers
