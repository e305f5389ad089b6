/*
 * Drives the form of chemical samples against a real PostgreSQL database: the tests put rows in by
 * SQL, open the form, work its controls and compare the outcome with the form's dataset and the
 * stored table. The fixture empties the sample table before a test, so row counts are known. Text
 * entered in the form stays in the dataset until it is posted, so field() shows unsaved edits
 * while value() asks the database. Answers to message boxes are queued in a script, which has to
 * happen before the click that raises the question. One form serves as catalogue and as picker,
 * and open() sets which of the two it is.
 */
#include "risk_fixture.h"

#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/colors.h"
#include "risk/pictograms.h"
#include "risk/vegyi_minta.h"

#include <QEnterEvent>
#include <QMenu>
#include <QToolButton>

namespace {

using risk::TFormVegyi_Minta;

class ChemicalSamples : public risktest::RiskTest {
protected:
    void SetUp() override
    {
        RiskTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // truncate would run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // Restarting the identity sets the key sequence back together with the rows, so generated
        // keys do not depend on earlier tests.
        conn().exec(QStringLiteral("truncate fixdata_vegyianyag_minta restart identity"));
    }
    // Stores a sample with nothing but its name and returns the key the database generated, read
    // back through the returning clause.
    qint64 addSample(const QString& name)
    {
        return value(QStringLiteral("insert into fixdata_vegyianyag_minta (nev) values ($1) returning fixdata_vegyianyag_minta_kod"),
                     {name}).toLongLong();
    }
    // Writes PickerMode before the form is shown, false included, so that a mode set by an earlier
    // call cannot carry over. This relies on both lookups by name giving the same form object.
    TFormVegyi_Minta* open(bool picker = false)
    {
        auto* f = app.forms().form<TFormVegyi_Minta>(QStringLiteral("TFormVegyi_Minta"));
        f->PickerMode = picker;
        return showForm<TFormVegyi_Minta>(QStringLiteral("TFormVegyi_Minta"));
    }
    // Reads the current record. A null comes out as empty text here, so tests that must tell the
    // two apart ask isNull() on the field.
    QString field(TFormVegyi_Minta* f, const char* name)
    {
        return f->ZQueryMinta.fieldByName(QLatin1String(name)).asString();
    }
    // Runs a popup item by its visible text without opening the menu. The memo name has to be a
    // key of Popups, as a lookup with another key yields a null menu; an unknown item is recorded
    // as a failure and the test goes on.
    void trigger(TFormVegyi_Minta* f, const QString& memo, const QString& item)
    {
        for (QAction* a : f->Popups.value(memo)->actions())
            if (a->text() == item) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no item " << item.toStdString() << " in " << memo.toStdString();
    }
};

TEST_F(ChemicalSamples, PictogramCodesAreAppendedToTheField)
{
    addSample(QStringLiteral("Aceton"));
    TFormVegyi_Minta* f = open();
    // ASSERT_NE needs a function returning void, which this lambda is. It leaves the lambda alone,
    // so the checks after the call still run.
    auto dbl = [&](const char* code) {
        risk::TCodeCell* cell = f->PanelHelp->cell(QLatin1String(code));
        ASSERT_NE(cell, nullptr) << code;
        QTest::mouseDClick(cell, Qt::LeftButton);
    };
    const struct {
        const char* before;   // nullptr: null
        const char* code;
        QString after;
    } cases[] = {
        {nullptr, "GHS01", "GHS01, "},
        {"GHS01, ", "GHS05", "GHS01, GHS05, "},
        {"GHS01, GHS05, ", "GHS01", "GHS01, GHS05, GHS01, "},   // no duplicate check
        {"", "GHS07", "GHS07, "},
        {"-", "-", "-"},                                        // the "-" cell does nothing
        {nullptr, "-", ""},
    };
    // The start value is posted first, so the record is in Browse when the cell is clicked and the
    // Edit state afterwards can come only from the click. The separator is part of what is
    // appended: "GHS01, " plus GHS05 gives "GHS01, GHS05, ".
    for (const auto& c : cases) {
        f->ZQueryMinta.edit();
        f->ZQueryMinta.fieldByName(QStringLiteral("veszely")).setValue(c.before ? QVariant(QString::fromUtf8(c.before)) : QVariant());
        f->ZQueryMinta.post();
        dbl(c.code);
        EXPECT_EQ(field(f, "veszely"), c.after) << c.code;
        // The code is turned into a std::string because == on two char pointers would compare
        // addresses, not texts.
        EXPECT_EQ(f->ZQueryMinta.state(), c.code == std::string("-") ? db::State::Browse : db::State::Edit);
        // Drops the code that was not posted, so the next round starts from a record that is not
        // being edited.
        f->ZQueryMinta.cancel();
    }
    // Near the column's width the text is cut, so the post cannot fail for length.
    const QString long250(250, QLatin1Char('x'));
    f->ZQueryMinta.edit();
    f->ZQueryMinta.fieldByName(QStringLiteral("veszely")).setValue(long250);
    // 250 characters and the seven of "GHS09, " make 257. Cutting at 255 takes off exactly the
    // comma and the space, so the code itself stays whole.
    dbl("GHS09");
    EXPECT_EQ(field(f, "veszely"), long250 + QStringLiteral("GHS09"));
    f->PostRecord();
    EXPECT_EQ(value(QStringLiteral("select length(veszely) from fixdata_vegyianyag_minta")).toInt(), 255);

    // Hazard natures go to their own field, whole texts.
    QTest::mouseDClick(f->PanelVJ->cell(QStringLiteral("04 - Gáz nyomás alatt")), Qt::LeftButton);
    EXPECT_EQ(field(f, "veszely_jelleg"), QStringLiteral("04 - Gáz nyomás alatt, "));
    f->ZQueryMinta.cancel();

    // Every cell, "-" included, lights up under the pointer.
    risk::TCodeCell* dash = f->PanelVJ->cell(QStringLiteral("-"));
    // sendEvent delivers at once, so the colour can be read on the next line; a posted event would
    // wait for the event loop.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(dash, &enter);
    EXPECT_EQ(dash->palette().color(QPalette::Window), QColor(0xF2, 0xB0, 0x68));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(dash, &leave);
    EXPECT_EQ(dash->palette().color(QPalette::Window), ui::fromTColor(ui::clInfoBk));

    // The information buttons toggle the tables.
    EXPECT_FALSE(f->PanelHelp->isVisible());
    // A widget counts as visible only while its parents are visible too, so these checks need the
    // form to be on screen.
    f->SpeedButtonVeszelyInfoClick();
    EXPECT_TRUE(f->PanelHelp->isVisible());
    f->SpeedButtonVeszelyInfoClick();
    EXPECT_FALSE(f->PanelHelp->isVisible());
    f->close();
}

// Takes one record through typing, popup lines, storing and clearing, to pin down which fields
// each popup item may touch.
TEST_F(ChemicalSamples, SnippetPopupsAddLinesAndClear)
{
    addSample(QStringLiteral("Aceton"));
    // Both one-line texts are in the row before the form loads it, so a later clear that reaches
    // too far shows up as a lost text.
    conn().exec(QStringLiteral("update fixdata_vegyianyag_minta set erintkezes_szov = 'bőrön át', kockazat_szov = 'lenyelve'"));
    TFormVegyi_Minta* f = open();
    ASSERT_EQ(f->Popups.size(), 14);
    // std::as_const keeps the range loop from detaching the shared Qt container.
    for (QMenu* menu : std::as_const(f->Popups))
        EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Mindent töröl"));

    // Text typed into the memo and not yet stored is kept under the new lines.
    ui::DbMemo* routes = f->Memos.value(QStringLiteral("erintkezes_fix"));
    // A memo on a hidden tab page cannot take the focus, so its page is brought to the front
    // first.
    f->PageControl->setCurrentIndex(3);
    routes->setFocus();
    QTest::keyClicks(routes, QStringLiteral("Sajat"));
    trigger(f, QStringLiteral("erintkezes_fix"), QStringLiteral("Szembe jutva"));
    EXPECT_EQ(f->ZQueryMinta.state(), db::State::Edit);
    trigger(f, QStringLiteral("erintkezes_fix"), QStringLiteral("Belélegezve"));
    // Field and memo are checked separately: the new lines have to reach the dataset and also come
    // back to the control. Lines are joined by a single line feed, with none at the end.
    EXPECT_EQ(field(f, "erintkezes_fix"), QStringLiteral("Sajat\nSzembe jutva\nBelélegezve"));
    EXPECT_EQ(routes->toPlainText(), QStringLiteral("Sajat\nSzembe jutva\nBelélegezve"));
    // The field is still empty here, so the snippet goes in without a leading line break, as the
    // stored text shows.
    trigger(f, QStringLiteral("kockazat_fix"), QStringLiteral("Lenyelve veszélyes"));
    f->PostRecord();
    EXPECT_EQ(value(QStringLiteral("select kockazat_fix from fixdata_vegyianyag_minta")).toString(), QStringLiteral("Lenyelve veszélyes"));

    // Clearing the risks leaves the one-line route text; clearing the routes empties both route fields.
    trigger(f, QStringLiteral("kockazat_fix"), QStringLiteral("Mindent töröl"));
    // Clearing has to give null and not an empty text, which field() could not tell apart.
    EXPECT_TRUE(f->ZQueryMinta.fieldByName(QStringLiteral("kockazat_fix")).isNull());
    EXPECT_EQ(field(f, "erintkezes_szov"), QStringLiteral("bőrön át"));
    EXPECT_EQ(field(f, "kockazat_szov"), QStringLiteral("lenyelve"));
    trigger(f, QStringLiteral("erintkezes_fix"), QStringLiteral("Mindent töröl"));
    EXPECT_TRUE(f->ZQueryMinta.fieldByName(QStringLiteral("erintkezes_fix")).isNull());
    EXPECT_TRUE(f->ZQueryMinta.fieldByName(QStringLiteral("erintkezes_szov")).isNull());
    f->PostRecord();
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_vegyianyag_minta where erintkezes_szov is null "
                                   "and erintkezes_fix is null and kockazat_fix is null")).toInt(), 1);
    f->close();
}

// The source has a value in every column, so a column the copy forgets appears as a difference.
// Names come from information_schema, so columns added to the table later are covered without
// changing the test.
TEST_F(ChemicalSamples, CopyMakesAnEqualRowWithANewKey)
{
    // Every column filled: texts with their column name (cut to the width), booleans true.
    const QString longName(200, QChar(0x151));   // "ő" × 200
    // Builds one update statement out of the column list: veszely becomes veszely = 'veszely', a
    // boolean becomes true, a date the fixed day. Texts named after their column also expose two
    // columns swapped in the copy. The key is left out so that the row keeps its generated one,
    // and length(sets) - 2 removes the last comma and space.
    conn().executeScript(QStringLiteral(
        "do $$ declare r record; sets text := ''; begin "
        "for r in select column_name, data_type, character_maximum_length from information_schema.columns "
        "where table_name = 'fixdata_vegyianyag_minta' and column_name <> 'fixdata_vegyianyag_minta_kod' loop "
        "sets := sets || quote_ident(r.column_name) || ' = ' || case r.data_type when 'boolean' then 'true' "
        "when 'date' then 'date ''2021-03-04''' else quote_literal(left(r.column_name, coalesce(r.character_maximum_length, 100))) end || ', '; "
        "end loop; insert into fixdata_vegyianyag_minta (nev) values ('x'); "
        "execute 'update fixdata_vegyianyag_minta set ' || left(sets, length(sets) - 2); end $$;"));
    // "ő" takes two bytes in UTF-8, so this name also shows that the width is counted in
    // characters and not in bytes.
    conn().exec(QStringLiteral("update fixdata_vegyianyag_minta set nev = $1"), {longName});
    TFormVegyi_Minta* f = open();
    // Read before copying, because afterwards the form stands on the new row.
    const qint64 source = f->ZQueryMinta.fieldByName(QStringLiteral("fixdata_vegyianyag_minta_kod")).asInteger();
    script.clear();
    script.answerNext(ui::Dialogs::No);
    f->SpeedButton17Click();
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_vegyianyag_minta")).toInt(), 1);
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButton17Click();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Végrehajtható a másolás?"), QStringLiteral("Végrehajtható a másolás?")}));
    ASSERT_EQ(value(QStringLiteral("select count(*) from fixdata_vegyianyag_minta")).toInt(), 2);
    const qint64 copy = f->ZQueryMinta.fieldByName(QStringLiteral("fixdata_vegyianyag_minta_kod")).asInteger();
    EXPECT_NE(copy, source);
    // The suffix does not fit after a 200-character name: the name is cut to the column.
    EXPECT_EQ(field(f, "nev"), longName);
    // In the source this column holds its own name, so "admin" can come only from stamping the
    // copy with the logged-in user.
    EXPECT_EQ(field(f, "c_userid"), QStringLiteral("admin"));
    // Every other column is equal.
    const QString differing = value(QStringLiteral(
        "select string_agg(c.column_name, ',') from information_schema.columns c "
        "where c.table_name = 'fixdata_vegyianyag_minta' and c.column_name not in "
        "('fixdata_vegyianyag_minta_kod', 'c_userid', 'c_date', 'c_time') and "
        "(select count(distinct to_jsonb(m) -> c.column_name) from fixdata_vegyianyag_minta m) > 1")).toString();
    // Two equal values count as one distinct value, so a column is listed only if the rows differ.
    // A null turns into a JSON null, which is counted too, so null against a text is found as
    // well. With no difference string_agg returns null, read here as empty text; otherwise the
    // failure names the columns.
    EXPECT_EQ(differing, QString());

    // A short name gets the suffix.
    conn().exec(QStringLiteral("update fixdata_vegyianyag_minta set nev = 'Aceton' where fixdata_vegyianyag_minta_kod = $1"), {source});
    f->RefreshList(false);
    // The copy button works on the current record, so the form is moved to the renamed row first.
    ASSERT_TRUE(f->ZQueryMinta.locate(QStringLiteral("nev"), QStringLiteral("Aceton"), db::LocateMode::Exact));
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButton17Click();
    EXPECT_EQ(field(f, "nev"), QStringLiteral("Aceton - Duplikálva"));
    EXPECT_EQ(f->ZQueryMinta.recordCount(), 3);
    f->close();
}

TEST_F(ChemicalSamples, FailedCopyIsReportedAndLeavesNothing)
{
    // The sample has to be stored before the trigger exists, since the trigger refuses inserts
    // into this table.
    addSample(QStringLiteral("Aceton"));
    conn().executeScript(QStringLiteral(
        "create function minta_refuse() returns trigger language plpgsql as $$ begin "
        "raise exception 'nincs hely'; end $$;"
        "create trigger minta_refuse before insert on fixdata_vegyianyag_minta for each row execute function minta_refuse();"));
    TFormVegyi_Minta* f = open();
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButton17Click();
    // Guards at(1) below: message 0 is the question, message 1 the error.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().at(1).startsWith(QStringLiteral("A másolás nem sikerült!")));
    EXPECT_TRUE(messages().at(1).contains(QStringLiteral("nincs hely")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_vegyianyag_minta")).toInt(), 1);
    // The fixture's truncate removes rows but not triggers, so one left here would refuse the
    // inserts of later tests.
    conn().executeScript(QStringLiteral("drop trigger minta_refuse on fixdata_vegyianyag_minta; drop function minta_refuse();"));
    f->close();
}

TEST_F(ChemicalSamples, PickerReturnsTheChosenKey)
{
    // "Kiválasztás" on an empty list does nothing.
    TFormVegyi_Minta* f = open(true);
    f->SpeedButtonSelectedClick();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->SelectResult, 1);
    f->close();

    addSample(QStringLiteral("Aceton"));
    const qint64 benzol = addSample(QStringLiteral("Benzol"));
    f = open(true);
    EXPECT_TRUE(f->PanelSelect->isVisible());
    EXPECT_FALSE(f->PanelAlap->isVisible());
    EXPECT_FALSE(f->DBNavPanel->isVisible());
    ASSERT_TRUE(f->ZQueryMinta.locate(QStringLiteral("nev"), QStringLiteral("Benzol"), db::LocateMode::Exact));
    f->SpeedButtonSelectedClick();
    EXPECT_FALSE(f->isVisible());
    // Read by property name, as a caller would that knows the form only as a QObject. 0 means
    // chosen, 1 cancelled.
    EXPECT_EQ(f->property("SelectResult").toInt(), 0);
    EXPECT_EQ(f->property("SelectedKod").toLongLong(), benzol);

    // Esc with the grid focused leaves the result cancelled, also after an earlier choice.
    f = open(true);
    f->DBGrid->setFocus();
    // The choice above left the result at 0, so it has to return to 1 for this second use.
    QTest::keyClick(f->DBGrid, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->SelectResult, 1);

    // The catalogue use shows the edit panel and no selection bar.
    f = open(false);
    EXPECT_FALSE(f->PanelSelect->isVisible());
    EXPECT_TRUE(f->PanelAlap->isVisible());
    f->close();
}

// Presses the same button before and after the right is granted, so the right alone explains the
// different outcome.
TEST_F(ChemicalSamples, RollButtonNeedsTheRiskRight)
{
    addSample(QStringLiteral("Aceton"));
    loginAs(QStringLiteral("orvos1"));
    TFormVegyi_Minta* f = open(true);
    f->DBGrid->setFocus();
    // Without the edit panel the grid's Insert does nothing.
    QTest::keyClick(f->DBGrid, Qt::Key_Insert);
    EXPECT_EQ(f->ZQueryMinta.state(), db::State::Browse);
    f->SpeedButtonUpRollClick();
    EXPECT_FALSE(f->PanelAlap->isVisible());
    EXPECT_TRUE(f->SpeedButtonUpRoll->isVisible());

    conn().exec(QStringLiteral("update zelvo_user set u_kockazat = true where felhasznalo = 'orvos1'"));
    // The right is taken from the user dataset that is already open, which does not see the SQL
    // update until it is refreshed.
    app.dm()->ZQueryUser.refresh();
    f->SpeedButtonUpRollClick();
    EXPECT_TRUE(f->PanelAlap->isVisible());
    EXPECT_TRUE(f->DBNavPanel->isVisible());
    EXPECT_FALSE(f->SpeedButtonUpRoll->isVisible());
    EXPECT_TRUE(f->SpeedButtonDownroll->isVisible());
    // Now samples can be edited inside the picker.
    f->DBGrid->setFocus();
    QTest::keyClick(f->DBGrid, Qt::Key_Insert);
    ASSERT_EQ(f->ZQueryMinta.state(), db::State::Insert);
    // The test sets nothing but the name, so this flag got its value from the insert itself.
    EXPECT_FALSE(f->ZQueryMinta.fieldByName(QStringLiteral("cimkezes_1")).isNull());
    f->ZQueryMinta.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Benzol"));
    f->PostRecord();
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_vegyianyag_minta")).toInt(), 2);
    f->close();
}

TEST_F(ChemicalSamples, FindIsCaseSensitive)
{
    addSample(QStringLiteral("Aceton"));
    addSample(QStringLiteral("aceton oldat"));
    addSample(QStringLiteral("Benzol"));
    TFormVegyi_Minta* f = open();
    const struct {
        const char* typed;
        const char* found;
    } cases[] = {{"Ben", "Benzol"}, {"acet", "aceton oldat"}, {"Acet", "Aceton"}, {"benz", "Aceton"}};
    for (const auto& c : cases) {
        // Starting at Aceton gives a known place: "acet" has to pass over "Aceton" to reach
        // "aceton oldat", while "benz" matches nothing and leaves the cursor where it was.
        f->ZQueryMinta.first();
        QTest::keyClick(f->DBGrid, 'q');
        clienttest::typeInto(f->EditFind, QString::fromUtf8(c.typed));
        EXPECT_EQ(field(f, "nev"), QString::fromUtf8(c.found)) << c.typed;
        f->PanelFind->hide();
    }
    f->close();
}

TEST_F(ChemicalSamples, LabelPageShowsTheNinePictograms)
{
    TFormVegyi_Minta* f = open();
    ASSERT_EQ(f->Pictures.size(), 9);
    // Index 0 belongs to GHS01 and index 8 to GHS09; the number is padded to two digits.
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(f->Pictures[i]->pixmap().isNull()) << i;
        EXPECT_EQ(f->Cimkezes[i]->text(), QStringLiteral("GHS%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(f->PageControl->count(), 7);
    EXPECT_EQ(f->PageControlEve->count(), 5);
    EXPECT_EQ(f->PageControlInt->count(), 6);
    f->close();
}

} // namespace
