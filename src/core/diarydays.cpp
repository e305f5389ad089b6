/*
 * Marks in a calendar the days of the shown month on which a user has diary entries. The old
 * formats are cleared first, then one query fills a bit mask, and the mask drives both the bold
 * drawing and the return value.
 */
#include "core/diarydays.h"

#include "platform/db/query.h"

#include <QCalendarWidget>
#include <QTextCharFormat>

namespace core {

quint32 MarkDiaryDays(QCalendarWidget* calendar, db::Query& days, qint64 userKod)
{
    const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
    // Clear the marks of every day the page shows (a week of each neighbour too).
    for (QDate d = first.addDays(-7); d < first.addMonths(1).addDays(7); d = d.addDays(1))
        calendar->setDateTextFormat(d, QTextCharFormat());
    quint32 mask = 0;
    // User 0 stands for no query at all: the old marks are still cleared and the mask returned is
    // 0.
    if (userKod != 0) {
        // One question per shown month instead of one per day.
        days.close();
        days.readOnly = true;
        days.setSql(QStringLiteral("select distinct extract(day from datum_kelt)::integer as nap\n"
                                   "from naptar\nwhere naptar_userkod = :ukod\n"
                                   "  and datum_kelt >= :kezdet and datum_kelt < :veg"));
        days.setParam(QStringLiteral("ukod"), userKod);
        days.setParam(QStringLiteral("kezdet"), first);
        // The end is exclusive, so the month's last day is included whatever its length.
        days.setParam(QStringLiteral("veg"), first.addMonths(1));
        days.open();
        for (days.first(); !days.eof(); days.next()) {
            const int day = int(days.fieldByName(QStringLiteral("nap")).asInteger());
            // Keeps the shift within 32 bits. Days 1 and 5 give 1 + 16 = 17.
            if (day >= 1 && day <= 31)
                mask |= 1u << (day - 1);
        }
        days.close();
    }
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int day = 1; day <= first.daysInMonth(); ++day)
        if (mask & (1u << (day - 1)))
            calendar->setDateTextFormat(first.addDays(day - 1), bold);
    return mask;
}

} // namespace core
