/*
 * These tests drive core::TDBSelectData, a modal picker that takes a key from one data set and
 * writes it into a field of another, against real database tables. The fixture builds a list
 * query, a target query and a picker joined to both, and answers the modal window with a scripted
 * handler. A test sets the picker's options, places the list cursor with startOn, stores its
 * keystrokes and clicks in user, and then calls Execute, which runs them while the window is open.
 * Results are checked on the list cursor, on the state of the target query, and in the table
 * itself through stored.
 */
#include "core/dbselectdata.h"
#include "platform/db/query.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "support/test_database.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

using core::TDBSelectData;
using core::TFormSelectData;

// Types one character as the user would (QTest::keyClick knows ASCII only).
void typeChar(QWidget* w, QChar c)
{
    // The upper-case code doubles as the key code for Latin-1 characters: 'ö' becomes 0xD6, which
    // is the Qt key for Ö. A letter beyond that range, such as 'ő' (upper case U+0150), is sent as
    // Key_unknown, and only the event's text tells the widget what was typed.
    const char16_t up = c.toUpper().unicode();
    QTest::sendKeyEvent(QTest::Click, w, up < 0x100 ? Qt::Key(up) : Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class RecordPicker : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp ends only that function, so it has to be asked for
        // here before the connection is used.
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // Dropping and recreating the tables restarts the serial counters, so the keys are known:
        // Kiss Anna 1, Kovács Béla 2, Kissné Ágnes 3, Nagy Ödön 4, and target rows 1 to 3. The
        // check constraint on megjegyzes gives a later test a value that the server refuses.
        conn().executeScript(QStringLiteral(
            "drop table if exists valaszto_cel, valaszto_lista;"
            "create table valaszto_lista (lista_kod serial primary key, nev varchar(40), datum date, jelolt boolean);"
            "insert into valaszto_lista (nev, datum, jelolt) values ('Kiss Anna', '2024-01-02', false),"
            "  ('Kovács Béla', '2024-02-03', true), ('Kissné Ágnes', '2024-03-04', false), ('Nagy Ödön', null, false);"
            "create table valaszto_cel (cel_kod serial primary key, akod integer, lista text, datum date,"
            "  megjegyzes varchar(10) check (megjegyzes is distinct from 'tilos'));"
            "insert into valaszto_cel (akod, lista) values (null, null), (null, '12'), (null, '');"));
        // Sorting by name fixes the grid rows that tests address by index: 0 Kiss Anna, 1 Kissné
        // Ágnes, 2 Kovács Béla, 3 Nagy Ödön. This differs from key order, so mixing up a row and
        // its key shows.
        list.setSql(QStringLiteral("select *\nfrom valaszto_lista\norder by nev"));
        list.readOnly = true;
        list.open();
        target.setSql(QStringLiteral("select *\nfrom valaszto_cel\norder by cel_kod"));
        target.updateTable = QStringLiteral("valaszto_cel");
        target.keyField = QStringLiteral("cel_kod");
        target.open();
        picker.ListSource = &listSource;
        picker.ListField = QStringLiteral("nev");
        picker.KeyField = QStringLiteral("lista_kod");
        picker.DataSource = &targetSource;
        picker.DataField = QStringLiteral("akod");
        // Stands in for the user while Execute waits on its window. The handler reads user at the
        // time of the call, so a test can change it between two Execute calls; if it is left
        // alone, the previous action runs again.
        script.onModal([this](QDialog* d) {
            auto* w = qobject_cast<TFormSelectData*>(d);
            EXPECT_TRUE(w);
            if (!w)
                return 0;
            // Without an active window the hasFocus checks in the tests would fail, because Qt
            // gives keyboard focus only to widgets of the active window.
            QApplication::setActiveWindow(w);
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            if (user)
                user(*w);
            // An accepted confirm has already hidden the window. One that is still visible was
            // refused or not confirmed at all, and has to be left by the exit button so that the
            // dialog ends with a result.
            if (w->isVisible())
                w->SpeedButtonExit->click();   // the user leaves with "Mégsem"
            return w->result();
        });
    }

    // Reads the table by SQL instead of through the target query, so a value that was set but not
    // posted does not show up here. The column name is pasted into the text because a name cannot
    // be a bound parameter; the key is bound.
    QVariant stored(int celKod, const char* column)
    {
        return conn().scalar(QStringLiteral("select %1 from valaszto_cel where cel_kod = $1").arg(QLatin1String(column)),
                             {celKod});
    }
    void startOn(const QString& name)
    {
        ASSERT_TRUE(list.locate(QStringLiteral("nev"), name, db::LocateMode::Exact));
    }
    QString current() { return list.fieldByName(QStringLiteral("nev")).asString(); }

    // The order of these members matters: each query needs the connection, each source its query,
    // and the scope its script. Destruction runs backwards, so the picker goes before the sources
    // it points to.
    db::Connection& c = conn();
    db::Query list{&c};
    db::DataSource listSource{&list};
    db::Query target{&c};
    db::DataSource targetSource{&target};
    TDBSelectData picker;
    std::function<void(TFormSelectData&)> user;
    ui::Script script;
    ui::ScriptScope scope{script};
};

TEST_F(RecordPicker, EveryConfirmWritesTheKeyAndPostsABrowsedRow)
{
    // Each way in has its own expected row. The first three keep the starting row, Kovács Béla,
    // while the double click has to move the cursor before it confirms.
    const struct {
        const char* how;
        std::function<void(TFormSelectData&)> confirm;
        const char* chosen;
    } ways[] = {
        {"Kiválasztás", [](TFormSelectData& w) { w.SpeedButtonOk->click(); }, "Kovács Béla"},
        {"Enter in the find box",
         [](TFormSelectData& w) {
             EXPECT_TRUE(w.EditFind->hasFocus());
             QTest::keyClick(w.EditFind, Qt::Key_Return);
         },
         "Kovács Béla"},
        {"Enter in the list",
         [](TFormSelectData& w) {
             w.DBGrid->setFocus();
             QTest::keyClick(w.DBGrid, Qt::Key_Return);
         },
         "Kovács Béla"},
        {"double click on a row",
         [](TFormSelectData& w) {
             // Index 3 is Nagy Ödön, not the row the list starts on, so a double click that
             // confirmed without moving would store 2 instead of 4. The rectangle is in viewport
             // coordinates, which is why the viewport gets the click.
             const QRect cell = w.DBGrid->visualRect(w.DBGrid->model()->index(3, 0));
             QTest::mouseDClick(w.DBGrid->viewport(), Qt::LeftButton, {}, cell.center());
         },
         "Nagy Ödön"},
    };
    for (const auto& way : ways) {
        // Clears what the previous round wrote, or a confirm that wrote nothing could pass on the
        // old key. The update bypasses the target query, hence the refresh, and first goes back to
        // the row that stored(1, ...) reads.
        c.exec(QStringLiteral("update valaszto_cel set akod = null"));
        target.refresh();
        target.first();
        startOn(QStringLiteral("Kovács Béla"));
        user = way.confirm;
        EXPECT_TRUE(picker.Execute()) << way.how;
        EXPECT_EQ(current(), QString::fromUtf8(way.chosen)) << way.how;
        EXPECT_EQ(target.state(), db::State::Browse) << way.how;
        EXPECT_EQ(stored(1, "akod").toLongLong(), list.fieldByName(QStringLiteral("lista_kod")).asInteger()) << way.how;
    }
}

TEST_F(RecordPicker, LeavingWithoutAConfirmReturnsFalseAndWritesNothing)
{
    startOn(QStringLiteral("Kiss Anna"));
    user = [](TFormSelectData& w) { w.DBGrid->setFocus(); QTest::keyClick(w.DBGrid, Qt::Key_Down); };
    EXPECT_FALSE(picker.Execute());
    EXPECT_EQ(current(), QStringLiteral("Kissné Ágnes")) << "the list stays where the user left it";
    // The target must not be left in edit state either, since a later post would then act on a row
    // the user never chose to change.
    EXPECT_FALSE(target.isEditing());
    EXPECT_TRUE(stored(1, "akod").isNull());
}

TEST_F(RecordPicker, AnInsertedRowIsWrittenButNotPosted)
{
    target.insert();
    startOn(QStringLiteral("Nagy Ödön"));
    user = [](TFormSelectData& w) { w.SpeedButtonOk->click(); };
    EXPECT_TRUE(picker.Execute());
    EXPECT_EQ(target.state(), db::State::Insert);
    // The key sits in the pending row while the table still counts its three original rows:
    // posting an inserted row is left to the caller.
    EXPECT_EQ(target.fieldByName(QStringLiteral("akod")).asInteger(), 4);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from valaszto_cel")).toInt(), 3);
}

TEST_F(RecordPicker, AddingAppendsSeparatorAndKey)
{
    picker.WriteField = TDBSelectData::wfAdd;
    picker.DataField = QStringLiteral("lista");
    user = [](TFormSelectData& w) { w.SpeedButtonOk->click(); };
    const struct {
        int row;
        const char* expected;
    } cases[] = {{2, "12,3"}, {1, ",3"}, {3, ",3"}};   // earlier key, null, empty text
    for (const auto& k : cases) {
        startOn(QStringLiteral("Kissné Ágnes"));
        // The row number serves as record number and as cel_kod alike, which works because the
        // target is sorted by its serial key from 1.
        target.setRecNo(k.row);
        EXPECT_TRUE(picker.Execute());
        EXPECT_EQ(stored(k.row, "lista").toString(), QLatin1String(k.expected)) << k.row;
    }
}

TEST_F(RecordPicker, FindMatchesTheWholeValueOrTheBeginningByTheOptions)
{
    const struct {
        TDBSelectData::FFindType mode;
        const char* typed;
        const char* found;   // the row the list then stands on
    } cases[] = {
        {TDBSelectData::CaseInsensitive, "KISS ANNA", "Kiss Anna"},
        {TDBSelectData::CaseInsensitive, "kissné ágnes", "Kissné Ágnes"},
        {TDBSelectData::CaseInsensitive, "Kiss", "Nagy Ödön"},   // a beginning does not move the list
        {TDBSelectData::PartialKey, "Kiss", "Kiss Anna"},
        {TDBSelectData::PartialKey, "Kissn", "Kissné Ágnes"},
        {TDBSelectData::PartialKey, "kiss", "Nagy Ödön"},        // other letter case finds nothing
    };
    for (const auto& k : cases) {
        // Starting on the last row makes a miss visible: a search that finds nothing leaves the
        // cursor on Nagy Ödön. No case expects that row as a hit.
        startOn(QStringLiteral("Nagy Ödön"));
        picker.FindOptions = k.mode;
        const QString typed = QString::fromUtf8(k.typed);
        // Setting the text is enough to start the search, with no key press. The reference to
        // typed is valid because Execute calls the lambda within the same round.
        user = [&](TFormSelectData& w) { w.EditFind->setText(typed); };
        EXPECT_FALSE(picker.Execute());
        EXPECT_EQ(current(), QString::fromUtf8(k.found)) << k.typed;
    }
}

TEST_F(RecordPicker, ALetterInTheListStartsAFindADigitDoesNot)
{
    picker.FindOptions = TDBSelectData::PartialKey;
    startOn(QStringLiteral("Kiss Anna"));
    user = [](TFormSelectData& w) {
        w.DBGrid->setFocus();
        typeChar(w.DBGrid, QLatin1Char('7'));
        EXPECT_TRUE(w.DBGrid->hasFocus());
        EXPECT_TRUE(w.EditFind->text().isEmpty());
        typeChar(w.DBGrid, QChar(u'N'));
        EXPECT_TRUE(w.EditFind->hasFocus());
        EXPECT_EQ(w.EditFind->text(), QStringLiteral("N"));
        // The cursor has to stand behind the first letter. At position 0 the next one would give
        // "aN" instead of "Na", and the search would miss Nagy Ödön.
        EXPECT_EQ(w.EditFind->cursorPosition(), 1);
        typeChar(w.EditFind, QChar(u'a'));
        EXPECT_EQ(w.EditFind->text(), QStringLiteral("Na"));
    };
    EXPECT_FALSE(picker.Execute());
    EXPECT_EQ(current(), QStringLiteral("Nagy Ödön"));
    // Accented letters count as letters.
    startOn(QStringLiteral("Kiss Anna"));
    user = [](TFormSelectData& w) {
        w.DBGrid->setFocus();
        typeChar(w.DBGrid, QChar(u'Ö'));
        EXPECT_EQ(w.EditFind->text(), QStringLiteral("Ö"));
    };
    picker.Execute();
}

TEST_F(RecordPicker, AutoCompleteFillsTheRestOfTheFoundValue)
{
    picker.FindOptions = TDBSelectData::PartialKey;
    picker.AutoComplete = true;
    user = [](TFormSelectData& w) {
        w.EditFind->setFocus();
        for (QChar ch : QStringLiteral("Kov"))
            typeChar(w.EditFind, ch);
        EXPECT_EQ(w.EditFind->text(), QStringLiteral("Kovács Béla"));
        // Only the part after the three typed letters is selected, so a further key replaces the
        // suggestion instead of being added behind it.
        EXPECT_EQ(w.EditFind->selectedText(), QStringLiteral("ács Béla"));
    };
    picker.Execute();
    EXPECT_EQ(current(), QStringLiteral("Kovács Béla"));
}

TEST_F(RecordPicker, MarkedRowsArePaintedAndWithForceCannotBeChosen)
{
    picker.GridField = QStringLiteral("jelolt");
    picker.GridFieldValue = true;
    picker.GridFieldForce = true;
    startOn(QStringLiteral("Kovács Béla"));
    bool stayedOpen = false;
    user = [&](TFormSelectData& w) {
        // The argument is the zero-based grid row: 2 is the only row here with jelolt true that is
        // checked, and unmarked rows return no colour at all.
        EXPECT_EQ(w.DBGridDrawDataCell(2), ui::fromTColor(4036593));   // Kovács Béla
        EXPECT_FALSE(w.DBGridDrawDataCell(0).has_value());
        EXPECT_FALSE(w.DBGridDrawDataCell(1).has_value());
        w.SpeedButtonOk->click();
        // Has to be read inside the handler, because the fixture clicks the exit button right
        // after it returns.
        stayedOpen = w.isVisible();
        EXPECT_TRUE(w.Result);
    };
    // A refused confirm still counts: leaving afterwards gives true.
    EXPECT_TRUE(picker.Execute());
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(stored(1, "akod").isNull());

    // Without force a marked row is only painted; an empty value switches marking off.
    picker.GridFieldForce = false;
    user = [](TFormSelectData& w) { w.SpeedButtonOk->click(); };
    EXPECT_TRUE(picker.Execute());
    // The list cursor has not moved since the refused attempt, so the same row, key 2, is now
    // accepted and written.
    EXPECT_EQ(stored(1, "akod").toInt(), 2);
    picker.GridFieldValue = QString();
    user = [](TFormSelectData& w) { EXPECT_FALSE(w.DBGridDrawDataCell(2).has_value()); };
    picker.Execute();
}

TEST_F(RecordPicker, AFailedWriteKeepsTheWindowOpenWithoutAResult)
{
    const struct {
        const char* what;
        std::function<void()> arrange;
        QString startRow;
    } cases[] = {
        {"a key field the list lacks", [this] { picker.KeyField = QStringLiteral("nincs_ilyen"); },
         QStringLiteral("Kovács Béla")},
        {"the target refuses the post",
         [this] {
             // The name becomes the key value here, so 'tilos' is sent to megjegyzes and the
             // table's check rejects the post. The list is refreshed because the rename went
             // around it, and startOn could not find the new name otherwise.
             picker.KeyField = QStringLiteral("nev");
             picker.DataField = QStringLiteral("megjegyzes");
             c.exec(QStringLiteral("update valaszto_lista set nev = 'tilos' where lista_kod = 2"));
             list.refresh();
         },
         QStringLiteral("tilos")},
    };
    for (const auto& k : cases) {
        k.arrange();
        startOn(k.startRow);
        // Drops the messages of the previous round, so that the count of one below belongs to this
        // case alone.
        script.clear();
        bool open = false;
        user = [&](TFormSelectData& w) {
            w.SpeedButtonOk->click();
            open = w.isVisible();
            EXPECT_FALSE(w.Result);
        };
        EXPECT_FALSE(picker.Execute()) << k.what;
        EXPECT_TRUE(open) << k.what;
        EXPECT_EQ(script.texts().size(), 1) << k.what;   // the error box
        EXPECT_TRUE(stored(1, "akod").isNull()) << k.what;
        EXPECT_TRUE(stored(1, "megjegyzes").isNull()) << k.what;
        // A failed post can leave the target in edit state. Cancelling gives the next case a
        // browsed row to start from.
        target.cancel();
    }
}

TEST_F(RecordPicker, EmptyListWritesNullAndAPureChooserWritesNothing)
{
    // A 9 is stored first so that the null expected below proves a write; the column was null to
    // begin with.
    c.exec(QStringLiteral("update valaszto_cel set akod = 9 where cel_kod = 1"));
    target.refresh();
    target.first();
    // Rejecting each row leaves the list open but empty, so there is no current key and the
    // confirm writes null.
    list.setFilter([](const db::DataSet&, int) { return false; });
    user = [](TFormSelectData& w) { w.SpeedButtonOk->click(); };
    EXPECT_TRUE(picker.Execute());
    EXPECT_TRUE(stored(1, "akod").isNull());
    list.clearFilter();

    // No data source: only the choice itself.
    picker.DataSource = nullptr;
    startOn(QStringLiteral("Kiss Anna"));
    user = [](TFormSelectData& w) {
        w.DBGrid->setFocus();
        QTest::keyClick(w.DBGrid, Qt::Key_End, Qt::ControlModifier);
        w.SpeedButtonOk->click();
    };
    // Ctrl+End takes the list from the first row to the last. The choice is reported by the true
    // result and the cursor alone, and akod keeps the null of the first half.
    EXPECT_TRUE(picker.Execute());
    EXPECT_EQ(current(), QStringLiteral("Nagy Ödön"));
    EXPECT_TRUE(stored(1, "akod").isNull());
}

TEST_F(RecordPicker, WindowTakesTheSettingsAndTheListsOwnColumns)
{
    picker.DialogCaption = QStringLiteral("Alapstátusz kiválasztása");
    list.fieldByName(QStringLiteral("nev")).setDisplayLabel(QStringLiteral("Név"));
    list.fieldByName(QStringLiteral("jelolt")).setVisible(false);
    user = [](TFormSelectData& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Alapstátusz kiválasztása"));
        // The design's size, or what the texts need in the font in use.
        EXPECT_EQ(w.size(), w.size().expandedTo(QSize(578, 201)));
        // expandedTo takes the larger value in each direction, so the equality above holds only
        // from 578 by 201 upwards. With this limit the width may lie between 578 and 600.
        EXPECT_LE(w.width(), 600);
        EXPECT_EQ(w.height(), 201);
        EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(w.EditFind->hasFocus());
        EXPECT_EQ(w.DBNavPanel->palette().color(QPalette::Window), ui::fromTColor(33023));
        EXPECT_EQ(w.SpeedButtonOk->text(), QStringLiteral("Kiválasztás"));
        EXPECT_EQ(w.SpeedButtonExit->text(), QStringLiteral("Mégsem"));
        QStringList titles;
        for (int i = 0; i < w.DBGrid->model()->columnCount(); ++i)
            titles << w.DBGrid->model()->headerData(i, Qt::Horizontal).toString();
        // The label set on nev replaces its field name, jelolt is missing because it was made
        // invisible, and the two untouched fields fall back to their column names.
        EXPECT_EQ(titles, (QStringList{QStringLiteral("lista_kod"), QStringLiteral("Név"), QStringLiteral("datum")}));
        // Escape does nothing here.
        QTest::keyClick(w.EditFind, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
    };
    EXPECT_FALSE(picker.Execute());
}

} // namespace
