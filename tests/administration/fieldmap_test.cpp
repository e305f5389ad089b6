// The field-map format: what each kind of line pairs.
#include "administration/fieldmap.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using administration::MapLine;

TEST(FieldMap, LinesPairAsTheFormatSays)
{
    // Only a case with pairs set has its two texts read, so the refused lines leave them empty.
    struct Case {
        const char* line;
        bool pairs;
        const char* oldField;
        const char* newColumn;
    };
    // The separator is blank, hyphen, blank, found at its first occurrence, and neither side is
    // trimmed. In "PARTNER_NEV  - nev" it starts at the second blank, which leaves the first one
    // in the old name.
    const Case cases[] = {
        {"PARTNER_NEV - nev", true, "PARTNER_NEV", "nev"},
        {"PARTNER_NEV  - nev", true, "PARTNER_NEV ", "nev"},          // a stray blank stays in the name
        {"PARTNER_NEV - nev ", true, "PARTNER_NEV", "nev "},
        {" ; PARTNER_NEV - nev", true, " ; PARTNER_NEV", "nev"},      // not a comment: ";" is not first
        {"A - b - c", true, "A", "b - c"},                             // everything after the first separator
        {"; PARTNER_NEV - nev", false, "", ""},
        {"", false, "", ""},
        {"PARTNER_NEV-nev", false, "", ""},
        {"PARTNER_NEV -nev", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QVector<MapLine> lines = administration::parseFieldMap(QString::fromUtf8(c.line));
        // ASSERT rather than EXPECT, because lines[0] below would reach past an empty list.
        ASSERT_EQ(lines.size(), c.pairs ? 1 : 0);
        if (c.pairs) {
            EXPECT_EQ(lines[0].oldField, QString::fromUtf8(c.oldField));
            EXPECT_EQ(lines[0].newColumn, QString::fromUtf8(c.newColumn));
        }
    }
}

TEST(FieldMap, FileKeepsLineOrderAcrossLineEndingsAndMissingFileIsAnError)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("x.imp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte order mark stands before the first ";", so that line is a comment only once the
    // mark is gone. CRLF and LF are mixed, and the last line has no ending. A and B both name
    // column a, and both pairs must be kept.
    f.write("\xEF\xBB\xBF; fej\r\nA - a\r\n\r\nB - a\nC - c");
    f.close();
    const QVector<MapLine> lines = administration::readFieldMap(f.fileName());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].oldField, QStringLiteral("A"));
    EXPECT_EQ(lines[1].oldField, QStringLiteral("B"));
    EXPECT_EQ(lines[2].newColumn, QStringLiteral("c"));
    EXPECT_THROW(administration::readFieldMap(dir.filePath(QStringLiteral("nincs.imp"))), administration::MapFileError);
}
