#include "administration/administration.h"

#include "administration/admin_convert.h"
#include "administration/admin_convert_dolgozo.h"
#include "administration/console.h"
#include "administration/wholedb.h"
#include "core/app.h"
#include "core/formregistry.h"

namespace administration {

void registerForms(core::App& app)
{
    core::FormRegistry& forms = app.forms();
    // The old-version import: the wizard's three steps and the selective import.
    forms.addForm(QStringLiteral("TFormAdmin_Convert"), [&app] { return std::make_unique<TFormAdmin_Convert>(app); });
    forms.addForm(QStringLiteral("TFormAdmin_Convert_2"), [&app] { return std::make_unique<TFormAdmin_Convert_2>(app); });
    forms.addForm(QStringLiteral("TFormAdmin_Convert_All"), [&app] { return std::make_unique<TFormAdmin_Convert_All>(app); });
    forms.addForm(QStringLiteral("TFormAdmin_Convert_Dolgozo"),
                  [&app] { return std::make_unique<TFormAdmin_Convert_Dolgozo>(app); });
    forms.addForm(QStringLiteral("TFormAdmin_Teszt"), [&app] { return std::make_unique<TFormAdmin_Teszt>(app); });
    // The whole-database exchange: registered, while the main window's two
    // menu items stay disabled.
    forms.addForm(QStringLiteral("TFormPostgresToExcel"), [&app] { return std::make_unique<TFormPostgresToExcel>(app); });
    forms.addForm(QStringLiteral("TFormExcelToPostgres"), [&app] { return std::make_unique<TFormExcelToPostgres>(app); });
}

} // namespace administration
