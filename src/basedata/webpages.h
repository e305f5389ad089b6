#pragma once
#include "platform/ui/form.h"

#include <QUrl>

class QLabel;
class QToolButton;
class QVBoxLayout;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace core {
class App;
}

namespace basedata {

// The start address of a web page: the scheme and path are the program's,
// the host comes from the installation's settings. Only a bare host name is
// taken (letters, digits, "-" and "."): a setting that holds a scheme, a
// path, a user ("@"), a port, a query or blanks gives an invalid address, so
// the setting can only choose the machine, never what is opened there.
QUrl WebPageUrl(const QString& scheme, const QString& host, const QString& path);

// Hands an address to the system's browser through the desktop seam; only
// valid http and https addresses go, anything else is refused (false).
bool OpenInBrowser(const QUrl& url);

// A public reference page the user reads inside the window: the browser
// `WebBrowser1` opens the start address when the window is shown, "Vissza a
// főoldalra" (where shown) goes back to it, "Kilépés" and Esc close, and the
// address also stands below as a link to the system's browser. The host is
// the setting `HostKey` of section [Install] in zelvonet.ini (default
// `DefaultHost`). When the address is missing or cannot be reached the
// browser shows a page of the window's own that says so.
//
// The browser is made when the window is first shown, so that a client that
// never opens the window never starts the web engine. It keeps nothing on
// disk (a profile of its own without a storage name: cookies and cache live
// in memory for the session), refuses downloads, opens no windows (a link
// meant for a new window opens in the same view, scripts open nothing), and
// navigates to http and https addresses only.
class TFormWebPage : public ui::Form {
    Q_OBJECT
public:
    struct Page {
        QString caption;
        QString hostKey;
        QString defaultHost;   // "" : no page without the setting
        QString scheme;
        QString path;
        bool backButton = false;   // "Vissza a főoldalra"
        int helpTopic = 0;         // 0: the help button has nothing to show
    };

    TFormWebPage(core::App& app, const Page& page, QWidget* parent = nullptr);
    ~TFormWebPage() override;

    QWebEngineView* WebBrowser1 = nullptr;   // made on the first show
    QLabel* LabelAddress = nullptr;   // the address as a link, or why there is none
    QToolButton* SpeedButtonCancel = nullptr;   // "Kilépés"
    QToolButton* SpeedButtonPrint = nullptr;    // "Vissza a főoldalra"
    QToolButton* SpeedButtonHelp = nullptr;

    // The host the settings give (the default when the key is missing or empty).
    QString HostSetting() const;
    // The start address from the settings; invalid when the host setting is missing or unusable.
    QUrl StartUrl() const;
    // Opens the start address in the browser, or the page that says why there is none.
    void Navigate();
    void SpeedButtonHelpClick();

protected:
    void onShow() override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    void createBrowser();
    void loadingChanged(const QWebEngineLoadingInfo& info);
    // Shows a page of the window's own: a title and a paragraph (HTML-escaped here).
    void showNotice(const QString& title, const QString& text);
    // Why there is no start address, in a sentence.
    QString missingAddressText() const;

    core::App& m_app;
    Page m_page;
    QVBoxLayout* m_column = nullptr;
    QWebEngineProfile* m_profile = nullptr;
};

// "Internetes FEOR kereső": the statistics office's FEOR-08 search.
class TForm_Web_Feor : public TFormWebPage {
    Q_OBJECT
public:
    explicit TForm_Web_Feor(core::App& app, QWidget* parent = nullptr);
};

// "Jogszabályok - Csak élő Internet-kapcsolatnál működik!": a start page of
// occupational-health legislation.
class TFormJogszabaly : public TFormWebPage {
    Q_OBJECT
public:
    explicit TFormJogszabaly(core::App& app, QWidget* parent = nullptr);
};

} // namespace basedata
