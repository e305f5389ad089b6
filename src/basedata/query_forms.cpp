/*
 * Registers three forms under the names by which they are opened, each with a factory that builds
 * it. The factories hold app by reference, so app must outlive every call to them.
 */
#include "basedata/dolgozok_lekerdezes.h"
#include "basedata/webpages.h"
#include "core/app.h"
#include "core/formregistry.h"

namespace basedata {

// The saved queries and the two web look-up pages.
void registerQueryForms(core::App& app)
{
    core::FormRegistry& forms = app.forms();
    forms.addForm(QStringLiteral("TFormDolgozok_Lekerdezes"),
                  [&app] { return std::make_unique<TFormDolgozok_Lekerdezes>(app); });
    forms.addForm(QStringLiteral("TForm_Web_Feor"), [&app] { return std::make_unique<TForm_Web_Feor>(app); });
    forms.addForm(QStringLiteral("TFormJogszabaly"), [&app] { return std::make_unique<TFormJogszabaly>(app); });
}

} // namespace basedata
