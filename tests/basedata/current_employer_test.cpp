/*
 * Drives the employer chooser as a user would: rows go straight into the database, the form is
 * shown, its datasets are placed on an employer and a site, and OK is clicked. The outcome is read
 * back from the login's row in zelvo_user, which holds the chosen pair of codes. Questions are
 * answered from a script, so each answer has to be queued before the click that raises the
 * question. A test that changes the user's row by SQL refreshes ZQueryUser before it shows the
 * form.
 */
#include "employer_fixture.h"

#include "basedata/csere.h"
#include "core/dm.h"
#include "platform/ui/db_grid.h"

#include <QLineEdit>

namespace {

using basedata::TFormCsere;

class CurrentEmployer : public employertest::EmployerTest {
protected:
    // Tests keep the returned pointer across close() and a second call, so they need the same form
    // object to come back with its list loaded afresh.
    TFormCsere* showCsere() { return showForm<TFormCsere>(QStringLiteral("TFormCsere")); }
    QString choice(const QString& login)
    {
        // A null code reads as -1, which keeps "nothing stored" apart from a stored 0; without
        // coalesce one null would make the whole concatenation null. Codes 5 and 6 give "5/6".
        return value(QStringLiteral("select coalesce(partner_kod, -1) || '/' || coalesce(telephely_kod, -1) "
                                    "from zelvo_user where felhasznalo = $1"), {login}).toString();
    }
    QStringList listed(TFormCsere* f)
    {
        QStringList names;
        for (int row = 0; row < f->ZQueryPartner.recordCount(); ++row)
            names << f->ZQueryPartner.valueAt(row, f->ZQueryPartner.fieldByName(QStringLiteral("nev")).index()).toString();
        return names;
    }
};

TEST_F(CurrentEmployer, EachUserSeesTheEmployersOfHisGroup)
{
    addPartner(QStringLiteral("Admin Kft."), QStringLiteral("admin"));
    addPartner(QStringLiteral("Orvos Bt."), QStringLiteral("orvos"));
    // The patients' pseudo-employer is put in the orvos group, yet neither expected list names it:
    // the form has to leave it out for both logins.
    conn().exec(QStringLiteral("insert into partner (partner_kod, nev, isz, telepules, cim, group_name) "
                               "values (999999999, 'Páciensek', '-', '-', '-', 'orvos')"));
    TFormCsere* f = showCsere();
    EXPECT_EQ(listed(f), (QStringList{QStringLiteral("Admin Kft."), QStringLiteral("Orvos Bt.")}));
    f->close();
    loginAs(QStringLiteral("orvos1"));
    showCsere();
    EXPECT_EQ(listed(f), QStringList{QStringLiteral("Orvos Bt.")});
}

TEST_F(CurrentEmployer, TheChoiceIsStoredAfterItsConfirmations)
{
    const qint64 ended = addPartner(QStringLiteral("A Lejárt"), QStringLiteral("admin"));
    conn().exec(QStringLiteral("update partner set datum_szvege = current_date + 100 where partner_kod = $1"), {ended});
    const qint64 endedSeat = addSite(ended, QStringLiteral("A Lejárt"));
    const qint64 open = addPartner(QStringLiteral("B Élő"), QStringLiteral("admin"));
    addSite(open, QStringLiteral("B Élő"));
    const qint64 closedSite = addSite(open, QStringLiteral("Bezárt"));
    conn().exec(QStringLiteral("update telephely set megszunt = true, datum_megszunt = current_date where telephely_kod = $1"),
                {closedSite});
    // 5/6 plays the earlier choice, so a refused question must leave exactly this pair in the row.
    conn().exec(QStringLiteral("update zelvo_user set partner_kod = 5, telephely_kod = 6 where felhasznalo = 'admin'"));
    app.dm()->ZQueryUser.refresh();
    TFormCsere* f = showCsere();

    // An end date in the future still asks; No keeps the old choice and the form.
    ASSERT_TRUE(f->ZQueryPartner.locate(QStringLiteral("partner_kod"), ended, db::LocateMode::Exact));
    script.answerNext(ui::Dialogs::No);
    f->SpeedButtonOkClick();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_EQ(script.last()->text, QStringLiteral("A Partnerrel megszünt a szerződés! Folyatja a kiválasztást?"));
    EXPECT_EQ(script.last()->caption, QStringLiteral("Figyelmeztetés a felhasználónak"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(choice(QStringLiteral("admin")), QStringLiteral("5/6"));

    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonOkClick();
    // No site was located for this employer: it has a single one, and the site list already stands
    // on it once the employer is current.
    EXPECT_EQ(choice(QStringLiteral("admin")), QStringLiteral("%1/%2").arg(ended).arg(endedSeat));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(app.dm()->ZQueryUser.fieldByName(QStringLiteral("partner_kod")).asInteger(), ended);
    EXPECT_EQ(app.dm()->ZQueryTelephely.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("A Lejárt"));
    EXPECT_FALSE(value(QStringLiteral("select m_userid from zelvo_user where felhasznalo = 'admin'")).toString().isEmpty());

    // A closed site asks the second question.
    script.clear();
    showCsere();
    ASSERT_TRUE(f->ZQueryPartner.locate(QStringLiteral("partner_kod"), open, db::LocateMode::Exact));
    // The employer has to be located first, because the site list holds the sites of the current
    // employer.
    ASSERT_TRUE(f->ZQueryTelephely.locate(QStringLiteral("telephely_kod"), closedSite, db::LocateMode::Exact));
    script.answerNext(ui::Dialogs::No);
    f->SpeedButtonOkClick();
    // One text means the employer question was skipped: this employer was given no end date.
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A Partner telephelye megszünt! Folyatja a kiválasztást?")});
    EXPECT_EQ(choice(QStringLiteral("admin")), QStringLiteral("%1/%2").arg(ended).arg(endedSeat));
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonOkClick();
    EXPECT_EQ(choice(QStringLiteral("admin")), QStringLiteral("%1/%2").arg(open).arg(closedSite));
}

TEST_F(CurrentEmployer, AnEmptyListStoresNoEmployer)
{
    conn().exec(QStringLiteral("update zelvo_user set partner_kod = 5, telephely_kod = 6 where felhasznalo = 'admin'"));
    app.dm()->ZQueryUser.refresh();
    TFormCsere* f = showCsere();
    f->SpeedButtonOkClick();
    // With no row to choose from, OK overwrites 5/6 with zeros, not nulls, which would read
    // "-1/-1" here.
    EXPECT_EQ(choice(QStringLiteral("admin")), QStringLiteral("0/0"));
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(CurrentEmployer, TheSitesFollowTheEmployerAndTheFindPanel)
{
    const qint64 first = addPartner(QStringLiteral("Alma Kft."), QStringLiteral("admin"));
    addSite(first, QStringLiteral("Alma telep"));
    const qint64 second = addPartner(QStringLiteral("Körte Bt."), QStringLiteral("admin"));
    addSite(second, QStringLiteral("Körte 1"));
    addSite(second, QStringLiteral("Körte 2"));
    TFormCsere* f = showCsere();
    EXPECT_EQ(f->ZQueryTelephely.recordCount(), 1);
    // The typed letter goes into the find box as a capital and moves the list to Körte Bt., whose
    // two sites replace the single one of Alma Kft.
    QTest::keyClicks(f->DBGridPartner, QStringLiteral("k"));
    ASSERT_TRUE(f->PanelFind->isVisible());
    EXPECT_EQ(f->EditFind->text(), QStringLiteral("K"));
    EXPECT_EQ(f->ZQueryPartner.fieldByName(QStringLiteral("partner_kod")).asInteger(), second);
    EXPECT_EQ(f->ZQueryTelephely.recordCount(), 2);
    // A digit opens the panel too.
    f->PanelFind->hide();
    f->DBGridPartner->setFocus();
    QTest::keyClicks(f->DBGridPartner, QStringLiteral("7"));
    EXPECT_TRUE(f->PanelFind->isVisible());
}

} // namespace
