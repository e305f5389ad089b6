/*
 * Drives the clinic catalogue form and the institution tree through their widgets and compares the
 * result with the database. SetUp inserts the four clinics the tests start from, and modal windows
 * are played by a callback in otherModal, which has to be in place before the code that opens the
 * window runs. The picker test sends properties in through the form registry and reads
 * SelectResult and SelectedKod back; the tree tests open the tree from a button of the clinic form
 * and then inspect the record that form is editing. The registry hands forms out by name, and what
 * one opening stored, such as SelectedKod, can still be there at the next.
 */
#include "employer_fixture.h"

#include "basedata/rendelok.h"
#include "platform/ui/db_controls.h"

#include <QToolButton>
#include <QTreeWidget>

namespace {

using basedata::TFormFixdata_Beutalas;
using basedata::TFormFixdata_Rendelok;

// The four clinics cover the four combinations of the pszicho and szakrendelo flags once each, so
// a wrong filter changes the list whichever flag it mistakes.
class Clinics : public employertest::EmployerTest {
protected:
    void SetUp() override
    {
        EmployerTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone; without this check
        // the insert would run on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        // Delta is inserted after Gamma but sorts before it, so a list in insertion order would
        // not pass for one ordered by nev.
        conn().executeScript(QStringLiteral(
            "insert into fixdata_rendelok (nev, telepules, pszicho, szakrendelo) values"
            "  ('Alfa Pszichológia', 'Szeged', true, false),"
            "  ('Béta Szakrendelő', 'Szeged', false, true),"
            "  ('Gamma Labor', 'Pécs', false, false),"
            "  ('Delta Lélek', 'Pécs', true, true);"));
    }
    qint64 clinic(const QString& name)
    {
        return value(QStringLiteral("select fixdata_rendelok_kod from fixdata_rendelok where nev = $1"), {name}).toLongLong();
    }
    // Walks the form's own dataset instead of querying the table, so the form's filter and order
    // show in the result. The cursor ends past the last row; a caller that needs a current row has
    // to locate it afterwards.
    QStringList names(TFormFixdata_Rendelok* f)
    {
        QStringList out;
        for (f->ZQueryRendelok.first(); !f->ZQueryRendelok.eof(); f->ZQueryRendelok.next())
            out << f->ZQueryRendelok.fieldByName(QStringLiteral("nev")).asString();
        return out;
    }
    // Opens the picker through the registry as another form would, and lets
    // `act` play the user inside it.
    int pick(const QVariantMap& properties, const std::function<void(TFormFixdata_Rendelok*)>& act)
    {
        // act is copied because otherModal keeps the lambda after pick has returned, when the
        // reference parameter may no longer be valid.
        otherModal = [act](QDialog* d) {
            auto* f = qobject_cast<TFormFixdata_Rendelok*>(d);
            if (!f)
                return 0;
            act(f);
            // A choice may already have closed the window. If act left it open, this close stands
            // for the user's close box.
            if (f->isVisible())
                f->close();
            return f->result();
        };
        app.forms().open(QStringLiteral("TFormFixdata_Rendelok"), properties);
        // Read from the form's property, not from the modal result: 0 means a choice was made in
        // this opening, 1 that none was.
        return app.forms().form(QStringLiteral("TFormFixdata_Rendelok"))->property("SelectResult").toInt();
    }
};

TEST_F(Clinics, PickerFiltersAndReportsOnlyAChoiceMadeThisTime)
{
    const QString alfa = QStringLiteral("Alfa Pszichológia"), beta = QStringLiteral("Béta Szakrendelő"),
                  gamma = QStringLiteral("Gamma Labor"), delta = QStringLiteral("Delta Lélek");
    const struct {
        bool picker, pszicho, szakrendelo;
        QStringList listed;
    } cases[] = {
        {true, false, false, {alfa, beta, delta, gamma}},
        {true, true, false, {alfa, delta}},
        {true, true, true, {alfa, delta}},   // OnlyPszicho wins
        {true, false, true, {beta, delta}},
        {false, true, true, {alfa, beta, delta, gamma}},   // the catalogue lists everything
    };
    for (const auto& c : cases) {
        QStringList listed;
        pick({{QStringLiteral("PickerMode"), c.picker}, {QStringLiteral("OnlyPszicho"), c.pszicho},
              {QStringLiteral("OnlySzakrendelo"), c.szakrendelo}},
             [&](TFormFixdata_Rendelok* f) {
                 listed = names(f);
                 // isVisibleTo tells whether the panel would show along with the form, so the
                 // answer does not depend on the window being on screen.
                 EXPECT_EQ(f->PanelSelect->isVisibleTo(f), c.picker);
                 EXPECT_EQ(f->PanelAlap->isVisibleTo(f), !c.picker);
                 EXPECT_FALSE(f->SpeedButtonPrint->isVisibleTo(f));
             });
        // Compared outside the callback: if the picker never opened, listed stays empty and fails
        // here, as no case expects an empty list.
        EXPECT_EQ(listed, c.listed) << c.picker << c.pszicho << c.szakrendelo;
    }

    // A choice, then leaving with "Kilépés", then with the close box: no choice either time.
    const QVariantMap picker{{QStringLiteral("PickerMode"), true}, {QStringLiteral("OnlyPszicho"), false},
                             {QStringLiteral("OnlySzakrendelo"), false}};
    EXPECT_EQ(pick(picker, [&](TFormFixdata_Rendelok* f) {
                  // A failed assertion leaves the lambda alone, not the test; pick then goes on
                  // and closes the window.
                  ASSERT_TRUE(f->ZQueryRendelok.locate(QStringLiteral("nev"), gamma, db::LocateMode::Exact));
                  f->SpeedButtonSelected->click();
              }),
              0);
    auto* form = app.forms().form<TFormFixdata_Rendelok>(QStringLiteral("TFormFixdata_Rendelok"));
    EXPECT_EQ(form->SelectedKod, clinic(gamma));
    EXPECT_EQ(pick(picker, [](TFormFixdata_Rendelok* f) { f->SpeedButtonSelectClose->click(); }), 1);
    EXPECT_EQ(pick(picker, [](TFormFixdata_Rendelok*) {}), 1);
    EXPECT_EQ(form->SelectedKod, clinic(gamma));   // unchanged, but not a choice
    // setProperty with an undeclared name would quietly create a dynamic property; indexOfProperty
    // finds declared ones and gives -1 otherwise.
    EXPECT_GE(form->metaObject()->indexOfProperty("SelectedKod"), 0);
}

TEST_F(Clinics, ListIsBuiltFromFixedTextsAndEditingNeedsTheRight)
{
    auto* f = app.forms().form<TFormFixdata_Rendelok>(QStringLiteral("TFormFixdata_Rendelok"));
    f->PickerMode = true;
    f->OnlyPszicho = false;
    f->OnlySzakrendelo = true;
    // ListSql follows the three properties without the form being opened.
    EXPECT_EQ(f->ListSql(), QStringLiteral("select *\nfrom fixdata_rendelok\nwhere (szakrendelo=true)\norder by nev"));

    loginAs(QStringLiteral("orvos1"));
    f = showForm<TFormFixdata_Rendelok>(QStringLiteral("TFormFixdata_Rendelok"));
    f->SpeedButtonUpRollClick();
    EXPECT_FALSE(f->PanelAlap->isVisible());
    // The update goes straight to the table, so the loaded user row has to be refreshed before the
    // form can see the new right.
    conn().exec(QStringLiteral("update zelvo_user set u_rendelok = true where felhasznalo = 'orvos1'"));
    app.dm()->ZQueryUser.refresh();
    f->SpeedButtonUpRollClick();
    EXPECT_TRUE(f->PanelAlap->isVisible());

    // The required name goes by its list title.
    f->InsertRecord();
    f->PostRecord();
    // Still editing means the post without a name was refused; CancelRecord then drops the pending
    // row before the form closes.
    EXPECT_TRUE(f->ZQueryRendelok.isEditing());
    EXPECT_TRUE(script.texts().join(QLatin1Char('\n')).contains(QStringLiteral("Rendelő neve"))) << script.texts().join(QLatin1Char('|')).toStdString();
    f->CancelRecord();
    f->close();
}

class Institutions : public Clinics {
protected:
    // Returns the tree closed but with its widgets created, in picker mode. The tests need the
    // pointer before the clinic form opens the window, to recognise it in otherModal.
    TFormFixdata_Beutalas* showTree()
    {
        auto* t = app.forms().form<TFormFixdata_Beutalas>(QStringLiteral("TFormFixdata_Beutalas"));
        t->close();
        t->PickerMode = true;
        t->ensureCreated();
        return t;
    }
};

TEST_F(Institutions, ChoiceFillsTheClinicFromTheRowAndCountiesDoNothing)
{
    conn().executeScript(QStringLiteral(
        "insert into fixdata_beutalas (megye, intezet, gyfkod, nev) values"
        "  ('Borsod-Abaúj-Zemplén', 'Miskolci Kórház', 'M001', 'Belgyógyászat'),"
        "  ('Borsod-Abaúj-Zemplén', 'Ózdi Rendelő', 'O002', 'Labor - vérvétel'),"
        "  ('Baranya', 'Pécsi Klinika - Déli tömb', 'P003', 'Kardiológia');"));
    auto* clinics = showForm<TFormFixdata_Rendelok>(QStringLiteral("TFormFixdata_Rendelok"));
    // This is the row the choice will overwrite, name included, so later checks look it up as
    // 'Pécsi Klinika - Déli tömb'.
    ASSERT_TRUE(clinics->ZQueryRendelok.locate(QStringLiteral("nev"), QStringLiteral("Gamma Labor"), db::LocateMode::Exact));

    TFormFixdata_Beutalas* t = showTree();
    // Creating the widgets does not fill the tree; its rows are checked once the window is open.
    EXPECT_FALSE(t->TreeBuilt());
    otherModal = [&](QDialog* d) {
        if (d != t)
            return 0;
        // Counties first in their order, each institution under its county.
        EXPECT_EQ(t->TreeView1->topLevelItemCount(), 2);
        EXPECT_EQ(t->TreeView1->topLevelItem(0)->text(0), QStringLiteral("Baranya"));
        EXPECT_EQ(t->TreeView1->topLevelItem(1)->child(0)->text(0),
                  QStringLiteral("Miskolci Kórház - M001 - Belgyógyászat"));
        // A county, hyphens in its name or not, is no choice.
        for (const char* county : {"Borsod-Abaúj-Zemplén", "Baranya"}) {
            t->Edit1->setText(QString::fromUtf8(county));
            t->SpeedButton1Click();
            EXPECT_EQ(t->TreeView1->currentItem()->text(0), QString::fromUtf8(county));
            t->Choose();
            EXPECT_TRUE(t->isVisible());
            EXPECT_FALSE(clinics->ZQueryRendelok.isEditing());
        }
        // An institution whose name holds " - ".
        t->Edit1->setText(QStringLiteral("Déli"));
        t->SpeedButton1Click();
        t->Choose();
        return t->result();
    };
    clinics->SpeedButton1->click();
    ASSERT_TRUE(clinics->ZQueryRendelok.isEditing());
    auto v = [&](const char* name) { return clinics->ZQueryRendelok.fieldByName(QLatin1String(name)).asString(); };
    EXPECT_EQ(v("nev"), QStringLiteral("Pécsi Klinika - Déli tömb"));
    EXPECT_EQ(v("intezmenykod"), QStringLiteral("P003"));
    EXPECT_EQ(v("terulet"), QStringLiteral("Kardiológia"));
    clinics->PostRecord();
    EXPECT_EQ(value(QStringLiteral("select intezmenykod from fixdata_rendelok where nev = 'Pécsi Klinika - Déli tömb'")).toString(),
              QStringLiteral("P003"));

    // The area may hold " - " too; search continues and clears after the last hit.
    t->Edit1->setText(QStringLiteral("Labor"));
    t->SpeedButton1Click();
    EXPECT_EQ(TFormFixdata_Beutalas::NodeValues(t->TreeView1->currentItem()),
              (QStringList{QStringLiteral("Ózdi Rendelő"), QStringLiteral("O002"), QStringLiteral("Labor - vérvétel")}));
    t->SpeedButton2Click();
    EXPECT_EQ(t->TreeView1->currentItem(), nullptr);
    clinics->close();
}

TEST_F(Institutions, EmptyTableGivesAnEmptyTree)
{
    conn().exec(QStringLiteral("delete from fixdata_beutalas"));
    const int clinicCount = value(QStringLiteral("select count(*) from fixdata_rendelok")).toInt();
    auto* clinics = showForm<TFormFixdata_Rendelok>(QStringLiteral("TFormFixdata_Rendelok"));
    TFormFixdata_Beutalas* t = showTree();
    otherModal = [&](QDialog* d) {
        EXPECT_EQ(t->TreeView1->topLevelItemCount(), 0);
        // With no node to choose, Choose must neither fail nor put the clinic form into editing.
        t->Choose();
        d->close();
        return 0;
    };
    clinics->SpeedButton1->click();
    EXPECT_FALSE(clinics->ZQueryRendelok.isEditing());
    EXPECT_EQ(names(clinics).size(), clinicCount);
    clinics->close();
}

} // namespace
