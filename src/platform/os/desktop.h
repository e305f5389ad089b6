#pragma once

#include <QUrl>

#include <functional>

namespace os {

// Hands a document or an address (a file, "mailto:", "https:") to the
// desktop, which opens it with the user's chosen program; nothing waits for
// that program. Every such hand-off of the program goes through here, so
// that tests can watch it instead of opening windows.
bool openWithDesktop(const QUrl& url);

// The test seam: while a scope lives, hand-offs go to its function.
class ScopedDesktopHandOff {
public:
    using HandOff = std::function<bool(const QUrl&)>;
    explicit ScopedDesktopHandOff(HandOff handOff);
    ~ScopedDesktopHandOff();
    ScopedDesktopHandOff(const ScopedDesktopHandOff&) = delete;
    ScopedDesktopHandOff& operator=(const ScopedDesktopHandOff&) = delete;

private:
    HandOff m_previous;
};

} // namespace os
