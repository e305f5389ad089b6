/*
 * Fills the App's form registry with factories for the core forms, so that they can be opened by
 * name and each is built only when its factory runs.
 */
#include "core/coreforms.h"

#include "core/alairas.h"
#include "core/app.h"
#include "core/backup.h"
#include "core/formregistry.h"
#include "core/helpwin.h"
#include "core/options.h"
#include "core/tulajdonos.h"
#include "core/update.h"
#include "core/users.h"

namespace core {

void registerCoreForms(App& app)
{
    // The factories keep app by reference, which holds because the App owns the registry and so
    // outlives it.
    FormRegistry& forms = app.forms();
    forms.addForm(QStringLiteral("TFormUser_Group"), [&app] { return std::make_unique<TFormUser_Group>(app); });
    forms.addForm(QStringLiteral("TFormUser"), [&app] { return std::make_unique<TFormUser>(app); });
    registerHelpForms(app);
    registerBackupForm(app);
    registerUpdateForms(app);
    forms.addForm(QStringLiteral("TFormOptions"), [&app] { return std::make_unique<TFormOptions>(app); });
    forms.addForm(QStringLiteral("TFormAlairas"), [&app] { return std::make_unique<TFormAlairas>(app); });
    forms.addForm(QStringLiteral("TFormTulajdonos"), [&app] { return std::make_unique<TFormTulajdonos>(app); });
}

} // namespace core
