#pragma once

namespace core { class App; }

namespace registers {

// Registers the forms of the statutory registers and the yearly statistics
// with the application's form registry.
void registerForms(core::App& app);

} // namespace registers
