#pragma once
#include <QDate>
#include <QString>
#include <QVector>

namespace examinations {

// How a validity computation was started: the automatic fill of an empty
// validity (insert, new examination date) or a change of verdict or group.
enum class ValidityTrigger { AutomaticFill, Change };

// Years of validity by trigger, fitness group and age band, as a table:
//
//   ValidityTable t{{40, 60, 70},                                    // bands: <40, 40-59, 60-69, 70+
//                   {{ValidityTrigger::AutomaticFill, "I.", {5, 2, 1, 1}},
//                    {ValidityTrigger::AutomaticFill, {},   {10, 5, 3, 2}}}};   // {}: any other group
//
// An empty group gives one year; an unknown age (no birth date) counts in the first band.
struct ValidityTable {
    struct Row {
        ValidityTrigger trigger;
        QString group;           // empty: any other group
        QVector<int> years;      // one per band
    };
    QVector<int> bandStarts;     // the first age of each band after the first
    QVector<Row> rows;

    int band(int age) const;
    int years(ValidityTrigger trigger, const QString& group, int age) const;
};

// The last birthday on or before `date`: the birthday in date's year when it
// is not later than date, else the one a year earlier. 29 February counts as
// 28 February in a year without it; without a birth date, `date` itself.
QDate LastBirthdayOnOrBefore(const QDate& date, const QDate& born);

} // namespace examinations
