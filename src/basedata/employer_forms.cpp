/*
 * Fills the application's form registry with factories for the employer side and the code tables.
 * Each entry pairs a string key with a lambda that makes a fresh window on request, so the cost of
 * building one is paid when it is opened. A new window of this group becomes reachable by name
 * once it has an entry here.
 */
#include "basedata/codetrees.h"
#include "basedata/csere.h"
#include "basedata/email.h"
#include "basedata/mainuser.h"
#include "basedata/partner.h"
#include "basedata/partner_excel.h"
#include "basedata/rendelok.h"
#include "basedata/utcanevek.h"
#include "core/app.h"
#include "core/formregistry.h"

namespace basedata {

// The employer, site, contact, current-employer, own-settings, street-name,
// e-mail and code-tree forms, by the names the main window and the other
// forms open them with.
void registerEmployerForms(core::App& app)
{
    core::FormRegistry& forms = app.forms();
    forms.addForm(QStringLiteral("TFormPartner"), [&app] { return std::make_unique<TFormPartner>(app); });
    forms.addForm(QStringLiteral("TFormPartner_Excel"), [&app] { return std::make_unique<TFormPartner_Excel>(app); });
    forms.addForm(QStringLiteral("TFormCsere"), [&app] { return std::make_unique<TFormCsere>(app); });
    forms.addForm(QStringLiteral("TFormMainUser"), [&app] { return std::make_unique<TFormMainUser>(app); });
    forms.addForm(QStringLiteral("TFormUtcanevek"), [&app] { return std::make_unique<TFormUtcanevek>(app); });
    // The e-mail form takes only an optional parent, so its factory captures nothing, while the
    // other factories here pass app on to the constructor.
    forms.addForm(QStringLiteral("TFormEmail"), [] { return std::make_unique<TFormEmail>(); });
    forms.addForm(QStringLiteral("TFormTeaor"), [&app] { return std::make_unique<TFormTeaor>(app); });
    forms.addForm(QStringLiteral("TFormFixdata_BNO"), [&app] { return std::make_unique<TFormFixdata_BNO>(app); });
    forms.addForm(QStringLiteral("TFormFeor"), [&app] { return std::make_unique<TFormFeor>(app); });
    forms.addForm(QStringLiteral("TFormJogsikod"), [&app] { return std::make_unique<TFormJogsikod>(app); });
    forms.addForm(QStringLiteral("TFormFixdata_Rendelok"), [&app] { return std::make_unique<TFormFixdata_Rendelok>(app); });
    forms.addForm(QStringLiteral("TFormFixdata_Beutalas"), [&app] { return std::make_unique<TFormFixdata_Beutalas>(app); });
}

} // namespace basedata
