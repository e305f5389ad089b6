/*
 * Turns a throwing report routine into a yes-or-no answer; the second try starts the routine from
 * its beginning, so it must tolerate being repeated.
 */
#include "core/printing.h"

#include "platform/ui/dialogs.h"

#include <QCoreApplication>
#include <exception>

namespace core {

bool printWithRetry(const std::function<void()>& routine)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            routine();
            QCoreApplication::processEvents();
            return true;
        } catch (const std::exception&) {
        }
    }
    ui::Dialogs::message(QStringLiteral("Hiba a nyomtatás során! Próbálja újra"));
    QCoreApplication::processEvents();
    return false;
}

} // namespace core
