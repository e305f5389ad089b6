/*
 * Sends URLs to the function held in one process-wide slot, or to QDesktopServices while the slot
 * is empty. Scopes swap that slot and restore it, so nested ones must end in reverse order.
 */
#include "platform/os/desktop.h"

#include <QDesktopServices>

namespace os {

namespace {

ScopedDesktopHandOff::HandOff& currentHandOff()
{
    static ScopedDesktopHandOff::HandOff handOff;
    return handOff;
}

} // namespace

bool openWithDesktop(const QUrl& url)
{
    if (const auto& handOff = currentHandOff())
        return handOff(url);
    return QDesktopServices::openUrl(url);
}

ScopedDesktopHandOff::ScopedDesktopHandOff(HandOff handOff) : m_previous(std::move(currentHandOff()))
{
    currentHandOff() = std::move(handOff);
}

ScopedDesktopHandOff::~ScopedDesktopHandOff()
{
    currentHandOff() = std::move(m_previous);
}

} // namespace os
