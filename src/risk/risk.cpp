/*
 * Makes the risk module's forms available by name, by handing the application's registry a factory
 * for each of them. A factory builds its form when it is run, so registering needs no form object.
 * The name given as text is the key and repeats the class name, so renaming a class means checking
 * the places that ask for it by name.
 */
#include "risk/risk.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "risk/biokockazat.h"
#include "risk/biominta.h"
#include "risk/eve.h"
#include "risk/kockazat_zelvo.h"
#include "risk/pszminta.h"
#include "risk/pszvizsgalat.h"
#include "risk/vegyi_minta.h"
#include "risk/vegyianyag_kockazat.h"
#include "risk/vegyianyagok.h"
#include "risk/vegyiminta_exchange.h"

namespace risk {

// The lambdas hold app by reference and pass it to the form's constructor, so app must still exist
// whenever a factory is run.
void registerForms(core::App& app)
{
    core::FormRegistry& forms = app.forms();
    forms.addForm(QStringLiteral("TFormFixdata_Eve"), [&app] { return std::make_unique<TFormFixdata_Eve>(app); });
    forms.addForm(QStringLiteral("TFormVegyi_Minta"), [&app] { return std::make_unique<TFormVegyi_Minta>(app); });
    forms.addForm(QStringLiteral("TFormFixdata_Vegyianyagok"),
                  [&app] { return std::make_unique<TFormFixdata_Vegyianyagok>(app); });
    // Chemical risk estimation and the sample exchange workbook.
    forms.addForm(QStringLiteral("TFormVegyianyag_Kockazat"), [&app] { return std::make_unique<TFormVegyianyag_Kockazat>(app); });
    forms.addForm(QStringLiteral("TFormVegyiminta_Export"), [&app] { return std::make_unique<TFormVegyiminta_Export>(app); });
    forms.addForm(QStringLiteral("TFormVegyiminta_Import"), [&app] { return std::make_unique<TFormVegyiminta_Import>(app); });
    forms.addForm(QStringLiteral("TFormKockazat_Zelvo"), [&app] { return std::make_unique<TFormKockazat_Zelvo>(app); });
    // Psychosocial sample trees and examinations.
    forms.addForm(QStringLiteral("TFormKockazat_PszMinta"), [&app] { return std::make_unique<TFormKockazat_PszMinta>(app); });
    // Each run returns a new form with its own queries and report parts, owned by the caller
    // through the unique_ptr; no parent widget is passed.
    forms.addForm(QStringLiteral("TFormKockazat_PszVizsgalat"),
                  [&app] { return std::make_unique<TFormKockazat_PszVizsgalat>(app); });
    // Biological risk assessment and its agent catalogue.
    forms.addForm(QStringLiteral("TFormFixdata_BioMinta"), [&app] { return std::make_unique<TFormFixdata_BioMinta>(app); });
    forms.addForm(QStringLiteral("TFormBioKockazat"), [&app] { return std::make_unique<TFormBioKockazat>(app); });
}

} // namespace risk
