#pragma once
#include "platform/ui/form.h"

#include <QStringList>
#include <QUrl>
#include <functional>

class QProgressBar;
class QTimer;
class QToolButton;

namespace core {

class App;

// Where the update check looks and how long it waits. The base address is
// key UpdateURL of section [Install] in zelvonet.ini; the file names are
// resolved against it.
namespace update {

inline const QString InfoFileName = QStringLiteral("info_zelvonet.txt");
inline const QString InstallerFileName = QStringLiteral("update.exe");
inline const QString SignatureFileName = QStringLiteral("update.exe.minisig");
// The publisher's public key, in the program folder.
inline const QString PublicKeyFileName = QStringLiteral("zelvonet_update.pub");
// The version file is small; anything longer is not one.
constexpr qint64 InfoMaximumSize = 64 * 1024;

// A transfer that receives nothing for this long fails (tests shorten it).
int& StallTimeoutMs();
// Starts the verified installer as a program of its own; true when it
// started. Tests put an observer here.
std::function<bool(const QString& program)>& InstallerStarter();

// The update folder's address from the settings file; invalid when it is
// missing or not http/https.
QUrl BaseUrl(const App& app);
// Whether the installation names an update location at all (start-up
// checks only then).
bool Configured(const App& app);
// ExePath + "Download/", made when missing.
QString DownloadFolder(const App& app);
// The lines MemoInfo shows for an Info text: each piece before a "#"; text
// after the last "#" is dropped; an Info without "#" gives one empty line.
QStringList NewsLines(const QString& info);

// Fetches the version file and compares: true when the server names another
// version (the main window then shows it). A failed fetch opens the failure
// window. Used at start-up and by the action.
bool CheckForUpdate(App& app);
// The action "Frissítés letöltése" (command "UpdateCheck").
void ActionUpdateExecute(App& app);
// Copies the downloaded installer into a new private folder, checks the copy
// against its signature and the installation's public key and starts it.
// Gives the started copy's path, or "" when nothing was started.
QString StartInstaller(App& app);

} // namespace update

class TFormUpdate_Download : public ui::Form {
    Q_OBJECT
public:
    explicit TFormUpdate_Download(App& app, QWidget* parent = nullptr);
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    // Downloads the installer and its signature, then opens the window of the result.
    void Timer1Timer();

protected:
    void onShow() override;

private:
    App& m_app;
};

class TFormUpdate_Ok : public ui::Form {
    Q_OBJECT
public:
    explicit TFormUpdate_Ok(App& app, QWidget* parent = nullptr);
    QToolButton* SpeedButton3 = nullptr;   // "Telepítés megkezdése"
    QToolButton* SpeedButton1 = nullptr;   // "Kilépés"
    void SpeedButton3Click();

private:
    App& m_app;
};

// The fetch failed.
class TFormUpdate_Stop : public ui::Form {
    Q_OBJECT
public:
    explicit TFormUpdate_Stop(QWidget* parent = nullptr);
    QToolButton* SpeedButton4 = nullptr;   // "Rendben"
};

// No other version.
class TFormUpdate_Cancel : public ui::Form {
    Q_OBJECT
public:
    explicit TFormUpdate_Cancel(QWidget* parent = nullptr);
    QToolButton* SpeedButton3 = nullptr;   // "Rendben"
};

// Registers the four windows and the command "UpdateCheck".
void registerUpdateForms(App& app);

} // namespace core
