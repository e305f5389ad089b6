#pragma once
// Printed pieces shared by the psychosocial sample sheet and the
// psychosocial examination report.
#include "platform/report/report.h"

#include <QStringList>

namespace db {
class DataSet;
}

namespace risk {

// Left edge of a point's line on the printouts: 20 report units (screen
// pixels at 96 dpi) a level, 16 less than that, in mm.
double PointIndent(int depth);

// A detail band's line for the current point of `points`: the point's full
// number, a dot and two blanks, then its text, word-wrapped from its depth's
// indent to `right` (mm), bold for a point with children (engedely "0").
// Returns the element (named "PointLine").
report::Element& AddPointLine(report::Band& detail, db::DataSet& points, double top, double right,
                              const report::Font& font);

// The text of a point's printed line.
QString PointLineText(const db::DataSet& points);

// The legal text of the sample sheet, in its four printed lines.
const QStringList& SampleSheetLegalText();

} // namespace risk
