/*
 * Exercises the base form's life cycle, modal result, key handling and opening geometry with real
 * widgets and synthetic key events. ProbeForm counts the hooks the base class calls and records
 * the keys it sees, and the tests compare these records with focus, text and visibility. Modal
 * runs do not wait for a user: a callback installed in a Script acts on the form and supplies the
 * result.
 */
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "ui_test_util.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

class ProbeForm : public ui::Form {
public:
    ProbeForm()
    {
        auto* layout = new QVBoxLayout(this);
        // Adding the controls to the layout makes the form their parent and owner. The order here
        // is also the Tab order, which the Enter test walks: first, second, memo, then check, ok.
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                           static_cast<QWidget*>(memo), static_cast<QWidget*>(check),
                           static_cast<QWidget*>(ok)})
            layout->addWidget(w);
        connect(ok, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
    }

    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    QPlainTextEdit* memo = new QPlainTextEdit;
    QCheckBox* check = new QCheckBox(QStringLiteral("Jelölő"));
    QPushButton* ok = new QPushButton(QStringLiteral("OK"));

    int created = 0, shown = 0, closeAsked = 0;
    bool allowClose = true;
    QList<int> keysDown, keysPressed;
    // Lets a test decide what onKeyDown returns; true swallows the key. While it is empty,
    // onKeyDown returns false and the key goes on.
    std::function<bool(QKeyEvent*)> keyDownHandler;

protected:
    void onCreate() override { ++created; }
    void onShow() override { ++shown; }
    bool onClose() override { ++closeAsked; return allowClose; }
    bool onKeyDown(QKeyEvent* e) override
    {
        keysDown << e->key();
        return keyDownHandler && keyDownHandler(e);
    }
    bool onKeyPress(QKeyEvent* e) override
    {
        keysPressed << e->key();
        return false;
    }
};

TEST(Form, CreateOnceShowEachTime)
{
    ProbeForm form;
    EXPECT_EQ(form.created, 0);
    // Construction alone does not run onCreate. It runs here, and the two show() calls below must
    // not repeat it, while onShow runs for both.
    form.ensureCreated();
    form.show();
    form.hide();
    form.show();
    EXPECT_EQ(form.created, 1);
    EXPECT_EQ(form.shown, 2);
    EXPECT_EQ(form.palette().color(QPalette::Window), ui::fromTColor(ui::colorScheme().form));
}

TEST(Form, ShowModalReturnsTheRunnersResult)
{
    ui::Script script;
    ui::ScriptScope scope(script);
    ProbeForm form;
    EXPECT_EQ(form.showModal(), 0);   // no runner: returns without blocking
    EXPECT_EQ(form.created, 1);

    // The runner plays the user while the form is modal: the click on ok sets mrOk, and the value
    // returned here is what showModal passes on.
    script.onModal([](QDialog* d) {
        auto* f = dynamic_cast<ProbeForm*>(d);
        f->ok->click();
        return f->result();
    });
    EXPECT_EQ(form.showModal(), ui::mrOk);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.closeAsked, 1);
}

TEST(Form, OnCloseCanKeepTheFormOpen)
{
    ui::Script script;
    ui::ScriptScope scope(script);
    ProbeForm form;
    form.allowClose = false;
    bool stillVisible = false;
    script.onModal([&](QDialog* d) {
        auto* f = static_cast<ProbeForm*>(d);
        // Setting a result asks onClose, and so does close(), which makes the two requests counted
        // below. As both are refused, the form stays visible and showModal gives 0 instead of
        // mrOk.
        f->setModalResult(ui::mrOk);
        f->close();
        stillVisible = f->isVisible();
        return f->result();
    });
    EXPECT_EQ(form.showModal(), 0);
    EXPECT_TRUE(stillVisible);
    EXPECT_EQ(form.closeAsked, 2);
}

TEST(Form, EscapeDoesNotCloseTheForm)
{
    ProbeForm form;
    uitest::showActive(&form);
    form.first->setFocus();
    // QDialog by itself rejects on Escape. The key is sent once through a child and once to the
    // form directly, since both routes must reach onKeyPress without closing it.
    QTest::keyClick(form.first, Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(form.keysPressed, QList<int>({Qt::Key_Escape, Qt::Key_Escape}));
}

TEST(Form, FormSeesKeysFirstOnceAndCanSwallowThem)
{
    ProbeForm form;
    uitest::showActive(&form);
    form.first->setFocus();
    form.keyDownHandler = [&](QKeyEvent* e) {
        if (e->key() == Qt::Key_Escape)
            form.setModalResult(ui::mrCancel);
        return e->key() == Qt::Key_X || e->key() == Qt::Key_Escape;
    };

    QTest::keyClicks(form.first, QStringLiteral("axb"));
    EXPECT_EQ(form.first->text(), QStringLiteral("ab"));
    // F5 is not handled by the edit and travels up to the form: still seen once.
    QTest::keyClick(form.first, Qt::Key_F5);
    EXPECT_EQ(form.keysDown.count(Qt::Key_F5), 1);
    // X is missing because swallowing it in onKeyDown also stops onKeyPress and the edit; keysDown
    // still has it.
    EXPECT_EQ(form.keysPressed, QList<int>({Qt::Key_A, Qt::Key_B}));   // F5 types nothing

    QTest::keyClick(form.first, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), ui::mrCancel);
}

TEST(Form, EnterMovesFocusLikeTabExceptInMemoAndGrid)
{
    ProbeForm form;
    auto* grid = new ui::DbGrid;
    form.layout()->addWidget(grid);
    uitest::showActive(&form);

    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.second);
    // The keypad's Enter arrives as a key code of its own, Key_Enter instead of Key_Return, and
    // has to move the focus as well.
    QTest::keyClick(form.second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.memo);

    QTest::keyClicks(form.memo, QStringLiteral("a"));
    QTest::keyClick(form.memo, Qt::Key_Return);
    QTest::keyClicks(form.memo, QStringLiteral("b"));
    EXPECT_EQ(QApplication::focusWidget(), form.memo);
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("a\nb"));

    form.check->setFocus();
    QTest::keyClick(form.check, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.ok);

    bool gridSawEnter = false;
    grid->onKeyPress = [&](QKeyEvent* e) {
        gridSawEnter = e->key() == Qt::Key_Return;
        return true;
    };
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(gridSawEnter);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    // In a QDialog an Enter that nobody takes can press the default button. Here that would be ok,
    // which ends the form with mrOk.
    EXPECT_TRUE(form.isVisible());
}

// A control that handles Enter itself keeps it: Enter-as-Tab only takes what
// no control took.
TEST(Form, EnterIsLeftToAControlThatHandlesIt)
{
    class Chooser : public QLineEdit {
    public:
        int chosen = 0;
    protected:
        void keyPressEvent(QKeyEvent* e) override
        {
            // Returning without the base call keeps Return with this control: the event stays
            // accepted, so the form has nothing to turn into a focus move.
            if (e->key() == Qt::Key_Return) {
                ++chosen;
                e->accept();
                return;
            }
            QLineEdit::keyPressEvent(e);
        }
    };
    ProbeForm form;
    auto* chooser = new Chooser;
    form.layout()->addWidget(chooser);
    uitest::showActive(&form);
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Return);
    EXPECT_EQ(chooser->chosen, 1);
    EXPECT_EQ(QApplication::focusWidget(), chooser);
}

// A form opens at the larger of its given size and what its layout needs,
// never larger than the screen's available area.
TEST(Form, OpensAtItsSizeGrownToItsLayoutWithinTheScreen)
{
    const QSize screen = ui::Form().roomOnScreen();
    const struct {
        QSize given;
        QSize content;   // the minimum size of the one panel in the layout
        QSize expected;
    } cases[] = {
        {{400, 300}, {100, 100}, {400, 300}},
        {{300, 200}, {500, 120}, {500 + 22, 200}},
        {{300, 200}, {100, 400}, {300, 400 + 22}},
        {{300, 200}, {screen.width() + 300, 100}, {screen.width(), 200}},
    };
    for (const auto& c : cases) {
        ui::Form form;
        auto* column = new QVBoxLayout(&form);
        // Margins set by hand make the sums exact: 11 on each side adds 22, so a 500 wide panel
        // needs 522 and a 400 high one 422. A 120 high panel needs only 142, and the given 200
        // wins.
        column->setContentsMargins(11, 11, 11, 11);
        auto* panel = new QWidget;
        panel->setMinimumSize(c.content);
        column->addWidget(panel);
        form.setMinimumSize(c.given);
        form.show();
        EXPECT_EQ(form.size(), c.expected) << c.content.width() << "x" << c.content.height();
        EXPECT_EQ(form.size(), form.openingSize());
    }
}

// The room on the screen leaves the window's frame (its title bar) on the
// screen's available area.
TEST(Form, RoomOnScreenLeavesTheFrameOnTheScreen)
{
    ui::Form form;
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QSize room = form.roomOnScreen();
    // A title bar holds a line of text, so the height lost to the frame must exceed one line of
    // the application font.
    EXPECT_LT(room.height(), available.height() - QFontMetrics(QApplication::font()).height());
    EXPECT_LT(room.width(), available.width());
}

// A box of a fixed size in the design grows with what its texts need in a
// larger font, and one marked centredOnScreen stands in the middle of the
// screen at every showing, wherever it was moved in between.
TEST(Form, FixedSizeGrowsToItsTextsAndCentredFormsOpenCentred)
{
    ui::Form box;
    box.setFixedSize(120, 40);
    box.centredOnScreen = true;
    auto* column = new QVBoxLayout(&box);
    auto* label = new QLabel(QStringLiteral("Bejelentkezés a programba, felhasználói névvel"));
    QFont big = label->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    label->setFont(big);
    column->addWidget(label);
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    for (int showing = 0; showing < 2; ++showing) {
        box.show();
        QApplication::processEvents();
        EXPECT_GE(box.width(), label->sizeHint().width());
        EXPECT_GE(box.height(), label->sizeHint().height());
        EXPECT_EQ(box.minimumSize(), box.maximumSize());   // still a fixed size
        EXPECT_NEAR(box.geometry().center().x(), room.center().x(), 8);
        EXPECT_NEAR(box.frameGeometry().center().y(), room.center().y(), 40);
        box.hide();
        // Leaves the form in the corner, so the second pass fails unless show() centres it again.
        box.move(room.topLeft());
    }
}

TEST(Form, EnterStoresWhatADataControlHolds)
{
    uitest::Table table({{QStringLiteral("nev"), db::FieldType::Text, 20}}, {{QStringLiteral("Régi")}});
    table.open();
    db::DataSource source(&table);
    // Declared after the table and the source, so it is destroyed before them, together with the
    // edit that points to the source.
    ProbeForm form;
    auto* edit = new ui::DbEdit;
    edit->setDataSource(&source);
    edit->setDataField(QStringLiteral("nev"));
    form.layout()->addWidget(edit);
    // Not shown: no focus-out will come, Enter alone must store the text.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Uj"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Enter writes the text into the row being edited but does not post it, hence the state is
    // still Edit.
    EXPECT_EQ(table.state(), db::State::Edit);
    EXPECT_EQ(table.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Uj"));
}

} // namespace
