#pragma once

namespace core { class App; }

namespace basedata {

// Registers the forms of the base data (employers, sites, catalogues,
// employees, base status) with the application's form registry.
void registerForms(core::App& app);

} // namespace basedata
