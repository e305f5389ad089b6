/*
 * Finds a PostgreSQL client program by scanning the per-version folders afresh on every call, with
 * no state kept between calls.
 */
#include "restore/postgres_tools.h"

#include <QDir>
#include <QFileInfo>
#include <QVersionNumber>

namespace restore {

QString newestPostgresProgram(const QString& name)
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber bestVersion;
    for (const QString& entry : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Versions compare number by number, so 16 beats 9.6, which plain text order would put
        // last.
        const QVersionNumber version = QVersionNumber::fromString(entry);
        const QFileInfo program(versions.filePath(entry + QStringLiteral("/bin/") + name));
        if (version.isNull() || !program.isFile() || !program.isExecutable())
            continue;
        if (best.isEmpty() || version > bestVersion) {
            best = program.filePath();
            bestVersion = version;
        }
    }
    return best.isEmpty() ? name : best;
}

} // namespace restore
