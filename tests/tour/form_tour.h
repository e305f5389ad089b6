#pragma once
// Every registered form of the client opened as a user meets it: a client
// logged in on a database holding a few rows for each form, every
// subsystem's forms registered, each form shown at its opening size. The
// usability test and the form_gallery program share it.
#include "core/app.h"
#include "platform/db/connection.h"
#include "platform/os/desktop.h"
#include "platform/ui/dialogs.h"

#include <QStringList>

class QDialog;
class QWidget;

namespace formtour {

// A few rows in every table a registered form lists: two employers with
// sites, employees with jobs, base statuses and fitness opinions, the owner,
// the logged-in user "Teszt" and a user group.
void fillSampleRows(db::Connection& c);

class Tour {
public:
    // Registers every subsystem's forms; the data module works on params.
    explicit Tour(const db::ConnectionParams& params);
    ~Tour();

    core::App app;

    // The registered forms (commands left out), in registration order.
    QStringList formNames();
    // Shows the form as its opening shows it (modeless, so that nothing
    // waits), on the first employee when it needs one; events are processed.
    QDialog* show(const QString& name);
    void hide(QDialog* form);
    // The messages the forms showed since the last call.
    QStringList takeMessages();

private:
    ui::Script m_script;
    ui::ScriptScope m_scope{m_script};
    // Forms that hand an address to the desktop (web pages, mail) open nothing.
    os::ScopedDesktopHandOff m_desktop{[](const QUrl&) { return true; }};
};

// What keeps a user from reading the shown window, one line a fault: a
// visible edit, combo box, label or grid smaller than its minimum size hint,
// a label whose text is cut, a grid column whose title is its raw column
// name (a column the form did not configure), a grid title cut, a grid
// narrower than its first column, an edit that does not show its text from the
// start.
QStringList readabilityFaults(QWidget* window);

} // namespace formtour
