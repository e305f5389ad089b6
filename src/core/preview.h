#pragma once
#include "platform/report/report.h"
#include "platform/ui/form.h"

#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QToolButton;

namespace report {
class PageView;
struct PrintSettings;
}

namespace core {

struct MainTableType;

// What a preview window takes from the settings of the program when it is made.
struct PreviewSettings {
    QString PrintPerPage;        // "Nem" (any case): a composite prints as one job; else one job a page
    QString printerName;         // the printer offered first in the print dialog
};

// The print preview window: one report document, page by page, with zoom,
// printing and PDF saving. Each window keeps its own document, so two
// previews open at once print and save their own reports.
class TfrmNetScapePreview : public ui::Form {
    Q_OBJECT
public:
    TfrmNetScapePreview(std::shared_ptr<const report::Document> document, PreviewSettings settings,
                        QWidget* parent = nullptr);
    // Builds the window for a document; the caption carries the report's title.
    static TfrmNetScapePreview* CreateForPrinter(QWidget* owner, std::shared_ptr<const report::Document> document,
                                                 const PreviewSettings& settings);

    const report::Document& document() const { return *m_document; }
    int pagesAvailable() const { return m_pagesAvailable; }
    int pageNumber() const;
    int zoom() const;
    void setZoom(int percent);

    // The report engine announces each page it has ready.
    void QRPreview1PageAvailable(int pageNumber);

    void FormShow();
    void FormActivate();
    void FormResize();
    void FormClose();
    void SpeedButtonHomePageClick();
    void SpeedButtonPrevClick();
    void SpeedButtonNextClick();
    void SpeedButtonEndPageClick();
    void SpeedButtonZoomOutClick();
    void SpeedButtonZoomInClick();
    void SpeedButtonPrintClick();
    void SpeedButtonPdfClick();
    void SpeedButtonCloseClick();

    // Called with every printer before its job starts (tests print to PDF files here).
    std::function<void(QPrinter&)> configurePrinter;

    QWidget* Panel1;
    QToolButton* SpeedButtonHomePage;
    QToolButton* SpeedButtonPrev;
    QToolButton* SpeedButtonNext;
    QToolButton* SpeedButtonEndPage;
    QToolButton* SpeedButtonZoomOut;
    QToolButton* SpeedButtonZoomIn;
    QToolButton* SpeedButtonPrint;
    QToolButton* SpeedButtonPdf;
    QToolButton* SpeedButtonClose;
    QLabel* Panel3;              // page number / pages
    QLabel* Panel2;              // zoom
    report::PageView* QRPreview1;

signals:
    // The window closed; a report routine waiting for it may go on.
    void previewClosed();

protected:
    void onShow() override { FormShow(); }
    bool onClose() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateNavigation();
    void showZoom();
    bool printPages(const report::PrintSettings& settings, int fromPage, int toPage);

    std::shared_ptr<const report::Document> m_document;
    PreviewSettings m_settings;
    bool m_firstShow = false;
    int m_pagesAvailable = 0;
};

// The preview interface of the report engine: every preview of the program
// opens a TfrmNetScapePreview through it. The main window registers one
// (report::setPreviewInterface) with the settings record it owns.
class TQRMDIPreviewInterface : public report::PreviewInterface {
public:
    explicit TQRMDIPreviewInterface(const MainTableType& settings, QWidget* owner = nullptr);

    // A new preview window, shown without waiting (it deletes itself when closed).
    TfrmNetScapePreview* Show(std::shared_ptr<const report::Document> document);
    // A new preview window, shown modally; returns when it closed.
    int ShowModal(std::shared_ptr<const report::Document> document);

    void show(std::shared_ptr<const report::Document> document) override { Show(std::move(document)); }
    int showModal(std::shared_ptr<const report::Document> document) override { return ShowModal(std::move(document)); }

private:
    PreviewSettings settingsNow() const;

    const MainTableType& m_settings;
    QWidget* m_owner;
};

} // namespace core
