#pragma once
// Pieces that several employee printouts share: the citizenship text and the
// list of an employee's examinations.
#include <QDate>
#include <QString>
#include <QVector>

namespace db {
class Connection;
}

namespace basedata {

// The printed text of a stored citizenship code ("1" to "5"); "" for an empty
// or unknown code.
QString CitizenshipText(const QString& code);

// One examination of an employee as the printouts list it.
struct ExaminationLine {
    int kod = 0;              // running number from 1
    QDate datum_kelt;
    QString fajta;            // kind
    QString minosites;        // verdict
    QDate datum_ervenyes;     // invalid: none ("-" on paper)
};

// The employee's occupational, driving, firearm, boatman and employability
// opinions and vaccinations, in that order, each source newest first, read
// with one query.
QVector<ExaminationLine> CollectExaminations(db::Connection& connection, qint64 dolgozoKod);

// The validity as printed: the date, or "-" when there is none.
QString ValidityText(const QDate& date);

} // namespace basedata
