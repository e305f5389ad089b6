#pragma once

#include "platform/db/connection.h"
#include "platform/os/process_launcher.h"
#include "platform/os/shell_exec.h"
#include "platform/ui/form.h"
#include "restore/restore_settings.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace restore {

// The server release the restore needs (server_version_num).
constexpr int MinimumServerVersion = 90100;

// Sessions of other clients on the connection's database, on every server
// release from 8.3 on (the columns of pg_stat_activity differ between them).
int OtherSessions(db::Connection& connection);

// The restore tool's one window. The backup file is checked before anything
// is touched: the login, the connection, that nobody else works in the
// database, and that the archive reads to its end. Only then does the
// installation's restore script run, which empties the schema and restores
// the archive in one transaction, so a failed restore leaves the database as
// it was. An archive with a checksum file beside it ("FILE.sha256", written by
// the backup script) must match it. The check and the restore each have a
// time limit that follows the archive's size, and the button "Leállítás"
// stops either; a stopped or timed-out restore is rolled back whole.
class TFormRestore : public ui::Form {
    Q_OBJECT
public:
    // toolFolder: where zelvonet.ini, pgpass.conf and backup_system/ are
    // looked up, with a trailing "/"; empty means the executable's folder.
    explicit TFormRestore(const QString& toolFolder = {}, QWidget* parent = nullptr);

    static QString restoreScriptPath(const QString& toolFolder);
    // The longest the archive's check and its restore may take, in
    // milliseconds, for an archive of that many bytes: far more than a sound
    // archive needs, so that only a program that no longer progresses is ended.
    static int checkTimeLimitMs(qint64 archiveBytes);
    static int restoreTimeLimitMs(qint64 archiveBytes);

    const QString& ToolFolder() const { return m_toolFolder; }
    const RestoreSettings& Settings() const { return m_settings; }
    const RestoreLogin& Login() const { return m_login; }
    const QString& BackupFileName() const { return m_backupFileName; }
    bool Busy() const { return m_busy; }

    QWidget* PanelTitle = nullptr;        // drags the window
    QLabel* LabelTitle = nullptr;
    QToolButton* SpeedButtonClose = nullptr;
    QLabel* ImageDatabase = nullptr;
    QLabel* ImageArchive = nullptr;
    QGroupBox* GroupBoxMentes = nullptr;
    QLabel* LabelFile = nullptr;          // the chosen file's full name (its middle left out when
                                          // it does not fit), "..." before
    QPushButton* ButtonFile = nullptr;
    QPushButton* ButtonRestore = nullptr;
    QPushButton* ButtonStop = nullptr;    // "Leállítás": enabled while a check or restore runs
    os::TShellExec* SE = nullptr;

public slots:
    void ButtonFileClick();
    void ButtonRestoreClick();
    void ButtonStopClick();

protected:
    void onCreate() override;
    void onShow() override;
    bool onClose() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void runRestore();
    bool checkArchive();
    bool checkChecksum();
    void showFileName();

    QString m_toolFolder;
    RestoreSettings m_settings;
    RestoreLogin m_login;
    QString m_backupFileName;
    db::Connection m_connection;
    bool m_busy = false;
    bool m_stopRequested = false;
    os::ProcessLauncher* m_check = nullptr;   // the archive's check while it runs
};

} // namespace restore
