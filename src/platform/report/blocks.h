#pragma once
#include "report.h"

// Blocks that many printouts share, built from the engine's elements.
namespace report {

struct TickBoxLayout {
    double boxSize = 4;          // mm
    double step = 6;             // mm from one box to the next
    bool horizontal = false;     // side by side instead of one under the other
    double captionGap = 1.5;     // mm between box and caption
    double captionWidth = 60;    // mm
    Font font;
    Mark mark = Mark::Cross;
};

// A list of tick boxes, each followed by its caption, the first box's
// top-left corner at `at`. Returns the boxes in order; hooks set `checked`
// (or give each a bool field: box->field = "...").
std::vector<Element*> addTickBoxes(Band& band, const QPointF& at, const QStringList& captions,
                                   const TickBoxLayout& layout = {});
// Ticks box `index` (0-based) and clears the others; an index out of range clears all.
void tickOnly(const std::vector<Element*>& boxes, int index);

// One page with the same block twice, one copy under the other, separated
// by a dotted line. `build` adds the elements of one copy at positions
// relative to the copy's top (the band's origin is moved for it); it is
// called for copy 0 (upper) and copy 1 (lower). Returns the band, whose
// before-print hook fills both copies.
Band& addTwoCopies(Report& report, double copyHeight, const std::function<void(Band& band, int copy)>& build,
                   const Pen& separator = pen(0.3, Qt::DotLine));

} // namespace report
