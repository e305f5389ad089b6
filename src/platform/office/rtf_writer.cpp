/*
 * Turns a QTextDocument into RTF in the Windows-1250 code page, as bytes or straight into a file.
 * The document's frames are walked first, and paragraphs, tables and pictures are appended to one
 * body buffer. That walk also gathers the fonts and colours in use. Only afterwards is the header
 * put together, because its font and colour tables must stand before the body that refers to them
 * by number.
 */
#include "platform/office/rtf_writer.h"

#include "platform/os/windows1250.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace office {

namespace {

// The letters of Windows-1250 above 127 and their bytes.
const QHash<char16_t, uchar>& windows1250Bytes()
{
    static const QHash<char16_t, uchar> table = [] {
        QHash<char16_t, uchar> t;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QString s = os::decodeWindows1250(QByteArray(1, char(b)));
            // A byte that does not decode to one real character gets no entry, so escaped() never
            // writes it.
            if (s.size() == 1 && s[0] != QChar::ReplacementCharacter)
                t.insert(s[0].unicode(), uchar(b));
        }
        return t;
    }();
    return table;
}

// Points rounded to whole points, as twips.
int twips(qreal px)
{
    // A pixel is 0.75 pt at 96 dpi and a point is 20 twips: 10 px gives 7.5 pt, rounded to 8, so
    // 160 twips. Very small lengths become 0, which writeBlock leaves out.
    return qRound(px * 0.75) * 20;
}

class Writer {
public:
    explicit Writer(const QTextDocument& doc) : m_doc(doc)
    {
        // The default font must be registered first: it takes index 0, the one \deff0 names in the
        // header.
        fontIndex(doc.defaultFont().family());
    }

    QByteArray run()
    {
        // Must come before the header is built, since it fills m_fonts and m_colors. It appends to
        // m_body, so a Writer serves for one run only.
        writeFrame(m_doc.rootFrame(), true);
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset238 " + escaped(m_fonts[i]) + ";}";
        // The empty entry before the first colour is number 0, the reader's automatic colour;
        // colorIndex() therefore counts from 1.
        out += "}\n{\\colortbl ;";
        for (const QColor& c : m_colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                   + QByteArray::number(c.blue()) + ";";
        out += "}\n\\viewkind4\n";
        out += m_body;
        out += "}\n";
        return out;
    }

private:
    static QByteArray escaped(const QString& text)
    {
        QByteArray out;
        out.reserve(text.size());
        const auto& cp = windows1250Bytes();
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            switch (c) {
            case '\\': out += "\\\\"; continue;
            case '{': out += "\\{"; continue;
            case '}': out += "\\}"; continue;
            case '\t': out += "\\tab "; continue;
            case 0x2028: out += "\\line "; continue;
            case 0x00A0: out += "\\~"; continue;
            case 0xFFFC: continue;   // an object without a picture format
            default: break;
            }
            if (c < 0x80) {
                out += char(c);
                continue;
            }
            const auto it = cp.constFind(c);
            if (it != cp.constEnd()) {
                out += "\\'" + QByteArray::number(*it, 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(int(qint16(c))) + "?";
            }
        }
        return out;
    }

    // Entries are only ever appended, so numbers already written into m_body stay valid.
    int fontIndex(const QString& family)
    {
        const int i = int(m_fonts.indexOf(family));
        if (i >= 0)
            return i;
        m_fonts << family;
        return int(m_fonts.size() - 1);
    }

    int colorIndex(const QColor& c)
    {
        const int i = int(m_colors.indexOf(c));
        if (i >= 0)
            return i + 1;
        m_colors << c;
        return int(m_colors.size());
    }

    QString family(const QTextCharFormat& f) const
    {
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.first().isEmpty())
            return families.first();
        return m_doc.defaultFont().family();
    }

    // Frames other than tables are flattened: their blocks are written in place, as if they stood
    // in the parent.
    void writeFrame(QTextFrame* frame, bool root)
    {
        QTextFrame::iterator it = frame->begin();
        bool afterTable = false;
        bool first = true;
        while (!it.atEnd()) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    writeTable(table);
                else
                    writeFrame(child, false);
                afterTable = true;
            } else {
                const QTextBlock block = it.currentBlock();
                QTextFrame::iterator next = it;
                ++next;
                const bool beforeTable = !next.atEnd() && next.currentFrame();
                // The document keeps an empty paragraph before a table that
                // starts it and after every table; they are not text of their
                // own (a reader makes them again).
                const bool frameFiller = root && block.length() <= 1 && ((first && beforeTable) || afterTable);
                if (!frameFiller)
                    writeBlock(block, false, "\\par\n");
                afterTable = false;
            }
            first = false;
            ++it;
        }
    }

    void writeTable(QTextTable* table)
    {
        const int rows = table->rows(), cols = table->columns();
        // Column widths over a text width of 17 cm.
        const int total = 9638;
        const QVector<QTextLength> lengths = table->format().columnWidthConstraints();
        QVector<int> widths;
        int fixed = 0, loose = 0;
        for (int c = 0; c < cols; ++c) {
            const QTextLength l = c < lengths.size() ? lengths[c] : QTextLength();
            int w = 0;
            // A column with neither a percentage nor a fixed width stays at 0 here and is counted
            // as loose. Fixed widths are pixels, at 15 twips each.
            if (l.type() == QTextLength::PercentageLength)
                w = qRound(l.rawValue() * total / 100.0);
            else if (l.type() == QTextLength::FixedLength)
                w = qRound(l.rawValue() * 15);
            widths << w;
            if (w > 0)
                fixed += w;
            else
                ++loose;
        }
        // Loose columns share what the others leave. With 25% and two loose columns, the first
        // gets 2410 and the others (9638 - 2410) / 2 = 3614 each. The floor of 300 keeps a column
        // usable when the fixed ones already fill the width.
        for (int& w : widths)
            if (w <= 0)
                w = qMax(300, (total - fixed) / qMax(1, loose));
        for (int r = 0; r < rows; ++r) {
            // RTF keeps the column layout with the row, so it is repeated for each one. \cellx
            // gives a cell's right edge, not its width, hence the running sum: 2410, 3614, 3614
            // become 2410, 6024, 9638.
            m_body += "\\trowd\\trgaph70";
            int right = 0;
            for (int c = 0; c < cols; ++c) {
                right += widths[c];
                m_body += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx"
                          + QByteArray::number(right);
            }
            m_body += "\n";
            for (int c = 0; c < cols; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // For a covered position cellAt() returns the spanning cell, whose own row or
                // column differs. An empty cell is written there so that the row has as many \cell
                // as \cellx.
                if (cell.row() != r || cell.column() != c) {
                    m_body += "\\pard\\intbl\\cell ";   // covered by a spanning cell
                    continue;
                }
                QVector<QTextBlock> blocks;
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
                    if (!it.currentFrame())
                        blocks << it.currentBlock();
                if (blocks.isEmpty())
                    m_body += "\\pard\\intbl\\cell ";
                // The last paragraph ends with \cell alone, which closes it too; a \par before it
                // would add an empty line to the cell.
                for (int b = 0; b < blocks.size(); ++b)
                    writeBlock(blocks[b], true, b + 1 < blocks.size() ? "\\par\n" : "\\cell\n");
            }
            m_body += "\\row\n";
        }
    }

    void writeBlock(const QTextBlock& block, bool inTable, const char* end)
    {
        const QTextBlockFormat bf = block.blockFormat();
        // \pard resets the paragraph properties, so nothing carries over from the previous block
        // and zero indents need not be written.
        m_body += "\\pard";
        if (inTable)
            m_body += "\\intbl";
        // The mask removes vertical flags that would keep the cases from matching; no horizontal
        // flag at all falls to left.
        switch (bf.alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) {
        case Qt::AlignHCenter: m_body += "\\qc"; break;
        case Qt::AlignRight: m_body += "\\qr"; break;
        case Qt::AlignJustify: m_body += "\\qj"; break;
        default: m_body += "\\ql"; break;
        }
        if (const int li = twips(bf.leftMargin()))
            m_body += "\\li" + QByteArray::number(li);
        if (const int ri = twips(bf.rightMargin()))
            m_body += "\\ri" + QByteArray::number(ri);
        if (const int fi = twips(bf.textIndent()))
            m_body += "\\fi" + QByteArray::number(fi);
        m_body += ' ';
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            if (f.isImageFormat()) {
                // Equal pictures side by side form one fragment, with one character for each
                // picture.
                for (int i = 0; i < fragment.length(); ++i)
                    writePicture(f.toImageFormat());
                continue;
            }
            // Each run has its own group, so its bold, colour and the rest end at the closing
            // brace without being switched off.
            m_body += "{\\f" + QByteArray::number(fontIndex(family(f)));
            // A run without a size of its own keeps the reader's default.
            if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
                m_body += "\\fs" + QByteArray::number(qRound(f.fontPointSize() * 2));
            if (f.fontWeight() >= QFont::DemiBold)
                m_body += "\\b";
            if (f.fontItalic())
                m_body += "\\i";
            if (f.fontUnderline())
                m_body += "\\ul";
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                m_body += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
            m_body += ' ';
            m_body += escaped(fragment.text());
            m_body += '}';
        }
        m_body += end;
    }

    // The resource may be held as encoded bytes, a QImage or a QPixmap. When none of these yields
    // an image, nothing is written.
    void writePicture(const QTextImageFormat& f)
    {
        const QVariant res = m_doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QByteArray bytes;
        QImage image;
        if (res.userType() == QMetaType::QByteArray) {
            bytes = res.toByteArray();
            image.loadFromData(bytes);
        } else if (res.userType() == QMetaType::QImage) {
            image = res.value<QImage>();
        } else if (res.userType() == QMetaType::QPixmap) {
            image = res.value<QPixmap>().toImage();
        }
        if (image.isNull())
            return;
        const bool jpeg = bytes.startsWith("\xFF\xD8");
        // JPEG and PNG bytes go out unchanged, without loss from encoding again. Other formats,
        // and images that came without bytes, are encoded as PNG.
        if (!jpeg && !bytes.startsWith("\x89PNG")) {
            bytes.clear();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        const qreal w = f.width() > 0 ? f.width() : image.width();
        const qreal h = f.height() > 0 ? f.height() : image.height();
        // \picw and \pich are the image's own pixels, the goal values its shown size in twips: 200
        // pixels shown 100 wide give \picw200 and \picwgoal1500.
        m_body += QByteArray("{\\pict") + (jpeg ? "\\jpegblip" : "\\pngblip") + "\\picw"
                  + QByteArray::number(image.width()) + "\\pich" + QByteArray::number(image.height()) + "\\picwgoal"
                  + QByteArray::number(qRound(w * 15)) + "\\pichgoal" + QByteArray::number(qRound(h * 15)) + "\n";
        const QByteArray hex = bytes.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            m_body += hex.mid(i, 128);
            m_body += '\n';
        }
        m_body += '}';
    }

    // Held by reference, so the document must outlive the Writer.
    const QTextDocument& m_doc;
    QStringList m_fonts;
    QVector<QColor> m_colors;
    QByteArray m_body;
};

} // namespace

QByteArray RtfWriter::toRtf(const QTextDocument& doc)
{
    return Writer(doc).run();
}

bool RtfWriter::save(const QTextDocument& doc, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The result needs no check here: QSaveFile remembers a failed write and commit() then returns
    // false. Until commit() succeeds, a file already at the path keeps its old content.
    file.write(toRtf(doc));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace office
