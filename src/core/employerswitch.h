#pragma once
#include <QVariant>

namespace core {

class App;

// Switches the logged-in user's current employer and site (zelvo_user
// partner_kod, telephely_kod) for as long as the employee form works on
// another employer's employees (patient mode, the jump to one employee), and
// back. While the user is switched, the user's own employer and site are
// also kept in zelvo_user_sajat, so that a client that ends while switched is
// put right at the next login (RestoreOwnEmployer). Nested switches keep the
// first remembered employer; each Restore puts back what its own SwitchTo
// found. The destructor restores a switch still in force.
class EmployerSwitch {
public:
    explicit EmployerSwitch(App& app);
    ~EmployerSwitch();
    EmployerSwitch(const EmployerSwitch&) = delete;
    EmployerSwitch& operator=(const EmployerSwitch&) = delete;

    // Stores partnerKod and telephelyKod in the user's row. Repeated calls
    // keep the employer and site found by the first one.
    void SwitchTo(const QVariant& partnerKod, const QVariant& telephelyKod);
    // Stores the remembered employer and site back; nothing when not switched.
    void Restore();
    bool Switched() const { return m_switched; }
    QVariant OwnPartnerKod() const { return m_partner; }
    QVariant OwnTelephelyKod() const { return m_site; }

private:
    App& m_app;
    bool m_switched = false;
    bool m_keeper = false;   // this switch wrote the row of zelvo_user_sajat
    qint64 m_userKod = 0;
    QVariant m_partner, m_site;
};

// Stores the current employer and site in the logged-in user's row of the
// data module's ZQueryUser, refreshes it and keeps it on that user.
void StoreUserEmployer(App& app, const QVariant& partnerKod, const QVariant& telephelyKod);

// After a login: when a client ended while this user was switched, stores
// the user's own employer and site back. True when something was put back.
// A database error leaves the user as he is and gives false (the login goes on).
bool RestoreOwnEmployer(App& app);

} // namespace core
