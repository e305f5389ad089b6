/*
 * Ties the class names of this area's forms to the code that builds them. registerForms() hands
 * the application's form registry one lambda per name; a form comes into being when its lambda is
 * called, and the returned unique_ptr passes ownership to the caller.
 */
#include "registers/registers.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "registers/egyeb_baleset.h"
#include "registers/egyeb_kerdoiv.h"
#include "registers/egyeb_nyilatkozat.h"
#include "registers/egyeb_szerzodes.h"
#include "registers/naplo_forgalmi.h"
#include "registers/naplo_oltas.h"
#include "registers/naplo_statisztika.h"
#include "registers/naplo_vizsgalatok.h"
#include "registers/zvwords.h"

namespace registers {

// The name strings have no compile-time tie to the classes: renaming a class leaves its key as it
// was.
void registerForms(core::App& app)
{
    // Most lambdas below hold app by reference, not as a copy, so app must outlive their entries
    // in this registry.
    core::FormRegistry& forms = app.forms();
    // The day books and the collected examinations.
    forms.addForm(QStringLiteral("TFormNaplo_Forgalmi"), [&app] { return std::make_unique<TFormNaplo_Forgalmi>(app); });
    forms.addForm(QStringLiteral("TFormNaplo_Oltas"), [&app] { return std::make_unique<TFormNaplo_Oltas>(app); });
    forms.addForm(QStringLiteral("TFormNaplo_Vizsgalatok"),
                  [&app] { return std::make_unique<TFormNaplo_Vizsgalatok>(app); });
    // Yearly statistics.
    forms.addForm(QStringLiteral("TFormNaplo_Statisztika"), [&app] { return std::make_unique<TFormNaplo_Statisztika>(app); });
    // Health declarations and the work-accident statement.
    forms.addForm(QStringLiteral("TFormEgyeb_Nyilatkozat"), [&app] { return std::make_unique<TFormEgyeb_Nyilatkozat>(app); });
    forms.addForm(QStringLiteral("TFormMunkabaleset"), [&app] { return std::make_unique<TFormMunkabaleset>(app); });
    // The contract with its template editor, and the questionnaires.
    forms.addForm(QStringLiteral("TFormEgyeb_Szerzodes"), [&app] { return std::make_unique<TFormEgyeb_Szerzodes>(app); });
    // This constructor is called without the App, so the lambda captures nothing; the same holds
    // for TFormEgyeb_Kerdoiv_2.
    forms.addForm(QStringLiteral("TFormWords"), [] { return std::make_unique<TFormWords>(); });
    forms.addForm(QStringLiteral("TFormEgyeb_Kerdoiv"), [&app] { return std::make_unique<TFormEgyeb_Kerdoiv>(app); });
    forms.addForm(QStringLiteral("TFormEgyeb_Kerdoiv_2"), [] { return std::make_unique<TFormEgyeb_Kerdoiv_2>(); });
}

} // namespace registers
