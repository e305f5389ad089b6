#include "registers/registers.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "registers/egyeb_baleset.h"
#include "registers/egyeb_nyilatkozat.h"

namespace registers {

void registerForms(core::App& app)
{
    core::FormRegistry& forms = app.forms();
    (void)forms;
    // Health declarations and the work-accident statement.
    forms.addForm(QStringLiteral("TFormEgyeb_Nyilatkozat"), [&app] { return std::make_unique<TFormEgyeb_Nyilatkozat>(app); });
    forms.addForm(QStringLiteral("TFormMunkabaleset"), [&app] { return std::make_unique<TFormMunkabaleset>(app); });
}

} // namespace registers
