/*
 * Turns RTF into HTML and, for an editor, into a QTextDocument with its pictures; input that does
 * not begin as RTF is treated as plain text. Reader walks the source once: braces push and pop a
 * stack of formats, control words change the top of it, and bytes are gathered and decoded before
 * they join the text. Text grows in one open paragraph, which when finished goes to the open table
 * cell or straight to the HTML. The public functions differ in the mode they give Reader: raw
 * bytes or decoded text, display or editing. Pictures and the list of lost content exist only in
 * editing mode and are complete once run() has returned.
 */
#include "platform/office/rtf_reader.h"

#include "platform/os/windows1250.h"
#include "platform/report/text_layout.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QTextDocument>
#include <QUrl>
#include <QStringDecoder>
#include <QVector>

#include <algorithm>
#include <limits>
#include <vector>

namespace office {

namespace {

// Destinations whose contents are not part of the text.
bool isSkippedDestination(const QString& word)
{
    // Matched exactly, letter case included. When editing, editingControl() sees the words first
    // and takes fonttbl, pict, shppict and object out of ordinary text before this list is asked.
    static const QStringList words = {
        QStringLiteral("fonttbl"), QStringLiteral("stylesheet"), QStringLiteral("info"), QStringLiteral("pict"),
        QStringLiteral("header"), QStringLiteral("headerl"), QStringLiteral("headerr"), QStringLiteral("headerf"),
        QStringLiteral("footer"), QStringLiteral("footerl"), QStringLiteral("footerr"), QStringLiteral("footerf"),
        QStringLiteral("listtable"), QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"),
        QStringLiteral("generator"), QStringLiteral("fldinst"), QStringLiteral("xmlnstbl"), QStringLiteral("themedata"),
        QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"), QStringLiteral("datastore"),
        QStringLiteral("footnote"), QStringLiteral("annotation"), QStringLiteral("revtbl"), QStringLiteral("filetbl"),
        QStringLiteral("object"), QStringLiteral("objdata"), QStringLiteral("template"), QStringLiteral("pn"),
        QStringLiteral("shppict"), QStringLiteral("nonshppict"), QStringLiteral("userprops"), QStringLiteral("docvar"),
        QStringLiteral("pgdsctbl"), QStringLiteral("mmathPr"), QStringLiteral("listpicture")};
    return words.contains(word);
}

// The double quote is escaped too, because spanStyle() places the result inside a double-quoted
// style attribute.
QString htmlEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// The page number becomes a codec name, 1252 giving "windows-1252". A page Qt has no decoder for
// is read as Latin-1, where each byte still yields one character, so the text keeps its length.
QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    if (codePage == 1250)
        return os::decodeWindows1250(bytes);
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QByteArray("windows-") + QByteArray::number(codePage));
    if (decoder.isValid())
        return decoder.decode(bytes);
    return QString::fromLatin1(bytes);
}

// Twips as CSS pixels (96 to the inch), the unit QTextDocument reads margins in.
QString pt(int twips) { return QString::number(qRound(twips / 15.0)) + QStringLiteral("px"); }

// One object reads one document: run() is called once, and pictures() and notKept() have their
// full contents only afterwards. The format lives in m_states, one entry per open group; the
// paragraph, cell and table being built are members outside that stack, so they carry on across
// group ends.
class Reader {
public:
    // rawBytes: characters 0x80..0xFF stand for bytes of the code page (a file read as Latin-1).
    // forEditing: the HTML is for an editor that writes the document back:
    // font names and pictures are kept, an empty paragraph stays empty, and
    // content that cannot be kept is named in notKept().
    Reader(const QString& source, bool rawBytes, bool forEditing = false)
        : m_src(source), m_rawBytes(rawBytes), m_editing(forEditing) {}

    // Pictures kept (forEditing): the name the HTML refers to and the file's bytes.
    const QVector<QPair<QString, QByteArray>>& pictures() const { return m_pictures; }
    const QStringList& notKept() const { return m_notKept; }

    QString run()
    {
        // The bottom state belongs to no group. endGroup() refuses to pop it, so state() has an
        // entry to return however many surplus braces come.
        m_states.push_back(State{});
        const int n = int(m_src.size());
        int i = 0;
        while (i < n) {
            const QChar c = m_src[i];
            if (c == QLatin1Char('{')) {
                // Gathered bytes are decoded while their own group is still on top; after the push
                // or pop they would take another group's format.
                flushBytes();
                // Groups nested deeper than any document needs share their
                // parent's state: a file of braces does not fill the memory.
                if (m_states.size() < MaxDepth) {
                    // The copy is how a group inherits its format, and dropping it at the closing
                    // brace is how the outer format returns.
                    m_states.push_back(m_states.back());
                    m_states.back().groupStart = true;
                } else {
                    // Only counted, so that the matching closing brace does not end an outer
                    // group.
                    ++m_deepGroups;
                }
                ++i;
                continue;
            }
            if (c == QLatin1Char('}')) {
                flushBytes();
                // The uncounted-for braces are the innermost ones, so they are closed before any
                // state is popped.
                if (m_deepGroups > 0)
                    --m_deepGroups;
                else
                    endGroup();
                ++i;
                continue;
            }
            if (c == QLatin1Char('\\')) {
                // controlAt() returns the index after what it consumed, which is beyond i in every
                // branch, so the loop cannot stall.
                i = controlAt(i);
                continue;
            }
            // Line breaks in the source are layout of the file, not text. m_bytes is left alone,
            // so a multi-byte character broken over two lines is still decoded whole.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                ++i;
                continue;
            }
            state().groupStart = false;
            if (m_rawBytes && c.unicode() >= 0x80 && c.unicode() <= 0xFF) {
                byte(char(c.unicode()));
            } else {
                // Earlier bytes come first, or they would land behind this character.
                flushBytes();
                character(c);
            }
            ++i;
        }
        // The order matters for a file cut short: the last bytes are decoded, then the open groups
        // closed, which may still put a picture into the paragraph, then the paragraph ended, and
        // the table closed last because that paragraph may belong to its last cell.
        flushBytes();
        while (m_states.size() > 1)
            endGroup();
        endParagraph(false);
        closeTable();
        return m_html;
    }

private:
    // Only Text produces output. ColorTable, FontTable and Picture gather their contents into
    // members that endGroup() completes; Skip drops them. FontTable and Picture are entered in
    // editing mode only.
    enum class Dest { Text, Skip, ColorTable, FontTable, Picture };
    enum class Align { Left, Center, Right, Justify };

    // Everything that a closing brace must restore belongs here; anything that must outlast a
    // group is a member of Reader.
    struct State {
        Dest dest = Dest::Text;
        bool groupStart = false;   // nothing but "{" read in this group yet
        // Characters.
        bool bold = false, italic = false, underline = false;
        int fontSize = 0;          // half-points; 0: the document's default
        int color = 0;             // index into the colour table; 0: automatic
        int font = -1;             // number in the font table; -1: the document's default
        int ucSkip = 1;
        bool starred = false;      // "\*" just read at the start of the group
        // Paragraph.
        Align align = Align::Left;
        int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;   // twips
        bool inTable = false;
    };

    State& state() { return m_states.back(); }
    bool skipping() const { return m_states.back().dest != Dest::Text; }

    // A destination is finished only when the parent has a different one. Groups nested in a font
    // table or picture inherit its destination, so their closing does not end it early.
    void endGroup()
    {
        if (m_states.size() <= 1)
            return;   // a surplus "}" is ignored
        // A copy, since pop_back() destroys the entry. The finish functions run after the pop
        // because finishPicture() writes its image in the surrounding group's format.
        const State closed = m_states.back();
        m_states.pop_back();
        if (closed.dest == Dest::ColorTable && m_states.back().dest != Dest::ColorTable && m_pendingColor)
            finishColor();
        if (closed.dest == Dest::FontTable && m_states.back().dest != Dest::FontTable)
            finishFont();
        if (closed.dest == Dest::Picture && m_states.back().dest != Dest::Picture)
            finishPicture();
    }

    // --- control words --------------------------------------------------------

    int controlAt(int i)
    {
        const int n = int(m_src.size());
        if (i + 1 >= n)
            return n;
        const QChar d = m_src[i + 1];
        // This branch does not flush, so neighbouring escapes are decoded together: with code page
        // 65001, \'c3\'a9 gives one character, not two.
        if (d == QLatin1Char('\'')) {
            bool ok = false;
            const int value = m_src.mid(i + 2, 2).toInt(&ok, 16);
            state().groupStart = false;
            if (ok && !skipping()) {
                if (m_toSkip > 0)
                    --m_toSkip;
                else
                    byte(char(value));
            }
            return qMin(n, i + 4);
        }
        // Whatever follows may change the code page or the format, and the bytes gathered so far
        // belong to the old ones.
        flushBytes();
        if (!d.isLetter()) {
            symbol(d);
            return i + 2;
        }
        int j = i + 1;
        // A letter beyond ASCII ends the word at once: the word is empty, only the backslash is
        // consumed, and the letter is then read as text.
        while (j < n && d.isLetter() && m_src[j].isLetter() && m_src[j].unicode() < 128)
            ++j;
        const QString word = m_src.mid(i + 1, j - i - 1);
        int k = j;
        bool hasParam = false;
        if (k < n && (m_src[k] == QLatin1Char('-') || m_src[k].isDigit())) {
            ++k;
            while (k < n && m_src[k].isDigit())
                ++k;
            hasParam = true;
        }
        const int param = hasParam ? parameter(QStringView(m_src).mid(j, k - j)) : 0;
        // One blank is the delimiter and belongs to the word; a second one is text.
        if (k < n && m_src[k] == QLatin1Char(' '))
            ++k;
        if (word == QLatin1String("bin")) {
            // \binN: N raw bytes follow, braces and backslashes among them;
            // they are data (a picture's), never read as RTF.
            const int length = int(std::min<qint64>(std::max(param, 0), n - k));
            // Converted to hex digits so that binary and hex picture data share one buffer and
            // finishPicture() decodes both alike.
            if (m_editing && state().dest == Dest::Picture)
                m_pictHex += m_src.mid(k, length).toLatin1().toHex();
            state().groupStart = false;
            return k + length;
        }
        control(word, hasParam, param);
        return k;
    }

    // A control word's number: an int, however many digits the text gives
    // (beyond the int's range it stays at the range's end).
    static int parameter(QStringView digits)
    {
        // The sum is kept in 64 bits and checked after each digit, so it leaves the loop before it
        // could overflow: 99999999999 returns the largest int at its tenth digit. For -2147483648
        // the early return gives the smallest int, which is the exact value.
        const bool negative = digits.startsWith(QLatin1Char('-'));
        qint64 value = 0;
        for (qsizetype i = negative ? 1 : 0; i < digits.size(); ++i) {
            value = value * 10 + (digits[i].unicode() - '0');
            if (value > std::numeric_limits<int>::max())
                return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        }
        return int(negative ? -value : value);
    }

    // Sizes and positions are held to a page's: a larger one is damage, and
    // sums and products of them must not overflow.
    static constexpr int PageTwips = 31680;   // 22 inches, the largest page RTF names
    // Negative values are let through, as a hanging first line has a negative indent.
    static int onPage(int twips) { return std::clamp(twips, -PageTwips, PageTwips); }

    void symbol(QChar d)
    {
        const bool starter = state().groupStart;
        state().groupStart = false;
        // The mark counts only directly after the opening brace. The group is skipped at once, and
        // starred lets the very next word, \shppict when editing, turn it back into text. Inside
        // the font table such a group is dropped without disturbing the name being gathered.
        if (d == QLatin1Char('*')) {
            if (starter) {
                state().dest = Dest::Skip;
                state().starred = true;
            }
            return;
        }
        if (skipping())
            return;
        switch (d.unicode()) {
        case '\\': case '{': case '}': character(d); break;
        case '~': character(QChar(0x00A0)); break;
        case '_': character(QChar(0x2011)); break;
        // A backslash at the end of a source line means the same as \par.
        case '\r': case '\n': endParagraph(true); break;
        default: break;   // \- optional hyphen, \| \: and the like
        }
    }

    void control(const QString& w, bool hasParam, int param)
    {
        // Both marks are read and then cleared, so they hold for one word only. The steps below go
        // from special to general: editing words, colour table, destinations, settings that hold
        // even in skipped groups, and last the words that act on visible text.
        State& s = state();
        const bool starter = s.groupStart;
        const bool starred = s.starred;
        s.groupStart = false;
        s.starred = false;
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || param != 0;

        // Must come before isSkippedDestination(), which would drop the font table and the
        // pictures.
        if (m_editing && editingControl(w, param, starred))
            return;

        if (s.dest == Dest::ColorTable) {
            if (w == QLatin1String("red"))
                m_color.setRed(param), m_pendingColor = true;
            else if (w == QLatin1String("green"))
                m_color.setGreen(param), m_pendingColor = true;
            else if (w == QLatin1String("blue"))
                m_color.setBlue(param), m_pendingColor = true;
            return;
        }
        if (w == QLatin1String("colortbl")) {
            s.dest = Dest::ColorTable;
            m_colors.clear();
            return;
        }
        if (isSkippedDestination(w)) {
            // A listed word opens a destination only as the first one in its group; elsewhere it
            // is ignored, so that it cannot swallow the rest of the surrounding text. \fldinst is
            // skipped wherever it stands, to keep field codes out of the text.
            if (starter || w == QLatin1String("fldinst"))
                s.dest = Dest::Skip;
            return;
        }
        // Holds for the bytes from here on; those before were decoded by the flush in controlAt().
        if (w == QLatin1String("ansicpg")) {
            m_codePage = param;
            return;
        }
        if (w == QLatin1String("uc")) {
            s.ucSkip = qMax(0, param);
            return;
        }
        if (skipping())
            return;
        if (w == QLatin1String("u")) {
            // RTF writes the code unit as a signed 16-bit number, so -4064 stands for 61472.
            // m_toSkip is set after the call, otherwise character() would take this very character
            // for the fallback and drop it.
            character(QChar(char16_t(param < 0 ? param + 65536 : param)));
            m_toSkip = s.ucSkip;
        } else if (w == QLatin1String("par")) {
            endParagraph(true);
        } else if (w == QLatin1String("line")) {
            run(QStringLiteral("<br />"));
        } else if (w == QLatin1String("tab")) {
            character(QLatin1Char('\t'));
        } else if (w == QLatin1String("page")) {
            // The open paragraph is ended before the flag is set, because endParagraph() uses the
            // flag up; this way the next paragraph written carries the break.
            endParagraph(false);
            m_pageBreak = true;
        } else if (w == QLatin1String("pard")) {
            s.align = Align::Left;
            s.li = s.ri = s.fi = s.sb = s.sa = 0;
            s.inTable = false;
        } else if (w == QLatin1String("plain")) {
            s.bold = s.italic = s.underline = false;
            s.fontSize = 0;
            s.color = 0;
        } else if (w == QLatin1String("b")) {
            s.bold = on;
        } else if (w == QLatin1String("i")) {
            s.italic = on;
        } else if (w == QLatin1String("ul")) {
            s.underline = on;
        } else if (w == QLatin1String("ulnone")) {
            s.underline = false;
        } else if (w == QLatin1String("fs")) {
            s.fontSize = std::clamp(param, 0, 3276);   // up to 1638 points
        } else if (w == QLatin1String("cf")) {
            // Stored unchecked; spanStyle() ignores an index the colour table does not have.
            s.color = param;
        } else if (w == QLatin1String("f")) {
            s.font = param;
        } else if (w == QLatin1String("ql")) {
            s.align = Align::Left;
        } else if (w == QLatin1String("qc")) {
            s.align = Align::Center;
        } else if (w == QLatin1String("qr")) {
            s.align = Align::Right;
        } else if (w == QLatin1String("qj")) {
            s.align = Align::Justify;
        } else if (w == QLatin1String("li")) {
            s.li = onPage(param);
        } else if (w == QLatin1String("ri")) {
            s.ri = onPage(param);
        } else if (w == QLatin1String("fi")) {
            s.fi = onPage(param);
        } else if (w == QLatin1String("sb")) {
            s.sb = onPage(param);
        } else if (w == QLatin1String("sa")) {
            s.sa = onPage(param);
        } else if (w == QLatin1String("trowd")) {
            // The edges are cleared here and not in endRow(), so a row without its own \trowd
            // keeps the widths of the one before.
            m_cellRight.clear();
        } else if (w == QLatin1String("cellx")) {
            m_cellRight << std::clamp(param, 0, PageTwips);
        } else if (w == QLatin1String("intbl")) {
            s.inTable = true;
        } else if (w == QLatin1String("cell")) {
            // The open text must reach m_cell before the cell is put away. An empty cell is added
            // as well, or the later cells would move one column to the left.
            endParagraph(false);
            m_cells << m_cell;
            m_cell.clear();
        } else if (w == QLatin1String("row")) {
            endRow();
        }
        // Every other word (fonts, languages, spacing we do not show) is ignored.
    }

    // --- text -----------------------------------------------------------------

    void byte(char b)
    {
        if (m_toSkip > 0) {
            --m_toSkip;
            return;
        }
        m_bytes.append(b);
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QString text = decodeCodePage(m_bytes, m_codePage);
        m_bytes.clear();
        // Passed with countsForSkip false, since byte() has already counted them.
        for (const QChar c : text)
            character(c, false);
    }

    void character(QChar c, bool countsForSkip = true)
    {
        // When editing, font names and picture digits arrive here as ordinary characters and are
        // taken by collect().
        if (m_editing && skipping() && collect(c))
            return;
        if (skipping()) {
            if (state().dest == Dest::ColorTable && c == QLatin1Char(';'))
                finishColor();
            return;
        }
        if (countsForSkip && m_toSkip > 0) {
            --m_toSkip;
            return;
        }
        switch (c.unicode()) {
        // Goes in as ready HTML through run(); character() itself appends without escaping.
        case '&': case '<': case '>': case '"': run(htmlEscaped(QString(c))); break;
        default:
            openRun();
            m_para += c;
        }
    }

    void finishColor()
    {
        // An entry without components is stored as an invalid colour, meaning automatic. In
        // "\colortbl;\red255\green0\blue0;" the first semicolon stores such an entry as number 0,
        // the second stores red as number 1, which \cf1 selects.
        m_colors << (m_pendingColor ? m_color : QColor());
        // The same index may now mean another colour, so the cached style cannot be kept.
        m_styleKnown = false;
        m_color = QColor(0, 0, 0);
        m_pendingColor = false;
    }

    QString spanStyle() const
    {
        const State& s = m_states.back();
        QStringList css;
        if (s.bold)
            css << QStringLiteral("font-weight:bold");
        if (s.italic)
            css << QStringLiteral("font-style:italic");
        if (s.underline)
            css << QStringLiteral("text-decoration:underline");
        // Half-points become points: \fs21 gives 10.5pt.
        if (s.fontSize > 0)
            css << QStringLiteral("font-size:%1pt").arg(s.fontSize / 2.0);
        if (s.color > 0 && s.color < m_colors.size() && m_colors[s.color].isValid())
            css << QStringLiteral("color:") + m_colors[s.color].name();
        if (m_editing) {
            // A text without \f uses the font named by \deff. The name stands between apostrophes
            // in the CSS, so apostrophes are taken out of it; htmlEscaped() leaves them alone.
            const QString family = m_fonts.value(s.font >= 0 ? s.font : m_defaultFont);
            if (!family.isEmpty())
                css << QStringLiteral("font-family:'%1'").arg(htmlEscaped(family).replace(QLatin1Char('\''), QString()));
        }
        return css.join(QLatin1Char(';'));
    }

    // Appends HTML in the current character format.
    void run(const QString& html)
    {
        openRun();
        m_para += html;
    }

    // Opens the paragraph and the span of the current character format.
    void openRun()
    {
        // The paragraph format is fixed here, at the first content. An \qc or \li read later in
        // the same paragraph changes the state but shows only in a following paragraph.
        if (!m_open) {
            m_paraState = m_states.back();
            m_open = true;
        }
        // The style is worked out again only when a character property changed.
        const State& st = m_states.back();
        const StyleKey key{st.bold, st.italic, st.underline, st.fontSize, st.color, st.font};
        if (!m_styleKnown || !(key == m_styleKey)) {
            m_styleKey = key;
            m_styleKnown = true;
            m_keyStyle = spanStyle();
            m_spanCurrent = false;
        }
        if (m_spanCurrent)
            return;
        const QString& style = m_keyStyle;
        // Different keys can give the same style, for example colour 0 and an index outside the
        // table; the open span then simply goes on. Spans are never nested: the old one is closed
        // before the new one opens.
        if (style != m_spanStyle) {
            if (!m_spanStyle.isEmpty())
                m_para += QLatin1String("</span>");
            if (!style.isEmpty())
                m_para += QStringLiteral("<span style=\"%1\">").arg(style);
            m_spanStyle = style;
        }
        m_spanCurrent = true;
    }

    // Ends the paragraph; `always`: an empty paragraph still makes a line (\par).
    void endParagraph(bool always)
    {
        // Nothing is written, and a pending page break stays pending for the next paragraph.
        if (!m_open && !always)
            return;
        // An empty paragraph had no first text to fix its format, so the current one is taken.
        if (!m_open)
            m_paraState = m_states.back();
        if (!m_spanStyle.isEmpty())
            m_para += QLatin1String("</span>");
        m_spanStyle.clear();
        // The span has been closed but the cached style is still right; the next openRun() opens
        // it again from m_keyStyle without working it out.
        m_spanCurrent = false;
        const State& s = m_paraState;
        // The vertical margins are written even when 0, as paragraphs otherwise get default ones;
        // 240 twips become 16px. pre-wrap keeps tabs and repeated blanks.
        QStringList css{QStringLiteral("white-space:pre-wrap"), QStringLiteral("margin-top:") + pt(s.sb),
                        QStringLiteral("margin-bottom:") + pt(s.sa)};
        if (s.li)
            css << QStringLiteral("margin-left:") + pt(s.li);
        if (s.ri)
            css << QStringLiteral("margin-right:") + pt(s.ri);
        if (s.fi)
            css << QStringLiteral("text-indent:") + pt(s.fi);
        if (m_pageBreak)
            css << QStringLiteral("page-break-before:always");
        m_pageBreak = false;
        QString align;
        switch (s.align) {
        case Align::Center: align = QStringLiteral(" align=\"center\""); break;
        case Align::Right: align = QStringLiteral(" align=\"right\""); break;
        case Align::Justify: align = QStringLiteral(" align=\"justify\""); break;
        case Align::Left: break;
        }
        // An empty paragraph keeps the height of one line; in an editor it
        // stays empty (a blank would be saved back as text).
        if (m_editing && m_para.isEmpty())
            css << QStringLiteral("-qt-paragraph-type:empty");
        const QString body = m_para.isEmpty() ? (m_editing ? QStringLiteral("<br />") : QStringLiteral("&nbsp;")) : m_para;
        // All three values go into one arg() call, which replaces in a single pass, so a "%1" in
        // the document's text stays as it is. Chained calls would replace it.
        const QString p = QStringLiteral("<p style=\"%1\"%2>%3</p>").arg(css.join(QLatin1Char(';')), align, body);
        // Once a row has content, later paragraphs belong to it even if \pard has cleared the
        // \intbl state.
        const bool inTable = s.inTable || !m_cells.isEmpty() || !m_cell.isEmpty();
        if (inTable) {
            m_cell += p;
        } else {
            // The first paragraph outside a table ends it. No cell is waiting here, so
            // closeTable() does not get back into this method through endRow().
            closeTable();
            m_html += p;
        }
        m_para.clear();
        m_open = false;
    }

    void endRow()
    {
        endParagraph(false);
        // Text after the last \cell becomes a cell of its own instead of being lost.
        if (!m_cell.isEmpty()) {
            m_cells << m_cell;
            m_cell.clear();
        }
        if (m_cells.isEmpty())
            return;
        // Rows that follow each other share one table, which stays open until closeTable().
        if (!m_inTable) {
            m_html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                     "style=\"border-collapse:collapse\" width=\"100%\">");
            m_inTable = true;
        }
        m_html += QLatin1String("<tr>");
        const int total = m_cellRight.isEmpty() ? 0 : m_cellRight.last();
        int left = 0;
        for (int c = 0; c < m_cells.size(); ++c) {
            QString width;
            if (total > 0 && c < m_cellRight.size()) {
                // Each edge is measured from the left of the row, so a width is the distance from
                // the previous edge: edges 3000 and 9000 give 33% and 67%. At least 1% is kept
                // when edges coincide or run backwards; cells beyond the last edge get no width.
                width = QStringLiteral(" width=\"%1%\"").arg(qMax(1, qRound(100.0 * (m_cellRight[c] - left) / total)));
                left = m_cellRight[c];
            }
            // Again a single arg() call, so that percent signs in the width or the cell text are
            // not taken for placeholders.
            m_html += QStringLiteral("<td%1>%2</td>").arg(width, m_cells[c]);
        }
        m_html += QLatin1String("</tr>");
        m_cells.clear();
    }

    void closeTable()
    {
        // The gathered cells must be written while the table tag is still open.
        if (!m_cell.isEmpty() || !m_cells.isEmpty())
            endRow();   // a row left without \row
        if (m_inTable)
            m_html += QLatin1String("</table>");
        m_inTable = false;
    }

    // Control words only an editor needs: fonts, pictures, what cannot be kept.
    // True when the word was dealt with.
    bool editingControl(const QString& w, int param, bool starred)
    {
        // Runs before control() handles the word, also inside skipped groups, so each branch
        // depends on the destination. Returning true keeps the word from control(): in the font
        // table \f names an entry and must not change the text's font.
        State& s = state();
        if (s.dest == Dest::FontTable) {
            if (w == QLatin1String("f")) {
                // Stores the previous entry if its name had no closing semicolon.
                finishFont();
                m_fontNumber = param;
            }
            return true;
        }
        if (s.dest == Dest::Picture) {
            // Lower-case kinds are those finishPicture() keeps, used as file extensions;
            // upper-case ones only appear in the note about what was lost.
            if (w == QLatin1String("pngblip"))
                m_pictType = QStringLiteral("png");
            else if (w == QLatin1String("jpegblip"))
                m_pictType = QStringLiteral("jpg");
            else if (w == QLatin1String("wmetafile"))
                m_pictType = QStringLiteral("WMF");
            else if (w == QLatin1String("emfblip"))
                m_pictType = QStringLiteral("EMF");
            else if (w == QLatin1String("macpict") || w == QLatin1String("dibitmap") || w == QLatin1String("wbitmap"))
                m_pictType = QStringLiteral("BMP");
            else if (w == QLatin1String("picwgoal"))
                m_pictW = std::clamp(param, 0, PageTwips);
            else if (w == QLatin1String("pichgoal"))
                m_pictH = std::clamp(param, 0, PageTwips);
            else if (w == QLatin1String("picscalex"))
                m_pictScaleX = std::clamp(param, 1, 1000);
            else if (w == QLatin1String("picscaley"))
                m_pictScaleY = std::clamp(param, 1, 1000);
            return true;
        }
        // In skipped groups nothing is done, except for \shppict right after \*, whose group
        // symbol() has just marked as skipped.
        if (s.dest != Dest::Text && !(starred && w == QLatin1String("shppict")))
            return false;
        if (w == QLatin1String("fonttbl")) {
            s.dest = Dest::FontTable;
            m_fontNumber = -1;
            m_fontName.clear();
            return true;
        }
        if (w == QLatin1String("deff")) {
            m_defaultFont = param;
            return true;
        }
        if (w == QLatin1String("shppict")) {
            // The picture of a shape: read the \pict inside, the
            // \nonshppict copy beside it stays skipped.
            s.dest = Dest::Text;
            return true;
        }
        if (w == QLatin1String("pict")) {
            // All values of an earlier picture are reset, the digits included, because
            // finishPicture() leaves them in place for a kind it does not keep.
            s.dest = Dest::Picture;
            m_pictType.clear();
            m_pictHex.clear();
            m_pictW = m_pictH = 0;
            m_pictScaleX = m_pictScaleY = 100;
            return true;
        }
        if (w == QLatin1String("object")) {
            noteNotKept(QStringLiteral("beágyazott objektum"));
            s.dest = Dest::Skip;
            return true;
        }
        return false;
    }

    void noteNotKept(const QString& what)
    {
        // Each kind is named once, however often it occurs.
        if (!m_notKept.contains(what))
            m_notKept << what;
    }

    // Called at a semicolon, at the next \f and at the end of the table, so it must do no harm
    // when nothing was gathered. For "{\f0 Arial;}" the \f sets number 0, the semicolon stores
    // "Arial" under it, and the number goes back to -1, so stray text after it is not stored.
    void finishFont()
    {
        QString name = m_fontName.trimmed();
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        if (m_fontNumber >= 0 && !name.isEmpty())
            m_fonts.insert(m_fontNumber, name.trimmed());
        // The current font number may now stand for another family.
        m_styleKnown = false;
        m_fontName.clear();
        m_fontNumber = -1;
    }

    void finishPicture()
    {
        const QString type = m_pictType;
        m_pictType.clear();
        // No known kind was named, so there is nothing to keep and no note is made.
        if (type.isEmpty())
            return;
        if (type != QLatin1String("png") && type != QLatin1String("jpg")) {
            noteNotKept(type + QStringLiteral(" kép"));
            return;
        }
        const QByteArray bytes = QByteArray::fromHex(m_pictHex);
        m_pictHex.clear();
        // Decoded only to prove the data is a picture and to learn its own size; the document
        // receives the original bytes.
        QImage probe;
        if (!probe.loadFromData(bytes)) {
            noteNotKept(QStringLiteral("hibás kép"));
            return;
        }
        // Numbered from 1 in order of appearance. read() registers the bytes under this same name,
        // which is how the img tag finds them.
        const QString name = QStringLiteral("rtfpict%1.%2").arg(m_pictures.size() + 1).arg(type);
        m_pictures.append({name, bytes});
        // Twips at 96 pixels to the inch, no larger than a page; the
        // picture's own size when none is given.
        const int pagePixels = PageTwips / 15;
        // 1500 is 100 for the percentage times 15 twips to the pixel: a goal of 3000 twips at 50
        // percent gives 100 pixels. The upper limit is 31680 / 15 = 2112 pixels.
        const int w = std::min(pagePixels, m_pictW > 0 ? qRound(m_pictW * double(m_pictScaleX) / 1500.0) : probe.width());
        const int h = std::min(pagePixels, m_pictH > 0 ? qRound(m_pictH * double(m_pictScaleY) / 1500.0) : probe.height());
        run(QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" />").arg(name).arg(w).arg(h));
    }

    // Text inside the font table or a picture (editing only).
    bool collect(QChar c)
    {
        const Dest d = state().dest;
        if (d == Dest::FontTable) {
            if (c == QLatin1Char(';')) {
                m_fontName += c;
                finishFont();
            } else {
                m_fontName += c;
            }
            return true;
        }
        if (d == Dest::Picture) {
            // Blanks and punctuation between the digits are dropped here.
            if (c.isLetterOrNumber() && c.unicode() < 128)
                m_pictHex += char(c.unicode());
            return true;
        }
        return false;
    }

    static constexpr size_t MaxDepth = 500;
    // While this is above 0 the top state is shared by those groups, so format changes inside them
    // stay in force until the last counted state is popped.
    qint64 m_deepGroups = 0;   // "{" beyond MaxDepth not yet closed
    const QString m_src;
    const bool m_rawBytes;
    const bool m_editing;
    QHash<int, QString> m_fonts;
    int m_defaultFont = 0;
    int m_fontNumber = -1;
    QString m_fontName;
    QString m_pictType;
    QByteArray m_pictHex;
    int m_pictW = 0, m_pictH = 0, m_pictScaleX = 100, m_pictScaleY = 100;
    QVector<QPair<QString, QByteArray>> m_pictures;
    QStringList m_notKept;
    std::vector<State> m_states;
    // Used until the document names its own with \ansicpg.
    int m_codePage = 1250;
    QByteArray m_bytes;
    int m_toSkip = 0;
    QVector<QColor> m_colors;
    QColor m_color{0, 0, 0};
    bool m_pendingColor = false;

    QString m_html;
    QString m_para;          // the open paragraph's HTML
    bool m_open = false;
    State m_paraState;       // the paragraph format, taken at its first text
    QString m_spanStyle;
    // Must hold every State field that spanStyle() reads. A character property added there but not
    // here would not open a new span when it changes. Changes to the colour or font table are not
    // seen by the key, so finishColor() and finishFont() clear m_styleKnown instead.
    struct StyleKey {
        bool bold, italic, underline;
        int fontSize, color, font;
        bool operator==(const StyleKey&) const = default;
    };
    StyleKey m_styleKey{};
    bool m_styleKnown = false;
    bool m_spanCurrent = false;   // the open span is that of m_styleKey
    QString m_keyStyle;      // spanStyle() of m_styleKey
    bool m_pageBreak = false;
    // Tables.
    QVector<int> m_cellRight;
    // Kept until endRow(), since the cell widths need the whole row's edges.
    QStringList m_cells;     // finished cells of the row
    QString m_cell;          // paragraphs of the open cell
    bool m_inTable = false;
};

QString wrapDocument(const QString& body)
{
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

} // namespace

// Leading white space is allowed, and no version number after the word is asked for.
bool RtfReader::isRtf(const QString& text)
{
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

bool RtfReader::isRtf(const QByteArray& bytes)
{
    return bytes.trimmed().startsWith("{\\rtf");
}

QString RtfReader::toHtml(const QByteArray& rtf)
{
    if (!isRtf(rtf))
        return plainToHtml(os::decodeUtf8OrWindows1250(rtf));
    // Latin-1 gives each byte the character of the same number, so Reader can get the bytes back
    // and decode them with the code page the document names.
    return wrapDocument(Reader(QString::fromLatin1(rtf), true).run());
}

QString RtfReader::toHtml(const QString& rtf)
{
    if (!isRtf(rtf))
        return plainToHtml(rtf);
    // The text is already decoded, so characters from 0x80 to 0xFF are taken as they are; only \'
    // escapes still go through the code page.
    return wrapDocument(Reader(rtf, false).run());
}

QString RtfReader::plainToHtml(const QString& text)
{
    QString t = text;
    // The pair is replaced first, or each Windows line end would count as two lines. An empty line
    // gets a non-breaking space so that it keeps its height, and an empty text gives one such
    // line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString body;
    for (const QString& line : t.split(QLatin1Char('\n')))
        body += QStringLiteral("<p style=\"white-space:pre-wrap;margin-top:0;margin-bottom:0\">%1</p>")
                    .arg(line.isEmpty() ? QStringLiteral("&nbsp;") : htmlEscaped(line));
    return wrapDocument(body);
}

// False means the file could not be opened, and html is then left unchanged. A null html is
// allowed.
bool RtfReader::fileToHtml(const QString& path, QString* html)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (html)
        *html = toHtml(bytes);
    return true;
}

// The document's old contents are dropped in either case. Plain text returns an empty list, as
// nothing was lost; for RTF the list names each kind of content that could not be kept.
QStringList RtfReader::read(const QByteArray& bytes, QTextDocument* doc)
{
    doc->clear();
    if (!isRtf(bytes)) {
        doc->setPlainText(os::decodeUtf8OrWindows1250(bytes));
        return {};
    }
    Reader reader(QString::fromLatin1(bytes), true, true);
    const QString html = wrapDocument(reader.run());
    // The pictures are added before setHtml(), so that the names in the img tags already have
    // their data when the HTML is read.
    for (const auto& [name, data] : reader.pictures())
        doc->addResource(QTextDocument::ImageResource, QUrl(name), data);
    doc->setHtml(html);
    return reader.notKept();
}

// On failure doc and notKept are untouched and only error is set; on success error is untouched.
// Both output pointers may be null, doc may not.
bool RtfReader::readFile(const QString& path, QTextDocument* doc, QStringList* notKept, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QStringList lost = read(f.readAll(), doc);
    if (notKept)
        *notKept = lost;
    return true;
}

void RtfReader::installReportConverter()
{
    // The lambda selects the overload for decoded text, as toHtml() also exists for bytes.
    report::text::setRtfConverter([](const QString& rtf) { return toHtml(rtf); });
}

} // namespace office
