#include "basedata/dolgozo_alapstatusz.h"
#include "basedata/dolgozok.h"
#include "core/app.h"
#include "core/formregistry.h"

namespace basedata {

// The employee register with its jobs, and the base status.
void registerEmployeeForms(core::App& app)
{
    core::FormRegistry& forms = app.forms();
    forms.addForm(QStringLiteral("TFormDolgozok"), [&app] { return std::make_unique<TFormDolgozok>(app); });
    forms.addForm(QStringLiteral("TFormDolgozo_Alapstatusz"),
                  [&app] { return std::make_unique<TFormDolgozo_Alapstatusz>(app); });
}

} // namespace basedata
