/*
 * Checks how the restore module obtains its connection data: password lines are split into fields,
 * ports are parsed, and zelvonet.ini and pgpass.conf are read from a folder and combined into one
 * login. The two table tests call the parsing functions directly, while the fixture tests work on
 * real files in a temporary directory. Reading takes two steps, settings first and login second,
 * because the login falls back on the password line found in the settings. The last test builds
 * the restore window over an empty folder and checks its message.
 */
#include "restore/form_restore.h"
#include "restore/restore_settings.h"

#include "platform/ui/dialogs.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using restore::PgPassLine;

// Permissions are set explicitly after writing, so the result does not depend on the process's
// defaults. Owner-only is the default because a pgpass.conf that the group may read is refused. A
// failed ASSERT leaves this helper only; the calling test goes on, marked as failed.
void writeFile(const QString& path, const QByteArray& text, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    ASSERT_TRUE(file.setPermissions(permissions));
}

TEST(RestorePgPass, FirstLineSplitLikeTheClientLibrary)
{
    struct Case {
        const char* line;
        std::optional<PgPassLine> expected;
    };
    // The last cases turn on the number of real separators. "h:1:d:u:" has four and yields an
    // empty password, while in "h:1:d:u\:pw" the escaped colon belongs to the user field, which
    // leaves three separators and no password at all.
    const std::vector<Case> cases = {
        {"localhost:5432:*:postgres:secret", PgPassLine{"localhost", "5432", "*", "postgres", "secret"}},
        {"db.example:5433:zelvo:zelvo:pw\r\n", PgPassLine{"db.example", "5433", "zelvo", "zelvo", "pw"}},
        // "\:" is a colon inside a field, "\\" a backslash.
        {"h\\:x:1:d:us\\:er:pw", PgPassLine{"h:x", "1", "d", "us:er", "pw"}},
        {"h:1:d:u:pa\\:ss", PgPassLine{"h", "1", "d", "u", "pa:ss"}},
        {"h:1:d:u:back\\\\slash", PgPassLine{"h", "1", "d", "u", "back\\slash"}},
        // After the fourth separator everything is the password.
        {"h:1:d:u:pa:ss:word", PgPassLine{"h", "1", "d", "u", "pa:ss:word"}},
        {"h:1:d:u:", PgPassLine{"h", "1", "d", "u", ""}},
        {"h:1:d:u", std::nullopt},
        {"h:1:d:u\\:pw", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto got = restore::splitPgPassLine(QString::fromUtf8(c.line));
        // Both sides must agree on having a value before the fields are compared, otherwise an
        // empty optional would be dereferenced.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got)
            continue;
        EXPECT_EQ(got->host, c.expected->host);
        EXPECT_EQ(got->port, c.expected->port);
        EXPECT_EQ(got->database, c.expected->database);
        EXPECT_EQ(got->user, c.expected->user);
        EXPECT_EQ(got->password, c.expected->password);
    }
}

TEST(RestorePort, OnlyWholeNumbersFromOneTo65535)
{
    // Surrounding blanks are dropped, so " 5433 " gives 5433, but a sign, a trailing letter or the
    // long zero-padded "000005432" is refused even though the digits would make a valid port.
    const std::vector<std::pair<const char*, std::optional<int>>> cases = {
        {"5432", 5432}, {"54321", 54321}, {" 5433 ", 5433}, {"65535", 65535}, {"1", 1},
        {"0", std::nullopt}, {"65536", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt},
        {"-1", std::nullopt}, {"+5432", std::nullopt}, {"5432x", std::nullopt}, {"000005432", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(restore::parsePort(QString::fromUtf8(text)), expected);
    }
}

class RestoreSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Ends in a slash because file names are appended to it directly.
    QString folder() const { return dir.path() + QLatin1Char('/'); }

    QTemporaryDir dir;
};

TEST_F(RestoreSettingsTest, NetworkSectionIsReadAndOnlyThePortKeptWhole)
{
    // The host is 40 characters long and comes back cut to 30, while the five digits of the port
    // must survive.
    writeFile(folder() + "zelvonet.ini",
              "[Network]\nHost=" + QByteArray(40, 'h') + "\nPort=54321\nProtocol=postgresql-8\n"
              "DataBase=zelvo\nUser=zelvo\nPassword=ignored\n[Restore]\nPgPass=*:*:*:restorer:pw\n");
    restore::RestoreSettings s;
    ASSERT_TRUE(restore::readRestoreSettings(folder(), s));
    EXPECT_EQ(s.Host, QString(30, QLatin1Char('h')));
    EXPECT_EQ(s.Port, QStringLiteral("54321"));
    EXPECT_EQ(s.DataBase, QStringLiteral("zelvo"));
    EXPECT_EQ(s.DefaultPgPass, QStringLiteral("*:*:*:restorer:pw"));

    // Without pgpass.conf the setting gives the login.
    auto login = restore::readRestoreLogin(folder(), s);
    EXPECT_EQ(login.source, restore::RestoreLogin::Source::DefaultSetting);
    EXPECT_EQ(login.user, QStringLiteral("restorer"));
    EXPECT_TRUE(login.usable());

    // The file wins over the setting, and only its first line counts.
    writeFile(folder() + "pgpass.conf", "otherhost:1:*:fromfile:filepw\nx:2:*:second:pw2\n");
    // The line names another host and port than the settings do, yet its user and password are
    // taken: those fields do not filter the login.
    login = restore::readRestoreLogin(folder(), s);
    EXPECT_EQ(login.source, restore::RestoreLogin::Source::PasswordFile);
    EXPECT_EQ(login.user, QStringLiteral("fromfile"));
    EXPECT_EQ(login.password, QStringLiteral("filepw"));

    // A file that others may read is not used at all.
    writeFile(folder() + "pgpass.conf", "h:1:*:fromfile:filepw\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // s still carries the usable default line here, so an unusable login proves that a file with
    // too wide permissions also blocks the fallback.
    login = restore::readRestoreLogin(folder(), s);
    EXPECT_TRUE(login.fileTooOpen);
    EXPECT_FALSE(login.usable());

    // No file and no setting, or a line lacking the password: nothing usable.
    QFile::remove(folder() + "pgpass.conf");
    s.DefaultPgPass.clear();
    EXPECT_FALSE(restore::readRestoreLogin(folder(), s).usable());
    // Three separators only, so the line does not split and there is no setting left to fall back
    // on.
    writeFile(folder() + "pgpass.conf", "h:1:*:user\n");
    EXPECT_FALSE(restore::readRestoreLogin(folder(), s).usable());
}

TEST_F(RestoreSettingsTest, MissingSettingsFileIsReportedWhenTheWindowIsMade)
{
    ui::Script script;
    // Stands before the form so that a message given while the form is being constructed is
    // collected too.
    ui::ScriptScope scope(script);
    restore::TFormRestore form(folder());
    form.show();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Hiányzó ZELVONET.INI fájl, a betöltés megszakadt!")});
    EXPECT_TRUE(form.Settings().Port.isEmpty());
    EXPECT_GE(form.width(), 741);
    EXPECT_GE(form.height(), 226);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.LabelFile->text(), QStringLiteral("..."));
    form.close();
}

} // namespace
