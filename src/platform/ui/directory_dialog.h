#pragma once

#include <QObject>
#include <QString>

namespace ui {

// The folder picker that forms place beside a folder setting. Execute shows
// the platform's folder chooser (through Dialogs, so tests can answer it)
// and, when the user chooses a folder, keeps it in Directory without a
// trailing "/" (except the root "/"). A cancelled choice leaves Directory as
// it was.
class TDirectoryDialog : public QObject {
    Q_OBJECT
public:
    explicit TDirectoryDialog(QObject* parent = nullptr);

    int Color = 12316919;       // 0x00BBGGRR: the window's background
    int DirColor = 14742515;    // the folder list's background
    QString Directory;
    bool ShowHint = false;

    // The chooser's caption ("Könyvtár választás") and the folder it starts
    // in (empty: the current folder).
    QString Caption;
    QString StartDirectory;

    bool Execute();

    // A chosen path in Directory's form: cleaned, no trailing "/" but the root.
    static QString normalized(const QString& path);
};

} // namespace ui
