#include "examinations/examinations.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "examinations/dolgozo_orvalk.h"

namespace examinations {

void registerForms(core::App& app)
{
    app.forms().addForm(QStringLiteral("TFormDolgozo_OrvAlk"),
                        [&app]() -> std::unique_ptr<QDialog> { return std::make_unique<TFormDolgozo_OrvAlk>(app); });
}

} // namespace examinations
