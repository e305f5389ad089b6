/*
 * Checks the application's dialogs, mostly without opening one. While a scope has a script
 * installed, each call is recorded with its text, caption and kind, and is answered from queues
 * that the test fills beforehand; an empty queue has a fixed outcome for each kind of dialog.
 * Scopes can be nested, and the end of one brings the previous script back. Two tests need no
 * script: one converts file filters, the other opens real message boxes and closes them from a
 * timer.
 */
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QGuiApplication>
#include <gtest/gtest.h>

using ui::Dialogs;

namespace {

TEST(DialogsScript, RecordsMessagesWithCaptionButtonsAndIcon)
{
    ui::Script script;
    ui::ScriptScope scope(script);
    // The display name belongs to the whole application; a plain message takes its caption from
    // it, while messageBox is given its own.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ZelvoNet"));

    Dialogs::message(QStringLiteral("Első sor\rMásodik sor"));
    Dialogs::messageBox(QStringLiteral("Hiba történt.\r\nÚjra?"), QStringLiteral("Figyelmeztetés a felhasználónak!"),
                        Dialogs::Buttons::RetryCancel, Dialogs::Icon::Error);

    ASSERT_EQ(script.shown().size(), 2);
    const ui::Script::Shown& first = script.shown()[0];
    EXPECT_EQ(first.kind, Dialogs::Kind::Message);
    EXPECT_EQ(first.text, QStringLiteral("Első sor\nMásodik sor"));
    EXPECT_EQ(first.caption, QStringLiteral("ZelvoNet"));   // the application title, as ShowMessage
    const ui::Script::Shown& second = script.shown()[1];
    EXPECT_EQ(second.kind, Dialogs::Kind::Box);
    EXPECT_EQ(second.text, QStringLiteral("Hiba történt.\nÚjra?"));
    EXPECT_EQ(second.caption, QStringLiteral("Figyelmeztetés a felhasználónak!"));
    EXPECT_EQ(second.buttons, Dialogs::Buttons::RetryCancel);
    EXPECT_EQ(second.icon, Dialogs::Icon::Error);
    EXPECT_EQ(script.texts(), QStringList({QStringLiteral("Első sor\nMásodik sor"), QStringLiteral("Hiba történt.\nÚjra?")}));
}

// A plain message takes nothing from the queue, so the Yes and the No are left for the two
// confirmations. With the queue empty, the default answer counts only if the box has such a
// button: Cancel is returned for YesNoCancel, but YesNo falls back to its first button, Yes.
TEST(DialogsScript, AnswersQueuedRepliesInOrderThenTheDefault)
{
    ui::Script script;
    ui::ScriptScope scope(script);
    script.answerNext(Dialogs::Yes);
    script.answerNext(Dialogs::No);

    Dialogs::message(QStringLiteral("Egy üzenet nem vesz el választ."));
    EXPECT_TRUE(Dialogs::confirm(QStringLiteral("Törli?"), QStringLiteral("Kérdés")));
    EXPECT_FALSE(Dialogs::confirm(QStringLiteral("Biztosan?"), QStringLiteral("Kérdés")));
    EXPECT_EQ(script.pendingAnswers(), 0);

    // Queue empty: the first button of the box, or the default answer when the box has it.
    EXPECT_EQ(Dialogs::messageBox({}, {}, Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question), Dialogs::Yes);
    script.setDefaultAnswer(Dialogs::Cancel);
    EXPECT_EQ(Dialogs::messageBox({}, {}, Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question), Dialogs::Cancel);
    EXPECT_EQ(Dialogs::messageBox({}, {}, Dialogs::Buttons::YesNo, Dialogs::Icon::Question), Dialogs::Yes);
    // Index 0 is the plain message, so 1 is the first confirmation.
    EXPECT_EQ(script.shown()[1].buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(script.shown()[1].icon, Dialogs::Icon::Question);
}

TEST(DialogsScript, InputAndFileChoices)
{
    ui::Script script;
    ui::ScriptScope scope(script);
    script.answerNextInput(QStringLiteral("42"));
    // A queued nullopt stands for a user who cancels. That differs from an empty queue, where the
    // input box returns the value it was offered, as the third call shows with "1".
    script.answerNextInput(std::nullopt);
    script.answerNextFile(QStringLiteral("/tmp/adat.xls"));

    EXPECT_EQ(Dialogs::inputBox(QStringLiteral("Adat"), QStringLiteral("Szám:"), QStringLiteral("1")), QStringLiteral("42"));
    EXPECT_EQ(Dialogs::inputBox(QStringLiteral("Adat"), QStringLiteral("Szám:"), QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(Dialogs::inputBox(QStringLiteral("Adat"), QStringLiteral("Szám:"), QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(Dialogs::openFileName(QStringLiteral("Megnyitás"), QStringLiteral("/tmp"), QStringLiteral("Táblák|*.xls")),
              QStringLiteral("/tmp/adat.xls"));
    EXPECT_EQ(Dialogs::saveFileName(QStringLiteral("Mentés")), QString());   // nothing queued: cancelled
    EXPECT_EQ(Dialogs::folder(QStringLiteral("Mappa")), QString());

    // Cancelled and unanswered calls are recorded too: three inputs, then open, save and folder,
    // which puts the open dialog at index 3 and the folder at 5.
    ASSERT_EQ(script.shown().size(), 6);
    EXPECT_EQ(script.shown()[0].kind, Dialogs::Kind::Input);
    EXPECT_EQ(script.shown()[0].extra, QStringLiteral("1"));
    EXPECT_EQ(script.shown()[3].kind, Dialogs::Kind::OpenFile);
    // For a file dialog the text holds the starting folder and extra holds the filter as it was
    // given, before any conversion for Qt.
    EXPECT_EQ(script.shown()[3].text, QStringLiteral("/tmp"));
    EXPECT_EQ(script.shown()[3].extra, QStringLiteral("Táblák|*.xls"));
    EXPECT_EQ(script.shown()[5].kind, Dialogs::Kind::Folder);
}

// Each message goes to the innermost script alone, so the outer one does not see what was shown
// inside. After the last scope no script is left, and dialogs would open for real.
TEST(DialogsScript, ScopesNestAndRestore)
{
    ui::Script outer, inner;
    {
        ui::ScriptScope a(outer);
        {
            ui::ScriptScope b(inner);
            Dialogs::message(QStringLiteral("belső"));
        }
        EXPECT_EQ(Dialogs::script(), &outer);
        Dialogs::message(QStringLiteral("külső"));
    }
    EXPECT_EQ(Dialogs::script(), nullptr);
    EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("belső")});
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("külső")});
}

// Without a runner the dialog is not shown and the result is 0, so a test cannot hang on a
// forgotten dialog. A runner is called while the dialog is visible, its return value becomes the
// result, and the dialog is hidden again afterwards. Both runs are counted.
TEST(DialogsScript, ModalDialogWithoutRunnerReturnsAtOnce)
{
    ui::Script script;
    ui::ScriptScope scope(script);
    QDialog dialog;
    EXPECT_EQ(Dialogs::runModal(&dialog), 0);
    EXPECT_FALSE(dialog.isVisible());

    bool visibleInRunner = false;
    script.onModal([&](QDialog* d) {
        visibleInRunner = d->isVisible();
        return int(ui::mrOk);
    });
    EXPECT_EQ(Dialogs::runModal(&dialog), ui::mrOk);
    EXPECT_TRUE(visibleInRunner);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(script.modalCount(), 2);
}

TEST(Dialogs, BarSeparatedFiltersBecomeQtFilters)
{
    struct Case { QString given, expected; };
    // Names and patterns alternate between bars. Semicolons between patterns become spaces, pairs
    // are joined by ";;", and "*.*" becomes "*" so that names without a dot match as well. A
    // filter without a bar is passed on as it is.
    const Case cases[] = {
        {QStringLiteral("Excel fájlok|*.xls"), QStringLiteral("Excel fájlok (*.xls)")},
        {QStringLiteral("Szöveg|*.txt;*.csv|Minden|*.*"), QStringLiteral("Szöveg (*.txt *.csv);;Minden (*)")},
        {QStringLiteral("Képek (*.png *.jpg)"), QStringLiteral("Képek (*.png *.jpg)")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dialogs::qtFilter(c.given), c.expected) << c.given.toStdString();
}

} // namespace

namespace {

TEST(DialogsScript, ColourChoices)
{
    ui::Script script;
    ui::ScriptScope scope(script);
    script.answerNextColor(0x00123456);
    script.answerNextColor(std::nullopt);
    EXPECT_EQ(Dialogs::color(QStringLiteral("Szín"), 0x00FFFFFF), std::optional<int>(0x00123456));
    EXPECT_EQ(Dialogs::color(QStringLiteral("Szín"), 7852283), std::nullopt);
    EXPECT_EQ(Dialogs::color(QStringLiteral("Szín"), 0), std::nullopt);   // nothing queued: cancelled
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown()[1].kind, Dialogs::Kind::Color);
    // The colour offered at the start is recorded as decimal text.
    EXPECT_EQ(script.shown()[1].extra, QStringLiteral("7852283"));
    EXPECT_EQ(script.pendingAnswers(), 0);
}


// A box with a short text is still wide enough for its title bar to show the
// whole caption, in the font in use.
TEST(Dialogs, MessageBoxesShowTheirWholeCaption)
{
    for (const QString& caption : {QStringLiteral("Figyelmeztetés a felhasználónak!"), QStringLiteral("ZelvoNet")}) {
        int width = 0;
        // messageBox blocks until the box is closed, so the timer has to be started first; it
        // fires inside the box's own event loop, measures the box and presses Ok, without which
        // the call would not return. Capturing width by reference works because the variable
        // outlives that call. If the timer found no box, width would stay 0 and the check below
        // would fail.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            width = box->width();
            box->button(QMessageBox::Ok)->click();
        });
        Dialogs::messageBox(QStringLiteral("Kész."), caption, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        EXPECT_GE(width, Dialogs::captionRoom(caption)) << caption.toStdString();
        // The room must exceed the bare text, since a title bar holds more than the caption.
        EXPECT_GT(Dialogs::captionRoom(caption), QFontMetrics(QApplication::font()).horizontalAdvance(caption));
    }
}

} // namespace
