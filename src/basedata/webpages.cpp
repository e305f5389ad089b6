/*
 * Shows a web page inside a window of the program, with the address also offered to the system's
 * browser. StartUrl builds the address from the ini setting and the window's Page record, and
 * gives an invalid QUrl when that fails; Navigate then either loads it or shows a notice
 * explaining why not. The engine is set up lazily: onShow calls createBrowser once, which sets the
 * environment before making the profile, then the view and its page. Load failures come back
 * through loadingChanged and end in the same showNotice. The two derived windows supply only their
 * Page values, object name and size.
 */
#include "basedata/webpages.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "core/settings.h"
#include "platform/os/desktop.h"
#include "platform/os/ini_file.h"
#include "platform/ui/speed_button.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace basedata {

namespace {

// missingAddressText spells this section name out again in its message, so a change here has to be
// made there too.
const QString InstallSection = QStringLiteral("Install");

bool bareHostName(const QString& host)
{
    if (host.isEmpty() || host.startsWith(QLatin1Char('.')) || host.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : host)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    return true;
}

// The comparison is case-sensitive. QUrl keeps its schemes in lower case, so addresses taken from
// a QUrl match, but a scheme written into a Page record has to be lower case itself.
bool webScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// net::ERR_ABORTED: the load gave way to another navigation (a new click, "Vissza a főoldalra").
constexpr int LoadAborted = -3;

// Sets the web engine's switches before it starts (it reads them once, when
// the first profile is made): nothing runs in the background that the user
// did not ask for (component updates, reliability reports, link-audit pings).
// Chromium refuses to start its sandbox as root, so there, and only there,
// the sandbox is switched off; a sandbox setting of the environment stays.
void prepareWebEngine()
{
    // One flag for the whole process: several windows can each make a profile, but the environment
    // matters only before the first one.
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // Flags already in the environment are kept and added to. Splitting at blanks compares whole
    // flags, so one that is already there is not added twice; when the variable was unset the text
    // begins with a blank, which trimmed() removes.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const QByteArray& flag : {QByteArrayLiteral("--disable-background-networking"),
                                  QByteArrayLiteral("--disable-component-update"),
                                  QByteArrayLiteral("--disable-domain-reliability"), QByteArrayLiteral("--no-pings")})
        if (!flags.split(' ').contains(flag))
            flags += ' ' + flag;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// The browser's page: only http and https pages (and the window's own notice
// pages) are opened, no window is made, no file of the machine is offered to
// a page's upload field.
class ReferencePage : public QWebEnginePage {
public:
    ReferencePage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
    {
        // A link meant for a new window opens here instead; a script's window opens nowhere.
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            // The request is not handed on to another page. An address that is not http or https,
            // or that no user action asked for, is simply dropped.
            if (request.isUserInitiated() && webScheme(request.requestedUrl().scheme()))
                load(request.requestedUrl());
        });
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                    // Each permission request, such as camera or location, is answered with a
                    // refusal at once, without asking the user.
                    setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                });
    }

protected:
    // Applies to frames inside a page as well as to the page itself. The data scheme has to stay
    // allowed because setHtml, which showNotice uses, loads its text as a data: address; without
    // it the window's own notices would be refused.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(type);
        Q_UNUSED(isMainFrame);
        const QString scheme = url.scheme();
        return webScheme(scheme) || scheme == QLatin1String("data") || scheme == QLatin1String("about");
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }
};

} // namespace

// An invalid QUrl is the only failure signal, so callers test isValid(). With a host set, QUrl
// also wants the path to begin with "/", otherwise the address comes out invalid.
QUrl WebPageUrl(const QString& scheme, const QString& host, const QString& path)
{
    if (!webScheme(scheme) || !bareHostName(host))
        return {};
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host, QUrl::StrictMode);
    url.setPath(path);
    // QUrl can still refuse a host that passed the character check, which leaves the host empty or
    // the address invalid.
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

bool OpenInBrowser(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !webScheme(url.scheme()))
        return false;
    return os::openWithDesktop(url);
}

// --- the window ----------------------------------------------------------------

TFormWebPage::TFormWebPage(core::App& app, const Page& page, QWidget* parent)
    : ui::Form(parent), m_app(app), m_page(page)
{
    setWindowTitle(page.caption);
    m_column = new QVBoxLayout(this);
    LabelAddress = new QLabel(this);
    LabelAddress->setObjectName(QStringLiteral("LabelAddress"));
    LabelAddress->setWordWrap(true);
    LabelAddress->setTextFormat(Qt::RichText);
    LabelAddress->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With this off, QLabel emits linkActivated instead of opening the link by itself, so the
    // click goes through OpenInBrowser and its checks.
    LabelAddress->setOpenExternalLinks(false);
    m_column->addWidget(LabelAddress);

    auto* bar = new QHBoxLayout;
    SpeedButtonCancel = ui::speedButton(this, QStringLiteral("SpeedButtonCancel"), QStringLiteral("Kilépés"));
    SpeedButtonPrint = ui::speedButton(this, QStringLiteral("SpeedButtonPrint"), QStringLiteral("Vissza a főoldalra"));
    SpeedButtonPrint->setVisible(page.backButton);
    SpeedButtonHelp = ui::speedButton(this, QStringLiteral("SpeedButtonHelp"), QString(),
                                      QStringLiteral("Segítség a programhoz"));
    SpeedButtonHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    SpeedButtonHelp->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SpeedButtonHelp->setEnabled(page.helpTopic != 0);
    bar->addWidget(SpeedButtonCancel);
    bar->addWidget(SpeedButtonPrint);
    bar->addWidget(SpeedButtonHelp);
    bar->addStretch();
    m_column->addLayout(bar);

    connect(SpeedButtonCancel, &QToolButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { Navigate(); });
    connect(SpeedButtonHelp, &QToolButton::clicked, this, [this] { SpeedButtonHelpClick(); });
    // The link text passed by the signal is ignored and the address is built again from the
    // settings, so the label's contents do not decide what is opened.
    connect(LabelAddress, &QLabel::linkActivated, this, [this] { OpenInBrowser(StartUrl()); });
}

// View and profile are both children of the window, and Qt would delete children in the order they
// were made, the profile first. Deleting them here in the opposite order avoids that; the page is
// a child of the view and goes with it. A deleted child leaves its parent's list, so nothing is
// freed twice, and both pointers are null if the window was never shown.
TFormWebPage::~TFormWebPage()
{
    // The page goes before its profile.
    delete WebBrowser1;
    delete m_profile;
}

// Must run once per window, which onShow ensures by testing WebBrowser1. prepareWebEngine has to
// come before the profile is made, because the engine reads its environment when it starts.
void TFormWebPage::createBrowser()
{
    prepareWebEngine();
    // No storage name: cookies, cache and site data stay in memory for the session.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });

    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // The page must be tied to this window's profile at construction; a view left with its default
    // page would use the default profile and skip the rules of ReferencePage.
    auto* page = new ReferencePage(m_profile, WebBrowser1);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);   // the window says it in Hungarian
    WebBrowser1->setPage(page);
    connect(page, &QWebEnginePage::loadingChanged, this, &TFormWebPage::loadingChanged);
    // The label and the button row are already in the column, so the browser is put in at index 0,
    // above them, and its stretch of 1 gives it the spare height.
    m_column->insertWidget(0, WebBrowser1, 1);
}

// The ini file is read again at each call, so a changed host takes effect at the next navigation.
// The result is still empty when the Page has no default host either, and callers treat that as
// "not set".
QString TFormWebPage::HostSetting() const
{
    const QString host = os::IniFile(core::settingsFilePath(m_app.settings)).readString(InstallSection, m_page.hostKey);
    return host.isEmpty() ? m_page.defaultHost : host;
}

QUrl TFormWebPage::StartUrl() const
{
    return WebPageUrl(m_page.scheme, HostSetting(), m_page.path);
}

// Meant for the case where StartUrl is invalid. It separates two causes: an empty host means
// nothing is set, and any other host is taken to have been rejected by WebPageUrl.
QString TFormWebPage::missingAddressText() const
{
    const QString setting = QStringLiteral("zelvonet.ini, [Install] %1").arg(m_page.hostKey);
    if (HostSetting().isEmpty())
        return QStringLiteral("Nincs beállítva a lap címe (%1).").arg(setting);
    return QStringLiteral("A lap címének beállítása hibás (%1): csak a gép neve adható meg, "
                          "séma, útvonal, port és szóköz nélkül.")
        .arg(setting);
}

// Does nothing before the first show, when there is no browser yet.
void TFormWebPage::Navigate()
{
    if (!WebBrowser1)
        return;
    const QUrl url = StartUrl();
    if (url.isValid())
        WebBrowser1->load(url);
    else
        showNotice(QStringLiteral("Nincs megjeleníthető lap"), missingAddressText());
}

// Example: a 404 answer carries the HTTP status domain and is left alone, while a host name that
// cannot be resolved is a failure of another domain and gets the notice. The test for the data
// scheme keeps a failed notice from calling up another notice.
void TFormWebPage::loadingChanged(const QWebEngineLoadingInfo& info)
{
    // A server's own error page (404 and the like) is shown as it is; a page
    // that never arrived is explained.
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus
        || info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain || info.errorCode() == LoadAborted
        || info.url().scheme() == QLatin1String("data"))
        return;
    // The texts are taken out now because the queued call runs after this handler has returned,
    // when info may no longer exist.
    const QString address = info.url().toDisplayString();
    const QString retry = m_page.backButton
        ? QStringLiteral("Ha helyreállt a kapcsolat, próbálja újra a „Vissza a főoldalra” gombbal.")
        : QStringLiteral("Ha helyreállt a kapcsolat, nyissa meg újra az ablakot.");
    // Replacing the page from inside the engine's own notice waits for the next turn of the loop.
    QMetaObject::invokeMethod(
        this,
        [this, address, retry] {
            // Both values go into one arg call, which replaces the markers in a single pass; with
            // two chained calls a "%2" within the address, as in "%20", could be taken for the
            // second marker. Because the window is the context object, the queued call is dropped
            // if the window is destroyed first.
            showNotice(QStringLiteral("A lap nem érhető el"),
                       QStringLiteral("A(z) %1 cím nem érhető el. Lehet, hogy a gép nem kapcsolódik az internethez, "
                                      "vagy a kiszolgáló nem válaszol. %2")
                           .arg(address, retry));
        },
        Qt::QueuedConnection);
}

// The caller passes plain text. Escaping matters because the text can contain an address that came
// from a web page, and "%1" is used twice, for the title and the heading.
void TFormWebPage::showNotice(const QString& title, const QString& text)
{
    if (!WebBrowser1)
        return;
    WebBrowser1->setHtml(QStringLiteral("<!DOCTYPE html><html lang=\"hu\"><head><meta charset=\"utf-8\"><title>%1</title>"
                                        "</head><body style=\"font-family: sans-serif; margin: 2em\"><h2>%1</h2>"
                                        "<p>%2</p></body></html>")
                             .arg(title.toHtmlEscaped(), text.toHtmlEscaped()));
}

// Runs at each show: the label follows the current setting, the browser is made only the first
// time, and Navigate goes back to the start address, so a reopened window does not resume at the
// page last read.
void TFormWebPage::onShow()
{
    const QUrl url = StartUrl();
    if (url.isValid()) {
        // The label is rich text, so both forms of the address are escaped: the fully encoded one
        // is the link target, the display form is what the user reads.
        LabelAddress->setText(QStringLiteral("A lap a rendszer böngészőjében is megnyitható: <a href=\"%1\">%2</a>")
                                  .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), url.toDisplayString().toHtmlEscaped()));
    } else {
        LabelAddress->setText(missingAddressText().toHtmlEscaped());
    }
    if (!WebBrowser1)
        createBrowser();
    Navigate();
}

bool TFormWebPage::onKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    setModalResult(ui::mrCancel);
    return true;
}

void TFormWebPage::SpeedButtonHelpClick()
{
    if (m_page.helpTopic != 0)
        m_app.forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), m_page.helpTopic}});
}

// --- the two pages -----------------------------------------------------------------

TForm_Web_Feor::TForm_Web_Feor(core::App& app, QWidget* parent)
    : TFormWebPage(app,
                   {QStringLiteral("Internetes FEOR kereső"), QStringLiteral("FeorHost"), QStringLiteral("www.ksh.hu"),
                    QStringLiteral("https"), QStringLiteral("/docs/szolgaltatasok/hun/feor08/feorsearch.html"), false, 0},
                   parent)
{
    // The closing values of the Page above, false and 0, hide the "Vissza a főoldalra" button and
    // disable the help button.
    setObjectName(QStringLiteral("Form_Web_Feor"));
    resize(1000, 700);
}

TFormJogszabaly::TFormJogszabaly(core::App& app, QWidget* parent)
    : TFormWebPage(app,
                   {QStringLiteral("Jogszabályok - Csak élő Internet-kapcsolatnál működik!"),
                    QStringLiteral("JogszabalyHost"), QString(), QStringLiteral("http"),
                    QStringLiteral("/elemek/netjogszabalyok/start.htm"), true, 50},
                   parent)
{
    // The empty default host in the Page above means that without the JogszabalyHost setting this
    // window shows only the notice about the missing address. The values true and 50 show the back
    // button and open help topic 50.
    setObjectName(QStringLiteral("FormJogszabaly"));
    setMinimumSize(795, 498);
    resize(1000, 700);
}

} // namespace basedata
