/*
 * Registers the employee windows under string names, each with a factory that builds the window
 * when it is asked for. No window is created here, so registering neither opens queries nor needs
 * a database connection. Each factory returns a new object and hands its ownership to the caller.
 */
#include "basedata/dolgozo_alapstatusz.h"
#include "basedata/dolgozo_csalad.h"
#include "basedata/dolgozo_ellatas.h"
#include "basedata/medical_history.h"
#include "basedata/dolgozok.h"
#include "basedata/excelpick.h"
#include "core/app.h"
#include "core/formregistry.h"

namespace basedata {

// The employee register with its jobs, and the base status.
void registerEmployeeForms(core::App& app)
{
    core::FormRegistry& forms = app.forms();
    // The factory keeps a reference to app, not a copy, so app must still exist whenever a window
    // is built. The string is the look-up key; the compiler does not compare it with the class
    // name beside it, so a renamed class needs both changed.
    forms.addForm(QStringLiteral("TFormDolgozok"), [&app] { return std::make_unique<TFormDolgozok>(app); });
    forms.addForm(QStringLiteral("TFormDolgozo_Alapstatusz"),
                  [&app] { return std::make_unique<TFormDolgozo_Alapstatusz>(app); });
    // The medical history.
    forms.addForm(QStringLiteral("TFormDolgozok_Mutet"), [&app] { return std::make_unique<TFormDolgozok_Mutet>(app); });
    forms.addForm(QStringLiteral("TFormDolgozo_Allergia"), [&app] { return std::make_unique<TFormDolgozo_Allergia>(app); });
    forms.addForm(QStringLiteral("TFormDolgozo_Spirometria"),
                  [&app] { return std::make_unique<TFormDolgozo_Spirometria>(app); });
    forms.addForm(QStringLiteral("TFormDolgozo_Audio"), [&app] { return std::make_unique<TFormDolgozo_Audio>(app); });
    forms.addForm(QStringLiteral("TFormDolgozo_Gyogyszer"), [&app] { return std::make_unique<TFormDolgozo_Gyogyszer>(app); });
    forms.addForm(QStringLiteral("TFormDolgozo_Panasz"), [&app] { return std::make_unique<TFormDolgozo_Panasz>(app); });
    forms.addForm(QStringLiteral("TFormDolgozo_Csalad"), [&app] { return std::make_unique<TFormDolgozo_Csalad>(app); });
    forms.addForm(QStringLiteral("TFormDolgozo_Ellatas"), [&app] { return std::make_unique<TFormDolgozo_Ellatas>(app); });
    // The second step of the employee import.
    forms.addForm(QStringLiteral("TFormDolgozo_Excel"), [&app] { return std::make_unique<TFormDolgozo_Excel>(app); });
}

} // namespace basedata
