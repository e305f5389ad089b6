/*
 * Connects form names with the code that creates the forms. registerForms calls the add template
 * once per examination form, and each call stores a factory in the application's registry, so no
 * form is built here.
 */
#include "examinations/examinations.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "examinations/beutalok.h"
#include "examinations/dolgozo_bakter.h"
#include "examinations/dolgozo_egyebalk.h"
#include "examinations/dolgozo_exp.h"
#include "examinations/dolgozo_foglalkoz.h"
#include "examinations/dolgozo_gepalk.h"
#include "examinations/dolgozo_hajos.h"
#include "examinations/dolgozo_labor.h"
#include "examinations/dolgozo_lofalk.h"
#include "examinations/dolgozo_oltas.h"
#include "examinations/dolgozo_orvalk.h"
#include "examinations/dolgozo_kepernyo.h"
#include "examinations/dolgozo_tanfolyam.h"

namespace examinations {

namespace {
// The lambda makes a new Form on every call and hands ownership to the caller through the
// unique_ptr. It holds app by reference, so app must outlive the registered factory.
template <class Form>
void add(core::App& app, const char* name)
{
    app.forms().addForm(QLatin1String(name), [&app]() -> std::unique_ptr<QDialog> { return std::make_unique<Form>(app); });
}
} // namespace

void registerForms(core::App& app)
{
    // The string is the key the form is registered under; the compiler doesn't check it against
    // the template argument, so keep the two in step.
    add<TFormDolgozo_OrvAlk>(app, "TFormDolgozo_OrvAlk");
    add<TFormDolgozo_GepAlk>(app, "TFormDolgozo_GepAlk");
    add<TFormDolgozo_LofAlk>(app, "TFormDolgozo_LofAlk");
    add<TFormDolgozo_Foglalkoz>(app, "TFormDolgozo_Foglalkoz");
    add<TFormDolgozo_EgyebAlk>(app, "TFormDolgozo_EgyebAlk");
    add<TFormDolgozo_Tanfolyam>(app, "TFormDolgozo_Tanfolyam");
    add<TFormDolgozo_Kepernyo>(app, "TFormDolgozo_Kepernyo");
    add<TFormDolgozo_Oltas>(app, "TFormDolgozo_Oltas");
    add<TFormDolgozo_Hajos>(app, "TFormDolgozo_Hajos");
    add<TFormDolgozo_Labor>(app, "TFormDolgozo_Labor");
    add<TFormDolgozo_Bakteriologia>(app, "TFormDolgozo_Bakteriologia");
    add<TFormDolgozo_Exp>(app, "TFormDolgozo_Exp");
    add<TFormExpozicioKodok>(app, "TFormExpozicioKodok");
    add<TFormBeutalok>(app, "TFormBeutalok");
}

} // namespace examinations
