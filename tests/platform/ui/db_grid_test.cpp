/*
 * Checks a grid that shows a dataset through Qt's model interface and keeps its selected row and
 * the dataset's current record in step. Control runs both ways: moving the dataset moves the
 * selection, and clicks, keys and the wheel move the dataset, which may post the row first or
 * refuse the move. Grid rows count from 0 and records from 1, so row 3 is record 4. Callbacks for
 * colours, clicks and keys let the program step in, and a large table shows that the grid reads
 * just the rows near those on display.
 */
#include "platform/ui/colors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "ui_test_util.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>
#include <set>

using db::FieldType;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// The ages follow from the row number and repeat every ten rows, so expected values can be worked
// out for a table of any size. The last value belongs to the field that the fixture hides.
std::vector<db::Row> people(int count)
{
    std::vector<db::Row> rows;
    rows.reserve(size_t(count));
    for (int i = 1; i <= count; ++i)
        rows.push_back({qlonglong(i), s("Név %1").arg(i), qlonglong(20 + i * 5 % 50), s("titok")});
    return rows;
}

class DbGridTest : public ::testing::Test {
protected:
    // The label and the hidden flag are set before the grid is bound, so the columns it builds
    // from the fields already reflect them.
    void SetUp() override
    {
        table.open();
        table.fieldByName(s("nev")).setDisplayLabel(s("Név"));
        table.fieldByName(s("rejtett")).setVisible(false);
        grid.resize(500, 400);
        grid.setDataSource(&source);
        uitest::showActive(&grid);
    }

    // Uses column 0, so a click here is reported for the field id. The point is in viewport
    // coordinates, which is why the mouse events go to the viewport and not to the grid.
    QPoint cellCenter(int row) const
    {
        return grid.visualRect(grid.model()->index(row, 0)).center();
    }

    // Sends one wheel event and tells whether it was accepted; an event left unaccepted could go
    // on to a parent and scroll that too. Qt counts 120 for one notch of a usual wheel, positive
    // when turned away from the user.
    bool wheel(int angle)
    {
        QWheelEvent e(QPointF(10, 10), grid.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &e);
        return e.isAccepted();
    }

    uitest::Table table{{{s("id"), FieldType::Integer}, {s("nev"), FieldType::Text, 30},
                         {s("kor"), FieldType::Integer}, {s("rejtett"), FieldType::Text}},
                        people(10)};
    db::DataSource source{&table};
    ui::Script script;
    ui::ScriptScope scope{script};
    ui::DbGrid grid;
};

TEST_F(DbGridTest, ColumnsFromFieldsOrGivenExplicitly)
{
    QAbstractItemModel* m = grid.model();
    EXPECT_EQ(m->rowCount(), 10);
    ASSERT_EQ(m->columnCount(), 3);   // the hidden field is left out
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), s("Név"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), s("kor"));
    EXPECT_EQ(m->index(3, 1).data().toString(), s("Név 4"));
    EXPECT_EQ(m->index(3, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    const int charWidth = grid.fontMetrics().averageCharWidth();
    // Without a given width, a column takes the field's size times the average character width: 30
    // characters here.
    EXPECT_EQ(grid.columnWidth(1), 30 * charWidth);

    // The first explicit column replaces the whole set built from the fields, so after two calls
    // the count is 2, not 5. A column added without a title uses the field's label, and
    // clearColumns() brings the automatic set back.
    grid.addColumn(s("kor"), s("Életkor"), 80);
    grid.addColumn(s("nev"));
    ASSERT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), s("Életkor"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), s("Név"));
    EXPECT_EQ(grid.columnWidth(0), 80);
    EXPECT_EQ(grid.columnWidth(1), 30 * charWidth);
    EXPECT_EQ(grid.columnOf(s("NEV")), 1);

    // A column is never narrower than its title; the grid asks for the room of its columns.
    const QString title = s("Vizsgálat dátuma és ideje");
    grid.addColumn(s("kor"), title, 20);
    const int titleWidth = QFontMetrics(grid.horizontalHeader()->font()).horizontalAdvance(title);
    // The width of 20 asked for is too small for the title, so it is raised.
    EXPECT_GT(grid.columnWidth(2), titleWidth);
    EXPECT_GE(grid.sizeHint().width(), grid.columnsWidth());

    grid.clearColumns();
    EXPECT_EQ(m->columnCount(), 3);
    table.close();
    EXPECT_EQ(m->rowCount(), 0);
}

TEST_F(DbGridTest, SelectionFollowsTheDataset)
{
    EXPECT_EQ(grid.currentIndex().row(), 0);
    table.setRecNo(4);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    ASSERT_EQ(grid.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid.selectionModel()->selectedRows().first().row(), 3);
    table.last();
    EXPECT_EQ(grid.currentIndex().row(), 9);

    // A new row shows at once and is the selected one; cancelling removes it.
    table.insert();
    EXPECT_EQ(grid.model()->rowCount(), 11);
    // The new row goes in before the current one: with record 10 current it takes index 9 and
    // pushes the old last row to index 10.
    EXPECT_EQ(grid.currentIndex().row(), 9);
    table.fieldByName(s("nev")).setValue(s("Új sor"));
    EXPECT_EQ(grid.model()->index(9, 1).data().toString(), s("Új sor"));
    table.cancel();
    EXPECT_EQ(grid.model()->rowCount(), 10);
}

TEST_F(DbGridTest, ClicksAndKeysMoveTheDataset)
{
    QList<QPair<int, QString>> clicks;
    grid.onCellClick = [&](int row, const QString& field) { clicks.append({row, field}); };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(5));
    EXPECT_EQ(table.recNo(), 6);
    EXPECT_EQ(clicks, (QList<QPair<int, QString>>{{5, s("id")}}));

    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(table.recNo(), 7);

    int doubleClicks = 0;
    grid.onDoubleClick = [&] { ++doubleClicks; };
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(2));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(table.recNo(), 3);
}

// The click on another row posts the pending change before the dataset moves, so the new name is
// in row 0 and the table is browsing again on record 5.
TEST_F(DbGridTest, LeavingAnEditedRowPostsIt)
{
    table.fieldByName(s("nev")).setValue(s("Javított"));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(4));
    EXPECT_EQ(table.state(), db::State::Browse);
    EXPECT_EQ(table.recNo(), 5);
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), s("Javított"));
}

TEST_F(DbGridTest, RefusedMoveKeepsTheSelectionOnTheDatasetsRow)
{
    // An abort thrown here refuses the move. The grid must then stay on the dataset's row;
    // otherwise the user would see one row selected while edits went to another.
    table.beforeScroll = [](db::DataSet&) { throw db::Abort(); };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(5));
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(DbGridTest, WheelMovesOneRowPerEvent)
{
    struct Step { int angle; int recNo; };
    // The steps build on each other from record 1. The size of the angle does not matter: -360 is
    // three notches but goes from 2 to 3. A positive angle moves up, and zero counts as down.
    const Step steps[] = {{-120, 2}, {-360, 3}, {120, 2}, {0, 3}, {15, 2}};
    for (const Step& step : steps) {
        EXPECT_TRUE(wheel(step.angle));
        EXPECT_EQ(table.recNo(), step.recNo) << step.angle;
        EXPECT_EQ(grid.currentIndex().row(), step.recNo - 1);
    }
}

TEST_F(DbGridTest, CellColoursComeFromTheCallback)
{
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
              ui::fromTColor(ui::colorScheme().gridTitle));
    EXPECT_EQ(grid.palette().color(QPalette::Base), ui::fromTColor(ui::colorScheme().grid));
    grid.setTitleColor(ui::clSilver);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0xC0, 0xC0, 0xC0));

    // Rows whose age is over 60 are red in the age column only.
    grid.setCellColor([&](int row, const QString& field) -> std::optional<QColor> {
        if (field == s("kor") && grid.valueAt(row, s("kor")).toInt() > 60)
            return ui::fromTColor(ui::clRed);
        // No colour means that the model gives no background at all, so the cell keeps the grid's
        // own.
        return std::nullopt;
    });
    QAbstractItemModel* m = grid.model();
    for (int row = 0; row < 10; ++row) {
        // Worked out from the table and not from the grid. Of the ten rows just index 8 qualifies,
        // with 20 + 45 = 65; index 7 is exactly 60 and stays plain.
        const bool old = table.valueAt(row, 2).toInt() > 60;
        const QVariant brush = m->index(row, 2).data(Qt::BackgroundRole);
        EXPECT_EQ(brush.isValid(), old) << row;
        if (old)
            EXPECT_EQ(brush.value<QBrush>().color(), QColor(Qt::red));
        EXPECT_FALSE(m->index(row, 1).data(Qt::BackgroundRole).isValid());
    }
}

TEST_F(DbGridTest, KeyCallbackSeesKeysFirstAndCanSwallowThem)
{
    QList<int> keys;
    bool swallow = true;
    // Returning true keeps the key from the grid: the first Down is recorded but the record stays
    // at 1. Keys that are let through are recorded as well.
    grid.onKeyPress = [&](QKeyEvent* e) {
        keys << e->key();
        return swallow;
    };
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(table.recNo(), 1);
    swallow = false;
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(table.recNo(), 2);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(keys, QList<int>({Qt::Key_Down, Qt::Key_Down, Qt::Key_Delete}));
}

TEST(DbGridLarge, ReadsOnlyTheRowsItShows)
{
    uitest::Table big{{{s("id"), FieldType::Integer}, {s("nev"), FieldType::Text, 30},
                       {s("kor"), FieldType::Integer}, {s("rejtett"), FieldType::Text}},
                      people(100000)};
    big.open();
    db::DataSource source(&big);
    ui::DbGrid grid;
    std::set<int> rowsAsked;
    // The colour callback serves as a probe: it is asked about the cells the grid draws, so the
    // collected row numbers show how far the grid reached. It is set before the data source, so
    // early requests are caught too.
    grid.setCellColor([&](int row, const QString&) -> std::optional<QColor> {
        rowsAsked.insert(row);
        return std::nullopt;
    });
    grid.resize(400, 300);
    grid.setDataSource(&source);
    uitest::showActive(&grid);
    QApplication::processEvents();
    grid.grab();   // paint once

    EXPECT_EQ(grid.model()->rowCount(), 100000);
    ASSERT_FALSE(rowsAsked.empty());
    EXPECT_LT(*rowsAsked.rbegin(), 100);

    rowsAsked.clear();
    big.setRecNo(50000);
    grid.grab();
    EXPECT_EQ(grid.currentIndex().row(), 49999);
    ASSERT_FALSE(rowsAsked.empty());
    // Record 50000 is index 49999, and the rows asked for must lie within about a hundred of it. A
    // grid that walked through the rows on its way there would have asked for far lower ones.
    EXPECT_GT(*rowsAsked.begin(), 49900);
    EXPECT_LT(*rowsAsked.rbegin(), 50100);
}

} // namespace
