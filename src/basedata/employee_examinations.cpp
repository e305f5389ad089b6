/*
 * Turns an employee's stored medical data into printable text. One query gathers six tables into
 * rows of the same shape, and the loop copies them into numbered lines that no longer depend on
 * the query. The two small text helpers work without the database and map a code or a date to what
 * goes on paper, with a fixed result for missing values.
 */
#include "basedata/employee_examinations.h"

#include "core/texthelpers.h"
#include "platform/db/query.h"

namespace basedata {

// Codes count from 1 and the array from 0, so "3" gives texts[2], "Nem belföldi, de EU-tagállamból
// való". Blanks around the code are dropped.
QString CitizenshipText(const QString& code)
{
    static const char* const texts[] = {"Ismeretlen állampolgáságú", "Magyar állampolgár (belföldi)",
                                        "Nem belföldi, de EU-tagállamból való",
                                        "Nem belföldi, és EU-tagállamon kívüli", "Egyéb (pl.: kettős állampolgárság)"};
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    // ok rejects text that is not a number and the range test keeps the index inside the five
    // texts: "", "x", "0" and "6" all give an empty string.
    return ok && n >= 1 && n <= 5 ? QString::fromUtf8(texts[n - 1]) : QString();
}

QString ValidityText(const QDate& date)
{
    const QString text = core::DateToText(date);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QVector<ExaminationLine> CollectExaminations(db::Connection& connection, qint64 dolgozoKod)
{
    // The employability verdict: a later true box replaces an earlier one.
    db::Query q(&connection);
    q.readOnly = true;
    // src is selected only for the sort: it keeps the sources in the order of the branches, and
    // undated rows end their own group. In the boatman branch coalesce is needed because || with a
    // null makes the whole verdict null; with only the first part filled as "A" it gives "A -  -
    // ". In the employability case the first true box wins, so nemfoglalkozhat beats foglalkozhat
    // when both are set.
    q.setSql(QStringLiteral(
        "select 1 as src, datum_kelt, fajta, alkalmas as minosites, datum_ervenyes\n"
        "  from dolgozo_orvalk where dolgozo_orvalk_dkod = :dkod\n"
        "union all select 2, datum_kelt, 'Gépjárműalkalmassági', alkalmas, datum_ervenyes\n"
        "  from dolgozo_gepalk where dolgozo_gepalk_dkod = :dkod\n"
        "union all select 3, datum_kelt, 'Fegyverviselési', alkalmas, datum_ervenyes\n"
        "  from dolgozo_lofalk where dolgozo_lofalk_dkod = :dkod\n"
        "union all select 4, datum_kelt, 'Belvízi hajós',\n"
        "  coalesce(alkalmas_fedelzet, '') || ' - ' || coalesce(alkalmas_gep, '') || ' - ' || coalesce(alkalmas_seged, ''),\n"
        "  datum_ervenyes from dolgozo_hajos where dolgozo_hajos_dkod = :dkod\n"
        "union all select 5, datum_kelt, 'Foglalkoztathatóság',\n"
        "  case when egfoglalkozhat then 'Megfelelő munkafeltételeklel foglalkoztatható'\n"
        "       when nemfoglalkozhat then 'Nem foglalkoztatható'\n"
        "       when idegfoglkozhat then 'Ideiglenesen nem foglalkoztatható'\n"
        "       when foglalkozhat then 'Foglalkoztatható' else '' end,\n"
        "  datum_ervenyes from dolgozo_foglalkoz where dolgozo_foglalkoz_dkod = :dkod\n"
        "union all select 6, datum_kelt, 'Védőoltás felvétele', '-', null\n"
        "  from dolgozo_oltas where dolgozo_oltas_dkod = :dkod\n"
        "order by 1, 2 desc nulls last"));
    q.setParam(QStringLiteral("dkod"), dolgozoKod);
    q.open();
    QVector<ExaminationLine> lines;
    for (q.first(); !q.eof(); q.next())
        lines.push_back({int(lines.size()) + 1, q.fieldByName(QStringLiteral("datum_kelt")).asDate(),
                         q.fieldByName(QStringLiteral("fajta")).asString(),
                         q.fieldByName(QStringLiteral("minosites")).asString(),
                         q.fieldByName(QStringLiteral("datum_ervenyes")).asDate()});
    return lines;
}

} // namespace basedata
