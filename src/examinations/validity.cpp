/*
 * Looks up how many years an examination stays valid and finds the birthday that validity can be
 * counted from.
 */
#include "examinations/validity.h"

namespace examinations {

int ValidityTable::band(int age) const
{
    // With starts 40, 60, 70, age 60 passes two of them and gives band 2; age -1 passes none and
    // gives 0.
    int b = 0;
    while (b < bandStarts.size() && age >= bandStarts[b])
        ++b;
    return b;
}

int ValidityTable::years(ValidityTrigger trigger, const QString& group, int age) const
{
    if (group.isEmpty())
        return 1;
    const int b = band(age);
    const Row* fallback = nullptr;
    for (const Row& row : rows) {
        if (row.trigger != trigger)
            continue;
        if (row.group == group)
            return row.years.value(b, 1);
        // Only remembered, because a later row may still name the group exactly.
        if (row.group.isEmpty() && !fallback)
            fallback = &row;
    }
    return fallback ? fallback->years.value(b, 1) : 1;
}

static QDate birthdayIn(int year, const QDate& born)
{
    const int day = std::min(born.day(), QDate(year, born.month(), 1).daysInMonth());
    return QDate(year, born.month(), day);
}

QDate LastBirthdayOnOrBefore(const QDate& date, const QDate& born)
{
    if (!date.isValid() || !born.isValid())
        return date;
    const QDate f = birthdayIn(date.year(), born);
    return f <= date ? f : birthdayIn(date.year() - 1, born);
}

} // namespace examinations
