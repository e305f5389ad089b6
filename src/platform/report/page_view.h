#pragma once
#include "document.h"

#include <QScrollArea>
#include <memory>

namespace report {

// Shows one page of a document at a zoom, in a scrolling view. Only the page
// shown is drawn, when it is shown.
class PageView : public QScrollArea {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    void setDocument(std::shared_ptr<const Document> document);
    const Document* document() const { return m_document.get(); }
    int pageCount() const { return m_document ? m_document->pageCount() : 0; }

    int pageNumber() const { return m_page; }     // 1-based; 0 without pages
    void setPageNumber(int page);                 // kept within 1..pageCount()

    // Per cent of the page's real size on the screen.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // The largest zoom at which the whole page fits the view.
    int fitZoom() const;
    void zoomToFit() { setZoom(fitZoom()); }

signals:
    void pageChanged(int page);
    void zoomChanged(int percent);

private:
    class Paper;
    QSizeF pageSizeMm() const;
    double pxPerMm(int zoom) const;
    void resizePaper();

    std::shared_ptr<const Document> m_document;
    Paper* m_paper;
    int m_page = 0;
    int m_zoom = 100;
};

} // namespace report
