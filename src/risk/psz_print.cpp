/*
 * Turns a point's record into one line of a printed sheet, indented by depth and bold for a
 * heading. The band gets one text element when the report is laid out, and a hook rewrites that
 * element from the current record before the band is printed. The legal text stands beside it as a
 * fixed list.
 */
#include "risk/psz_print.h"

#include "platform/db/dataset.h"

namespace risk {

double PointIndent(int depth)
{
    constexpr double MmPerUnit = 25.4 / 96.0;
    // Depth 0 gives -4 units, which qMax lifts to 0; depth 1 gives 4 units (about 1.06 mm) and
    // depth 4 gives 64 (about 16.9 mm).
    return qMax(0, 20 * depth - 16) * MmPerUnit;
}

QString PointLineText(const db::DataSet& points)
{
    const db::Field* number = points.findField(QStringLiteral("ertek"));
    const db::Field* text = points.findField(QStringLiteral("szoveg"));
    return (number ? number->asString().trimmed() : QString()) + QStringLiteral(".  ")
        + (text ? text->asString() : QString());
}

report::Element& AddPointLine(report::Band& detail, db::DataSet& points, double top, double right,
                              const report::Font& font)
{
    report::Element& line = detail.addMemo(QString(), {PointIndent(1), top, right - PointIndent(1), 5}, font);
    line.name = QStringLiteral("PointLine");
    // The new hook holds `points` by reference, so the data set must outlive the band. A hook set
    // earlier runs first, and its false is passed on.
    auto previous = detail.beforePrint;
    detail.beforePrint = [&points, right, previous](report::Band& band) {
        if (previous && !previous(band))
            return false;
        report::Element* e = band.element(QStringLiteral("PointLine"));
        const db::Field* depth = points.findField(QStringLiteral("melyseg"));
        const db::Field* leaf = points.findField(QStringLiteral("engedely"));
        const double left = PointIndent(depth ? int(depth->asInteger()) : 1);
        e->rect.setLeft(left);
        e->rect.setRight(right);
        e->text = PointLineText(points);
        const bool heading = leaf && leaf->asString() == QLatin1String("0");
        // One element serves all records, so bold has to be cleared as well as set, or a leaf
        // after a heading would stay bold.
        e->font.style = heading ? (e->font.style | report::Bold) : (e->font.style & ~report::Bold);
        return true;
    };
    return line;
}

const QStringList& SampleSheetLegalText()
{
    static const QStringList lines = {
        QStringLiteral("A munkavédelemről szóló 1993. évi XCIII. törvény 54. § (2) bekezdése alapján a kockázatértékelés "
                       "munkabiztonsági és munkaegészségügyi szaktevékenységnek minősül. "),
        QStringLiteral("87 § 1/H. Pszichoszociális kockázat: a munkavállalót a munkahelyén érő azon hatások (konfliktusok, "
                       "munkaszervezés,"),
        QStringLiteral("munkarend,  foglalkoztatási  jogviszony  bizonytalansága stb.) összessége, amelyek befolyásolják "
                       "az e hatásokra adott"),
        QStringLiteral("válaszreakcióit,  illetőleg  ezzel  összefüggésben  stressz,   munkabaleset,  lelki  eredetű  "
                       "szervi  (pszichoszomatikus) megbetegedés következhet be.")};
    return lines;
}

} // namespace risk
