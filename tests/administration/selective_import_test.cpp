// The selective import window: one employer with its sites, one site, one
// employee with his records, each a button press of its own.
#include "administration/admin_convert_dolgozo.h"
#include "import_fixture.h"

#include <QLabel>
#include <QWheelEvent>

#include <functional>

#include "platform/ui/db_grid.h"

using namespace importtest;

namespace {

// The window's buttons act on the current rows of its data sets, so a test chooses with pick() and
// then calls the button's handler. The old tables, the database connection and the recorded
// dialogs come from the shared import fixture.
class SelectiveImportTest : public ImportTest {
protected:
    administration::TFormAdmin_Convert_Dolgozo* form()
    {
        auto* f = app.forms().form<administration::TFormAdmin_Convert_Dolgozo>(QStringLiteral("TFormAdmin_Convert_Dolgozo"));
        f->ensureCreated();
        f->show();
        return f;
    }
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper:
    // the calling step goes on, and the failure shows in the test's result.
    static void pick(db::DataSet& ds, const QString& field, qint64 key)
    {
        ASSERT_TRUE(ds.locate(field, key, db::LocateMode::Exact)) << field.toStdString() << " " << key;
    }
    qint64 partnerKey(const QString& name)
    {
        return value(QStringLiteral("select partner_kod from partner where nev = $1"), {name}).toLongLong();
    }
};

} // namespace

TEST_F(SelectiveImportTest, CopiesEmployersSitesAndEmployeesAsEachButtonSays)
{
    // A database in use: an employer and site of its own, keys above the old ones' range start.
    conn().executeScript(QStringLiteral(
        "insert into partner (partner_kod, nev) values (5, 'Cél Kft.');"
        "insert into telephely (telephely_kod, telephely_pkod, nev) values (7, 5, 'Cél telephely');"));
    auto* f = form();
    f->openFolder(oldFolder());
    EXPECT_EQ(f->Panel6->text(), QStringLiteral("Csatlakozás az adatbázishoz - Rendben"));
    // Two old employers in the list show that the folder was really read, beyond the text on the
    // panel.
    EXPECT_EQ(f->TableZELVOPartner.recordCount(), 2);

    // The steps run in order on one window and one database, and later ones rely on the rows and
    // selections left by earlier ones. `messages` holds the beginnings of the expected dialogs in
    // their order; an empty list means that no dialog may appear.
    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList messages;
        std::function<void()> check;
    };
    const QVector<Step> steps = {
        {"employer with all its sites, old keys kept",
         [&] { pick(f->TableZELVOPartner, QStringLiteral("PARTNER_KOD"), 10); f->SpeedButtonPartnerCopyAllClick(); },
         {},
         [&] {
             // Key 10 is the old key, and the group name shows that the copied row was stamped for
             // its new owner group.
             EXPECT_EQ(value(QStringLiteral("select nev || ':' || group_name from partner where partner_kod = 10")).toString(),
                       QStringLiteral("Győri Építő Kft.:admin"));
             // The order inside string_agg fixes the text, so the comparison does not hang on the
             // order in which the sites were stored.
             EXPECT_EQ(value(QStringLiteral("select string_agg(telephely_kod::text, ',' order by telephely_kod) from telephely where telephely_pkod = 10")).toString(),
                       QStringLiteral("101,102"));
             // The next employer or site another form adds gets a free key.
             EXPECT_GT(nextOf(QStringLiteral("partner_partner_kod_seq")), 10);
             EXPECT_GT(nextOf(QStringLiteral("telephely_telephely_kod_seq")), 102);
         }},
        {"the same employer again (any letter case)",
         [&] {
             // The stored name now differs from the old one only in letter case, accented letters
             // included. The old employer picked in the first step is still current, so the button
             // can be pressed again at once.
             conn().exec(QStringLiteral("update partner set nev = 'GYŐRI ÉPÍTŐ KFT.' where partner_kod = 10"));
             f->SpeedButtonPartnerCopyAllClick();
         },
         {QStringLiteral("A Partner-Telephely már létezik! A másolás nem hajtható végre!")},
         [&] { EXPECT_EQ(count(QStringLiteral("partner")), 2); }},
        {"employee into the site that carries his old keys: with his records",
         [&] {
             // The target lists are filled from the top down: employer, its sites, the site's
             // employees. Each refresh has to follow the choice on the level above, or site 101
             // would not be in the list to be picked.
             f->RefreshTargetSites();
             pick(f->ZQueryPartner, QStringLiteral("partner_kod"), 10);
             f->RefreshTargetSites();
             pick(f->ZQueryTelephely, QStringLiteral("telephely_kod"), 101);
             f->RefreshTargetEmployees();
             // The old side goes the same way: the employees are listed by their site, so site 101
             // has to be current before employee 1 can be found.
             pick(f->TableZELVOTelephely, QStringLiteral("PTELEP_KOD"), 101);
             pick(f->TableZELVODolgozo, QStringLiteral("DOLGOZO_KOD"), 1);
             f->SpeedButton1Click();
         },
         {},
         [&] {
             // The new employee key is not assumed but reached by the join on his name. The count
             // of 2 needs both statuses to point to the new employee and to site 101.
             EXPECT_EQ(value(QStringLiteral("select count(*) from dolgozo_alap a join dolgozo d on d.dolgozo_kod = a.dolgozo_alap_dkod "
                                            "where d.nev = 'Kovács Éva' and d.dolgozo_tkod = 101 and a.dolgozo_alap_tkod = 101")).toInt(), 2);
             EXPECT_EQ(count(QStringLiteral("dolgozo_oltas_ny")), 1);
             // The step does not refresh after the click, so the copy itself has to bring the
             // target list up to date.
             EXPECT_EQ(f->ZQueryDolgozo.recordCount(), 1);
         }},
        {"the same employee into the same site again",
         [&] { f->SpeedButton1Click(); },
         {QStringLiteral("A Dolgozó már létezik! A másolás nem hajtható végre!")},
         [&] { EXPECT_EQ(count(QStringLiteral("dolgozo")), 1); }},
        {"the same employee into another employer's site: records come along too",
         [&] {
             // The old side stays on employee 1 of site 101, while the target moves to employer 5,
             // whose only site, 7, becomes the target of the copy.
             pick(f->ZQueryPartner, QStringLiteral("partner_kod"), 5);
             f->RefreshTargetSites();
             f->SpeedButton1Click();
         },
         {QStringLiteral("Az adatbázis nem fogadta el az alábbi sorokat, ezek kimaradtak:\n")},
         [&] {
             // The employee is stored even though some of his records are refused, so a refusal
             // does not undo the whole copy.
             EXPECT_EQ(value(QStringLiteral("select count(*) from dolgozo where dolgozo_tkod = 7")).toInt(), 1);
             // His base statuses carry journal numbers already used: refused and listed,
             // the rest (the job) arrives linked to the chosen site.
             EXPECT_EQ(value(QStringLiteral("select count(*) from dolgozo_feor f join dolgozo d on d.dolgozo_kod = f.dolgozo_feor_dkod "
                                            "where d.dolgozo_tkod = 7")).toInt(), 1);
         }},
        {"one site under the chosen employer: a new key whatever the map says",
         [&] {
             // The target employer is still 5 from the step before; only the old site changes.
             pick(f->TableZELVOTelephely, QStringLiteral("PTELEP_KOD"), 102);
             f->SpeedButtonTelephelyCopyClick();
         },
         {},
         [&] {
             const qint64 k = value(QStringLiteral("select telephely_kod from telephely where telephely_pkod = 5 and nev = 'Raktár'")).toLongLong();
             // Old key 102 already belongs to the site copied under employer 10, so the same site
             // under employer 5 must get a higher one.
             EXPECT_GT(k, 102);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Dialogs of earlier steps are dropped, so that the list below holds only what this step
        // showed.
        script.clear();
        s.act();
        const QStringList shown = script.texts();
        // The sizes are asserted before the loop because it indexes both lists together. Only the
        // beginnings are compared, since a message may go on with details such as the refused
        // rows.
        ASSERT_EQ(shown.size(), s.messages.size()) << shown.join(QLatin1Char('\n')).toStdString();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(s.messages[i])) << shown[i].toStdString();
        s.check();
        // After every copy the target list stays on the employer chosen before it.
        EXPECT_TRUE(f->ZQueryPartner.isActive());
    }
}

TEST_F(SelectiveImportTest, AFolderThatCannotBeOpenedLeavesTheButtonsInactive)
{
    QTemporaryDir empty;
    struct Case {
        const char* name;
        QString folder;
        // oldFolder() runs while the array is built and `spoil` only in the loop, so the spoiled
        // table is the last one written before the folder is opened.
        std::function<void()> spoil;
        QString reason;   // named in the message
    };
    const Case cases[] = {
        {"no tables", empty.path(), [] {}, QStringLiteral("partner")},
        // The employees are listed by their site: without the link the list
        // would stay empty as if the site had nobody.
        {"employee table without its site link", oldFolder(),
         [&] {
             // The table keeps the link to the employer, DOLGOZO_PKOD, and lacks only
             // DOLGOZO_TKOD, so the refusal has to name that one field.
             table(QStringLiteral("dolgozo.db"), {{"DOLGOZO_KOD", 'I'}, {"DOLGOZO_PKOD", 'I'}, {"DOLGOZO_NEV", 'A', 50}},
                   {{1, 10, QStringLiteral("Kovács Éva")}});
         },
         QStringLiteral("dolgozo.db: hiányzik a(z) „dolgozo_tkod” mező")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        script.clear();
        auto* f = form();
        f->openFolder(c.folder);
        // One message per failed opening, even where several tables could be complained of.
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts()[0].startsWith(QStringLiteral("Nem lehet a külső adattáblához csatlakozni!\n")));
        EXPECT_TRUE(script.texts()[0].contains(c.reason)) << script.texts()[0].toStdString();
        EXPECT_TRUE(app.ImportSettings.ImportFailed);
        script.clear();
        // The handlers are called directly, which would run them even behind a disabled button.
        // They must therefore do nothing by themselves: no dialog and no stored employer.
        f->SpeedButtonPartnerCopyAllClick();
        f->SpeedButton1Click();
        EXPECT_TRUE(script.texts().isEmpty());
        EXPECT_EQ(count(QStringLiteral("partner")), 0);
    }
}

TEST_F(SelectiveImportTest, TheWheelOverTheTargetListsMovesOneRowAndTheListsBelowFollow)
{
    // Employer 1 has two sites and only the second has an employee; employer 2 has one site with
    // one employee. Each move of the wheel thus gives a different picture in the lists below.
    conn().executeScript(QStringLiteral(
        "insert into partner (partner_kod, nev) values (1, 'A Kft.'), (2, 'B Kft.');"
        "insert into telephely (telephely_kod, telephely_pkod, nev) values (11, 1, 'A1'), (12, 1, 'A2'), (21, 2, 'B1');"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev) values (1, 12, 'A2 dolgozója'), (2, 21, 'B1 dolgozója');"));
    auto* f = form();
    f->openFolder(oldFolder());
    // An angle of 120 is one notch of a usual wheel. The event goes to the viewport, where a
    // scroll area receives its wheel events, and sendEvent returns after it is handled, so the
    // checks can follow directly.
    auto wheel = [](ui::DbGrid* g, int delta) {
        QWheelEvent e(QPointF(10, 10), g->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(g->viewport(), &e);
    };
    EXPECT_EQ(f->ZQueryTelephely.fieldByName(QStringLiteral("nev")).value().toString(), QStringLiteral("A1"));
    wheel(f->DBGrid3, -120);   // towards the user: one site down
    EXPECT_EQ(f->ZQueryTelephely.fieldByName(QStringLiteral("nev")).value().toString(), QStringLiteral("A2"));
    EXPECT_EQ(f->ZQueryDolgozo.fieldByName(QStringLiteral("nev")).value().toString(), QStringLiteral("A2 dolgozója"));
    // DBGridSour shows the target employers here, so the wheel over it moves ZQueryPartner.
    wheel(f->DBGridSour, -120);   // one employer down: its sites and their employees follow
    EXPECT_EQ(f->ZQueryPartner.fieldByName(QStringLiteral("nev")).value().toString(), QStringLiteral("B Kft."));
    EXPECT_EQ(f->ZQueryTelephely.fieldByName(QStringLiteral("nev")).value().toString(), QStringLiteral("B1"));
    EXPECT_EQ(f->ZQueryDolgozo.fieldByName(QStringLiteral("nev")).value().toString(), QStringLiteral("B1 dolgozója"));
    wheel(f->DBGridSour, 120);
    EXPECT_EQ(f->ZQueryPartner.fieldByName(QStringLiteral("nev")).value().toString(), QStringLiteral("A Kft."));
    // Going back to A lands on its first site, A1, not on A2 where the wheel had left it. A list
    // not read again would still show the employee of B1.
    EXPECT_EQ(f->ZQueryDolgozo.recordCount(), 0);   // the first site of A has nobody
}
