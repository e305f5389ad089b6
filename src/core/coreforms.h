#pragma once

namespace core {

class App;

// Registers the forms of the application core that the main window opens
// by name (users, user groups, owner). Start-up calls it once; tests that
// need these forms call it on their own App.
void registerCoreForms(App& app);

} // namespace core
