/*
 * Drives a town lookup with real key events: typing into a bound edit shows a grid of towns, and
 * Enter or a double click writes the current town into the edited row. Two in-memory tables stand
 * behind it, one with the row being edited and one with the list of towns. The lookup moves the
 * current row of the town table, so the tests read that row to see what was found and the kelthely
 * field to see what was written. The form has to be the active window, because hiding the list
 * depends on keyboard focus.
 */
#include "core/townlookup.h"
#include "platform/db/memtable.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Types text as keystrokes, press and release (QTest::keyClicks takes ASCII only).
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        // The key code is the upper-case letter: "s" gives 0x53, which is Qt::Key_S. For "é" the
        // upper-case code is 0xC9, past ASCII, so the key is unknown and the text argument alone
        // carries the letter.
        const char16_t up = c.toUpper().unicode();
        const auto key = up < 0x80 && c.isPrint() ? Qt::Key(up) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    }
}

class Table : public db::MemTable {
public:
    Table(const QString& field, const QStringList& values)
    {
        addField(field, db::FieldType::Text, 60);
        std::vector<db::Row> rows;
        for (const QString& v : values)
            rows.push_back({v});
        setOpenRows(std::move(rows));
    }
};

class TownLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rows.open();
        towns.open();
        auto* column = new QVBoxLayout(&form);
        edit = ui::bound<ui::DbEdit>(&form, s("DBEditKeltHely"), &rowSource, s("kelthely"));
        grid = new ui::DbGrid(&form);
        grid->setDataSource(&townSource);
        other = new QLineEdit(&form);
        column->addWidget(edit);
        column->addWidget(grid);
        column->addWidget(other);
        // Built last, because it takes the finished edit and grid.
        lookup = new core::TownLookup(edit, grid, &towns, &form);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QString located() { return towns.fieldByName(s("telepules")).asString(); }
    QString stored() { return rows.fieldByName(s("kelthely")).asString(); }
    void typeFresh(const QString& text)
    {
        edit->setFocus();
        edit->clear();
        // Back to Budapest, so a search that finds nothing has a known result.
        towns.first();
        typeText(edit, text);
    }

    ui::Script script;
    ui::ScriptScope scope{script};
    // The tables and sources are declared before the form. Members are destroyed in reverse order,
    // so the bound controls go while their data still exists.
    Table rows{s("kelthely"), {s("Budapest")}};
    Table towns{s("telepules"), {s("Budapest"), s("Dunaújváros"), s("Pécs"), s("Szeged"), s("Szentes")}};
    db::DataSource rowSource{&rows};
    db::DataSource townSource{&towns};
    ui::Form form;
    ui::DbEdit* edit = nullptr;
    ui::DbGrid* grid = nullptr;
    QLineEdit* other = nullptr;
    core::TownLookup* lookup = nullptr;
};

TEST_F(TownLookupTest, TypingShowsTheListOnTheFirstTownThatBeginsWithTheText)
{
    using Match = core::TownLookup::Match;
    // "sze" becomes "Sze" and stops at Szeged, the first match; "szen" passes Szeged and reaches
    // Szentes.
    const struct {
        Match match;
        const char* typed;
        const char* located;
    } cases[] = {
        {Match::CapitalizeFirst, "sze", "Szeged"},
        {Match::CapitalizeFirst, "szen", "Szentes"},
        {Match::CapitalizeFirst, " pé", "Pécs"},          // trimmed
        {Match::CapitalizeFirst, "du", "Dunaújváros"},
        {Match::CapitalizeFirst, "xyz", "Budapest"},      // none: the list stays
        {Match::AsTyped, "Sze", "Szeged"},
        {Match::AsTyped, "sze", "Budapest"},              // the case counts
        {Match::AsTyped, " Pé", "Budapest"},              // as typed, blank included
    };
    for (const auto& c : cases) {
        lookup->match = c.match;
        typeFresh(s(c.typed));
        EXPECT_TRUE(grid->isVisible()) << c.typed;
        EXPECT_EQ(located(), s(c.located)) << c.typed;
        // Hidden again so that the next case has to show the list itself.
        lookup->Hide();
    }
    rows.cancel();
}

TEST_F(TownLookupTest, EnterOrADoubleClickWritesTheTownAndHidesTheList)
{
    // Enter in the edit while the list is shown: the town, and the focus stays.
    typeFresh(s("pé"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(stored(), s("Pécs"));
    EXPECT_EQ(edit->text(), s("Pécs"));
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // With the list hidden Enter moves on like Tab.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), edit);

    // Enter in the list on the town moved to with the arrows.
    typeFresh(s("sze"));
    grid->setFocus();
    EXPECT_TRUE(grid->isVisible());
    // "sze" stands on Szeged, so one step down is Szentes, the next row.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(located(), s("Szentes"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(stored(), s("Szentes"));
    EXPECT_FALSE(grid->isVisible());

    // A double click in the list.
    typeFresh(s("du"));
    // Rows count from 0, so row 1 is Dunaújváros. The click goes to the viewport, where an item
    // view receives its mouse events.
    const QModelIndex row = grid->model()->index(1, 0);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(row).center());
    EXPECT_EQ(stored(), s("Dunaújváros"));
    EXPECT_FALSE(grid->isVisible());
    rows.post();
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(TownLookupTest, LeavingBothTheEditAndTheListHidesIt)
{
    typeFresh(s("sz"));
    grid->setFocus();
    EXPECT_TRUE(grid->isVisible()) << "the list took the focus";
    edit->setFocus();
    EXPECT_TRUE(grid->isVisible()) << "the edit took the focus back";
    other->setFocus();
    EXPECT_FALSE(grid->isVisible());
    rows.cancel();

    // No list without an open row dataset; an empty one takes no town.
    rows.close();
    typeFresh(s("sz"));
    EXPECT_FALSE(grid->isVisible());
    rows.open();
    rows.first();
    // This removes the single row. Choosing a town now must not create a new one.
    rows.remove();
    ASSERT_TRUE(rows.isEmpty());
    lookup->Show();
    lookup->Choose();
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_FALSE(grid->isVisible());
}

} // namespace
