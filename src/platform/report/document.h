#pragma once
#include "style.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QTextDocument;

namespace report {

enum class ItemKind { Text, RichText, Line, Rect, Ellipse, Image, Tick, Cross };

// One thing drawn on a page, positioned in millimetres from the page's top-left corner.
struct Item {
    ItemKind kind = ItemKind::Text;
    QRectF rect;                 // a Line runs from rect.topLeft() to rect.bottomRight()
    QString text;                // Text: its lines joined by '\n'; RichText: the plain text of the part shown
    QString name;                // name of the element it came from (empty when unnamed)
    Font font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    double lineHeight = 0;       // mm from one line of a multi-line text to the next
    int rotation = 0;            // degrees counter-clockwise: 0, 90 or 270
    Pen pen;                     // lines, outlines, tick marks
    QColor fill;                 // shapes; invalid: not filled
    QImage image;
    std::shared_ptr<const QTextDocument> document; // RichText: the whole document ...
    double documentTop = 0;      // ... of which the part from documentTop, rect.height() tall, is shown
};

// Where the drawn text of a text or rich-text item lies, one box a line (mm,
// page coordinates): each line as wide as its text, placed by the item's
// alignment, as tall as the font's ascent and descent. Empty for other items
// and for empty lines.
std::vector<QRectF> inkBoxes(const Item& item);

struct Page {
    QSizeF size;                 // mm, as oriented (landscape A4 is 297 x 210)
    QRectF printable;            // mm: the page inside the report's margins
    std::vector<Item> items;

    // Texts of the text and rich-text items, in the order they were laid out.
    QStringList texts() const;
    // The first text item whose text equals `text`; nullptr when there is none.
    const Item* find(const QString& text) const;
    // Every item whose text contains `part`.
    std::vector<const Item*> findAll(const QString& part) const;
};

// A laid-out report: pages of positioned items. The same pages are drawn
// on the screen, on the printer and into PDF files.
class Document {
public:
    QString title;               // report title (the preview's caption)
    bool composite = false;      // made by a composite report
    std::vector<Page> pages;
    int contentBands = 0;        // bands printed besides page headers and footers

    int pageCount() const { return int(pages.size()); }
    // Nothing but page headers and footers (or no page at all).
    bool isEmpty() const { return pages.empty() || contentBands == 0; }

    // Draws a page (0-based) with its top-left corner at the painter's origin,
    // `pxPerMm` device pixels to the millimetre. Paper colour is the caller's.
    void render(QPainter& painter, int pageIndex, double pxPerMm) const;
    // Prints pages fromPage..toPage (1-based, toPage 0 = last) on a printer
    // that is not active yet, each page with its own size and orientation.
    // Copies the printer cannot make itself are printed one after the other.
    // False when the printer could not be started or there is nothing to print.
    bool print(QPrinter& printer, int fromPage = 1, int toPage = 0) const;
    // Writes every page into a PDF file. False (and nothing written) when the
    // document has no page or the file cannot be written.
    bool writePdf(const QString& path) const;

    struct Hit {
        int page;                // 0-based
        const Item* item;
    };
    // Every text item whose text equals `text`, in page order.
    std::vector<Hit> find(const QString& text) const;
    // The texts of one page joined by '\n' (for messages of failed tests).
    QString pageText(int pageIndex) const;
};

} // namespace report
