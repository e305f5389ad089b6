/*
 * Checks an ini reader and writer by bytes: a test puts a file into the fixture's folder, opens it
 * through IniFile, and compares either the values read or the exact bytes after saving. Changes
 * stay in the object until save() or updateFile() puts them on disk, so the writing tests call one
 * of these before they look at the file. Names match without regard to case, and what the object
 * does not understand, such as comments and stray lines, must survive a rewrite.
 */
#include "platform/os/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest makes a new fixture object for each test, so the tests have separate folders and may
// all use the same default file name.
class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("zelvonet.ini")) const { return dir.filePath(name); }

    // The QFile closes at the end of the helper, so the bytes are on disk before an IniFile is
    // made. Opening with WriteOnly truncates, which lets one test call this repeatedly.
    void writeBytes(const QByteArray& bytes, const QString& name = QStringLiteral("zelvonet.ini")) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty bytes, so it fails any comparison with real
    // content.
    QByteArray readBytes(const QString& name = QStringLiteral("zelvonet.ini")) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// Shared by the three reading tests, and its oddities are deliberate: a second Port, a line
// without "=", a value ending in a backslash, blanks within the brackets. A change here must be
// followed in the expected lists below.
const QByteArray sampleIni =
    "; settings of the workstation\n"
    "[General]\n"
    "  Host = db.example.hu  \n"
    "Port=5432\n"
    "Color=$0077D0FB\n"
    "HexLower=0x1f\n"
    "Negative=-17\n"
    "AllBits=$FFFFFFFF\n"
    "Bad=12abc\n"
    "TooBig=99999999999\n"
    "Empty=\n"
    "Quoted=\"with quotes\"\n"
    "Inner=  two  blanks  inside  \n"
    "this line has no equals sign\n"
    "Semi=a;b\n"
    "Eq=a=b\n"
    "Path=C:\\Zelvo\\Minta\\\n"
    "Port=9999\n"
    "[Flags]\n"
    "On=1\n"
    "Off=0\n"
    "Two=2\n"
    "Word=true\n"
    "[ Second ]\n"
    "K=v\n";

TEST_F(IniFileTest, ReadsStringsAsWindowsStoresThem)
{
    writeBytes(sampleIni);
    const os::IniFile ini(path());

    struct Case { const char* section; const char* key; const char* expected; };
    const std::vector<Case> cases = {
        {"General", "Host", "db.example.hu"},       // blanks around key and value trimmed
        {"GENERAL", "host", "db.example.hu"},       // names case-insensitive
        {"general", "Quoted", "\"with quotes\""},   // quotes are part of the value
        {"General", "Inner", "two  blanks  inside"},
        {"General", "Semi", "a;b"},                 // ";" inside a value is no comment
        {"General", "Eq", "a=b"},                   // only the first "=" splits
        {"General", "Path", "C:\\Zelvo\\Minta\\"},  // no escapes
        {"General", "Empty", ""},
        {"General", "Port", "5432"},                // the first of duplicate keys wins
        {"second", "k", "v"},                       // blanks inside the brackets trimmed
        {"General", "Missing", "<default>"},
        {"NoSuchSection", "Host", "<default>"},
        {"General", "this line has no equals sign", "<default>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // The default is a text that does not occur in the sample, so a key with an empty value
        // can be told from a missing key.
        EXPECT_EQ(ini.readString(c.section, c.key, QStringLiteral("<default>")), QString::fromUtf8(c.expected));
    }
}

TEST_F(IniFileTest, ReadsIntegersAndBooleansWithDefaults)
{
    writeBytes(sampleIni);
    const os::IniFile ini(path());

    struct IntCase { const char* section; const char* key; int expected; };
    // Both "$" and "0x" start a hexadecimal number. $FFFFFFFF fills all 32 bits and so reads as
    // -1. The default 42 comes back whenever the whole value is not a number that fits: "12abc"
    // does not give 12, and 99999999999 is neither cut nor wrapped.
    const std::vector<IntCase> intCases = {
        {"General", "Port", 5432},
        {"General", "Color", 0x0077D0FB},
        {"General", "HexLower", 31},
        {"General", "Negative", -17},
        {"General", "AllBits", -1},
        {"General", "Bad", 42},
        {"General", "TooBig", 42},
        {"General", "Empty", 42},
        {"General", "Host", 42},
        {"General", "Missing", 42},
    };
    for (const IntCase& c : intCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readInteger(c.section, c.key, 42), c.expected);
    }

    struct BoolCase { const char* key; bool defaultValue; bool expected; };
    // Any number but 0 counts as true. Word is asked with both defaults, because a single case
    // could not tell the default from a value that was really read.
    const std::vector<BoolCase> boolCases = {
        {"On", false, true},
        {"Off", true, false},
        {"Two", false, true},
        {"Word", false, false}, // not a number: the default
        {"Word", true, true},
        {"Missing", true, true},
    };
    for (const BoolCase& c : boolCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readBool("flags", c.key, c.defaultValue), c.expected);
    }
}

TEST_F(IniFileTest, ListsSectionsAndKeys)
{
    writeBytes(sampleIni);
    const os::IniFile ini(path());

    // In the order of the file and in its own spelling, although lookups ignore case.
    EXPECT_EQ(ini.readSections(), QStringList({"General", "Flags", "Second"}));
    EXPECT_EQ(ini.readSection("flags"), QStringList({"On", "Off", "Two", "Word"}));
    EXPECT_TRUE(ini.readSection("nope").isEmpty());
    EXPECT_TRUE(ini.sectionExists("FLAGS"));
    // A name must match in full; the beginning of "Flags" is not enough.
    EXPECT_FALSE(ini.sectionExists("Flag"));
    // A key without a value still exists.
    EXPECT_TRUE(ini.valueExists("general", "EMPTY"));
    EXPECT_FALSE(ini.valueExists("general", "Missing"));
    EXPECT_FALSE(ini.valueExists("Flags", "Port")); // keys belong to their own section
}

TEST_F(IniFileTest, DecodesUtf8Bom1250AndLineEnds)
{
    const QString expected = QStringLiteral("Árvíztűrő tükörfúrógép „Š”");
    const QByteArray utf8 = expected.toUtf8();
    // The same text in Windows-1250 bytes.
    const QByteArray cp1250 = "\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p \x84\x8A\x94";

    struct Case { const char* name; QByteArray bytes; };
    // In the Windows-1250 case the byte E9 is followed by a plain "v", which valid UTF-8 does not
    // allow, so the content itself shows which encoding it has.
    const std::vector<Case> cases = {
        {"utf-8", "[Adatok]\nN\xC3\xA9v=" + utf8 + "\n"},
        {"utf-8 with BOM", "\xEF\xBB\xBF[Adatok]\nN\xC3\xA9v=" + utf8 + "\n"},
        {"utf-8 CRLF", "[Adatok]\r\nN\xC3\xA9v=" + utf8 + "\r\nX=1\r\n"},
        {"windows-1250", "[Adatok]\r\nN\xE9v=" + cp1250 + "\r\n"},
        {"no final line end", "[Adatok]\nN\xC3\xA9v=" + utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(c.bytes);
        const os::IniFile ini(path());
        // With a BOM left in front of the bracket the first line would not be a section header,
        // and this list would come out empty.
        EXPECT_EQ(ini.readSections(), QStringList({"Adatok"}));
        // Ignoring case must cover accented letters too: "NÉV" finds "Név".
        EXPECT_EQ(ini.readString("adatok", QStringLiteral("NÉV")), expected);
    }
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndSaveCreatesIt)
{
    os::IniFile ini(path("new.ini"));
    // A missing file is no error on opening; it behaves like an empty one.
    EXPECT_TRUE(ini.readSections().isEmpty());
    EXPECT_EQ(ini.readInteger("A", "B", 7), 7);

    ini.writeString("Database", "Host", "localhost");
    ini.writeInteger("Database", "Port", 5432);
    ini.writeBool("Options", "Sound", false);
    ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();

    // Fixes the layout of a new file: sections and keys in the order written, one blank line
    // between sections but none at the end, and a boolean as 1 or 0.
    EXPECT_EQ(readBytes("new.ini"), QByteArray("[Database]\nHost=localhost\nPort=5432\n\n[Options]\nSound=0\n"));
}

TEST_F(IniFileTest, WriteBackKeepsEverythingElseInPlace)
{
    writeBytes("; comment before the sections\r\n"
               "[Database]\r\n"
               "Host=old.example.hu\r\n"
               "; a comment inside\r\n"
               "Port=5432\r\n"
               "a stray line\r\n"
               "\r\n"
               "[Colors]\r\n"
               "Form=$00FFFFFF\r\n"
               "\r\n"
               "[Obsolete]\r\n"
               "X=1\r\n"
               "\r\n"
               "[Paths]\r\n"
               "Minta=Minta\r\n"
               "Old=1\r\n");
    {
        // The steps mix the spelling of names and the order of sections on purpose: Paths gets its
        // new key after Window was added, and the key must still land in Paths.
        os::IniFile ini(path());
        ini.writeString("DATABASE", "host", "new.example.hu"); // replaced where it stands
        ini.writeString("Database", "User", "zelvo");         // appended to its section
        ini.writeBool("Colors", "Dark", true);
        ini.deleteKey("paths", "OLD");
        ini.eraseSection("obsolete");
        ini.writeInteger("Window", "Width", 800);             // new section at the end
        ini.writeString("Paths", "Last", "/home/dr x/Letöltések;1");
        ASSERT_TRUE(ini.updateFile()) << ini.errorString().toStdString();
    }
    // The replaced key keeps the file's spelling "Host" and its place. A new key goes after the
    // last line with content, ahead of the blank line that parts the sections, so User follows the
    // stray line. Erasing Obsolete takes its blank line along, and the CRLF line ends become plain
    // LF.
    EXPECT_EQ(readBytes(), QByteArray("; comment before the sections\n"
                                      "[Database]\n"
                                      "Host=new.example.hu\n"
                                      "; a comment inside\n"
                                      "Port=5432\n"
                                      "a stray line\n"
                                      "User=zelvo\n"
                                      "\n"
                                      "[Colors]\n"
                                      "Form=$00FFFFFF\n"
                                      "Dark=1\n"
                                      "\n"
                                      "[Paths]\n"
                                      "Minta=Minta\n"
                                      "Last=/home/dr x/Let\xC3\xB6lt\xC3\xA9sek;1\n"
                                      "\n"
                                      "[Window]\n"
                                      "Width=800\n"));

    // A second object reads from disk, so nothing remembered by the first can make these checks
    // pass.
    const os::IniFile reread(path());
    EXPECT_EQ(reread.readString("Database", "Host"), "new.example.hu");
    EXPECT_EQ(reread.readInteger("Colors", "Form", 0), 0x00FFFFFF);
    EXPECT_FALSE(reread.sectionExists("Obsolete"));
    EXPECT_FALSE(reread.valueExists("Paths", "Old"));
    EXPECT_EQ(reread.readString("Paths", "Last"), QStringLiteral("/home/dr x/Letöltések;1"));
}

TEST_F(IniFileTest, LegacyFileIsRewrittenAsUtf8)
{
    writeBytes("[Tulajdonos]\r\nN\xE9v=Eg\xE9szs\xE9g\xFCgy Kft.\r\n");
    os::IniFile ini(path());
    ini.writeString("Tulajdonos", "Város", "Győr");
    ASSERT_TRUE(ini.save());
    // The old line was not touched by the caller and is converted all the same; one file cannot
    // hold two encodings and still be read as either.
    EXPECT_EQ(QString::fromUtf8(readBytes()),
              QStringLiteral("[Tulajdonos]\nNév=Egészségügy Kft.\nVáros=Győr\n"));
}

TEST_F(IniFileTest, SaveReplacesTheFileInsteadOfOverwritingIt)
{
    writeBytes("[A]\nKey=old\n");
    // A reader that has the old file open keeps seeing all of it: the new
    // content went to another file that took the name.
    QFile reader(path());
    // Opened before the save and read after it, so the handle must still lead to the old file.
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

    os::IniFile ini(path());
    ini.writeString("A", "Key", "new");
    ASSERT_TRUE(ini.save());

    EXPECT_EQ(reader.readAll(), QByteArray("[A]\nKey=old\n"));
    EXPECT_EQ(readBytes(), QByteArray("[A]\nKey=new\n"));
    // Hidden files are listed too, so a leftover temporary file would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"zelvonet.ini"}));
}

TEST_F(IniFileTest, SaveFailureIsReported)
{
    // A plain file stands where the path needs a folder. That fails for every user, which taking
    // away write permission would not do for root.
    writeBytes("not a directory", "blocker");
    os::IniFile ini(dir.filePath("blocker/zelvonet.ini"));
    ini.writeString("A", "B", "C");
    EXPECT_FALSE(ini.save());
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_EQ(readBytes("blocker"), QByteArray("not a directory"));
}

} // namespace
