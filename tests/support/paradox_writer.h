#pragma once
// Writes Paradox tables with pxlib's own writer, for the tests and benchmarks
// of the old-version readers and imports (the old program's files are never
// used: every table is made here).
#include <QString>
#include <QVariant>
#include <QVector>

namespace legacytest {

// One field: its name, its type letter and its size in bytes where the type
// has one: 'A' alpha (size = width), 'I' long, 'S' short, 'N' number,
// '$' currency, 'D' date, 'L' logical, 'M' memo (size = leader + 10),
// 'T' time, '@' timestamp, '+' autoincrement.
struct Column {
    QString name;
    char type = 'A';
    int size = 0;
};

// Writes folder/fileName (".db" included, letter case as given) and, when a
// memo field holds a value longer than its leader, the ".mb" file beside it.
// Values: null for an empty field; QString (encoded to the code page), integer,
// double, bool, QDate, QTime, QDateTime as the field's type needs.
// The text in the code page (for the legacy table writers).
QByteArray encode(const QString& text, int codePage);

void writeTable(const QString& folder, const QString& fileName, const QVector<Column>& columns,
                const QVector<QVector<QVariant>>& rows, int codePage = 852);

} // namespace legacytest
