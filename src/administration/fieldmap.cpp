/*
 * Loads a field map and cuts it into pairings: readFieldMap throws when the file cannot be opened,
 * otherwise decodes it and hands the text to parseFieldMap, which evens out the line ends before
 * splitting.
 */
#include "administration/fieldmap.h"

#include <QFile>

namespace administration {

MapFileError::MapFileError(const QString& p)
    : std::runtime_error(("A mezőmegfeleltető fájl nem olvasható: " + p).toStdString())
    , path(p)
{
}

QVector<MapLine> parseFieldMap(const QString& text)
{
    static const QString separator = QStringLiteral(" - ");
    QVector<MapLine> lines;
    QString all = text;
    // A byte order mark left in place would become part of the first line and hide its ";" or
    // field name.
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList raw = all.split(QLatin1Char('\n'));
    for (const QString& line : raw) {
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const int at = line.indexOf(separator);
        if (at < 0)
            continue;
        lines.push_back({line.left(at), line.mid(at + separator.size())});
    }
    return lines;
}

QVector<MapLine> readFieldMap(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw MapFileError(path);
    return parseFieldMap(QString::fromUtf8(f.readAll()));
}

} // namespace administration
