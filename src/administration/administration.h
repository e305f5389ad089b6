#pragma once

namespace core { class App; }

namespace administration {

// Registers the forms of the administration and data migration functions
// with the application's form registry.
void registerForms(core::App& app);

} // namespace administration
