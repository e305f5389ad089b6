#pragma once
#include <functional>

namespace core {

// Runs a report routine (prepare, hand to the preview, show); when it fails
// it is tried once more, and a second failure shows
// "Hiba a nyomtatás során! Próbálja újra". True when one of the tries worked.
bool printWithRetry(const std::function<void()>& routine);

} // namespace core
