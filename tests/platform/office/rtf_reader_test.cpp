/*
 * Feeds RTF byte strings to the reader and judges the result as a QTextDocument shows it, so that
 * the tests hold whatever exact markup the reader chooses. Small documents go from bytes to HTML
 * to a document through one table of cases, each with an expected text and an optional look at the
 * formats. Other tests pass text that is already Unicode, read from a file on disk, and install
 * the converter of the report engine, which has to be taken out again. The damaged documents are
 * written to a file and read twice, directly into a document and as HTML, and both must show the
 * same words.
 */
#include "platform/office/rtf_reader.h"
#include "platform/office/text_document_probe.h"
#include "platform/report/text_layout.h"
#include "support/hostile_files.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <functional>

#include <gtest/gtest.h>

namespace {

using office::RtfReader;

// The HTML the reader makes, as a document shows it.
std::unique_ptr<QTextDocument> shown(const QString& html)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setHtml(html);
    return doc;
}

using officetest::blockWith;
using officetest::formatAt;

// No-break spaces become ordinary ones, so an expected text can be written with plain blanks:
// három\~négy is compared as "három négy". The trim takes off blanks and line ends at both ends,
// so a case cannot state anything about those.
QString plain(const QTextDocument& doc)
{
    return doc.toPlainText().replace(QChar::Nbsp, QLatin1Char(' ')).trimmed();
}

struct Case {
    const char* name;
    QByteArray rtf;   // the bytes of a file
    // A null QString() skips the comparison, as the table case does; a case that expects no text
    // at all would need an empty string that is not null.
    QString text;     // what the document shows
    // Looks at formats once the text has been compared; nullptr where the text says enough. An
    // ASSERT in it leaves only this function, and the loop goes on with the next case.
    std::function<void(const QTextDocument&)> check;
};

TEST(RtfReaderTest, SmallDocumentsShowTheirTextAndFormats)
{
    // In RTF one blank after a control word belongs to the word and a second one is text, hence
    // the double blanks: "\b0  kett" ends the bold and then shows " kett". An escape such as \'f5
    // is one byte of the code page, ő in Windows-1250 but õ in Windows-1252, so these letters also
    // show which page was used.
    const std::vector<Case> cases = {
        {"bold run", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 {\\b F\\'e9lk\\'f6v\\'e9r} norm\\'e1l\\par}",
         QStringLiteral("Félkövér normál"),
         [](const QTextDocument& d) {
             EXPECT_EQ(formatAt(d, QStringLiteral("Félkövér")).fontWeight(), QFont::Bold);
             EXPECT_NE(formatAt(d, QStringLiteral("normál")).fontWeight(), QFont::Bold);
         }},
        {"bold switched off and plain",
         "{\\rtf1 \\b egy\\b0  kett\\'f5 \\b\\i h\\'e1rom\\plain  n\\'e9gy}", QStringLiteral("egy kettő három négy"),
         [](const QTextDocument& d) {
             EXPECT_EQ(formatAt(d, QStringLiteral("egy")).fontWeight(), QFont::Bold);
             EXPECT_NE(formatAt(d, QStringLiteral("kettő")).fontWeight(), QFont::Bold);
             EXPECT_TRUE(formatAt(d, QStringLiteral("három")).fontItalic());
             // \plain has to drop the bold and the italic together, with no \b0 or \i0 before it.
             EXPECT_FALSE(formatAt(d, QStringLiteral("négy")).fontItalic());
             EXPECT_NE(formatAt(d, QStringLiteral("négy")).fontWeight(), QFont::Bold);
         }},
        {"centred and justified paragraphs",
         "{\\rtf1\\pard\\qc K\\'f6z\\'e9p\\par\\pard\\qj Sorkiz\\'e1rt sz\\'f6veg\\par\\pard Balra\\par}",
         QStringLiteral("Közép\nSorkizárt szöveg\nBalra"),
         [](const QTextDocument& d) {
             // The alignment value also carries vertical bits; the mask leaves just the horizontal
             // part to compare.
             EXPECT_EQ(blockWith(d, QStringLiteral("Közép")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                       Qt::AlignHCenter);
             EXPECT_EQ(blockWith(d, QStringLiteral("Sorkizárt")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                       Qt::AlignJustify);
             // This paragraph names no alignment. Its \pard must clear the \qj of the one before,
             // or it would come out justified.
             EXPECT_EQ(blockWith(d, QStringLiteral("Balra")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                       Qt::AlignLeft);
         }},
        {"indents and spacing in twips",
         "{\\rtf1\\pard\\li1440\\fi-360\\sb240\\sa120 Beh\\'faz\\'e1s\\par}", QStringLiteral("Behúzás"),
         [](const QTextDocument& d) {
             // A twip is 1/1440 inch: \li1440 is one inch, \fi-360 a first line hanging a quarter
             // inch to the left, \sb240 and \sa120 are 12 and 6 points. Only signs and order are
             // checked, which leaves the unit of the margins open.
             const QTextBlockFormat f = blockWith(d, QStringLiteral("Behúzás")).blockFormat();
             EXPECT_GT(f.leftMargin(), 0);
             EXPECT_LT(f.textIndent(), 0);
             EXPECT_GT(f.topMargin(), f.bottomMargin());
         }},
        {"Windows-1250 letters, the default code page",
         "{\\rtf1\\ansi \\'e1rv\\'edzt\\'fbr\\'f5 t\\'fck\\'f6rf\\'far\\'f3g\\'e9p \\'8a}",
         QStringLiteral("árvíztűrő tükörfúrógép Š"), nullptr},
        {"another code page named by ansicpg", "{\\rtf1\\ansi\\ansicpg1252 \\'e9t\\'e9 \\'80}", QStringLiteral("été €"),
         nullptr},
        {"unicode letters with their fallbacks",
         "{\\rtf1\\uc1 \\u337?\\u369? \\u8364\\'80 {\\uc2 \\u336 ??}\\u-3?x}", QStringLiteral("őű € Ő\uFFFDx"), nullptr},
        {"unescaped 8-bit bytes of the code page", "{\\rtf1\\ansi\\ansicpg1250 \xf5r\xfcl\xf5}", QStringLiteral("őrülő"),
         nullptr},
        {"unknown starred destination skipped",
         "{\\rtf1{\\*\\ismeretlen titkos {\\b sz\\'f6veg}}l\\'e1that\\'f3{\\*\\generator Word;}}", QStringLiteral("látható"),
         nullptr},
        {"known destinations skipped",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}{\\stylesheet{\\s0 Normal;}}{\\info{\\title C\\'edm}{\\author Szerz\\'f5}}"
         "{\\header Fejl\\'e9c}{\\pict\\wmetafile8 0102ab}T\\'f6rzs}",
         QStringLiteral("Törzs"), nullptr},
        {"colour table kept for cf", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\cf1 piros \\cf2 k\\'e9k\\cf0  fekete}",
         QStringLiteral("piros kék fekete"),
         [](const QTextDocument& d) {
             // The colour table opens with a bare semicolon, which is entry 0, the automatic
             // colour. Red is therefore entry 1 and blue entry 2; dropping the empty entry would
             // shift both by one.
             EXPECT_EQ(formatAt(d, QStringLiteral("piros")).foreground().color(), QColor(255, 0, 0));
             EXPECT_EQ(formatAt(d, QStringLiteral("kék")).foreground().color(), QColor(0, 0, 255));
         }},
        {"font size and underline",
         "{\\rtf1\\fs36 Nagy \\fs20\\ul al\\'e1h\\'fazott\\ulnone  sima}", QStringLiteral("Nagy aláhúzott sima"),
         [](const QTextDocument& d) {
             // \fs counts half points, so \fs36 is 18 points.
             EXPECT_DOUBLE_EQ(formatAt(d, QStringLiteral("Nagy")).fontPointSize(), 18.0);
             EXPECT_TRUE(formatAt(d, QStringLiteral("aláhúzott")).fontUnderline());
             EXPECT_FALSE(formatAt(d, QStringLiteral("sima")).fontUnderline());
         }},
        {"a field shows its result, not its instruction",
         "{\\rtf1 L\\'e1sd: {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt Hivatkoz\\'e1s}} \\'e9s "
         "{\\field{\\fldinst PAGE}{\\fldrslt 3}}}",
         QStringLiteral("Lásd: Hivatkozás és 3"), nullptr},
        {"list numbers kept as text", "{\\rtf1{\\listtext\\pard 1.\\tab}Els\\'f5\\par{\\pntext\\pard 2.\\tab}{\\*\\pn\\pnlvlbody}M\\'e1sodik\\par}",
         QStringLiteral("1.\tElső\n2.\tMásodik"), nullptr},
        {"line, tab and special symbols", "{\\rtf1 egy\\line kett\\'f5\\tab h\\'e1rom\\~n\\'e9gy \\{z\\'e1r\\'f3jel\\}\\\\}",
         QStringLiteral("egy\nkettő\thárom négy {zárójel}\\"), nullptr},
        {"a table",
         "{\\rtf1\\pard Fel\\'fcl\\par\\trowd\\cellx2000\\cellx6000\\pard\\intbl A1\\cell\\pard\\intbl B1\\cell\\row"
         "\\trowd\\cellx2000\\cellx6000\\pard\\intbl A2\\cell\\pard\\intbl B2\\cell\\row\\pard Alul\\par}",
         QString(),
         [](const QTextDocument& d) {
             QTextCursor c(const_cast<QTextDocument*>(&d));
             c = d.find(QStringLiteral("A1"));
             // A text that is not found gives a null cursor, and the table is dereferenced below,
             // so both checks have to end the function.
             ASSERT_FALSE(c.isNull());
             QTextTable* table = c.currentTable();
             ASSERT_NE(table, nullptr);
             // Each row brings its own \trowd, yet the two must join in one table; a table for
             // each row would show 1 here.
             EXPECT_EQ(table->rows(), 2);
             EXPECT_EQ(table->columns(), 2);
             // A table cell has no text of its own to ask for, so the cell is selected from its
             // first to its last cursor position and the selection is read.
             auto cellText = [table](int r, int col) {
                 QTextTableCell cell = table->cellAt(r, col);
                 QTextCursor a = cell.firstCursorPosition();
                 a.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                 return a.selectedText().trimmed();
             };
             EXPECT_EQ(cellText(0, 0), QStringLiteral("A1"));
             EXPECT_EQ(cellText(0, 1), QStringLiteral("B1"));
             EXPECT_EQ(cellText(1, 0), QStringLiteral("A2"));
             EXPECT_EQ(cellText(1, 1), QStringLiteral("B2"));
             // The paragraphs before and after the rows must stay outside the table: the \pard
             // without \intbl ends it.
             EXPECT_EQ(d.find(QStringLiteral("Alul")).currentTable(), nullptr);
             EXPECT_EQ(d.find(QStringLiteral("Felül")).currentTable(), nullptr);
         }},
        {"unbalanced braces end at the end", "{\\rtf1 {\\b f\\'e9lbehagyott {\\i csoport", QStringLiteral("félbehagyott csoport"),
         [](const QTextDocument& d) { EXPECT_EQ(formatAt(d, QStringLiteral("csoport")).fontWeight(), QFont::Bold); }},
        {"surplus closing braces ignored", "{\\rtf1 el\\'f5tte}} ut\\'e1na}", QStringLiteral("előtte utána"), nullptr},
        {"not RTF: shown as plain text", "Sima <b>sz\xc3\xb6veg</b>\r\n  k\xc3\xa9t sz\xc3\xb3k\xc3\xb6z",
         QStringLiteral("Sima <b>szöveg</b>\n  két szóköz"), nullptr},
        {"a truncated escape at the end", "{\\rtf1 v\\'e9g\\'", QStringLiteral("vég"), nullptr},
    };
    for (const Case& c : cases) {
        // All cases run through the same assertions, so a failure can be told apart only by this
        // name.
        SCOPED_TRACE(c.name);
        const auto doc = shown(RtfReader::toHtml(c.rtf));
        if (!c.text.isNull())
            EXPECT_EQ(plain(*doc), c.text);
        // Calling an empty std::function throws, hence the test.
        if (c.check)
            c.check(*doc);
    }
}

TEST(RtfReaderTest, TextFromTheDatabaseKeepsItsCharactersAndPlainTextPassesAsItIs)
{
    // A column's text is already Unicode: its letters are not bytes of a code page.
    auto doc = shown(RtfReader::toHtml(QStringLiteral("{\\rtf1 {\\b őrülő} ÁRVÍZTŰRŐ \\'f5}")));
    // Letters that are already Unicode stay as they are, while the escape \'f5 still goes through
    // the code page and gives ő. Both kinds may stand in one text.
    EXPECT_EQ(plain(*doc), QStringLiteral("őrülő ÁRVÍZTŰRŐ ő"));
    EXPECT_EQ(formatAt(*doc, QStringLiteral("őrülő")).fontWeight(), QFont::Bold);

    // "<3" and "&" would be read as markup if they reached the HTML unescaped, and HTML would fold
    // the line ends and the double blank.
    const QString memo = QStringLiteral("Javaslat: a <3 fős csoportoknál\n\n  heti & havi egyeztetés");
    EXPECT_FALSE(RtfReader::isRtf(memo));
    // The empty line comes back as a line holding one blank, so "\n\n" in the memo is "\n \n"
    // here. The two leading blanks of the last line are kept.
    EXPECT_EQ(shown(RtfReader::toHtml(memo))->toPlainText().replace(QChar::Nbsp, QLatin1Char(' ')),
              QStringLiteral("Javaslat: a <3 fős csoportoknál\n \n  heti & havi egyeztetés"));
}

TEST(RtfReaderTest, FilesAndTheReportEngineConverter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.rtf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\pard\\qc {\\b C\\'edm}\\par\\pard\\qj \\'c1ltal\\'e1nos sz\\'f6veg.\\par}");
    // Closed before reading, since QFile may still hold the bytes in its buffer.
    f.close();
    QString html;
    ASSERT_TRUE(RtfReader::fileToHtml(path, &html));
    EXPECT_EQ(plain(*shown(html)), QStringLiteral("Cím\nÁltalános szöveg."));
    // A file that does not exist is reported by the return value.
    EXPECT_FALSE(RtfReader::fileToHtml(dir.filePath(QStringLiteral("nincs.rtf")), &html));

    // Without the converter the engine strips RTF to plain text; with it the formats stay.
    RtfReader::installReportConverter();
    const report::text::RichText rich =
        report::text::layoutRich(QStringLiteral("{\\rtf1 {\\b F\\'e9lk\\'f6v\\'e9r} sima}"), report::arial(10), 100);
    EXPECT_EQ(rich.document->toPlainText().trimmed(), QStringLiteral("Félkövér sima"));
    EXPECT_EQ(formatAt(*rich.document, QStringLiteral("Félkövér")).fontWeight(), QFont::Bold);
    // The converter outlives this test, so it is taken out for the tests that run after it. Only
    // EXPECT is used after the installation, so a failed check still gets here.
    report::text::setRtfConverter(nullptr);
}

// Damaged and hostile documents: read through the editor's path (readFile)
// and the viewers' (fileToHtml), in bounded memory, with the text around the
// damage kept.
TEST(RtfReaderTest, HostileDocumentsReadWithinPageSizedLimits)
{
    QTemporaryDir dir;
    const QByteArray picture = hostile::png(4, 3);
    struct Hostile {
        const char* name;
        QByteArray rtf;
        QString text;                                         // what the editor's document shows
        // The html is that of the document filled by readFile, not the output of fileToHtml.
        std::function<void(const QTextDocument&, const QString& html)> check;
    };
    // Size written in the first img tag. Without one it is the invalid QSize(), -1 by -1, which no
    // expected size equals.
    auto imageSize = [](const QString& html) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<img [^>]*width=\"(\\d+)\" height=\"(\\d+)\"")).match(html);
        return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
    };
    // \bin gives a count of raw bytes that start after one blank: with \bin2 the two opening
    // braces are data, the next brace closes the picture, and "after" is text again. A goal size
    // is in twips, 15 to a pixel at 96 per inch, so 600 by 450 becomes 40 by 30.
    const Hostile cases[] = {
        {"braces among a picture's raw bytes", "{\\rtf1 before {\\pict\\pngblip\\bin2 {{}after\\par}", QStringLiteral("before after"),
         nullptr},
        {"a raw picture", "{\\rtf1 a{\\pict\\pngblip\\picwgoal600\\pichgoal450\\bin" + QByteArray::number(picture.size()) + " "
                              + picture + "}b}",
         QStringLiteral("a") + QChar(0xFFFC) + QStringLiteral("b"),
         [&](const QTextDocument&, const QString& html) { EXPECT_EQ(imageSize(html), QSize(40, 30)); }},
        {"a \\bin longer than the file", "{\\rtf1 text{\\pict\\pngblip\\bin99999999999 {}}}", QStringLiteral("text"), nullptr},
        {"a picture scaled past any page",
         "{\\rtf1 {\\pict\\pngblip\\picwgoal2147483647\\pichgoal-2147483648\\picscalex2147483647\\picscaley99999999999 "
             + picture.toHex() + "}}",
         QString(QChar(0xFFFC)),
         [&](const QTextDocument&, const QString& html) {
             // The goal width alone would come to some 143 million pixels. The upper bound would
             // also accept the -1 of a missing picture; the exact height below does not.
             const QSize size = imageSize(html);
             EXPECT_LE(size.width(), 2112);
             EXPECT_EQ(size.height(), 3);   // no goal: the picture's own height
         }},
        {"cell positions at the ends of int",
         "{\\rtf1\\trowd\\cellx-2147483648\\cellx2147483647\\cellx5\\intbl a\\cell b\\cell c\\cell\\row}", QStringLiteral("a\nb\nc"),
         nullptr},
        {"numbers of twenty digits", "{\\rtf1\\fs99999999999999999999\\li-99999999999999999999 x\\par}", QStringLiteral("x"),
         nullptr},
        {"groups nested beyond any document", "{\\rtf1 " + QByteArray(300000, '{') + "deep" + QByteArray(300000, '}') + " end}",
         QStringLiteral("deep end"), nullptr},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("h.rtf"));
        // Every case writes the same h.rtf, so the bytes of a longer case before it have to go.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.rtf);
        f.close();
        QTextDocument doc;
        QString error;
        // Damage is not a failure to read: each of these documents must be accepted, with what can
        // be read of it.
        ASSERT_TRUE(RtfReader::readFile(path, &doc, nullptr, &error)) << error.toStdString();
        EXPECT_EQ(plain(doc), c.text);
        QString html;
        ASSERT_TRUE(RtfReader::fileToHtml(path, &html));
        // The two paths may break lines and place pictures differently, so U+FFFC is removed and
        // white space folded on both sides: "a\nb\nc" is compared as "a b c".
        EXPECT_EQ(plain(*shown(html)).remove(QChar(0xFFFC)).simplified(), QString(c.text).remove(QChar(0xFFFC)).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified());
        if (c.check)
            c.check(doc, doc.toHtml());
    }
}

} // namespace
