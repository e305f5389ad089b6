#include "registers/registers.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "registers/naplo_statisztika.h"

namespace registers {

void registerForms(core::App& app)
{
    core::FormRegistry& forms = app.forms();
    (void)forms;
    // Yearly statistics.
    forms.addForm(QStringLiteral("TFormNaplo_Statisztika"), [&app] { return std::make_unique<TFormNaplo_Statisztika>(app); });
}

} // namespace registers
