#pragma once
#include "style.h"

#include <QFont>
#include <QStringList>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <vector>

// Text measurement for the layout and the renderer. Everything is measured
// at one fixed resolution (twips: 1440 per inch), never on the screen, so a
// report breaks lines and pages the same way in the preview, on the printer
// and in the PDF file.
namespace report::text {

constexpr double TwipsPerInch = 1440.0;
constexpr double TwipsPerMm = TwipsPerInch / 25.4;

inline double toTwips(double mm) { return mm * TwipsPerMm; }
inline double toMm(double twips) { return twips / TwipsPerMm; }

// The font sized in twips (a pixel size, so that no device resolution
// changes it) without hinting, as the renderer draws it.
QFont qfont(const Font& font);
// The same, from a cache (the renderer sets thousands of fonts per document).
const QFont& cachedFont(const Font& font);
// The same font in points, for rich-text documents laid out on the twips device.
QFont pointFont(const Font& font);

// Height of one line of text and the width of a text, in mm.
double lineHeight(const Font& font);
double width(const QString& text, const Font& font);
// Height of the drawn glyphs of a line (ascent and descent, without leading), mm.
double inkHeight(const Font& font);
// The longest start of a one-line text that fits the width (line breaks read as blanks).
QString cut(const QString& text, const Font& font, double widthMm);

// Splits a text into the lines that fit the width (word wrap; "\n", "\r\n"
// and "\r" end a paragraph). An empty text gives no line.
QStringList wrap(const QString& text, const Font& font, double widthMm);

struct LineBox {
    double top = 0;      // mm from the top of the document
    double bottom = 0;
};

// A rich text laid out for a width: the document (drawn by the renderer),
// its line boxes in reading order and its height, in mm.
struct RichText {
    std::shared_ptr<QTextDocument> document;
    std::vector<LineBox> lines;
    double height = 0;
};

// HTML (or plain text, or RTF when a converter is installed) laid out with
// the given default font.
RichText layoutRich(const QString& content, const Font& defaultFont, double widthMm);
// The plain text of the lines that lie within [top, bottom) of the document.
QString plainTextBetween(const QTextDocument& document, double top, double bottom);
// Positions (mm) where the document may be cut between two pages: bottoms of
// lines that no other line straddles, ascending, the last one the height.
std::vector<double> cutPositions(const RichText& rich);

// Rich-text columns of the database hold RTF. The office layer installs the
// converter; without it the RTF control words are stripped to plain text.
void setRtfConverter(std::function<QString(const QString& rtf)> toHtml);
QString rtfToPlainText(const QString& rtf);

} // namespace report::text
