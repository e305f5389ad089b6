/*
 * Fans one registration call out to four per-area functions, run in a fixed order, each given the
 * same application object.
 */
#include "basedata/basedata.h"

namespace basedata {

void registerEmployerForms(core::App& app);
void registerEmployeeForms(core::App& app);
void registerDiaryForms(core::App& app);
void registerQueryForms(core::App& app);

void registerForms(core::App& app)
{
    registerEmployerForms(app);
    registerEmployeeForms(app);
    registerDiaryForms(app);
    registerQueryForms(app);
}

} // namespace basedata
