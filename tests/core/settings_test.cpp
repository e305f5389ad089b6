/*
 * Checks how the settings file in the program folder is read and written, which printer is
 * selected from it, and how the version text is formed. A test writes raw ini text, reads it into
 * a MainTableType and compares the fields; the round trips write the settings back and read them
 * into a second object. The fixture supplies a temporary program folder, a fixed list of two
 * printers and a script that records message boxes, so the results do not depend on the machine.
 */
#include "core/settings.h"
#include "platform/os/printers.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using core::MainTableType;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The path of the settings file is derived from ExePath, so this must be set before
        // writeFile or readFile is called.
        s.ExePath = dir.path() + QLatin1Char('/');
    }
    void writeFile(const QByteArray& content)
    {
        QFile f(core::settingsFilePath(s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString readFile()
    {
        QFile f(core::settingsFilePath(s));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }

    QTemporaryDir dir;
    MainTableType s;
    // The flag marks the default printer, here PDF. The provider and the script are declared
    // before the scopes that refer to them, because members are destroyed in reverse order and the
    // scopes must go first.
    os::FixedPrinterProvider printers{{{QStringLiteral("PDF"), true}, {QStringLiteral("Irodai HP"), false}}};
    os::ScopedPrinterProvider printerScope{&printers};
    ui::Script script;
    ui::ScriptScope scriptScope{script};
};

TEST_F(SettingsTest, MissingKeysOfAnExistingFileTakeTheirDefaults)
{
    writeFile("[Network]\nHost=db.example\n");
    EXPECT_TRUE(core::ReadSettings(s));
    EXPECT_EQ(s.ColorForm, 7852283);
    EXPECT_EQ(s.ColorPanel, 9427452);
    EXPECT_EQ(s.ColorGrid, 14742515);
    EXPECT_EQ(s.ColorGridTitle, 11920626);
    EXPECT_EQ(s.ColorDBNav, 369397);
    EXPECT_EQ(s.LimitNum, 50);
    EXPECT_FALSE(s.LimitOff);
    EXPECT_EQ(s.PrintPerPage, QStringLiteral("Nem"));
    EXPECT_EQ(s.Street, QStringLiteral("2"));
    EXPECT_EQ(s.Host, QStringLiteral("db.example"));
    EXPECT_EQ(s.Port, QStringLiteral("5432"));
    EXPECT_EQ(s.DataBase, QStringLiteral("zelvo"));
    EXPECT_EQ(s.User, QStringLiteral("zelvo"));
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(SettingsTest, MissingFileReadsNothing)
{
    EXPECT_TRUE(core::ReadSettings(s));
    // A missing file counts as success but fills in no defaults: the colour stays 0 and the port
    // empty, where an existing file without these keys gives 7852283 and 5432.
    EXPECT_EQ(s.ColorForm, 0);
    EXPECT_EQ(s.LimitNum, 0);
    EXPECT_TRUE(s.Port.isEmpty());
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(SettingsTest, LimitIsOffForAnyValueButZero)
{
    const struct { const char* value; bool off; } cases[] = {
        {"-1", true}, {"1", true}, {"x", true}, {"0", false},
    };
    for (const auto& c : cases) {
        // The same settings object is read into each time, so the last case also shows that a 0 in
        // the file turns LimitOff back to false.
        writeFile(QByteArray("[Option]\nLimit=") + c.value + "\n");
        core::ReadSettings(s);
        EXPECT_EQ(s.LimitOff, c.off) << c.value;
    }
}

TEST_F(SettingsTest, ColoursAreReadInHexOrDecimalAndWrittenBackDecimal)
{
    // The dollar sign marks a hex number: $0077D0FB is 119 * 65536 + 208 * 256 + 251 = 7852283.
    writeFile("[Colors]\nForm=$0077D0FB\nPanel=9427452\n");
    ASSERT_TRUE(core::ReadSettings(s));
    EXPECT_EQ(s.ColorForm, 7852283);
    EXPECT_EQ(s.ColorPanel, 9427452);
    ASSERT_TRUE(core::WriteSettings(s));
    const QString text = readFile();
    EXPECT_TRUE(text.contains(QStringLiteral("Form=7852283"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QLatin1Char('$')));
}

TEST_F(SettingsTest, FixedCapacitiesCutLongValuesButThePortAndPasswordStayWhole)
{
    // The host has 35 characters and is cut to 30; the database name below has 60 and is cut to
    // 50.
    const QByteArray host(35, 'h');
    // A generated password longer than 30 characters must still connect.
    const QByteArray password = "Xq7vR2mK9pL4sT8wN3bY6cF1hJ5dG0zA";   // 32 characters
    writeFile("[Network]\nHost=" + host + "\nPort=15432\nDataBase=" + QByteArray(60, 'd') + "\nPassword=" + password + "\n");
    core::ReadSettings(s);
    EXPECT_EQ(s.Host, QString(30, QLatin1Char('h')));
    EXPECT_EQ(s.DataBase, QString(50, QLatin1Char('d')));
    EXPECT_EQ(s.Port, QStringLiteral("15432"));
    EXPECT_EQ(s.Password, QString::fromLatin1(password));
    // And it survives the write at shutdown and the next start's read.
    ASSERT_TRUE(core::WriteSettings(s));
    // A fresh object, so the password compared below can come only from the file.
    core::MainTableType again;
    again.ExePath = s.ExePath;
    core::ReadSettings(again);
    EXPECT_EQ(again.Password, QString::fromLatin1(password));
}

TEST_F(SettingsTest, MalformedColourStopsReadingWithTheMessage)
{
    writeFile("[Colors]\nForm=123\nPanel=zöld\n[Network]\nHost=x\n");
    // Fields are filled as the keys are read, and a failure does not take them back. After false,
    // the object is partly filled.
    EXPECT_FALSE(core::ReadSettings(s));
    EXPECT_EQ(s.ColorForm, 123);         // read before the failure
    EXPECT_TRUE(s.Host.isEmpty());        // never reached
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().first().text, QStringLiteral("Hiányzó ZELVONET.INI fájl, a betöltés megszakadt!"));
}

TEST_F(SettingsTest, RewriteKeepsOtherSectionsAndStoresTheLoggedInUser)
{
    writeFile("[Sajat]\nValami=marad\n[Login]\nLastUser=a\n[Option]\nLimit=0\n");
    core::ReadSettings(s);
    EXPECT_EQ(s.LastUser, QStringLiteral("a"));
    // The user is saved from LoginName: LastUser in this object is still "a" when the file
    // receives "b".
    s.LoginName = QStringLiteral("b");
    s.LimitOff = true;
    ASSERT_TRUE(core::WriteSettings(s));
    MainTableType again;
    again.ExePath = s.ExePath;
    core::ReadSettings(again);
    EXPECT_EQ(again.LastUser, QStringLiteral("b"));
    EXPECT_TRUE(again.LimitOff);
    const QString text = readFile();
    EXPECT_TRUE(text.contains(QStringLiteral("[Sajat]\nValami=marad"))) << qPrintable(text);
    // True is written as -1, one of the values that read back as off.
    EXPECT_TRUE(text.contains(QStringLiteral("Limit=-1")));
    // The file carries the database password: only its owner may read it.
    EXPECT_EQ(QFile::permissions(core::settingsFilePath(s)) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(SettingsTest, PrinterIsSelectedByNameIgnoringCaseElseTheDefault)
{
    // The first case picks a printer that is not the default, so the match by name is what selects
    // it. An empty or unknown name falls back to PDF.
    const struct { const char* configured; const char* selected; } cases[] = {
        {"irodai hp", "Irodai HP"}, {"", "PDF"}, {"Nincs ilyen", "PDF"},
    };
    for (const auto& c : cases) {
        writeFile(QByteArray("[Print]\nPrinter=") + c.configured + "\n");
        core::ReadSettings(s);
        // currentPrinter takes no settings, so reading the file must itself have made the
        // selection.
        EXPECT_EQ(core::currentPrinter(), QString::fromUtf8(c.selected)) << c.configured;
    }
}

TEST(VersionText, DropsTheFirstTwoParts)
{
    const struct { const char* version; const char* text; } cases[] = {
        {"0.0.1.79", " - v1.79"}, {"1.2.3", " - v3"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::versionTextFrom(QString::fromUtf8(c.version)), QString::fromUtf8(c.text)) << c.version;
    EXPECT_TRUE(core::GetVersionText().startsWith(QStringLiteral(" - v")));
}

} // namespace
