/*
 * Puts the logged-in user under another employer and site for a while and back again afterwards.
 * The user's own values are kept both in the EmployerSwitch object and in a row of
 * zelvo_user_sajat, so they outlive a client that ends before Restore. RestoreOwnEmployer uses
 * that row to undo such a leftover switch.
 */
#include "core/employerswitch.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/login.h"

#include <QTime>

namespace core {

void StoreUserEmployer(App& app, const QVariant& partnerKod, const QVariant& telephelyKod)
{
    if (!LocateLoggedInUser(app))
        return;
    db::Query& user = app.dm()->ZQueryUser;
    user.edit();
    user.fieldByName(QStringLiteral("partner_kod")).setValue(partnerKod);
    user.fieldByName(QStringLiteral("telephely_kod")).setValue(telephelyKod);
    user.post();
    user.refresh();
    // The refresh may leave the dataset on another row, and other code reads the logged-in user
    // from the current one.
    LocateLoggedInUser(app);
}

EmployerSwitch::EmployerSwitch(App& app) : m_app(app) {}

EmployerSwitch::~EmployerSwitch()
{
    // An exception leaving a destructor would end the program.
    try {
        Restore();
    } catch (...) {
        // The kept row stays; the next login puts the user right.
    }
}

void EmployerSwitch::SwitchTo(const QVariant& partnerKod, const QVariant& telephelyKod)
{
    if (!LocateLoggedInUser(m_app))
        return;
    TDM& dm = *m_app.dm();
    db::Query& user = dm.ZQueryUser;
    // Only the first switch records the values to return to; later calls just change the employer.
    if (!m_switched) {
        m_userKod = user.fieldByName(QStringLiteral("user_kod")).asInteger();
        m_partner = user.fieldByName(QStringLiteral("partner_kod")).value();
        m_site = user.fieldByName(QStringLiteral("telephely_kod")).value();
        // An outer switch (or one a client left behind) already keeps the
        // user's own employer: that row stays as it is.
        m_keeper = dm.ZConnection.exec(
                       QStringLiteral("insert into zelvo_user_sajat (user_kod, partner_kod, telephely_kod, c_date, c_time) "
                                      "values ($1, $2, $3, current_date, $4) on conflict (user_kod) do nothing"),
                       {m_userKod, m_partner, m_site, QTime::currentTime().toString(QStringLiteral("H:mm:ss"))})
            == 1;
        m_switched = true;
    }
    StoreUserEmployer(m_app, partnerKod, telephelyKod);
}

void EmployerSwitch::Restore()
{
    if (!m_switched)
        return;
    // Cleared before the write, so the destructor does not repeat a Restore that threw.
    m_switched = false;
    StoreUserEmployer(m_app, m_partner, m_site);
    if (m_keeper)
        m_app.dm()->ZConnection.exec(QStringLiteral("delete from zelvo_user_sajat where user_kod = $1"), {m_userKod});
    m_keeper = false;
}

// Returns true only when a kept row was found and put back. No located user, no kept row and a
// database error all give false.
bool RestoreOwnEmployer(App& app)
{
    try {
        if (!LocateLoggedInUser(app))
            return false;
        TDM& dm = *app.dm();
        const qint64 userKod = dm.ZQueryUser.fieldByName(QStringLiteral("user_kod")).asInteger();
        db::Query kept(&dm.ZConnection);
        kept.readOnly = true;
        kept.setSql(QStringLiteral("select partner_kod, telephely_kod\nfrom zelvo_user_sajat\nwhere user_kod = :ukod"));
        kept.setParam(QStringLiteral("ukod"), userKod);
        kept.open();
        if (kept.isEmpty())
            return false;
        StoreUserEmployer(app, kept.fieldByName(QStringLiteral("partner_kod")).value(),
                          kept.fieldByName(QStringLiteral("telephely_kod")).value());
        // Deleted only after the store, so an error thrown there leaves the row for another
        // attempt.
        dm.ZConnection.exec(QStringLiteral("delete from zelvo_user_sajat where user_kod = $1"), {userKod});
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

} // namespace core
