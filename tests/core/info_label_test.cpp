/*
 * Checks a label that paints one field of a data source's current row inside a frame. The fixture
 * binds it to a two-row memory table, and the tests change the row, a property or the frame and
 * then read the text, the number of paint events or pixels of a grabbed image. Paint counts need
 * the label on screen, so those tests call showLabel first; grabbing an image works without it.
 */
#include "core/dbinfolabel.h"
#include "platform/db/memtable.h"
#include "platform/ui/colors.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Only grows; paintsAfter takes the difference around a step.
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Passes the event on, so counting does not stop the label from painting.
        return QObject::eventFilter(watched, event);
    }
};

class InfoLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        people.addField(QStringLiteral("nev"), db::FieldType::Text, 40);
        people.open();
        for (const char* name : {"Kovács Anna", "Szabó Béla"}) {
            people.append();
            people.fieldByName(QStringLiteral("nev")).setValue(QString::fromUtf8(name));
            people.post();
        }
        // Appending leaves the table on the second row, so it goes back to "Kovács Anna", the name
        // the tests start from.
        people.first();
        label.resize(200, 21);
    }
    void showLabel()
    {
        label.installEventFilter(&paints);
        label.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
        // Lets the paints of the first showing run out, so they are not counted for a later step.
        QApplication::processEvents();
    }
    int paintsAfter(const std::function<void()>& step)
    {
        // Qt queues repaints and may merge them. Pending ones are handled before the count is
        // taken and the step's own after it; because of the merging, callers ask for at least one
        // paint and not an exact number.
        QApplication::processEvents();
        const int before = paints.count;
        step();
        QApplication::processEvents();
        return paints.count - before;
    }
    // Text pixels: anything in the text band that is not the fill colour.
    static QList<int> textColumns(const QImage& image, const core::TDBInfoLabel& l)
    {
        const QRgb fill = ui::fromTColor(l.color()).rgb();
        QList<int> columns;
        for (int x = 0; x < image.width(); ++x)
            for (int y = l.borderWidth() + 1; y < image.height() - l.borderWidth() - 1; ++y)
                if (image.pixel(x, y) != fill && x > 0 && x < image.width() - 1) {
                    columns << x;
                    // One hit is enough for a column, so the list is ascending without repeats,
                    // and its first and last entries are the edges of the text.
                    break;
                }
        return columns;
    }

    // Declared before the label, so the table and the source are destroyed after the label bound
    // to them.
    db::MemTable people;
    db::DataSource source{&people};
    core::TDBInfoLabel label;
    PaintCounter paints;
};

TEST_F(InfoLabel, ShowsTheBoundFieldAndFollowsTheRow)
{
    EXPECT_EQ(label.height(), 21);
    EXPECT_EQ(label.sizeHint().height(), 21);
    EXPECT_EQ(label.color(), 12253694);
    EXPECT_EQ(label.frame(), core::TDBInfoLabel::frSingle);
    EXPECT_EQ(label.displayText(), QString());   // not bound: an empty box

    label.setDataSource(&source);
    EXPECT_EQ(label.displayText(), QString());   // no field named yet
    label.setDataField(QStringLiteral("nev"));
    EXPECT_EQ(label.displayText(), QStringLiteral("Kovács Anna"));

    showLabel();
    EXPECT_GE(paintsAfter([&] { people.next(); }), 1);
    EXPECT_EQ(label.displayText(), QStringLiteral("Szabó Béla"));

    // The label stays bound to a closed table and has to show an empty box, with its fill still
    // painted.
    people.close();
    EXPECT_EQ(label.displayText(), QString());
    const QImage closed = label.grab().toImage();
    EXPECT_TRUE(textColumns(closed, label).isEmpty());
    EXPECT_EQ(closed.pixel(100, 10), ui::fromTColor(12253694).rgb());
}

TEST_F(InfoLabel, RepaintsOnlyWhenAPropertyChanges)
{
    label.setDataSource(&source);
    label.setDataField(QStringLiteral("nev"));
    showLabel();
    // Setting the value a property already has must not cost a repaint.
    EXPECT_EQ(paintsAfter([&] { label.setColor(label.color()); }), 0);
    EXPECT_EQ(paintsAfter([&] { label.setFrame(label.frame()); }), 0);
    EXPECT_EQ(paintsAfter([&] { label.setAlignment(label.alignment()); }), 0);
    EXPECT_GE(paintsAfter([&] { label.setDataField(QStringLiteral("nev")); }), 1);   // always
    EXPECT_GE(paintsAfter([&] { label.setDataSource(&source); }), 1);
    EXPECT_GE(paintsAfter([&] { label.setColor(11920626); }), 1);
    EXPECT_EQ(label.grab().toImage().pixel(100, 2), ui::fromTColor(11920626).rgb());
}

TEST_F(InfoLabel, FramesAndTheirWidths)
{
    const QPalette palette = label.palette();
    // Each case names a frame, its border width, one pixel to look at and the colour expected
    // there. The label is 200 wide, so x = 199 is its right edge. frShadow is probed on both sides
    // because its edges differ, and frNone reports a width of 1 although its edge shows just the
    // fill.
    const struct {
        core::TDBInfoLabel::TFrameType frame;
        int width;
        QPoint probe;
        QColor expected;
    } cases[] = {
        {core::TDBInfoLabel::frSingle, 1, {0, 10}, palette.color(QPalette::Shadow)},
        {core::TDBInfoLabel::frShadow, 1, {199, 10}, palette.color(QPalette::Dark)},
        {core::TDBInfoLabel::frShadow, 1, {0, 10}, ui::fromTColor(ui::clWindow)},
        {core::TDBInfoLabel::fr3D, 2, {1, 10}, palette.color(QPalette::Dark)},
        {core::TDBInfoLabel::frNone, 1, {0, 10}, ui::fromTColor(core::TDBInfoLabel::DefaultColor)},
        {core::TDBInfoLabel::frMotif, 4, {100, 1}, ui::fromTColor(ui::clSilver)},
    };
    for (const auto& c : cases) {
        label.setFrame(c.frame);
        EXPECT_EQ(label.borderWidth(), c.width) << c.frame;
        EXPECT_EQ(label.grab().toImage().pixel(c.probe), c.expected.rgb()) << c.frame;
    }
}

TEST_F(InfoLabel, TextIsPlacedAndClippedInsideTheFrame)
{
    label.setDataSource(&source);
    label.setDataField(QStringLiteral("nev"));
    label.setFrame(core::TDBInfoLabel::frSingle);

    QList<int> left = textColumns(label.grab().toImage(), label);
    ASSERT_FALSE(left.isEmpty());
    // A loose limit, since where the first glyph starts depends on the font.
    EXPECT_LT(left.first(), 20);
    label.setAlignment(Qt::AlignRight);
    QList<int> right = textColumns(label.grab().toImage(), label);
    ASSERT_FALSE(right.isEmpty());
    EXPECT_GT(right.first(), 100);
    // Columns run from 0 to 199: 199 is the frame and 198 stays free, so 197 is the last one text
    // may touch.
    EXPECT_LE(right.last(), 200 - 3);   // the text rectangle ends one pixel inside the frame

    // A text wider than the box is cut at the text rectangle; the box keeps its size.
    people.edit();
    // Fills the field to its declared size of 40, far wider than the 60 pixels set below.
    people.fieldByName(QStringLiteral("nev")).setValue(QString(40, QLatin1Char('W')));
    label.resize(60, 21);
    label.setAlignment(Qt::AlignLeft);
    const QList<int> wide = textColumns(label.grab().toImage(), label);
    ASSERT_FALSE(wide.isEmpty());
    // Column 0 is the frame and column 1 stays free; on the right the same rule gives 57 as the
    // last column.
    EXPECT_GE(wide.first(), 2);
    EXPECT_LE(wide.last(), 60 - 3);
    EXPECT_EQ(label.width(), 60);
}

} // namespace
