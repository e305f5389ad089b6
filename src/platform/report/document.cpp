/*
 * Draws laid-out pages with a QPainter, for the screen, a printer or a PDF file, and works out
 * where their text lies. Items are kept in millimetres and drawn in twips; render() scales twips
 * to device pixels, so the same drawing code serves every resolution. print() and writePdf() set a
 * page's layout, open the page and call render(), which draws the items in list order, later ones
 * over earlier ones. inkBoxes() follows the placing rules of the text drawing without painting, so
 * a change to one usually needs the same change in the other.
 */
#include "document.h"
#include "text_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace report {

namespace {

using text::toTwips;

QRectF twips(const QRectF& mm)
{
    return {toTwips(mm.x()), toTwips(mm.y()), toTwips(mm.width()), toTwips(mm.height())};
}

// Square caps reach half a pen width past the ends, which closes the corner where two separate
// lines meet; the miter join keeps rectangle corners sharp.
QPen qpen(const Pen& p)
{
    QPen q(p.color, toTwips(p.width), p.style, Qt::SquareCap, Qt::MiterJoin);
    return q;
}

// A page size in mm, as oriented, as the printer wants it: a standard paper
// size with an orientation when it is one.
QPageLayout pageLayoutFor(const QSizeF& size)
{
    // Standard sizes are matched upright: 297 x 210 is turned to 210 x 297, recognised as A4, and
    // then given back its landscape orientation.
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    const QPageSize paper(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    QPageLayout layout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
    // The report's own margins are in its layout; the printer's minimum margins must not move it.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void drawText(QPainter& p, const Item& it)
{
    p.setFont(text::cachedFont(it.font));
    p.setPen(it.font.color);
    QRectF box = twips(it.rect);
    const bool rotated = it.rotation == 90 || it.rotation == 270;
    // The painter is moved to the corner where reading starts and turned, so the text can be drawn
    // as if it were horizontal. A box 10 wide and 40 tall becomes one 40 wide and 10 tall;
    // QPainter counts positive angles clockwise, hence -90 for text that reads upwards.
    if (rotated) {
        p.save();
        if (it.rotation == 90) {          // reads from the bottom up
            p.translate(box.left(), box.bottom());
            p.rotate(-90);
        } else {
            p.translate(box.right(), box.top());
            p.rotate(90);
        }
        box = QRectF(0, 0, box.height(), box.width());
    }
    // Lines are split and placed here because TextSingleLine would run them together, and the
    // spacing must be the item's own, not the font's. Line i starts i * lineHeight below the top,
    // so vertical alignment plays no part.
    if (it.lineHeight > 0) {
        const double lh = toTwips(it.lineHeight);
        const Qt::Alignment h = (it.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        const QStringList lines = it.text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRectF(box.left(), box.top() + i * lh, box.width(), lh),
                       int(h) | Qt::TextDontClip | Qt::TextSingleLine, lines[i]);
    } else {
        p.drawText(box, int(it.align) | Qt::TextDontClip | Qt::TextSingleLine, it.text);
    }
    if (rotated)
        p.restore();
}

void drawRichText(QPainter& p, const Item& it)
{
    if (!it.document)
        return;
    const QRectF box = twips(it.rect);
    const double top = toTwips(it.documentTop);
    p.save();
    // Shifts the document so that its part at documentTop meets the top of the box: with
    // documentTop 100 and the box at 20, the document starts at -80 mm.
    p.translate(box.left(), box.top() - top);
    // A little room at the sides for italic overhang; the cut lies between lines.
    const QRectF clip(-toTwips(2), top, box.width() + toTwips(4), box.height());
    // Intersecting keeps a clip the caller has already set, such as the visible part of a preview.
    p.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    // Applies to text that has no colour of its own in the document.
    context.palette.setColor(QPalette::Text, it.font.color);
    it.document->documentLayout()->draw(&p, context);
    p.restore();
}

void drawImage(QPainter& p, const Item& it)
{
    if (!it.image.isNull())
        p.drawImage(twips(it.rect), it.image);
}

void drawMark(QPainter& p, const Item& it)
{
    const QRectF r = twips(it.rect);
    p.setPen(qpen(it.pen));
    p.setBrush(Qt::NoBrush);
    // Turns fractions of the item's rectangle into points, so marks grow with their box: in a 4 mm
    // box at x = 10, the fraction 0.18 lies at 10.72.
    const auto at = [&](double fx, double fy) { return QPointF(r.left() + fx * r.width(), r.top() + fy * r.height()); };
    if (it.kind == ItemKind::Tick) {
        QPainterPath path(at(0.18, 0.55));
        path.lineTo(at(0.42, 0.80));
        path.lineTo(at(0.84, 0.20));
        p.drawPath(path);
    } else {
        p.drawLine(at(0.18, 0.18), at(0.82, 0.82));
        p.drawLine(at(0.18, 0.82), at(0.82, 0.18));
    }
}

void drawItem(QPainter& p, const Item& it)
{
    switch (it.kind) {
    case ItemKind::Text:
        drawText(p, it);
        break;
    case ItemKind::RichText:
        drawRichText(p, it);
        break;
    case ItemKind::Line:
        p.setPen(qpen(it.pen));
        // The corners are used as end points, so a rectangle without height gives a horizontal
        // line and one with both sizes a slanting line.
        p.drawLine(QPointF(toTwips(it.rect.left()), toTwips(it.rect.top())),
                   QPointF(toTwips(it.rect.right()), toTwips(it.rect.bottom())));
        break;
    case ItemKind::Rect:
    case ItemKind::Ellipse:
        p.setPen(qpen(it.pen));
        // The brush is set even for an unfilled shape; otherwise the fill of an earlier item would
        // still be in the painter.
        p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
        if (it.kind == ItemKind::Rect)
            p.drawRect(twips(it.rect));
        else
            p.drawEllipse(twips(it.rect));
        break;
    case ItemKind::Image:
        drawImage(p, it);
        break;
    case ItemKind::Tick:
    case ItemKind::Cross:
        drawMark(p, it);
        break;
    }
}

} // namespace

namespace {

// A line of `width` placed in `line` by the horizontal alignment.
QRectF alignedLine(const QRectF& line, double width, Qt::Alignment align)
{
    // Text wider than the line sticks out as it does when drawn: 120 in a line of 100 starts at
    // -20 when right-aligned and at -10 when centred.
    double left = line.left();
    if (align & Qt::AlignRight)
        left = line.right() - width;
    else if (align & Qt::AlignHCenter)
        left = line.left() + (line.width() - width) / 2;
    return {left, line.top(), width, line.height()};
}

// Where a line of text is drawn in `line`: placed by its whole width, inked
// up to its last visible character (trailing blanks draw nothing).
QRectF inkedLine(const QRectF& line, const QString& text, const Font& font, Qt::Alignment align)
{
    QString visible = text;
    while (!visible.isEmpty() && visible.back().isSpace())
        visible.chop(1);
    QRectF r = alignedLine(line, text::width(text, font), align);
    r.setWidth(text::width(visible, font));
    return r;
}

} // namespace

std::vector<QRectF> inkBoxes(const Item& it)
{
    std::vector<QRectF> out;
    if (it.kind == ItemKind::Text) {
        const double ink = text::inkHeight(it.font);
        const Qt::Alignment h = it.align & Qt::AlignHorizontal_Mask;
        // The text is first aligned on a line as long as the box is tall, then turned. For 90
        // degrees the distance counts from the bottom: in a box 40 tall at y = 0, left-aligned
        // text 10 long covers y 30 to 40, and for 270 degrees 0 to 10.
        if (it.rotation == 90 || it.rotation == 270) {
            // Drawn along the box's height: its width is the text's height.
            const double w = text::width(it.text, it.font);
            QRectF along = alignedLine(QRectF(0, 0, it.rect.height(), ink), w, h);
            out.push_back(it.rotation == 90
                              ? QRectF(it.rect.center().x() - ink / 2, it.rect.bottom() - along.right(), ink, w)
                              : QRectF(it.rect.center().x() - ink / 2, it.rect.top() + along.left(), ink, w));
            return out;
        }
        if (it.lineHeight > 0) {
            const QStringList lines = it.text.split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                // A blank line gives no box, but i still counts it, so the lines below keep their
                // places.
                if (lines[i].trimmed().isEmpty())
                    continue;
                const QRectF line(it.rect.left(), it.rect.top() + i * it.lineHeight, it.rect.width(), ink);
                out.push_back(inkedLine(line, lines[i], it.font, h));
            }
            return out;
        }
        if (it.text.trimmed().isEmpty())
            return out;
        // Centred unless aligned to top or bottom; ink taller than the box sticks out equally
        // above and below.
        double top = it.rect.top() + (it.rect.height() - ink) / 2;
        if (it.align & Qt::AlignTop)
            top = it.rect.top();
        else if (it.align & Qt::AlignBottom)
            top = it.rect.bottom() - ink;
        out.push_back(inkedLine(QRectF(it.rect.left(), top, it.rect.width(), ink), it.text, it.font, h));
        return out;
    }
    if (it.kind == ItemKind::RichText && it.document) {
        QAbstractTextDocumentLayout* layout = it.document->documentLayout();
        const double from = it.documentTop, to = it.documentTop + it.rect.height();
        for (QTextBlock b = it.document->begin(); b.isValid(); b = b.next()) {
            const QRectF block = layout->blockBoundingRect(b);
            const QTextLayout* tl = b.layout();
            for (int i = 0; i < tl->lineCount(); ++i) {
                const QTextLine line = tl->lineAt(i);
                const double y = text::toMm(block.top() + line.y());
                // A line belongs to the part in which its top lies. The 0.01 mm allowance absorbs
                // rounding at a cut: with a cut at 150, a line at 149.995 is left out of the part
                // above and counted in the part below, never in both.
                if (y < from - 0.01 || y >= to - 0.01
                    || b.text().mid(line.textStart(), line.textLength()).trimmed().isEmpty())
                    continue;
                // The line's rectangle is relative to its block, so the block's position is added
                // to get document coordinates.
                const QRectF r = line.naturalTextRect().translated(block.topLeft());
                out.emplace_back(it.rect.left() + text::toMm(r.left()), it.rect.top() + y - from,
                                 text::toMm(r.width()), text::toMm(line.ascent() + line.descent()));
            }
        }
    }
    return out;
}

QStringList Page::texts() const
{
    QStringList out;
    for (const Item& it : items)
        if (it.kind == ItemKind::Text || it.kind == ItemKind::RichText)
            out << it.text;
    return out;
}

// The pointer leads into `items` and may dangle once items are added or removed; the same holds
// for findAll() and Document::find().
const Item* Page::find(const QString& text) const
{
    for (const Item& it : items)
        if (it.kind == ItemKind::Text && it.text == text)
            return &it;
    return nullptr;
}

std::vector<const Item*> Page::findAll(const QString& part) const
{
    std::vector<const Item*> out;
    for (const Item& it : items)
        if ((it.kind == ItemKind::Text || it.kind == ItemKind::RichText) && it.text.contains(part))
            out.push_back(&it);
    return out;
}

void Document::render(QPainter& p, int pageIndex, double pxPerMm) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return;
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // At 96 dpi pxPerMm is about 3.78, which makes one twip 1/15 of a pixel.
    const double scale = pxPerMm / text::TwipsPerMm;
    p.scale(scale, scale);
    for (const Item& it : pages[size_t(pageIndex)].items)
        drawItem(p, it);
    p.restore();
}

bool Document::print(QPrinter& printer, int fromPage, int toPage) const
{
    if (pages.empty())
        return false;
    // Out-of-range limits are pulled in: 0 to 99 of a 5-page document prints pages 1 to 5, while
    // starting at page 6 prints nothing and gives false.
    if (toPage <= 0 || toPage > pageCount())
        toPage = pageCount();
    fromPage = std::max(1, fromPage);
    if (fromPage > toPage)
        return false;
    int copies = 1;
    // When the printer cannot repeat the job, the count is taken over by the loop below and set to
    // 1, so copies are made in one place only.
    if (!printer.supportsMultipleCopies()) {
        copies = std::max(1, printer.copyCount());
        printer.setCopyCount(1);
    }
    printer.setFullPage(true);
    // The first page's layout has to be set before begin(), which already opens that page.
    printer.setPageLayout(pageLayoutFor(pages[size_t(fromPage - 1)].size));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int i = fromPage - 1; i < toPage; ++i) {
            // `first` spans both loops, so a second copy also starts on a new page: 3 pages in 2
            // copies come out as 1 2 3 1 2 3 with five newPage() calls. The layout goes before
            // newPage() because it takes effect with the page opened next.
            if (!first) {
                printer.setPageLayout(pageLayoutFor(pages[size_t(i)].size));
                printer.newPage();
            }
            first = false;
            render(painter, i, painter.device()->logicalDpiX() / 25.4);
        }
    }
    return painter.end();
}

bool Document::writePdf(const QString& path) const
{
    if (pages.empty())
        return false;
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("ZelvoNet"));
    writer.setTitle(title);
    writer.setPageLayout(pageLayoutFor(pages.front().size));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0) {
            // As in print(), the size is set before the page it is for is opened; begin() has
            // opened the first.
            writer.setPageLayout(pageLayoutFor(pages[size_t(i)].size));
            writer.newPage();
        }
        render(painter, i, writer.resolution() / 25.4);
    }
    return painter.end();
}

// Only plain text items are compared, and the whole text must match; rich text is not searched.
std::vector<Document::Hit> Document::find(const QString& text) const
{
    std::vector<Hit> out;
    for (int p = 0; p < pageCount(); ++p)
        for (const Item& it : pages[size_t(p)].items)
            if (it.kind == ItemKind::Text && it.text == text)
                out.push_back({p, &it});
    return out;
}

QString Document::pageText(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return {};
    return pages[size_t(pageIndex)].texts().join(QLatin1Char('\n'));
}

} // namespace report
