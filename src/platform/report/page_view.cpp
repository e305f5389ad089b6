/*
 * Shows one page of a document on a scrollable sheet. The state is the document, the page number,
 * counted from 1 with 0 for none, and the zoom in percent; a setter that changes it resizes the
 * sheet, which also repaints it, and then emits its signal. The sheet reads page, zoom and scale
 * back from the view when it paints.
 */
#include "page_view.h"

#include <QPainter>
#include <QScrollBar>

namespace report {

namespace {
constexpr int PaperMargin = 10;   // px of background around the page
}

class PageView::Paper : public QWidget {
public:
    explicit Paper(PageView* view) : QWidget(view), m_view(view) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRectF page(PaperMargin, PaperMargin, width() - 2 * PaperMargin, height() - 2 * PaperMargin);
        p.fillRect(page.translated(3, 3), QColor(0, 0, 0, 60));
        p.fillRect(page, Qt::white);
        p.setPen(Qt::darkGray);
        p.drawRect(page);
        if (const Document* doc = m_view->document(); doc && m_view->pageNumber() > 0) {
            p.translate(page.topLeft());
            // Keeps items that reach past the page edge from being painted on the background.
            p.setClipRect(QRectF(QPointF(0, 0), page.size()));
            doc->render(p, m_view->pageNumber() - 1, m_view->pxPerMm(m_view->zoom()));
        }
    }

private:
    PageView* m_view;
};

PageView::PageView(QWidget* parent) : QScrollArea(parent), m_paper(new Paper(this))
{
    setWidget(m_paper);
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    resizePaper();
}

PageView::~PageView() = default;

void PageView::setDocument(std::shared_ptr<const Document> document)
{
    m_document = std::move(document);
    m_page = pageCount() > 0 ? 1 : 0;
    resizePaper();
    emit pageChanged(m_page);
}

void PageView::setPageNumber(int page)
{
    // Numbers out of range move to the nearest page: 9 of 5 becomes 5.
    const int n = pageCount() > 0 ? qBound(1, page, pageCount()) : 0;
    if (n == m_page)
        return;
    m_page = n;
    resizePaper();
    verticalScrollBar()->setValue(0);
    emit pageChanged(m_page);
}

void PageView::setZoom(int percent)
{
    percent = qMax(1, percent);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    resizePaper();
    emit zoomChanged(m_zoom);
}

QSizeF PageView::pageSizeMm() const
{
    if (m_document && m_page > 0)
        return m_document->pages[size_t(m_page - 1)].size;
    // An A4 sheet is assumed while there is no page, so fitZoom has a size to divide by.
    return {210, 297};
}

double PageView::pxPerMm(int zoom) const
{
    return logicalDpiX() / 25.4 * zoom / 100.0;
}

int PageView::fitZoom() const
{
    const QSizeF mm = pageSizeMm();
    const QSize room = viewport()->size() - QSize(2 * PaperMargin, 2 * PaperMargin);
    const double full = pxPerMm(100);
    // The tighter direction decides. Cutting off the fraction below, so that 87.9 becomes 87,
    // keeps the page within the room.
    const double fit = std::min(room.width() / (mm.width() * full), room.height() / (mm.height() * full));
    return qMax(1, int(fit * 100));
}

void PageView::resizePaper()
{
    const QSizeF mm = pageSizeMm();
    const double px = pxPerMm(m_zoom);
    m_paper->resize(int(mm.width() * px) + 2 * PaperMargin, int(mm.height() * px) + 2 * PaperMargin);
    m_paper->update();
}

} // namespace report
