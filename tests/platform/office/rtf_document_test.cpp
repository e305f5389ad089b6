// Rich text read into a document for editing and written back as RTF.
#include "platform/office/rtf_reader.h"
#include "platform/office/text_document_probe.h"
#include "platform/office/rtf_writer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <functional>

#include <gtest/gtest.h>

namespace {

using office::RtfReader;
using office::RtfWriter;

using officetest::blockWith;
using officetest::formatAt;

// Looks only at frames directly under the root, so a table nested in another is not found. Gives
// null when there is none.
QTextTable* firstTable(const QTextDocument& doc)
{
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    return nullptr;
}

// Encodes a plain red picture of 6 by 4 pixels and returns it as hex digits, the form in which RTF
// carries pictures. The tests look for that size after reading.
QByteArray pictureHex(const char* format)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toHex();
}

// Everything a document says about its text: paragraphs with their
// alignment and indents, runs with their formats, tables, pictures.
std::string describe(const QTextDocument& doc)
{
    // Builds one line per paragraph, so that two documents can be compared as text and a failure
    // shows which paragraph differs.
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        // Qt keeps margins in pixels; at 96 dpi a pixel is 0.75 points. Rounding to whole points
        // hides the small differences that conversion to twips and back can bring. The
        // AlignAbsolute bit is masked out so that it doesn't count as a different alignment.
        QString line = QStringLiteral("P[%1 li%2 fi%3%4] ")
                           .arg(int(bf.alignment() & ~Qt::AlignAbsolute & Qt::AlignHorizontal_Mask))
                           .arg(qRound(bf.leftMargin() * 0.75))
                           .arg(qRound(bf.textIndent() * 0.75))
                           .arg(QTextCursor(b).currentTable() ? QStringLiteral(" cell") : QString());
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (cf.isImageFormat()) {
                // Only the size is written. The picture's resource name is left out, so a
                // different name after the second reading makes no difference.
                line += QStringLiteral("<img %1x%2>").arg(cf.toImageFormat().width()).arg(cf.toImageFormat().height());
                continue;
            }
            // The markers are filled one after another, so the document's own text goes last: a
            // "%1" inside it would otherwise be replaced by a later value. The colour is given
            // only when set, which keeps explicit black apart from no colour.
            line += QStringLiteral("{%1%2%3%4 %5 %6 '%7'}")
                        .arg(cf.fontWeight() >= QFont::DemiBold ? QStringLiteral("b") : QString())
                        .arg(cf.fontItalic() ? QStringLiteral("i") : QString())
                        .arg(cf.fontUnderline() ? QStringLiteral("u") : QString())
                        .arg(cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color().name() : QString())
                        .arg(cf.fontPointSize())
                        .arg(cf.fontFamilies().toStringList().value(0))
                        .arg(f.text());
        }
        out << line;
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

// Reads into a new document, returned by pointer because a QTextDocument can't be copied. The
// reader's list of what it could not keep is handed on only if the caller asks for it.
std::unique_ptr<QTextDocument> read(const QByteArray& rtf, QStringList* notKept = nullptr)
{
    auto doc = std::make_unique<QTextDocument>();
    const QStringList lost = RtfReader::read(rtf, doc.get());
    if (notKept)
        *notKept = lost;
    return doc;
}

// The outer group is left open here, so each sample supplies the closing brace itself or leaves it
// out on purpose. Colour 1 is red, because the lone semicolon fills entry 0 with the default
// colour.
const QByteArray Head = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}"
                        "{\\f1\\froman{\\*\\panose 02020603050405020304} Times New Roman;}}"
                        "{\\colortbl ;\\red255\\green0\\blue0;}\n";

struct Case {
    const char* name;
    QByteArray rtf;
    // A null string means the text is not compared, as in the table and picture cases.
    QString text;   // the document's plain text
    // Runs on the first reading and again on the document read back from our own RTF, so it must
    // hold for both. May be null.
    std::function<void(const QTextDocument&)> check;
};

TEST(RtfDocumentTest, SmallDocumentsReadForEditingAndSurviveWriteAndRead)
{
    const std::vector<Case> cases = {
        {"bold run in a named font and size",
         Head + "\\f1\\fs28 {\\b F\\'e9lk\\'f6v\\'e9r} \\cf1 piros\\par}", QStringLiteral("Félkövér piros"),
         [](const QTextDocument& d) {
             const QTextCharFormat bold = formatAt(d, QStringLiteral("Félkövér"));
             EXPECT_EQ(bold.fontWeight(), QFont::Bold);
             EXPECT_EQ(bold.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
             // \fs counts half points, so 28 gives 14.
             EXPECT_EQ(bold.fontPointSize(), 14);
             EXPECT_EQ(formatAt(d, QStringLiteral("piros")).foreground().color(), QColor(255, 0, 0));
         }},
        {"alignment and indents",
         Head + "\\pard\\qc K\\'f6z\\'e9p\\par\\pard\\qr Jobb\\par\\pard\\qj\\li400\\fi-200 Beh\\'faz\\'e1s\\par}",
         QStringLiteral("Közép\nJobb\nBehúzás"),
         [](const QTextDocument& d) {
             EXPECT_EQ(blockWith(d, QStringLiteral("Közép")).blockFormat().alignment() & ~Qt::AlignAbsolute & Qt::AlignHorizontal_Mask,
                       Qt::AlignHCenter);
             EXPECT_EQ(blockWith(d, QStringLiteral("Jobb")).blockFormat().alignment() & ~Qt::AlignAbsolute & Qt::AlignHorizontal_Mask,
                       Qt::AlignRight);
             const QTextBlockFormat f = blockWith(d, QStringLiteral("Behúzás")).blockFormat();
             // \li400 is in twips, twentieths of a point: 400 / 20 = 20. In the same way \fi-200
             // gives -10, a hanging first line.
             EXPECT_EQ(qRound(f.leftMargin() * 0.75), 20);   // points
             EXPECT_EQ(qRound(f.textIndent() * 0.75), -10);
         }},
        {"letters by code page and by \\u, outside the code page too",
         Head + "\\'f5\\'fb \\u337?\\u369? \\u8364?\\u1046? a\\{b\\}c\\\\d\\par}", QStringLiteral("őű őű €Ж a{b}c\\d"),
         nullptr},
        {"empty paragraphs stay empty", Head + "egy\\par\\par\\par kett\\'f5\\par}", QStringLiteral("egy\n\n\nkettő"),
         nullptr},
        {"a table of two rows",
         Head + "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A1\\cell B1\\cell\\row"
                "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A2\\cell \\b B2\\b0\\cell\\row\\pard Ut\\'e1na\\par}",
         QString(),
         [](const QTextDocument& d) {
             QTextTable* t = firstTable(d);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->rows(), 2);
             EXPECT_EQ(t->columns(), 2);
             // Cells count from 0, so this is the second row's second cell. Selecting to the end
             // of the block takes its text without the neighbouring cells.
             QTextCursor c = t->cellAt(1, 1).firstCursorPosition();
             c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
             EXPECT_EQ(c.selectedText(), QStringLiteral("B2"));
             EXPECT_TRUE(blockWith(d, QStringLiteral("Utána")).isValid());
         }},
        {"a PNG picture inside \\shppict, its copy for old readers skipped",
         Head + "El\\'f5tte {\\*\\shppict{\\pict\\pngblip\\picw6\\pich4\\picwgoal900\\pichgoal600 " + pictureHex("PNG")
             + "}}{\\nonshppict{\\pict\\wmetafile8 0102}} ut\\'e1na\\par}",
         QString(),
         [](const QTextDocument& d) {
             // Qt holds an inline picture as a single object replacement character, which is what
             // the search looks for.
             const QTextCharFormat f = formatAt(d, QString(QChar::ObjectReplacementCharacter));
             ASSERT_TRUE(f.isImageFormat());
             EXPECT_EQ(f.toImageFormat().width(), 60);   // 900 twips at 96 dpi
             const QVariant res = d.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
             // The 60 above is the size on the page; the stored picture must keep its own 6 by 4
             // pixels.
             EXPECT_EQ(QImage::fromData(res.toByteArray()).size(), QSize(6, 4));
         }},
        {"a JPEG picture", Head + "{\\pict\\jpegblip " + pictureHex("JPEG") + "}\\par}", QString(),
         [](const QTextDocument& d) {
             const QTextCharFormat f = formatAt(d, QString(QChar::ObjectReplacementCharacter));
             ASSERT_TRUE(f.isImageFormat());
             // This sample states no size, so the width comes from the picture's own pixels.
             EXPECT_EQ(f.toImageFormat().width(), 6);
         }},
        {"an unknown \\* destination is skipped, its text with it",
         Head + "L\\'e1that\\'f3{\\*\\ismeretlen rejtett sz\\'f6veg} marad\\par}", QStringLiteral("Látható marad"),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lost;
        const auto first = read(c.rtf, &lost);
        // These samples hold nothing that should be reported as lost, not even the skipped
        // \nonshppict copy or the unknown destination.
        EXPECT_TRUE(lost.isEmpty()) << lost.join(QLatin1Char(',')).toStdString();
        // Tests for null, not for empty, so a case could still ask for an empty document with "".
        if (!c.text.isNull())
            EXPECT_EQ(first->toPlainText(), c.text);
        if (c.check)
            c.check(*first);
        const QByteArray written = RtfWriter::toRtf(*first);
        EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi\\ansicpg1250"));
        // Where char is signed, the byte 0xE9 would compare as -23 and pass, hence the cast.
        for (const char ch : written)
            ASSERT_LT(uchar(ch), 0x80) << "RTF is written in ASCII";
        const auto second = read(written);
        EXPECT_EQ(second->toPlainText(), first->toPlainText());
        // The plain text is compared first for a readable failure; this adds formats, indents,
        // tables and picture sizes.
        EXPECT_EQ(describe(*second), describe(*first)) << written.toStdString();
        if (c.check)
            c.check(*second);
    }
}

TEST(RtfDocumentTest, WhatCannotBeKeptIsNamed)
{
    QStringList lost;
    const auto doc = read(Head + "Eleje {\\pict\\wmetafile8 0102} {\\pict\\emfblip 0304}"
                                 "{\\object\\objemb{\\*\\objdata 0102}{\\result sz\\'f6veg}} v\\'e9ge\\par}",
                          &lost);
    // The object's \result text goes with the object. simplified() folds the spaces left around
    // the skipped groups.
    EXPECT_EQ(doc->toPlainText().simplified(), QStringLiteral("Eleje vége"));
    // Compared as lists, so the names must also come in the order in which the items stand in the
    // file.
    EXPECT_EQ(lost, (QStringList{QStringLiteral("WMF kép"), QStringLiteral("EMF kép"),
                                 QStringLiteral("beágyazott objektum")}));
}

TEST(RtfDocumentTest, DamagedOrPlainFilesStillOpen)
{
    // Cut in the middle of a group, surplus braces, an unknown control word.
    EXPECT_EQ(read(Head + "{\\b f\\'e9l")->toPlainText(), QStringLiteral("fél"));
    // Text after the surplus braces is still read, and the unknown control word disappears
    // together with its number.
    EXPECT_EQ(read(Head + "egy}}} \\xyzzy12 kett\\'f5\\par}")->toPlainText().simplified(), QStringLiteral("egy kettő"));
    // Four bytes are too few for a picture, so nothing may remain: a picture that was kept would
    // leave its replacement character in the text.
    EXPECT_EQ(read(Head + "{\\pict\\pngblip 89504e47}\\par}")->toPlainText().trimmed(), QString());
    // Plain text keeps its lines, UTF-8 or Windows-1250.
    EXPECT_EQ(read("els\xc5\x91 sor\nm\xc3\xa1sodik")->toPlainText(), QStringLiteral("első sor\nmásodik"));
    // 0xE1 followed by a plain letter is not valid UTF-8, so the bytes are taken as Windows-1250,
    // where 0xFB is ű and 0xF5 is ő.
    EXPECT_EQ(read("\xe1rv\xedzt\xfbr\xf5")->toPlainText(), QStringLiteral("árvíztűrő"));
}

TEST(RtfDocumentTest, SaveReplacesTheFileOrLeavesItAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("minta.rtf"));
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Első változat"));
    QString why;
    ASSERT_TRUE(RtfWriter::save(doc, path, &why)) << why.toStdString();
    QTextDocument back;
    ASSERT_TRUE(RtfReader::readFile(path, &back));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Első változat"));

    // A target in a folder that does not exist: an error, nothing written.
    EXPECT_FALSE(RtfWriter::save(doc, dir.filePath(QStringLiteral("nincs/minta.rtf")), &why));
    EXPECT_FALSE(why.isEmpty());
    // A file that cannot be read: an error, the document as it was.
    QString error;
    EXPECT_FALSE(RtfReader::readFile(dir.filePath(QStringLiteral("nincs.rtf")), &back, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    // The document still holds the text from the successful read above, which shows that a failed
    // one doesn't clear its target first.
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Első változat"));
}

} // namespace
