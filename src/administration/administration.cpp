#include "administration/administration.h"

#include "administration/admin_convert.h"
#include "administration/admin_convert_dolgozo.h"
#include "administration/admin_import.h"
#include "administration/admin_import_medikora.h"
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
    // The single-table import and the other practice program's import.
    forms.addForm(QStringLiteral("TFormAdminImport"), [&app] { return std::make_unique<TFormAdminImport>(app); });
    forms.addForm(QStringLiteral("TFormAdminImport_Medikora"),
                  [&app] { return std::make_unique<TFormAdminImport_Medikora>(app); });
    forms.addForm(QStringLiteral("TFormAdmin_Teszt"), [&app] { return std::make_unique<TFormAdmin_Teszt>(app); });
    // The whole-database exchange: registered, while the main window's two
    // menu items stay disabled.
    forms.addForm(QStringLiteral("TFormPostgresToExcel"), [&app] { return std::make_unique<TFormPostgresToExcel>(app); });
    forms.addForm(QStringLiteral("TFormExcelToPostgres"), [&app] { return std::make_unique<TFormExcelToPostgres>(app); });
}

} // namespace administration
