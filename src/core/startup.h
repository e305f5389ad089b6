#pragma once
#include <functional>

class QWidget;

namespace core {

class App;

// Shows a window maximised, also where the window manager ignores the request
// made before the first showing.
void ShowMaximised(QWidget& window);

// The client's program block: splash, single-instance and printer checks,
// data module, forms, then the message loop. Returns the exit code.
// registerForms adds the forms of the later subsystems to app.forms()
// (the program's main() knows them; the core does not).
int runClient(int argc, char** argv, const std::function<void(App&)>& registerForms = {});

} // namespace core
