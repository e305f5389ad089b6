#pragma once
// What the .xlsx readers and the template filler agree on about a package's
// parts: where a relationship's target lies and which number formats are dates.
#include <QRegularExpression>
#include <QString>

namespace office {

// The part a workbook relationship names: absolute targets lie from the
// package's root, relative ones beside the workbook part in xl/.
inline QString workbookPartPath(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

// A custom number format that shows a date: a day or year code, or a month
// code next to one, outside quoted texts, [..] sections and \-escapes.
inline bool isDateFormatCode(const QString& code)
{
    QString c = code;
    c.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.")));
    return c.contains(QRegularExpression(QStringLiteral("[dDyY]|[mM].*[dDyY]|[dDyY].*[mM]")));
}

// The built-in number formats that show dates and times.
inline bool isBuiltinDateFormat(int id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

} // namespace office
