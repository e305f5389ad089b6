/*
 * Drives the form templates with simulated keys and clicks over a small master table and its
 * detail table. The fixture creates the tables, a user and the data module before a form exists,
 * because the forms' queries are bound to the module's connection when they are constructed. The
 * derived forms state their queries first and then hand them to the template with SetUpList, and
 * SetUpPoints for details; the template supplies navigation, paging and editing. Tests check the
 * form's state, the database through conn(), and the messages recorded by the script.
 */
#include "core/app.h"
#include "core/dm.h"
#include "core/sablon.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "support/test_database.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The message expected when the master list is asked to insert while a point is still unposted.
const QString GuardText = QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!");

class Templates : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // The detail table goes first because it references proto. The user tables are emptied so
        // that the select in the last insert finds exactly one group and creates exactly one user,
        // with the generated group key.
        conn().executeScript(QStringLiteral(
            "drop table if exists proto_pont, proto;"
            "create table proto (proto_kod serial primary key, nev varchar(40), c_userid varchar(20), c_date date,"
            "  c_time varchar(10), m_userid varchar(20), m_date date, m_time varchar(10), group_name varchar(20));"
            "create table proto_pont (proto_pont_kod serial primary key,"
            "  proto_pont_tkod integer not null references proto (proto_kod), szoveg varchar(40));"
            "delete from zelvo_user; delete from zelvo_user_group;"
            "insert into zelvo_user_group (group_name) values ('rendelo');"
            "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod)"
            "  select user_group_kod, 'teszt', 'x', 'Teszt', 'rendelo', 7, 8 from zelvo_user_group;"));
        // Must match the felhasznalo value inserted above.
        app.settings.LoginName = QStringLiteral("teszt");
        // Tests that need more than one page of rows add 60 masters to exceed this limit.
        app.settings.LimitNum = 50;
        // Has to be in place before a form is constructed, since the forms' query members take the
        // address of dm().ZConnection in their initialisers.
        auto dm = std::make_unique<core::TDM>(app);
        dm->attach(database().params());
        app.setDataModule(std::move(dm));
    }
    // Names run from 'Jegyzőkönyv 1' up to the count. They share the initial J, which the search
    // test types.
    void addMasters(int count)
    {
        conn().exec(QStringLiteral("insert into proto (nev) select 'Jegyzőkönyv ' || g from generate_series(1, $1) g"),
                    {count});
    }
    // Shows the widget and waits until its window is active, because focus checks and simulated
    // keys depend on that. ASSERT_TRUE requires a void function, so the helper returns nothing.
    void showActive(QWidget* w)
    {
        if (auto* form = qobject_cast<ui::Form*>(w))
            form->ensureCreated();
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Counts the points of all protocols, not just those of the current one.
    int points() { return conn().scalar(QStringLiteral("select count(*) from proto_pont")).toInt(); }

    core::App app;
    ui::Script script;
    // Declared after script because it holds on to it: members are destroyed in reverse order, so
    // the scope ends while the script still exists.
    ui::ScriptScope scriptScope{script};
};

// A protocol with its points, as the risk-assessment forms will state it.
class TFormProto : public core::TFormSablon03 {
public:
    explicit TFormProto(core::App& app) : TFormSablon03(app)
    {
        ZQueryTorzs.setSql(QStringLiteral("select *\nfrom proto\norder by nev"));
        ZQueryTorzs.updateTable = QStringLiteral("proto");
        ZQueryTorzs.keyField = QStringLiteral("proto_kod");
        // The :tkod parameter is filled from proto_kod of the current master row through setMaster
        // below, so moving in the master list changes the points shown.
        ZQueryPont.setSql(QStringLiteral("select *\nfrom proto_pont\nwhere (proto_pont_tkod=:tkod)\norder by proto_pont_kod"));
        ZQueryPont.updateTable = QStringLiteral("proto_pont");
        ZQueryPont.keyField = QStringLiteral("proto_pont_kod");
        ZQueryPont.setMaster(&DataSourceTorzs, {QStringLiteral("proto_kod")}, {QStringLiteral("tkod")});
        DBEditSzoveg = new ui::DbEdit(PanelPont);
        (new QVBoxLayout(PanelPont))->addWidget(DBEditSzoveg);
        DBEditSzoveg->setDataSource(&DataSourcePont);
        DBEditSzoveg->setDataField(QStringLiteral("szoveg"));

        SetUpList({.query = &ZQueryTorzs, .source = &DataSourceTorzs, .searchField = QStringLiteral("nev")});
        // The points' _tkod is the protocol, not a site: it comes from the master row.
        PointList.setParams = [] {};
        // Runs for a new point. proto_pont_tkod is not null and references proto, so the row could
        // not be posted without the master's key.
        PointList.insertDefaults = [this] {
            ZQueryPont.fieldByName(QStringLiteral("proto_pont_tkod"))
                .setValue(ZQueryTorzs.fieldByName(QStringLiteral("proto_kod")).value());
        };
        // The edit control passed here is the one the test expects to have the focus after Insert.
        SetUpPoints({.query = &ZQueryPont, .source = &DataSourcePont, .defaultEmployerAndSite = false}, DBEditSzoveg);
    }
    // Each data source takes the address of its query, so the query is declared before it and
    // outlives it.
    db::Query ZQueryTorzs{&dm().ZConnection};
    db::DataSource DataSourceTorzs{&ZQueryTorzs};
    db::Query ZQueryPont{&dm().ZConnection};
    db::DataSource DataSourcePont{&ZQueryPont};
    ui::DbEdit* DBEditSzoveg = nullptr;
};

TEST_F(Templates, MasterDetailTemplateKeepsBothListsInStep)
{
    addMasters(2);
    // Set to the opposite of what the buttons show, to prove that this template ignores it.
    app.settings.LimitOff = true;
    TFormProto f(app);
    showActive(&f);

    // The limit buttons stay as designed whatever the setting.
    EXPECT_FALSE(f.SpeedButtonLimitOff->isHidden());
    EXPECT_TRUE(f.SpeedButtonLimitOn->isHidden());
    EXPECT_FALSE(f.Panel_offset->isHidden());
    EXPECT_EQ(f.PageControl->tabText(0), QStringLiteral("Törzs adatainak felvétele <F9>"));
    EXPECT_EQ(f.PageControl->tabText(1), QStringLiteral("Jegyzőkönyvi pontok <F9>"));
    EXPECT_EQ(f.SpeedButtonPrint->text(), QStringLiteral("Duplikálás <F4>"));
    EXPECT_EQ(f.PageControl->currentIndex(), 0);
    EXPECT_EQ(f.ZQueryTorzs.recordCount(), 2);
    EXPECT_TRUE(f.DBGridTorzs->hasFocus());

    // F9 turns to the points of the current protocol; a point is inserted and posted there.
    QTest::keyClick(f.DBGridTorzs, Qt::Key_F9);
    ASSERT_EQ(f.PageControl->currentIndex(), 1);
    QTest::keyClick(f.DBGridPont, Qt::Key_Insert);
    ASSERT_EQ(f.ZQueryPont.state(), db::State::Insert);
    EXPECT_TRUE(f.DBEditSzoveg->hasFocus());
    EXPECT_TRUE(f.SpeedButtonPost_Pont->isEnabled());
    EXPECT_FALSE(f.SpeedButtonInsert_Pont->isEnabled());

    // While a point is being edited the master refuses to move on.
    f.PageControl->setCurrentIndex(0);
    QTest::keyClick(f.DBGridTorzs, Qt::Key_Insert);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().first().text, GuardText);
    // The refused key must leave the master untouched, not merely show the message.
    EXPECT_EQ(f.ZQueryTorzs.state(), db::State::Browse);

    // F2 posts on the page shown.
    f.PageControl->setCurrentIndex(1);
    QTest::keyClicks(f.DBEditSzoveg, QStringLiteral("Elso pont"));
    QTest::keyClick(f.DBEditSzoveg, Qt::Key_F2);
    EXPECT_EQ(f.ZQueryPont.state(), db::State::Browse);
    EXPECT_EQ(points(), 1);
    // Confirms that insertDefaults wrote the key of the protocol that is current in the master
    // list.
    EXPECT_EQ(conn().scalar(QStringLiteral("select proto_pont_tkod from proto_pont")).toLongLong(),
              f.ZQueryTorzs.fieldByName(QStringLiteral("proto_kod")).asInteger());

    // The next protocol has no points yet.
    f.PageControl->setCurrentIndex(0);
    // Moving the master is enough to refill the points query; nothing reopens it here.
    f.ZQueryTorzs.next();
    EXPECT_EQ(f.ZQueryPont.recordCount(), 0);

    // Escape on the points page cancels there and goes to the points grid.
    f.PageControl->setCurrentIndex(1);
    f.SpeedButtonInsert_Pont->click();
    QTest::keyClick(f.DBEditSzoveg, Qt::Key_Escape);
    EXPECT_EQ(f.ZQueryPont.state(), db::State::Browse);
    EXPECT_EQ(f.PageControl->currentIndex(), 1);
    // Escape was used up by the cancel, so it must not close the form as well.
    EXPECT_TRUE(f.isVisible());
}

TEST_F(Templates, MasterDetailTemplateStaysOnTheFirstPageWithoutAMaster)
{
    // No masters are added and SetUp has just recreated the table, so the list is empty and F9 has
    // no row whose points it could show.
    TFormProto f(app);
    showActive(&f);
    QTest::keyClick(f.DBGridTorzs, Qt::Key_F9);
    EXPECT_EQ(f.PageControl->currentIndex(), 0);
    EXPECT_EQ(f.Label_Of_Max->text(), QStringLiteral("/ 0"));
}

TEST_F(Templates, ProtocolTemplateWithoutPointInsertOrDelete)
{
    addMasters(1);
    // The template is used directly, without queries and without being shown, since only its
    // design is checked.
    core::TFormSablon04 f(app);
    EXPECT_EQ(f.minimumHeight(), 550);
    EXPECT_EQ(f.SpeedButtonCopy->text(), QStringLiteral("Felvétel mintának"));
    EXPECT_EQ(f.SpeedButtonFilter->toolTip(), QStringLiteral("Szűrés aktíválása"));
    EXPECT_EQ(f.SpeedButtonPrint->parentWidget(), f.PanelPontNav);
    EXPECT_EQ(f.SpeedButtonPrint->text(), QStringLiteral("Nyomtatás <F5>"));
    EXPECT_EQ(f.SpeedButton2->text(), QStringLiteral("Mégsem"));
    EXPECT_EQ(f.PanelPontNav->findChild<QToolButton*>(QStringLiteral("SpeedButtonInsert_Pont")), nullptr);
    // isHidden() reads the panel's own flag, so it works although the form was never shown;
    // isVisible() would be false throughout.
    f.PanelDuplicate->show();
    f.SpeedButton2->click();
    EXPECT_TRUE(f.PanelDuplicate->isHidden());
}

// A single list on the first page of a page control; a second page edits the same row.
class TFormFelmeres : public core::TFormSablon05 {
public:
    explicit TFormFelmeres(core::App& app) : TFormSablon05(app)
    {
        ZQueryTorzs.setSql(QStringLiteral("select *\nfrom proto\norder by nev"));
        ZQueryTorzs.updateTable = QStringLiteral("proto");
        ZQueryTorzs.keyField = QStringLiteral("proto_kod");
        DBEditNev = new ui::DbEdit;
        DBEditNev->setDataSource(&DataSourceTorzs);
        DBEditNev->setDataField(QStringLiteral("nev"));
        // The page is created without a parent; its layout adopts the edit control and addTab
        // adopts the page, placing it after the template's own page as index 1.
        auto* second = new QWidget;
        (new QVBoxLayout(second))->addWidget(DBEditNev);
        PageControl->addTab(second, QStringLiteral("Második lap"));
        SetUpList({.query = &ZQueryTorzs, .source = &DataSourceTorzs}, DBEditNev);
    }
    db::Query ZQueryTorzs{&dm().ZConnection};
    db::DataSource DataSourceTorzs{&ZQueryTorzs};
    ui::DbEdit* DBEditNev = nullptr;
};

TEST_F(Templates, PageControlTemplateCyclesPagesAndReturnsToTheList)
{
    TFormFelmeres f(app);
    showActive(&f);
    EXPECT_EQ(f.SpeedButtonCancel->text(), QStringLiteral("Visszavonás <Esc>"));
    EXPECT_EQ(f.PageControl->tabText(0), QStringLiteral("Törzsadatok <F9>"));
    EXPECT_TRUE(f.TabSheetTorzs->isAncestorOf(f.DBGrid));
    EXPECT_TRUE(f.TabSheetTorzs->isAncestorOf(f.PanelAlap));
    QTest::keyClick(f.DBGrid, Qt::Key_F9);
    EXPECT_EQ(f.PageControl->currentIndex(), 0);   // no rows: F9 stays

    addMasters(60);
    // The rows were inserted behind the form's back, so the list has to be read again before F9
    // finds a current row.
    f.SpeedButton_Refresh->click();
    QTest::keyClick(f.DBGrid, Qt::Key_F9);
    EXPECT_EQ(f.PageControl->currentIndex(), 1);
    QTest::keyClick(f.DBEditNev, Qt::Key_F9);
    EXPECT_EQ(f.PageControl->currentIndex(), 0);   // from the last page back to the first

    // Editing on the second page, Escape cancels and brings the list back.
    f.PageControl->setCurrentIndex(1);
    f.DBEditNev->setFocus();
    // Typing into the bound control is what puts the query into Edit state; no button is pressed.
    QTest::keyClicks(f.DBEditNev, QStringLiteral("x"));
    ASSERT_EQ(f.ZQueryTorzs.state(), db::State::Edit);
    QTest::keyClick(f.DBEditNev, Qt::Key_Escape);
    EXPECT_EQ(f.ZQueryTorzs.state(), db::State::Browse);
    EXPECT_EQ(f.PageControl->currentIndex(), 0);
    EXPECT_TRUE(f.DBGrid->hasFocus());

    // The page buttons also bring the list back.
    f.PageControl->setCurrentIndex(1);
    f.SpeedButton_Of_Next->click();
    EXPECT_EQ(f.PageControl->currentIndex(), 0);
    // 60 rows at 50 a page make two pages, so one step forward ends on page 2.
    EXPECT_EQ(f.Label_Of_No->text(), QStringLiteral("2"));
}

// An exchange form: a list, no paging and no row limit.
class TFormCsere : public core::TFormSablon06 {
public:
    explicit TFormCsere(core::App& app) : TFormSablon06(app)
    {
        ZQueryCsere.setSql(QStringLiteral("select *\nfrom proto\norder by nev"));
        ZQueryCsere.updateTable = QStringLiteral("proto");
        ZQueryCsere.keyField = QStringLiteral("proto_kod");
        SetUpList({.query = &ZQueryCsere, .searchField = QStringLiteral("nev")});
    }
    // Only counts the calls, which shows that the button reaches the override of the derived form.
    void SpeedButtonExportClick() override { ++exports; }
    db::Query ZQueryCsere{&dm().ZConnection};
    int exports = 0;
};

TEST_F(Templates, ExchangeTemplateHasNoPagingAndNoRowLimit)
{
    addMasters(60);
    TFormCsere f(app);
    showActive(&f);
    // These controls do not exist in this template, so code shared with other templates must allow
    // for null here; the import button does exist and is merely hidden.
    EXPECT_EQ(f.Panel_SzuresSav, nullptr);
    EXPECT_EQ(f.SpeedButtonLimitOff, nullptr);
    EXPECT_TRUE(f.SpeedButtonImport->isHidden());
    EXPECT_EQ(f.SpeedButtonImport->text(), QStringLiteral("Importálás indítása"));
    EXPECT_EQ(f.ZQueryCsere.recordCount(), 60);   // never paged, whatever the limit
    EXPECT_EQ(f.RowCount(), 60);

    // Both keys must be ignored entirely: no new state, no lost row and not even a confirmation
    // question.
    QTest::keyClick(f.DBGrid, Qt::Key_Insert);
    QTest::keyClick(f.DBGrid, Qt::Key_Delete);
    EXPECT_EQ(f.ZQueryCsere.state(), db::State::Browse);
    EXPECT_EQ(f.ZQueryCsere.recordCount(), 60);
    EXPECT_TRUE(script.shown().isEmpty());

    f.SpeedButtonExport->click();
    EXPECT_EQ(f.exports, 1);
    // A letter typed in the grid goes to the search box, where the lower-case j arrives as a
    // capital.
    QTest::keyClicks(f.DBGrid, QStringLiteral("j"));
    EXPECT_EQ(f.EditFind->text(), QStringLiteral("J"));
    EXPECT_TRUE(script.shown().isEmpty());
}

} // namespace
