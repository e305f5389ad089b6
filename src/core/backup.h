#pragma once
#include "platform/os/shell_exec.h"
#include "platform/ui/directory_dialog.h"
#include "platform/ui/form.h"

#include <QDateTime>
#include <functional>

class QLabel;
class QRadioButton;
class QTimer;
class QToolButton;

namespace core {

class App;

// "Biztonsági mentés": a backup file of the whole database, made by the
// installation's backup_system/<version>/backup.sh with the values of the
// open connection (the password in PGPASSWORD). Also run without showing
// the form at shutdown (the command "RunBackup").
class TFormBackup : public ui::Form {
    Q_OBJECT
public:
    explicit TFormBackup(App& app, QWidget* parent = nullptr);
    ~TFormBackup() override;

    QLabel* Label2 = nullptr;                   // the folder, then the file being written
    QToolButton* SpeedButton2 = nullptr;        // folder choice
    QRadioButton* FormatCustom = nullptr;       // RadioGroup_format item 0: "c"
    QRadioButton* FormatTar = nullptr;          // item 1: "t"
    QToolButton* SpeedButtonCopy = nullptr;     // "Mentés indítása"
    QToolButton* SpeedButtonClose = nullptr;    // "Kilépés <Esc>"
    QToolButton* SpeedButtonHelp = nullptr;
    ui::TDirectoryDialog DirectoryDialog1;
    os::TShellExec SE;
    QTimer* Timer1 = nullptr;
    int Countdown = 0;

    // The folder the next backup goes to, ending in "/".
    QString BackupFolder;
    // PostgreSQL's server_version_num of the open connection.
    int ServerVersionNum = 0;
    // The file of the last backup started ("" before).
    QString BackupFile;
    // The clock of the file names (tests pin it).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    void PrepareBackup();
    void SpeedButtonCopyClick();
    void SpeedButton2Click();
    void SpeedButtonCloseClick();
    void Timer1Timer();
    QString FormatLetter() const;

    // ~/ZelvoNet/Backup/
    static QString DefaultFolder();
    // The script folder for a server: "8.3" below 9.1, "9.1" below 9.2, else "9.2".
    static QString ScriptVersion(int serverVersionNum);
    // folder + ZelvoNet_YYYY_MM_DD_HH_MM_SS.backup; a name already taken
    // gets "_2", "_3"... before ".backup".
    static QString BackupFileName(const QString& folder, const QDateTime& when);

protected:
    void onShow() override;
    bool onClose() override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    void showCountdown();
    App& m_app;
};

// Registers the form "TFormBackup" and the shutdown's command "RunBackup".
void registerBackupForm(App& app);

} // namespace core
