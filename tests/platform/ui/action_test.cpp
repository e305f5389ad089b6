/*
 * Checks that an action runs its handler by shortcut or direct call while enabled, and by neither
 * once disabled.
 */
#include "platform/ui/action.h"
#include "platform/ui/form.h"
#include "ui_test_util.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

TEST(Action, DisabledActionDoesNotRunItsHandler)
{
    ui::Form form;
    auto* edit = new QLineEdit(&form);
    (new QVBoxLayout(&form))->addWidget(edit);
    int runs = 0;
    auto* action = new ui::Action(QStringLiteral("Mentés"), &form, [&] { ++runs; }, QKeySequence(Qt::Key_F5));
    EXPECT_EQ(action->text(), QStringLiteral("Mentés"));
    uitest::showActive(&form);
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_TRUE(action->execute());
    // One run came from the F5 key, the other from execute(), which also returned true.
    EXPECT_EQ(runs, 2);

    action->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_F5);
    action->trigger();
    EXPECT_FALSE(action->execute());
    EXPECT_EQ(runs, 2);
}

} // namespace
