/*
 * Runs one folder choice through Dialogs::folder and stores the normalized path only when the
 * answer is not empty.
 */
#include "platform/ui/directory_dialog.h"

#include "platform/ui/dialogs.h"

#include <QDir>

namespace ui {

TDirectoryDialog::TDirectoryDialog(QObject* parent)
    : QObject(parent), Caption(QStringLiteral("Könyvtár választás"))
{
}

QString TDirectoryDialog::normalized(const QString& path)
{
    // Separators are converted before cleaning, which works on "/": on Windows "C:\data\" becomes
    // "C:/data/" and then "C:/data".
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}

bool TDirectoryDialog::Execute()
{
    const QString start = StartDirectory.isEmpty() ? QDir::currentPath() : StartDirectory;
    const QString chosen = Dialogs::folder(Caption, start);
    if (chosen.isEmpty())
        return false;
    Directory = normalized(chosen);
    return true;
}

} // namespace ui
