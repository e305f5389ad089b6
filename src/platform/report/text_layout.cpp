/*
 * Measures, cuts and wraps plain text and lays out rich text, working in twips and handing results
 * back in millimetres. Plain text is measured through a cache of fonts and metrics; rich text goes
 * through a QTextDocument laid out on a device of the same resolution, so both paths agree on
 * sizes. layoutRich first turns RTF into HTML or plain text, then records the line boxes from
 * which cutPositions finds the page breaks. The font cache and the RTF converter are shared by all
 * callers, and a converter affects the texts laid out after it is set.
 */
#include "text_layout.h"

#include "platform/os/windows1250.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace report::text {

namespace {

// The separators keep the parts apart: size 1 with style 12 gives "Arial|1|12" and size 11 with
// style 2 gives "Arial|11|2", which would otherwise be the same key.
QString fontKey(const Font& f)
{
    return f.family + QLatin1Char('|') + QString::number(f.size) + QLatin1Char('|') + QString::number(f.style);
}

struct Measured {
    QFont font;
    QFontMetricsF metrics;
};

// Entries are made on first use and not removed. The hash holds shared pointers, so a reference
// returned earlier stays valid when the hash grows and moves its entries; cachedFont passes such a
// reference on to its callers.
const Measured& measured(const Font& f)
{
    static QHash<QString, std::shared_ptr<Measured>> cache;
    const QString key = fontKey(f);
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        QFont q = qfont(f);
        it = cache.insert(key, std::make_shared<Measured>(Measured{q, QFontMetricsF(q)}));
    }
    return **it;
}

// The device rich-text documents are laid out on: 1440 dots per inch.
QPaintDevice* twipsDevice()
{
    // Static because a document layout keeps just the pointer to its paint device: the image has
    // to outlive the documents.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 1440 / 0.0254 is 56692.9, rounded to 56693 dots per metre, which converts back to 1440
        // dots per inch.
        const int dotsPerMeter = qRound(TwipsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QString cleanLine(QString s)
{
    s.replace(QChar::LineSeparator, QLatin1Char(' '));
    s.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    s.remove(QChar::ObjectReplacementCharacter);
    // A wrapped line still contains the blank it was broken at.
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

std::function<QString(const QString&)>& rtfConverter()
{
    static std::function<QString(const QString&)> converter;
    return converter;
}

// The families a report names, with the installed family drawn for them
// first: Liberation Sans and Liberation Serif (fonts-liberation) have the
// widths of Arial and Times New Roman, which the layouts are measured in.
// Naming them keeps a printout alike on every machine whatever fontconfig
// would pick for the name; without them the name itself is looked up.
QStringList installedFamilies(const QString& family)
{
    if (family == QLatin1String("Arial"))
        return {QStringLiteral("Liberation Sans"), family};
    if (family == QLatin1String("Times New Roman"))
        return {QStringLiteral("Liberation Serif"), family};
    return {family};
}

void applyStyle(QFont& q, const Font& f)
{
    // The list takes the place of the single family given to the constructor. Hinting is turned
    // off below because it would fit glyphs to the pixel grid, and widths would no longer grow
    // evenly with the size.
    q.setFamilies(installedFamilies(f.family));
    q.setBold(f.bold());
    q.setItalic(f.italic());
    q.setUnderline(f.underline());
    q.setHintingPreference(QFont::PreferNoHinting);
}

} // namespace

QFont qfont(const Font& f)
{
    QFont q(f.family);
    // One pixel stands for one twip: 10 points become 200 pixels. The lower bound is there because
    // Qt refuses a pixel size of zero or less.
    q.setPixelSize(qMax(1, qRound(f.size * 20.0)));   // 20 twips a point
    applyStyle(q, f);
    return q;
}

QFont pointFont(const Font& f)
{
    QFont q(f.family);
    // On the 1440 dpi device 10 points come to 10 / 72 * 1440 = 200 dots, the size qfont sets
    // directly in pixels.
    q.setPointSizeF(f.size);
    applyStyle(q, f);
    return q;
}

const QFont& cachedFont(const Font& f)
{
    return measured(f).font;
}

double lineHeight(const Font& f)
{
    return toMm(measured(f).metrics.lineSpacing());
}

double width(const QString& s, const Font& f)
{
    return toMm(measured(f).metrics.horizontalAdvance(s));
}

double inkHeight(const Font& f)
{
    const QFontMetricsF& m = measured(f).metrics;
    return toMm(m.ascent() + m.descent());
}

QString cut(const QString& input, const Font& f, double widthMm)
{
    QString s = input;
    // The pair goes first, so that a Windows line break becomes one blank and not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFontMetricsF& m = measured(f).metrics;
    const double w = toTwips(widthMm);
    if (m.horizontalAdvance(s) <= w)
        return s;
    // The widths of the starts grow with their length: find the longest that fits.
    qsizetype lo = 0, hi = s.size();
    // Binary search in which a start of lo characters fits and one longer than hi does not. mid is
    // rounded up so that lo = mid makes progress: with lo 3 and hi 4, rounding down would give 3
    // again and the loop would not end. When not even the first character fits, lo stays 0 and the
    // result is empty.
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (m.horizontalAdvance(s.left(mid)) <= w)
            lo = mid;
        else
            hi = mid - 1;
    }
    // A character stored as a surrogate pair must not be split, so its first half goes as well.
    if (lo > 0 && s[lo - 1].isHighSurrogate())
        --lo;
    QString out = s.left(lo);
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out;
}

QStringList wrap(const QString& input, const Font& f, double widthMm)
{
    QString s = input;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One closing line break ends the last paragraph without starting another: "a\n" gives one
    // line, "a\n\n" gives "a" and an empty line.
    if (s.endsWith(QLatin1Char('\n')))
        s.chop(1);
    QStringList out;
    // Tests the input and not s: a lone "\n" has become empty by now but still counts as one blank
    // line.
    if (input.isEmpty())
        return out;
    const QFont& font = measured(f).font;
    const double w = toTwips(widthMm);
    QTextOption option;
    // A word is broken inside only when it is wider than a whole line, so long numbers stay within
    // the width too.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : s.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text this line takes, so it has to be set before
            // createLine starts the next one.
            line.setLineWidth(w);
            out << cleanLine(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return out;
}

RichText layoutRich(const QString& content, const Font& defaultFont, double widthMm)
{
    RichText r;
    r.document = std::make_shared<QTextDocument>();
    QTextDocument& doc = *r.document;
    // With this device in place the point sizes of the fonts resolve to twips, and toMm can
    // convert the positions read below.
    doc.documentLayout()->setPaintDevice(twipsDevice());
    doc.setDocumentMargin(0);
    doc.setDefaultFont(pointFont(defaultFont));
    QString text = content;
    // RTF is known by its opening characters. Whatever comes out of the conversion still passes
    // the rich-text test below, so a converter may return HTML.
    if (text.startsWith(QLatin1String("{\\rtf")))
        text = rtfConverter() ? rtfConverter()(text) : rtfToPlainText(text);
    if (Qt::mightBeRichText(text))
        doc.setHtml(text);
    else
        doc.setPlainText(text);
    doc.setTextWidth(toTwips(widthMm));
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF box = layout->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            // A line's y counts from its block, so the top of the block is added.
            const double top = box.top() + line.y();
            r.lines.push_back({toMm(top), toMm(top + line.height())});
        }
    }
    // Blocks come in document order, which differs from the order of tops when table cells stand
    // side by side. cutPositions compares each line with the next one and needs ascending tops.
    std::stable_sort(r.lines.begin(), r.lines.end(),
                     [](const LineBox& a, const LineBox& b) { return a.top < b.top; });
    r.height = toMm(doc.size().height());
    if (!r.lines.empty())
        r.height = std::max(r.height, r.lines.back().bottom);
    return r;
}

QString plainTextBetween(const QTextDocument& doc, double top, double bottom)
{
    // A line belongs to the range its top lies in, so ranges that share a border give it once. The
    // tolerance absorbs rounding: with a border at 50, a line at 49.995 goes to the range that
    // starts there, not to the one that ends there.
    constexpr double eps = 0.01;
    QStringList out;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF box = layout->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const double y = toMm(box.top() + line.y());
            if (y >= top - eps && y < bottom - eps)
                out << cleanLine(b.text().mid(line.textStart(), line.textLength()));
        }
    }
    return out.join(QLatin1Char('\n'));
}

// Goes through the lines by ascending top and cuts where the next line starts no higher than the
// lowest bottom so far. Boxes 0-5, 0-12, 5-10 and 12-17 give the cuts 12 and 17: at 5 and at 10
// the second box is still open.
std::vector<double> cutPositions(const RichText& rich)
{
    constexpr double eps = 0.01;
    std::vector<double> cuts;
    double reach = 0;   // lowest bottom of the lines seen so far
    for (size_t i = 0; i < rich.lines.size(); ++i) {
        reach = std::max(reach, rich.lines[i].bottom);
        const bool last = i + 1 == rich.lines.size();
        if (last || rich.lines[i + 1].top >= reach - eps)
            if (cuts.empty() || reach > cuts.back() + eps)
                cuts.push_back(reach);
    }
    // The list must end with the height of the document. Space below the last line gets a cut of
    // its own, while a difference within the tolerance just moves the last cut; without lines the
    // height is the one cut.
    if (cuts.empty() || rich.height > cuts.back() + eps)
        cuts.push_back(rich.height);
    else
        cuts.back() = std::max(cuts.back(), rich.height);
    return cuts;
}

void setRtfConverter(std::function<QString(const QString&)> toHtml)
{
    rtfConverter() = std::move(toHtml);
}

QString rtfToPlainText(const QString& rtf)
{
    // Enough of RTF for the text of a field: paragraphs, tabs, hex and
    // Unicode escapes; destinations (font and colour tables, pictures) skipped.
    QString out;
    QByteArray pendingBytes;   // \'hh escapes, decoded together as Windows-1250
    auto flushBytes = [&] {
        if (!pendingBytes.isEmpty()) {
            out += os::decodeWindows1250(pendingBytes);
            pendingBytes.clear();
        }
    };
    // One entry per open group says whether its content is skipped. The first entry stands for the
    // text outside groups and is not popped, so a surplus closing brace does no harm to the stack.
    std::vector<bool> skipStack{false};
    int unicodeSkip = 1, toSkip = 0;
    const int n = int(rtf.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = rtf[i];
        const bool skipping = skipStack.back();
        if (c == QLatin1Char('{')) {
            flushBytes();
            // A nested group inherits the state, so groups inside a font table stay skipped. One
            // that opens with \* is skipped in its own right.
            skipStack.push_back(skipping);
            if (i + 2 < n && rtf[i + 1] == QLatin1Char('\\') && rtf[i + 2] == QLatin1Char('*'))
                skipStack.back() = true;
            continue;
        }
        if (c == QLatin1Char('}')) {
            flushBytes();
            if (skipStack.size() > 1)
                skipStack.pop_back();
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < n) {
            const QChar d = rtf[i + 1];
            if (d == QLatin1Char('\'') && i + 3 < n) {
                if (!skipping && toSkip == 0)
                    pendingBytes.append(char(rtf.mid(i + 2, 2).toInt(nullptr, 16)));
                else if (toSkip > 0)
                    --toSkip;
                // The loop adds one more, which passes the four characters of the escape.
                i += 3;
                continue;
            }
            if (!d.isLetter()) {
                flushBytes();
                if (!skipping && (d == QLatin1Char('\\') || d == QLatin1Char('{') || d == QLatin1Char('}')))
                    out += d;
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < n && rtf[j].isLetter())
                ++j;
            const QString word = rtf.mid(i + 1, j - i - 1);
            int k = j;
            if (k < n && (rtf[k] == QLatin1Char('-') || rtf[k].isDigit())) {
                ++k;
                while (k < n && rtf[k].isDigit())
                    ++k;
            }
            const int param = rtf.mid(j, k - j).toInt();
            if (k < n && rtf[k] == QLatin1Char(' '))
                ++k;
            // The blank after a control word belongs to the word and is not text. i stops on the
            // last character used, since the loop steps on from there.
            i = k - 1;
            flushBytes();
            static const QStringList destinations{QStringLiteral("fonttbl"), QStringLiteral("colortbl"),
                QStringLiteral("stylesheet"), QStringLiteral("info"), QStringLiteral("pict"),
                QStringLiteral("header"), QStringLiteral("footer"), QStringLiteral("listtable"),
                QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"), QStringLiteral("generator")};
            if (destinations.contains(word)) {
                // Marks the group the word stands in, so the skipping ends with that group's
                // closing brace.
                skipStack.back() = true;
            } else if (!skipping) {
                if (word == QLatin1String("par") || word == QLatin1String("line"))
                    out += QLatin1Char('\n');
                else if (word == QLatin1String("tab"))
                    out += QLatin1Char('\t');
                else if (word == QLatin1String("uc"))
                    unicodeSkip = param;
                else if (word == QLatin1String("u")) {
                    out += QChar(char16_t(param < 0 ? param + 65536 : param));
                    toSkip = unicodeSkip;
                }
            }
            continue;
        }
        // Line breaks of the RTF source are not text. They are passed over before the fallback
        // count, so they do not use it up.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue;
        if (skipping)
            continue;
        if (toSkip > 0) {
            --toSkip;
            continue;
        }
        flushBytes();
        out += c;
    }
    flushBytes();
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

} // namespace report::text
