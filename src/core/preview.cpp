/*
 * Shows a finished report document in a window with page, zoom, print and PDF buttons, and opens
 * such windows modeless or modal. The page view holds the current page and zoom; the buttons
 * change it and then refresh the labels and enabled states from it. FormShow announces the pages
 * one by one, which fits the first into the view and sets the page total that the label and
 * page-by-page printing use. Printing and PDF output work from the same shared document that is
 * displayed.
 */
#include "core/preview.h"

#include "core/settings.h"
#include "platform/report/page_view.h"
#include "platform/report/print_dialog.h"
#include "platform/ui/colors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

const QString Caption = QStringLiteral("Nyomtatási kép");
const QString PrintError = QStringLiteral("Hiba a nyomtatás során!");

// Picks the button's face in steps: the theme icon, then the style's standard icon, but the latter
// just when no fallback text is given. Without a theme icon the zoom-out button therefore shows
// its minus sign, not the arrow passed as fallback.
QToolButton* makeButton(QWidget* parent, const char* name, const QString& hint, const char* themeIcon,
                        QStyle::StandardPixmap fallback, const QString& fallbackText = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(48, 48);
    b->setIconSize(QSize(32, 32));
    QIcon icon = QIcon::fromTheme(QLatin1String(themeIcon));
    if (icon.isNull() && fallbackText.isEmpty())
        icon = parent->style()->standardIcon(fallback);
    if (icon.isNull()) {
        b->setText(fallbackText);
        QFont f = b->font();
        f.setPixelSize(24);
        f.setBold(true);
        b->setFont(f);
    } else {
        b->setIcon(icon);
    }
    return b;
}

// A sunken label of fixed size for the tool bar. It is not in a layout; FormResize puts it in
// place.
QLabel* makePanel(QWidget* parent, const char* name, int width)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAutoFillBackground(true);
    ui::setBackground(l, 12316919);
    QFont f = l->font();
    f.setPixelSize(13);
    l->setFont(f);
    l->setFixedSize(width, 41);
    return l;
}

} // namespace

TfrmNetScapePreview::TfrmNetScapePreview(std::shared_ptr<const report::Document> document,
                                         PreviewSettings settings, QWidget* parent)
    : ui::Form(parent), m_document(std::move(document)), m_settings(std::move(settings))
{
    // An empty document stands in for a null one, so the other methods can use m_document without
    // a null test.
    if (!m_document)
        m_document = std::make_shared<const report::Document>();
    setObjectName(QStringLiteral("frmNetScapePreview"));
    setWindowTitle(Caption);
    // Makes this a window of its own even when it has a parent.
    setWindowFlags(Qt::Window);
    setMinimumSize(795, 400);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(51);
    Panel1->setAutoFillBackground(true);
    ui::setBackground(Panel1, 2930682);
    SpeedButtonHomePage = makeButton(Panel1, "SpeedButtonHomePage", QStringLiteral("Első oldalra ugrás"),
                                     "go-first", QStyle::SP_MediaSkipBackward);
    SpeedButtonPrev = makeButton(Panel1, "SpeedButtonPrev", QStringLiteral("Elöző oldal"), "go-previous",
                                 QStyle::SP_MediaSeekBackward);
    SpeedButtonNext = makeButton(Panel1, "SpeedButtonNext", QStringLiteral("Következő oldal"), "go-next",
                                 QStyle::SP_MediaSeekForward);
    SpeedButtonEndPage = makeButton(Panel1, "SpeedButtonEndPage", QStringLiteral("Utolsó oldalra ugrás"), "go-last",
                                    QStyle::SP_MediaSkipForward);
    SpeedButtonZoomOut = makeButton(Panel1, "SpeedButtonZoomOut", QStringLiteral("Kicsinyítés"), "zoom-out",
                                    QStyle::SP_ArrowDown, QStringLiteral("−"));
    SpeedButtonZoomIn = makeButton(Panel1, "SpeedButtonZoomIn", QStringLiteral("Nagyítás"), "zoom-in",
                                   QStyle::SP_ArrowUp, QStringLiteral("+"));
    SpeedButtonPrint = makeButton(Panel1, "SpeedButtonPrint", QStringLiteral("Nyomtatás"), "document-print",
                                  QStyle::SP_FileDialogDetailedView);
    SpeedButtonPdf = makeButton(Panel1, "SpeedButtonPdf", QStringLiteral("PDF-be nyomtatás"), "application-pdf",
                                QStyle::SP_DialogSaveButton);
    SpeedButtonClose = makeButton(Panel1, "SpeedButtonClose", QStringLiteral("Kilépés a nyomtatási képből"),
                                  "window-close", QStyle::SP_DialogCloseButton);
    // The order in this list is the order on the bar, from left to right.
    const QList<QToolButton*> buttons{SpeedButtonHomePage, SpeedButtonPrev, SpeedButtonNext, SpeedButtonEndPage,
                                      SpeedButtonZoomOut, SpeedButtonZoomIn, SpeedButtonPrint, SpeedButtonPdf,
                                      SpeedButtonClose};
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->move(2 + i * 50, 1);
    Panel3 = makePanel(Panel1, "Panel3", 89);
    Panel2 = makePanel(Panel1, "Panel2", 60);

    QRPreview1 = new report::PageView(this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    ui::setBackground(QRPreview1->viewport(), 14742515);
    QRPreview1->setDocument(m_document);
    // A starting value; the first announced page replaces it with the fitted zoom.
    QRPreview1->setZoom(58);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(QRPreview1, 1);

    connect(SpeedButtonHomePage, &QToolButton::clicked, this, &TfrmNetScapePreview::SpeedButtonHomePageClick);
    connect(SpeedButtonPrev, &QToolButton::clicked, this, &TfrmNetScapePreview::SpeedButtonPrevClick);
    connect(SpeedButtonNext, &QToolButton::clicked, this, &TfrmNetScapePreview::SpeedButtonNextClick);
    connect(SpeedButtonEndPage, &QToolButton::clicked, this, &TfrmNetScapePreview::SpeedButtonEndPageClick);
    connect(SpeedButtonZoomOut, &QToolButton::clicked, this, &TfrmNetScapePreview::SpeedButtonZoomOutClick);
    connect(SpeedButtonZoomIn, &QToolButton::clicked, this, &TfrmNetScapePreview::SpeedButtonZoomInClick);
    connect(SpeedButtonPrint, &QToolButton::clicked, this, &TfrmNetScapePreview::SpeedButtonPrintClick);
    connect(SpeedButtonPdf, &QToolButton::clicked, this, &TfrmNetScapePreview::SpeedButtonPdfClick);
    connect(SpeedButtonClose, &QToolButton::clicked, this, &TfrmNetScapePreview::SpeedButtonCloseClick);

    // Opens maximised; the size is given at once so that the first fit-to-page
    // sees the real room even where the window manager maximises later.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size().expandedTo(minimumSize()));
    // The flag is added to the present state, so other state flags are kept.
    setWindowState(windowState() | Qt::WindowMaximized);
    // Called directly because a hidden window gets its resize event when it is shown, and the
    // labels need a place before that.
    FormResize();
    updateNavigation();
    showZoom();
}

// The caller decides how long the window lives: Show lets it delete itself on closing, ShowModal
// holds it in a unique_ptr. The title set here lasts until the first page is announced.
TfrmNetScapePreview* TfrmNetScapePreview::CreateForPrinter(QWidget* owner,
                                                           std::shared_ptr<const report::Document> document,
                                                           const PreviewSettings& settings)
{
    auto* w = new TfrmNetScapePreview(std::move(document), settings, owner);
    if (!w->document().title.isEmpty())
        w->setWindowTitle(Caption + w->document().title);
    return w;
}

int TfrmNetScapePreview::pageNumber() const
{
    return QRPreview1->pageNumber();
}

int TfrmNetScapePreview::zoom() const
{
    return QRPreview1->zoom();
}

void TfrmNetScapePreview::setZoom(int percent)
{
    // The label is refreshed from the view afterwards, so it shows the zoom in force and not
    // merely the one asked for.
    QRPreview1->setZoom(percent);
    showZoom();
}

void TfrmNetScapePreview::FormShow()
{
    // The document is complete before the window opens: every page is
    // announced now, the first one fitting the page into the view.
    m_firstShow = true;
    // The layout is settled first, because zoomToFit needs the view's real size.
    if (layout())
        layout()->activate();
    // Pages count from 1. For three pages the calls are 1, 2, 3: the first fits the zoom, the last
    // leaves the total at 3. An empty document makes no call, so zoom and title stay as they were.
    for (int n = 1; n <= m_document->pageCount(); ++n)
        QRPreview1PageAvailable(n);
}

void TfrmNetScapePreview::QRPreview1PageAvailable(int pageNumber)
{
    // Set by FormShow and cleared here, so the fit happens once per showing and later pages do not
    // undo it.
    if (m_firstShow) {
        QRPreview1->zoomToFit();
        showZoom();
        updateNavigation();
        m_firstShow = false;
    }
    // Has to be stored before the closing updateNavigation, which prints it as the total in the
    // page label.
    m_pagesAvailable = pageNumber;
    // Preparation ends before the preview opens, so the engine's state is always "finished".
    setWindowTitle(Caption + m_document->title + QStringLiteral(" - %1 oldal : ").arg(pageNumber)
                   + QStringLiteral(" Befejezve"));
    updateNavigation();
}

// Buttons follow the view's own page count, the label the announced total. On page 2 of 3 all four
// buttons are enabled and the label reads "2/3"; on page 1 the two backward buttons are off.
void TfrmNetScapePreview::updateNavigation()
{
    const int page = QRPreview1->pageNumber();
    const int count = QRPreview1->pageCount();
    SpeedButtonHomePage->setEnabled(page > 1);
    SpeedButtonPrev->setEnabled(page > 1);
    SpeedButtonNext->setEnabled(page < count);
    SpeedButtonEndPage->setEnabled(page < count);
    Panel3->setText(QStringLiteral("%1/%2").arg(page).arg(m_pagesAvailable));
}

void TfrmNetScapePreview::showZoom()
{
    Panel2->setText(QString::number(QRPreview1->zoom()) + QLatin1Char('%'));
}

void TfrmNetScapePreview::SpeedButtonHomePageClick()
{
    // Pending events are handled before the page is read, here and in the other button handlers.
    // They may change the page, so the limit is tested afterwards and not taken from the button's
    // enabled state.
    QCoreApplication::processEvents();
    if (QRPreview1->pageNumber() > 1)
        QRPreview1->setPageNumber(1);
    updateNavigation();
}

void TfrmNetScapePreview::SpeedButtonPrevClick()
{
    QCoreApplication::processEvents();
    if (QRPreview1->pageNumber() > 1)
        QRPreview1->setPageNumber(QRPreview1->pageNumber() - 1);
    updateNavigation();
}

void TfrmNetScapePreview::SpeedButtonNextClick()
{
    QCoreApplication::processEvents();
    // On the last page, 3 of 3, the test 3 < 3 fails and the view stays where it is.
    if (QRPreview1->pageNumber() < QRPreview1->pageCount())
        QRPreview1->setPageNumber(QRPreview1->pageNumber() + 1);
    updateNavigation();
}

void TfrmNetScapePreview::SpeedButtonEndPageClick()
{
    QCoreApplication::processEvents();
    if (QRPreview1->pageNumber() < QRPreview1->pageCount())
        QRPreview1->setPageNumber(QRPreview1->pageCount());
    updateNavigation();
}

void TfrmNetScapePreview::SpeedButtonZoomOutClick()
{
    QCoreApplication::processEvents();
    // The test is on the zoom before the step: from 58 the steps ask for 48, 38, 28, 18 and 8, and
    // at 8 no further step is made.
    if (QRPreview1->zoom() > 10)
        QRPreview1->setZoom(QRPreview1->zoom() - 10);
    showZoom();
}

void TfrmNetScapePreview::SpeedButtonZoomInClick()
{
    QCoreApplication::processEvents();
    // Tested before the step as well: 198 still asks for 208, 200 stays.
    if (QRPreview1->zoom() < 200)
        QRPreview1->setZoom(QRPreview1->zoom() + 10);
    showZoom();
}

void TfrmNetScapePreview::FormActivate()
{
    QCoreApplication::processEvents();
    showZoom();
    update();
}

void TfrmNetScapePreview::FormResize()
{
    // Both labels keep their distance from the right edge. At a width of 795 the zoom label starts
    // at 725 and, being 60 wide, ends 10 short of the edge; the page label starts at 638.
    Panel2->move(width() - 70, 5);
    Panel3->move(width() - 157, 5);
}

void TfrmNetScapePreview::resizeEvent(QResizeEvent* event)
{
    ui::Form::resizeEvent(event);
    FormResize();
}

void TfrmNetScapePreview::changeEvent(QEvent* event)
{
    ui::Form::changeEvent(event);
    // This event comes on losing activation too, so the window's present state has to be asked.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Sends one print job for the given range and returns whether the document printed. The wait
// cursor lasts until the method returns.
bool TfrmNetScapePreview::printPages(const report::PrintSettings& settings, int fromPage, int toPage)
{
    ui::WaitCursor wait;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(settings.printerName);
    // An optional hook. It runs after the printer name is set and before the copies and the job
    // name, so those two override whatever it chose for them.
    if (configurePrinter)
        configurePrinter(printer);
    printer.setCopyCount(settings.copies);
    printer.setDocName(m_document->title);
    return m_document->print(printer, fromPage, toPage);
}

void TfrmNetScapePreview::SpeedButtonPrintClick()
{
    QCoreApplication::processEvents();
    if (m_document->pages.empty())
        return;
    std::optional<report::PrintSettings> chosen;
    // Asking for the settings can itself fail; that gives the same message as a failed job, and
    // nothing is printed.
    try {
        chosen = report::PrintDialog::ask(m_settings.printerName, m_document->pageCount(), this);
    } catch (const std::exception&) {
        ui::Dialogs::message(PrintError);
        return;
    }
    // Empty when the user cancelled the dialog.
    if (!chosen)
        return;
    // A single report, or a composite with "Nem": the whole range as one job.
    if (!m_document->composite || m_settings.PrintPerPage.toUpper() == QLatin1String("NEM")) {
        if (!printPages(*chosen, chosen->fromPage, chosen->toPage))
            ui::Dialogs::message(PrintError);
        return;
    }
    // A composite report is printed page by page, so "all pages" has to be turned into real
    // numbers first: with three pages announced it becomes 1 to 3.
    const int from = chosen->allPages() ? 1 : chosen->fromPage;
    const int to = chosen->allPages() ? m_pagesAvailable : chosen->toPage;
    // Each page is a job of its own: 2 to 4 gives three jobs, and with two copies each job prints
    // its page twice. The first failure ends the loop; the pages sent before it stay sent.
    for (int page = from; page <= to; ++page)
        if (!printPages(*chosen, page, page)) {
            ui::Dialogs::message(PrintError);
            return;
        }
}

void TfrmNetScapePreview::SpeedButtonPdfClick()
{
    QString path = ui::Dialogs::saveFileName(QStringLiteral("Mentés másként"), QString(), QStringLiteral("Pdf|*.pdf"));
    if (path.isEmpty())
        return;   // cancelled
    // Tested without the extension, so that a bare ".pdf" counts as no name: it shortens to
    // nothing and is refused.
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name.chop(4);
    if (name.trimmed().isEmpty()) {
        ui::Dialogs::message(QStringLiteral("Nincsen megadva a mentés neve!"));
        return;
    }
    // "riport" becomes "riport.pdf", while "riport.PDF" stays as typed because the test ignores
    // case.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    // The file is the document shown here; a report with nothing in it is not saved.
    if (m_document->isEmpty())
        return;
    bool written = false;
    {
        // The inner block ends the wait cursor before the message box opens.
        ui::WaitCursor wait;
        written = m_document->writePdf(path);
    }
    ui::Dialogs::message(written ? QStringLiteral("PDF állomány mentése befejezve!") : PrintError);
}

void TfrmNetScapePreview::SpeedButtonCloseClick()
{
    close();
}

void TfrmNetScapePreview::FormClose()
{
    // Sent while the window still exists, so receivers can use it; the event loop then gets a turn
    // before closing goes on.
    emit previewClosed();
    QCoreApplication::processEvents();
}

bool TfrmNetScapePreview::onClose()
{
    FormClose();
    return true;
}

// --- preview interface -------------------------------------------------------------

TQRMDIPreviewInterface::TQRMDIPreviewInterface(const MainTableType& settings, QWidget* owner)
    : m_settings(settings), m_owner(owner)
{
}

// Built anew for each preview, so a window opens with the print options and printer of that
// moment.
PreviewSettings TQRMDIPreviewInterface::settingsNow() const
{
    return {m_settings.PrintPerPage, currentPrinter()};
}

TfrmNetScapePreview* TQRMDIPreviewInterface::Show(std::shared_ptr<const report::Document> document)
{
    TfrmNetScapePreview* w = TfrmNetScapePreview::CreateForPrinter(m_owner, std::move(document), settingsNow());
    // The window deletes itself when closed, so the returned pointer must not be used after that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

int TQRMDIPreviewInterface::ShowModal(std::shared_ptr<const report::Document> document)
{
    // Owned here and destroyed on return. It must not get WA_DeleteOnClose as Show does, or it
    // would be deleted twice.
    std::unique_ptr<TfrmNetScapePreview> w(
        TfrmNetScapePreview::CreateForPrinter(m_owner, std::move(document), settingsNow()));
    return w->showModal();
}

} // namespace core
