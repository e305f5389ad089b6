#pragma once

namespace core {

// The client's program block: splash, single-instance and printer checks,
// data module, forms, then the message loop. Returns the exit code.
int runClient(int argc, char** argv);

} // namespace core
