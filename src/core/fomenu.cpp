#include "core/fomenu.h"

#include "core/app.h"
#include "core/dm.h"
#include "platform/ui/dialogs.h"

#include <QCloseEvent>

namespace core {

TFormFomenu::TFormFomenu(App& app, QWidget* parent)
    : QMainWindow(parent), m_app(app)
{
    setObjectName(QStringLiteral("FormFomenu"));
    setWindowTitle(QStringLiteral("ZelvoNet") + GetVersionText());
    resize(1024, 768);
    m_app.progress()->StepWindowProgress();
}

void TFormFomenu::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TFormFomenu::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // The backup itself is not part of the client yet: only "No" leads anywhere.
    ui::Dialogs::confirm(QStringLiteral("Legyen biztonsági mentés?"),
                         QStringLiteral("Figyelmeztetés a felhasználónak"));
    WriteSettings(m_app.settings);

    TDM* dm = m_app.dm();
    if (!dm)
        return;
    try {
        if (dm->ZConnection.isOpen() && !m_app.settings.LoginName.isEmpty()) {
            dm->ZQueryUser.close();
            dm->ZQueryUser.open();
            if (dm->ZQueryUser.locate(QStringLiteral("felhasznalo"), m_app.settings.LoginName,
                                      db::LocateMode::CaseInsensitive)) {
                dm->ZQueryUser.edit();
                dm->ZQueryUser.fieldByName(QStringLiteral("login")).setValue(false);
                dm->ZQueryUser.post();
            }
            dm->ZQueryUser.close();
        }
    } catch (const db::Error&) {
        // The server may be gone at exit; nothing more to do then.
    }
    dm->ZConnection.close();
}

} // namespace core
