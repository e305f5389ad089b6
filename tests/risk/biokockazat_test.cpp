/*
 * Drives the biological risk assessment form against a test database, from picking a survey for a
 * new assessment to the printed report. Tests insert their rows with SQL, open the form, click its
 * buttons or send keys, and then compare the form's queries and controls with what the tables
 * hold. The fixture supplies one employer with two sites and a user logged in at the first of
 * them, and its helpers attach surveys, assessments and agents to that employer. Message boxes are
 * answered by a script and the technology picker by a callback; both must be set before the click
 * that opens them.
 */
#include "risk_fixture.h"

#include "../platform/report/report_test_util.h"
#include "core/dbselectdata.h"
#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "risk/biokockazat.h"

#include <QTabWidget>
#include <QToolButton>

namespace {

using risk::TFormBioKockazat;

class BioKockazat : public risktest::RiskTest {
protected:
    void SetUp() override
    {
        RiskTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // checked here before the connection is used.
        if (HasFatalFailure())
            return;
        // The employer comes first because both sites refer to its key.
        employer = value(QStringLiteral("insert into partner (nev, isz, telepules, cim) values ('Tejüzem Zrt.', '4400', 'Nyíregyháza', "
                                        "'Kert utca 5.') returning partner_kod"))
                       .toLongLong();
        site = value(QStringLiteral("insert into telephely (telephely_pkod, nev, isz, telepules, cim) values ($1, 'Tejüzem Zrt. II. telep', "
                                    "'4431', 'Sóstófürdő', 'Tölgyes út 2.') returning telephely_kod"),
                     {employer})
                   .toLongLong();
        otherSite = value(QStringLiteral("insert into telephely (telephely_pkod, nev) values ($1, 'Raktár') returning telephely_kod"),
                          {employer})
                        .toLongLong();
        // The suite's database is shared by its tests: the catalogue starts empty in each.
        conn().exec(QStringLiteral("delete from fixdata_biominta"));
        // Runs last, since it writes the new employer and site keys into the user row and then
        // logs in.
        setUserPlace(false);
    }
    // Puts the user at the first site and logs in again. The place of issue is filled in both
    // cases and just the flag changes, so a test can tell whether the form obeys the flag or
    // merely copies the text. The signer's name is set as well, to differ from the login name.
    void setUserPlace(bool kelthelyVan)
    {
        conn().exec(QStringLiteral("update zelvo_user set partner_kod = $1, telephely_kod = $2, alairas_nev = 'Dr. Kiss Anna', "
                                   "kelthely = 'Nyíregyháza', kelthely_van = $3"),
                    {employer, site, kelthelyVan});
        // Closed before the login so that the user row is read again with the values just written.
        app.dm()->ZQueryUser.close();
        loginAs(QStringLiteral("admin"));
    }
    // Inserts a survey row and returns its key. The counts are pasted into the SQL text as six
    // values, in the column order of the statement, so "null" can be given for a missing count;
    // the other values are bound as parameters. Working time and shift are fixed at '8 óra' and
    // '2'.
    qint64 addSurvey(qint64 t, const QString& technology, const QString& counts = QStringLiteral("1, 2, 3, 4, 5, 6"))
    {
        return value(QStringLiteral("insert into kockazat_felmero (kockazat_felmero_pkod, kockazat_felmero_tkod, technologia, bio_kno, "
                                    "bio_kferfi, bio_kfiatal, bio_klno, bio_klferfi, bio_klfiatal, bio_munkaido, bio_muszak) "
                                    "values ($1, $2, $3, %1, '8 óra', '2') returning kockazat_felmero_kod")
                         .arg(counts),
                     {employer, t, technology})
            .toLongLong();
    }
    // Inserts an assessment at the first site and returns its key. An empty QVariant as survey
    // leaves the assessment without a linked survey.
    qint64 addAssessment(const QString& technology, const QVariant& survey)
    {
        return value(QStringLiteral("insert into biokockazat (biokockazat_pkod, biokockazat_tkod, biokockazat_felm_kod, technologia, "
                                    "ertekelte) values ($1, $2, $3, $4, 'Dr. Szabó Éva') returning biokockazat_kod"),
                     {employer, site, survey, technology})
            .toLongLong();
    }
    // Inserts a catalogue agent and returns its key. The seven default answers mix true, false and
    // null so that a copy which turned null into false would be noticed. The user and date stamps
    // are old on purpose: they show afterwards which of them the copy replaced.
    qint64 addCatalogue(const QString& name, const QString& answers = QStringLiteral("true, false, null, true, false, null, true"))
    {
        return value(QStringLiteral("insert into fixdata_biominta (nev, bnokod, biologiai, e_megbetegedes, e_terjedes, e_megelozes, "
                                    "e_kezeles, e_csoportositas, e_intezkedes, k_biologiai, m_userid, m_date, c_userid, c_date) "
                                    "values ($1, 'B16', %1, 'Lényeges', 'katalogus', '2020-05-06', 'regi', '2020-01-01') "
                                    "returning fixdata_biominta_kod")
                         .arg(answers),
                     {name})
            .toLongLong();
    }
    // Adds an agent to an assessment directly, without the form and its check on names. The
    // answers are seven SQL literals in column order.
    qint64 addPoint(qint64 assessment, const QString& name, const QString& answers = QStringLiteral("true, true, true, true, true, true, true"))
    {
        return value(QStringLiteral("insert into biokockazat_pont (biokockazat_pont_bkod, biokockazat_pont_pkod, biokockazat_pont_tkod, nev, "
                                    "biologiai, e_megbetegedes, e_terjedes, e_megelozes, e_kezeles, e_csoportositas, e_intezkedes) "
                                    "values ($1, $2, $3, $4, %1) returning biokockazat_pont_kod")
                         .arg(answers),
                     {assessment, employer, site, name})
            .toLongLong();
    }
    TFormBioKockazat* open() { return showForm<TFormBioKockazat>(QStringLiteral("TFormBioKockazat")); }
    // Texts of the survey cells in display order: the six counts, then the shift, then the working
    // time. Missing values appear as empty strings.
    QStringList headcounts(TFormBioKockazat* f)
    {
        QStringList out;
        for (ui::DbText* t : f->Headcounts)
            out << t->text();
        return out;
    }
    // Reads the table through a query of its own, so the result can be held against the form's
    // dataset instead of repeating it.
    QStringList agentNames(qint64 assessment)
    {
        QStringList out;
        db::Query q(&conn());
        q.setSql(QStringLiteral("select nev from biokockazat_pont where biokockazat_pont_bkod = :b order by nev"));
        q.setParam(QStringLiteral("b"), assessment);
        q.open();
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }
    // The picker of a new assessment: cancel (empty technology) or choose the named row.
    void pickTechnology(const QString& technology)
    {
        // Runs later, when the form opens the picker, so the technology is captured by value. The
        // picker's caption, row count and search mode are stored in the fixture because the dialog
        // is finished by the time the test can look at them.
        otherModal = [this, technology](QDialog* d) {
            auto* w = qobject_cast<core::TFormSelectData*>(d);
            // The callback returns a value, which rules out ASSERT here; the explicit return below
            // does its work.
            EXPECT_TRUE(w);
            if (!w)
                return 0;
            pickerCaption = w->windowTitle();
            pickerRows = w->ListSource->dataSet()->recordCount();
            pickerMode = w->LocateOptions;
            if (technology.isEmpty()) {
                w->SpeedButtonExitClick();
            } else {
                // If the row were not found, OK would take whichever survey happens to be current,
                // hence the check.
                EXPECT_TRUE(w->ListSource->dataSet()->locate(QStringLiteral("technologia"), technology, db::LocateMode::Exact));
                w->SpeedButtonOkClick();
            }
            return w->result();
        };
    }

    qint64 employer = 0, site = 0, otherSite = 0;
    QString pickerCaption;
    // No real row count is -1, so a picker that was never opened does not pass for an empty one.
    // The search mode below likewise starts with a value other than the one the test expects.
    int pickerRows = -1;
    db::LocateMode pickerMode = db::LocateMode::Exact;
};

TEST_F(BioKockazat, NewAssessmentTakesItsTechnologyFromTheSurvey)
{
    // Holds both null and 0, which must stay distinguishable on the form: an empty cell against
    // "0".
    const qint64 festes = addSurvey(site, QStringLiteral("Festés"), QStringLiteral("2, null, 1, 0, 7, null"));
    addSurvey(site, QStringLiteral("Csomagolás"));
    addSurvey(otherSite, QStringLiteral("Raktározás"));
    const struct {
        const char* name;
        bool kelthelyVan;
        const char* chosen;   // "" cancels the picker
    } cases[] = {
        {"cancelled, no place of issue", false, ""},
        {"cancelled, with place of issue", true, ""},
        {"chosen, with place of issue", true, "Festés"},
        {"chosen, no place of issue", false, "Festés"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the assessment saved by the previous round, so a cancelled insert can be checked
        // against an empty table.
        conn().exec(QStringLiteral("delete from biokockazat"));
        setUserPlace(c.kelthelyVan);
        TFormBioKockazat* f = open();
        ASSERT_TRUE(f);
        // Starting from the last page makes the jump to the first one visible after the insert.
        f->PageControl1->setCurrentIndex(2);
        script.clear();
        pickTechnology(QString::fromUtf8(c.chosen));
        f->SpeedButtonInsert->click();
        EXPECT_EQ(pickerCaption, QStringLiteral("Technológia kiválasztása"));
        EXPECT_EQ(pickerRows, 2);   // the site's surveys only
        EXPECT_EQ(pickerMode, db::LocateMode::CaseInsensitive);
        EXPECT_TRUE(messages().isEmpty());
        db::Query& q = f->ZQueryBioKockazat;
        // An empty name means the picker was cancelled: the query must be back in browse state
        // with no row begun or stored.
        if (*c.chosen == 0) {
            EXPECT_EQ(q.state(), db::State::Browse);
            EXPECT_TRUE(q.isEmpty());
            EXPECT_EQ(value(QStringLiteral("select count(*) from biokockazat")).toInt(), 0);
        } else {
            // Fatal, because the field checks below mean something only on the freshly inserted
            // row.
            ASSERT_EQ(q.state(), db::State::Insert);
            EXPECT_EQ(f->PageControl1->currentIndex(), 0);
            EXPECT_EQ(q.fieldByName(QStringLiteral("biokockazat_felm_kod")).asInteger(), festes);
            EXPECT_EQ(q.fieldByName(QStringLiteral("technologia")).asString(), QStringLiteral("Festés"));
            EXPECT_EQ(q.fieldByName(QStringLiteral("biokockazat_pkod")).asInteger(), employer);
            EXPECT_EQ(q.fieldByName(QStringLiteral("biokockazat_tkod")).asInteger(), site);
            EXPECT_EQ(q.fieldByName(QStringLiteral("ertekelte")).asString(), QStringLiteral("ADMIN"));   // the user's name, not the signer
            EXPECT_TRUE(q.fieldByName(QStringLiteral("datum_kelt")).isNull());
            EXPECT_EQ(q.fieldByName(QStringLiteral("kelthely")).asString(), c.kelthelyVan ? QStringLiteral("Nyíregyháza") : QString());
            for (const TFormBioKockazat::Factor& factor : TFormBioKockazat::Factors()) {
                // A new assessment stores an explicit false for each factor. Null is a separate
                // state, which the report prints as an empty cell instead of "Nincs".
                EXPECT_FALSE(q.fieldByName(factor.presence).isNull()) << factor.presence.toStdString();
                EXPECT_FALSE(q.fieldByName(factor.presence).asBool());
            }
            // The chosen survey's headcounts already show.
            EXPECT_EQ(headcounts(f), (QStringList{"2", "", "1", "0", "7", "", "2", "8 óra"}));
            // F2 saves the header; the count below then looks in the table, not in the form's
            // dataset.
            QTest::keyClick(f, Qt::Key_F2);
            EXPECT_EQ(q.state(), db::State::Browse);
            EXPECT_EQ(value(QStringLiteral("select count(*) from biokockazat where biokockazat_felm_kod = $1 and technologia = 'Festés'"),
                            {festes})
                          .toInt(),
                      1);
        }
        f->close();
    }
}

TEST_F(BioKockazat, HeadcountsAreThoseOfTheLinkedSurveyRow)
{
    const qint64 a = addSurvey(site, QStringLiteral("Állattartás"), QStringLiteral("1, 2, 3, 4, 5, 6"));
    const qint64 b = addSurvey(site, QStringLiteral("Betakarítás"), QStringLiteral("10, null, 0, null, 20, 1"));
    addAssessment(QStringLiteral("X technológia"), b);   // listed first, linked to the second survey
    addAssessment(QStringLiteral("Y technológia"), a);
    TFormBioKockazat* f = open();
    ASSERT_TRUE(f);
    db::Query& q = f->ZQueryBioKockazat;
    EXPECT_EQ(q.fieldByName(QStringLiteral("technologia")).asString(), QStringLiteral("X technológia"));
    EXPECT_EQ(headcounts(f), (QStringList{"10", "", "0", "", "20", "1", "2", "8 óra"}));
    // 10 + 0 + 20 + 1 = 31: the two null counts add nothing.
    EXPECT_EQ(f->ExposedTotal(), 31);
    // The row re-reads its survey only when the assessment changes.
    const int reads = f->SurveyReads();
    // Neither an explicit sync nor a move to the row already current may cause another read of the
    // survey. The step to the next assessment costs exactly one.
    f->SyncCurrent();
    q.first();
    EXPECT_EQ(f->SurveyReads(), reads);
    q.next();
    EXPECT_EQ(f->SurveyReads(), reads + 1);
    EXPECT_EQ(headcounts(f), (QStringList{"1", "2", "3", "4", "5", "6", "2", "8 óra"}));
    EXPECT_EQ(f->ExposedTotal(), 21);

    // A survey row deleted under the assessment: empty cells, total 0.
    conn().exec(QStringLiteral("delete from kockazat_felmero where kockazat_felmero_kod = $1"), {b});
    q.first();
    f->SpeedButton_Refresh->click();
    EXPECT_EQ(q.fieldByName(QStringLiteral("technologia")).asString(), QStringLiteral("X technológia"));
    // All eight cells go blank, the shift and working time included, even though the assessment
    // still holds the key of the deleted survey.
    EXPECT_EQ(headcounts(f), QStringList(8, QString()));
    EXPECT_EQ(f->ExposedTotal(), 0);
    const report::Document doc = f->PrepareDocument();
    const auto total = doc.find(QStringLiteral("Expozícióban foglalkoztatott dolgozók létszáma: "));
    // The label must occur once; its position also tells which page holds the count cells examined
    // below.
    ASSERT_EQ(total.size(), 1u);
    const report::Page& page = doc.pages[size_t(total.front().page)];
    for (const report::Item& it : page.items) {
        if (it.kind != report::ItemKind::Text)
            continue;
        // The printed total is "0" while the single counts stay empty, so a missing survey can be
        // told from one with zeros entered.
        if (it.name == QLatin1String("Total"))
            EXPECT_EQ(it.text, QStringLiteral("0"));
        if (it.name.startsWith(QLatin1String("Count_")))
            EXPECT_EQ(it.text, QString()) << it.name.toStdString();
    }
}

TEST_F(BioKockazat, AddingAnAgentCopiesItUnlessANameBeginsWithIt)
{
    const qint64 assessment = addAssessment(QStringLiteral("Szennyvízkezelés"), QVariant());
    addPoint(assessment, QStringLiteral("Hepatitis A vírus"));
    addPoint(assessment, QStringLiteral("tetanusz"));
    const qint64 hepatitis = addCatalogue(QStringLiteral("Hepatitis"));
    const qint64 tetanusz = addCatalogue(QStringLiteral("Tetanusz"));
    const qint64 leptospira = addCatalogue(QStringLiteral("Leptospira interrogans"));
    const qint64 hepatitisAV = addCatalogue(QStringLiteral("Hepatitis A vírus fertőzés"));
    TFormBioKockazat* f = open();
    ASSERT_TRUE(f);
    // An agent is refused when a name already in the assessment begins with the catalogue name,
    // compared with regard to case. "Hepatitis" is refused because of "Hepatitis A vírus", but
    // "Hepatitis A vírus fertőzés" is longer than that name and gets in, as does "Tetanusz" beside
    // "tetanusz". The order counts: the last case relies on the agent added two cases before it.
    const struct {
        const char* name;
        qint64 agent;
        bool added;
    } cases[] = {
        {"an agent's name begins with the catalogue name", hepatitis, false},
        {"the case of the first letter differs", tetanusz, true},
        {"a new agent", leptospira, true},
        {"the catalogue name is the longer one", hepatitisAV, true},
        {"added once only", leptospira, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = agentNames(assessment).size();
        // The button adds the current catalogue row, so a failed search would test the wrong
        // agent.
        ASSERT_TRUE(f->ZQueryBioMinta.locate(QStringLiteral("fixdata_biominta_kod"), c.agent, db::LocateMode::Exact));
        f->SpeedButton1->click();
        EXPECT_EQ(agentNames(assessment).size(), before + (c.added ? 1 : 0));
        // The form's list must follow the table after a refused click as well as after a
        // successful one.
        EXPECT_EQ(f->ZQueryBioKockazat_Pont.recordCount(), agentNames(assessment).size());
    }
    EXPECT_TRUE(messages().isEmpty());
    // The copy: every same-named column, the answers as they were (null stays null), a new creation stamp.
    db::Query copy(&conn());
    copy.setSql(QStringLiteral("select * from biokockazat_pont where nev = 'Leptospira interrogans'"));
    copy.open();
    ASSERT_EQ(copy.recordCount(), 1);
    EXPECT_EQ(copy.fieldByName(QStringLiteral("biokockazat_pont_bkod")).asInteger(), assessment);
    EXPECT_EQ(copy.fieldByName(QStringLiteral("biokockazat_pont_pkod")).asInteger(), employer);
    EXPECT_EQ(copy.fieldByName(QStringLiteral("biokockazat_pont_tkod")).asInteger(), site);
    EXPECT_EQ(copy.fieldByName(QStringLiteral("bnokod")).asString(), QStringLiteral("B16"));
    EXPECT_EQ(copy.fieldByName(QStringLiteral("k_biologiai")).asString(), QStringLiteral("Lényeges"));
    EXPECT_TRUE(copy.fieldByName(QStringLiteral("biologiai")).asBool());
    // Two checks are needed to prove a stored false, since the null check alone tells it from an
    // unanswered question and the value check alone tells it from true.
    EXPECT_FALSE(copy.fieldByName(QStringLiteral("e_megbetegedes")).isNull());
    EXPECT_FALSE(copy.fieldByName(QStringLiteral("e_megbetegedes")).asBool());
    EXPECT_TRUE(copy.fieldByName(QStringLiteral("e_terjedes")).isNull());
    // The creation stamp is replaced: 'regi' becomes the logged-in user and the old date becomes
    // today. The modification stamp is copied unchanged from the catalogue.
    EXPECT_EQ(copy.fieldByName(QStringLiteral("c_userid")).asString(), QStringLiteral("admin"));
    EXPECT_EQ(copy.fieldByName(QStringLiteral("c_date")).asDate(), QDate::currentDate());
    EXPECT_EQ(copy.fieldByName(QStringLiteral("m_userid")).asString(), QStringLiteral("katalogus"));

    // A catalogue agent deleted by another workstation adds nothing.
    const qint64 gone = addCatalogue(QStringLiteral("Q-láz"));
    // The agent was inserted after the form had opened, so the catalogue must be read again before
    // it can be found.
    f->ZQueryBioMinta.close();
    f->ZQueryBioMinta.open();
    ASSERT_TRUE(f->ZQueryBioMinta.locate(QStringLiteral("fixdata_biominta_kod"), gone, db::LocateMode::Exact));
    // Deleted behind the form's back, without reopening the catalogue query, so the click works
    // from a row that no longer exists in the table.
    conn().exec(QStringLiteral("delete from fixdata_biominta where fixdata_biominta_kod = $1"), {gone});
    const int before = agentNames(assessment).size();
    f->SpeedButton1->click();
    EXPECT_EQ(agentNames(assessment).size(), before);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(BioKockazat, AgentsAreRemovedAndEditedOnlyWhileTheHeaderIsBrowsed)
{
    const qint64 assessment = addAssessment(QStringLiteral("Kórházi takarítás"), QVariant());
    addPoint(assessment, QStringLiteral("Hepatitis B"));
    addPoint(assessment, QStringLiteral("HIV"));
    TFormBioKockazat* f = open();
    ASSERT_TRUE(f);
    db::Query& points = f->ZQueryBioKockazat_Pont;
    ASSERT_EQ(points.recordCount(), 2);
    f->PageControl1->setCurrentIndex(2);

    // During a header edit.
    f->ZQueryBioKockazat.edit();
    script.clear();
    f->SpeedButton2->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A törzsadatok még szerkesztés alatt vannak. Először rögzítsük!")});
    EXPECT_EQ(script.last()->caption, QStringLiteral("Figyelmeztetés a felhasználónak!"));
    EXPECT_EQ(agentNames(assessment).size(), 2);
    script.clear();
    f->DBComboBoxKovetkezmeny->setFocus();
    clienttest::typeInto(f->DBComboBoxKovetkezmeny->lineEdit(), QStringLiteral("2.)"));
    EXPECT_EQ(points.state(), db::State::Browse);
    // Fatal, as first() needs a message to return. Just the first one is compared, which leaves
    // open how many the typing raises.
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().first(), QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!"));
    // Brings the header back to browse state, without which the agent edits below would be refused
    // as well.
    f->ZQueryBioKockazat.cancel();

    // Browsing: the agent's classes are edited and stored with F3.
    script.clear();
    EXPECT_FALSE(f->SpeedButtonMintaPost->isEnabled());
    // Typing alone puts the agent row into edit state, and this in turn enables its save button.
    clienttest::typeInto(f->DBComboBoxKovetkezmeny->lineEdit(), QStringLiteral("Saját osztály"));
    EXPECT_EQ(points.state(), db::State::Edit);
    EXPECT_TRUE(f->SpeedButtonMintaPost->isEnabled());
    // The header waits while an agent is being edited.
    f->SpeedButtonInsert->click();
    EXPECT_EQ(f->ZQueryBioKockazat.state(), db::State::Browse);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!")});
    QTest::keyClick(f, Qt::Key_F3);
    EXPECT_EQ(points.state(), db::State::Browse);
    EXPECT_FALSE(f->SpeedButtonMintaPost->isEnabled());
    // Saving with F3 also stamps the row with the logged-in user.
    EXPECT_EQ(value(QStringLiteral("select count(*) from biokockazat_pont where kovetkezmeny = 'Saját osztály' and m_userid = 'admin'")).toInt(),
              1);

    // Removing asks nothing.
    script.clear();
    points.first();
    // The name is kept because the row is gone after the click; it proves that the current agent
    // was removed and not the other one.
    const QString first = points.fieldByName(QStringLiteral("nev")).asString();
    f->SpeedButton2->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(agentNames(assessment).size(), 1);
    EXPECT_FALSE(agentNames(assessment).contains(first));
    EXPECT_EQ(points.recordCount(), 1);
}

TEST_F(BioKockazat, HeaderDeleteIsRefusedWhileItHasAgents)
{
    const qint64 withAgents = addAssessment(QStringLiteral("A technológia"), QVariant());
    addAssessment(QStringLiteral("B technológia"), QVariant());
    addPoint(withAgents, QStringLiteral("Listeria"));
    TFormBioKockazat* f = open();
    ASSERT_TRUE(f);
    db::Query& q = f->ZQueryBioKockazat;
    // The deletion acts on the current row, so the test first makes sure that this is the
    // assessment with agents.
    ASSERT_EQ(q.fieldByName(QStringLiteral("biokockazat_kod")).asInteger(), withAgents);
    script.clear();
    // The answer must be queued before the click, since the question comes up during it.
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    // First the question, then the refusal: the agents are looked for after the user has already
    // said yes.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().last(), QStringLiteral("Tartoznak még adatok a Dolgozóhoz!\n\nA biokockazat_pont táblában vannak adatok!"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from biokockazat")).toInt(), 2);
    EXPECT_EQ(f->ZQueryBioKockazat_Pont.recordCount(), 1);
    // The second assessment has no agents, so the same click leads to the question alone and the
    // row is deleted.
    q.next();
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(value(QStringLiteral("select technologia from biokockazat")).toString(), QStringLiteral("A technológia"));
}

TEST_F(BioKockazat, F9CyclesThePagesAlsoWithAnEmptyList)
{
    TFormBioKockazat* f = open();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ZQueryBioKockazat.isEmpty());
    EXPECT_EQ(f->PageControl1->count(), 3);
    EXPECT_EQ(f->PageControl1->tabText(2), QStringLiteral("Biológiai  kockázatok <F9>"));
    // The form opens on page 0, so three presses visit 1 and 2 and then wrap round to 0, with no
    // assessment to show on the way.
    for (int expected : {1, 2, 0}) {
        QTest::keyClick(f, Qt::Key_F9);
        EXPECT_EQ(f->PageControl1->currentIndex(), expected);
    }
    // Insert in the list brings the header's page first (the picker is cancelled here).
    f->PageControl1->setCurrentIndex(2);
    // Must be in place before the Insert key, which opens the picker straight away.
    pickTechnology(QString());
    f->DBGrid->setFocus();
    QTest::keyClick(f->DBGrid, Qt::Key_Insert);
    EXPECT_EQ(f->PageControl1->currentIndex(), 0);
    EXPECT_EQ(pickerCaption, QStringLiteral("Technológia kiválasztása"));
    EXPECT_EQ(f->ZQueryBioKockazat.state(), db::State::Browse);
    // Nothing to print, nothing to add.
    script.clear();
    // With no assessment there is nothing an agent could belong to, and the click must pass
    // without a message; the same holds for F5.
    f->SpeedButton1->click();
    QTest::keyClick(f, Qt::Key_F5);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(BioKockazat, PrintoutOfAnAssessmentWithThreeAgents)
{
    // Gives a total of 1 + 0 + 3 + 4 + 2 = 10, with the null left out of the sum and printed as an
    // empty cell.
    const qint64 survey = addSurvey(site, QStringLiteral("Fejés"), QStringLiteral("1, null, 0, 3, 4, 2"));
    const qint64 a = addAssessment(QStringLiteral("Fejés"), survey);
    // True, false and null are set on the first three factors so that the three possible prints,
    // "Van", "Nincs" and an empty cell, all occur in one table.
    conn().exec(QStringLiteral("update biokockazat set tevekenyeg = 'Tehenek fejése', adatszolgaltato = 'Kovács Béla', "
                               "datum_kelt = '2026-03-05', kelthely = 'Sóstófürdő', e_bakterium = true, k_bakterium = 'van', "
                               "e_virus = false, k_virus = 'nincs', e_gomba = null where biokockazat_kod = $1"),
                {a});
    // Inserted out of name order and with three different answer patterns, so that a sheet
    // carrying another agent's answers would show.
    addPoint(a, QStringLiteral("Brucella abortus"), QStringLiteral("true, true, true, true, true, true, true"));
    addPoint(a, QStringLiteral("Coxiella burnetii"), QStringLiteral("false, false, false, false, false, false, false"));
    addPoint(a, QStringLiteral("Aspergillus"), QStringLiteral("null, true, false, null, true, false, null"));
    TFormBioKockazat* f = open();
    ASSERT_TRUE(f);
    // This is the address of the site; the employer's own address is a different one.
    EXPECT_EQ(f->AddressLine(), QStringLiteral("4431, Sóstófürdő, Tölgyes út 2."));
    EXPECT_EQ(f->DateText(), QStringLiteral("2026. 03. 05."));
    EXPECT_EQ(f->PlaceAndDateText(), QStringLiteral("Sóstófürdő, 2026. 03. 05."));

    const report::Document doc = f->PrepareDocument();
    // One cover, one survey page, one list, three agent sheets and one signature page make 7. The
    // check is fatal because the pages are indexed below; on failure it prints the text of the
    // second page.
    ASSERT_EQ(doc.pageCount(), 7) << doc.pageText(1).toStdString();
    auto named = [&doc](int page, const QString& name) {
        for (const report::Item& it : doc.pages[size_t(page)].items)
            if (it.name == name && it.kind == report::ItemKind::Text)
                return it.text;
        return QStringLiteral("<none>");
    };
    // 1. Cover.
    EXPECT_TRUE(doc.pages[0].texts().contains(QStringLiteral("BIOLÓGIAI KOCKÁZATBECSLÉS")));
    EXPECT_TRUE(doc.pages[0].texts().contains(QStringLiteral("a 61/1999. (XII. 1.) EÜM rendelet alapján ")));
    // 2. The survey data and the factor table.
    EXPECT_EQ(named(1, QStringLiteral("SiteName")), QStringLiteral("Tejüzem Zrt. II. telep"));
    EXPECT_EQ(named(1, QStringLiteral("Address")), QStringLiteral("4431, Sóstófürdő, Tölgyes út 2."));
    EXPECT_EQ(named(1, QStringLiteral("Tevekenyseg")), QStringLiteral("Tehenek fejése"));
    EXPECT_EQ(named(1, QStringLiteral("Datum")), QStringLiteral("2026. 03. 05."));
    EXPECT_EQ(named(1, QStringLiteral("Total")), QStringLiteral("10"));
    EXPECT_EQ(named(1, QStringLiteral("Count_bio_kferfi")), QString());
    EXPECT_EQ(named(1, QStringLiteral("Count_bio_klfiatal")), QStringLiteral("2"));
    EXPECT_EQ(named(1, QStringLiteral("Munkaido")), QStringLiteral("8 óra"));
    EXPECT_EQ(named(1, QStringLiteral("Presence1")), QStringLiteral("Van"));
    EXPECT_EQ(named(1, QStringLiteral("Likelihood1")), QStringLiteral("van"));
    EXPECT_EQ(named(1, QStringLiteral("Presence2")), QStringLiteral("Nincs"));
    EXPECT_EQ(named(1, QStringLiteral("Presence3")), QString());
    EXPECT_EQ(named(1, QStringLiteral("Presence16")), QString());   // a migrated null
    EXPECT_EQ(named(1, QStringLiteral("Factor8")), QStringLiteral("Ízeltlábúak (rovarok)"));
    EXPECT_TRUE(doc.pages[1].texts().contains(QStringLiteral("16.")));
    // 3. The list of three, in name order.
    QStringList listed;
    // Collected in page order, so the comparison covers the sorting as well as the names.
    for (const report::Item& it : doc.pages[2].items)
        if (it.name == QLatin1String("AgentName") && it.kind == report::ItemKind::Text)
            listed << it.text;
    EXPECT_EQ(listed, (QStringList{"Aspergillus", "Brucella abortus", "Coxiella burnetii"}));
    // 4. One sheet a page, each with its own answers.
    const QStringList expected[3] = {{"", "Igen", "Nem", "", "Igen", "Nem", ""},
                                     {"Igen", "Igen", "Igen", "Igen", "Igen", "Igen", "Igen"},
                                     {"Nem", "Nem", "Nem", "Nem", "Nem", "Nem", "Nem"}};
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        // value() gives an empty string when the list is shorter than expected, where plain
        // indexing would be out of range.
        EXPECT_EQ(named(3 + s, QStringLiteral("Nev")), listed.value(s));
        EXPECT_EQ(named(3 + s, QStringLiteral("SheetTitle")), QStringLiteral("Biológiai tényezők hatása"));
        EXPECT_EQ(named(3 + s, QStringLiteral("QuestionColumn")), QStringLiteral("Az anyag veszélyeire utaló kérdések"));
        // The answer items are numbered from 1, the expected table from 0.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(named(3 + s, QStringLiteral("Answer%1").arg(i + 1)), expected[s][i]) << i;
    }
    // 5. Signature.
    EXPECT_EQ(named(6, QStringLiteral("Kelt")), QStringLiteral("Sóstófürdő, 2026. 03. 05."));
    // The name comes from the assessment itself and not from the signer set for the logged-in
    // user.
    EXPECT_EQ(named(6, QStringLiteral("Signer")), QStringLiteral("Dr. Szabó Éva"));
    EXPECT_TRUE(doc.pages[6].texts().contains(QStringLiteral("kiértékelő aláírása")));

    const QString pdf = dir.path() + QStringLiteral("/biologia.pdf");
    ASSERT_TRUE(doc.writePdf(pdf));
    // Counted in the written file, so a page lost between the document and the PDF would be
    // noticed.
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 7);
    const QString text = reporttest::pdfText(pdf);
    for (const char* t : {"BIOLÓGIAI KOCKÁZATOK FELMÉRÉSE", "A kockázatbecslés az alábbiakra terjedt ki", "Coxiella burnetii",
                          "Biológiai veszélyes és ártalmas tényezők", "P.H:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;

    // No date: both date texts are empty; a migrated row with nulls prints empty cells.
    conn().exec(QStringLiteral("update biokockazat set datum_kelt = null, kelthely = null, technologia = null"));
    f->SpeedButton_Refresh->click();
    EXPECT_EQ(f->DateText(), QString());
    EXPECT_EQ(f->PlaceAndDateText(), QString());
    const report::Document again = f->PrepareDocument();
    EXPECT_EQ(again.pageCount(), 7);
}

} // namespace
