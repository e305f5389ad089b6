#pragma once

namespace core { class App; }

namespace examinations {

// Registers the examination forms with the application's form registry.
void registerForms(core::App& app);

} // namespace examinations
