#pragma once
#include "platform/ui/form.h"

#include <QUrl>

class QLabel;
class QToolButton;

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

// A public reference page the user reads in the system's browser: showing
// the window hands its start address over, and the window shows the address
// as a link, "Kilépés" (and Esc) and help. The host is the setting
// `HostKey` of section [Install] in zelvonet.ini (default `DefaultHost`).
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

    QLabel* LabelAddress = nullptr;   // the address as a link, or why there is none
    QLabel* LabelHint = nullptr;
    QToolButton* SpeedButtonCancel = nullptr;   // "Kilépés"
    QToolButton* SpeedButtonPrint = nullptr;    // "Vissza a főoldalra"
    QToolButton* SpeedButtonHelp = nullptr;

    // The host the settings give (the default when the key is missing or empty).
    QString HostSetting() const;
    // The start address from the settings; invalid when the host setting is missing or unusable.
    QUrl StartUrl() const;
    // Hands the start address to the browser (nothing when there is none).
    void Navigate();
    void SpeedButtonHelpClick();

protected:
    void onShow() override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    core::App& m_app;
    Page m_page;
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
