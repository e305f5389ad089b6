#pragma once

namespace core { class App; }

namespace risk {

// Registers the forms of the workplace risk assessments and their catalogues
// with the application's form registry.
void registerForms(core::App& app);

} // namespace risk
