#pragma once
// Every registered form of the client opened as a user meets it: a client
// logged in on a database holding a few rows for each form, every
// subsystem's forms registered, each form shown at its opening size. The
// usability test and the form_gallery program share it.
#include "core/app.h"
#include "platform/db/connection.h"
#include "platform/os/desktop.h"
#include "platform/ui/dialogs.h"
#include "support/test_database.h"

#include <QMap>
#include <QSize>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace formtour {

// A few rows in every table a registered form lists: two employers with
// sites, employees with jobs, base statuses and fitness opinions, the owner,
// the logged-in user "Teszt" and a user group.
void fillSampleRows(db::Connection& c);

// A test on a database of its own that holds the sample rows.
class SampleRowsTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (!HasFatalFailure())
            fillSampleRows(conn());
    }
};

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

// Before the QApplication exists: unless QT_QPA_PLATFORM names a platform
// other than plain "offscreen", the offscreen platform with one screen of a practice's usual 1280x1024
// less a task bar of TaskBarHeight pixels along its bottom.
constexpr int TaskBarHeight = 48;
void useUsualScreen();

// Buttons of the shown window a user cannot reach, one line a fault: a
// visible push button or speed button that lies partly outside the window or
// is clipped away by a scrolled area, and a form whose frame does not fit
// the screen's available area. With contentMayScroll, buttons within a
// scrolled area's contents may be scrolled out of sight (a list opened under
// an edit pushes the rest of the page down); the others may not.
QStringList reachFaults(QWidget* window, bool contentMayScroll = false);

// Opens the panels a form shows over itself, one at a time: its print panels
// ("Nyomtatási vezérlő") and the town lists under its edits. Each open panel
// is checked for readability and reach; the faults that the form did not
// have before are returned prefixed with the panel's name. The form is left as it was. `whileOpen`, when
// given, is called with the panel's name while each panel is open (the
// gallery takes its picture).
QStringList panelFaults(QDialog* form, const std::function<void(const QString& panel)>& whileOpen = {});

// The sizes of a window's visible controls (edits, combo boxes, labels,
// grids, buttons), by object name path, to compare two openings.
QMap<QString, QSize> controlSizes(QWidget* window);

// What keeps a user from reading the shown window, one line a fault: a
// visible edit, combo box, label or grid smaller than its minimum size hint,
// a label whose text is cut, a grid column whose title is its raw column
// name (a column the form did not configure), a grid title cut, a grid
// narrower than its first column, a cell of a date, time or number column or
// of a list's first column whose text is cut, an edit that does not show its
// text from the start.
QStringList readabilityFaults(QWidget* window);

} // namespace formtour
