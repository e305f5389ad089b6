/*
 * Runs one directory dialog through a list of scripted answers and checks the returned flag, the
 * stored directory and the request that the script recorded for each.
 */
#include "platform/ui/dialogs.h"
#include "platform/ui/directory_dialog.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectoryDialogTest, ChoiceThroughDialogs)
{
    ui::Script script;
    ui::ScriptScope scope(script);
    // Shared by all cases, so their order matters: the cancelled case expects the directory left
    // by the one before it.
    ui::TDirectoryDialog dialog;
    dialog.StartDirectory = QStringLiteral("/tmp");

    struct Case { QString answer; bool chosen; QString directory; };
    const std::vector<Case> cases = {
        {QStringLiteral("/home/orvos/mentes/"), true, QStringLiteral("/home/orvos/mentes")},
        {QStringLiteral("/"), true, QStringLiteral("/")},
        {QStringLiteral("/var//backups/./zelvo//"), true, QStringLiteral("/var/backups/zelvo")},
        {QString(), false, QStringLiteral("/var/backups/zelvo")},   // cancelled: the earlier choice stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        if (!c.answer.isEmpty())
            script.answerNextFile(c.answer);
        EXPECT_EQ(dialog.Execute(), c.chosen);
        EXPECT_EQ(dialog.Directory, c.directory);
        ASSERT_NE(script.last(), nullptr);
        EXPECT_EQ(script.last()->kind, ui::Dialogs::Kind::Folder);
        EXPECT_EQ(script.last()->caption, QStringLiteral("Könyvtár választás"));
        // A choice does not move the starting point: each request still carries /tmp.
        EXPECT_EQ(script.last()->text, QStringLiteral("/tmp"));
    }
}

} // namespace
