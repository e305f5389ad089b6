#pragma once
#include "report.h"

#include <QHash>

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
// before-print hook fills both copies. A one-line text of a copy longer than
// its box is cut at the box (Overflow::Clip): the halves of the page are fixed.
Band& addTwoCopies(Report& report, double copyHeight, const std::function<void(Band& band, int copy)>& build,
                   const Pen& separator = pen(0.3, Qt::DotLine));

// --- boxed statutory forms --------------------------------------------------

// The boxes of one value: the characters `positions` picks ("1-3,5-7,9-11";
// "" for 1, 2, 3, ... up to the boxes in `groups`), in groups of `groups`
// boxes (empty: one group), padded to `padTo` with `padChar` on the `pad`
// side; `padEmpty` false leaves an empty value blank instead of "00".
Boxes boxLayout(const QString& positions, QVector<int> groups = {}, int padTo = 0, Pad pad = Pad::Left,
                bool padEmpty = true, QChar padChar = QLatin1Char('0'));

// One row of a boxed form's table: the value's name, where its first box
// stands, how the value is cut into boxes, and the printed caption (if any).
struct BoxGroup {
    QString name;
    QPointF at;                  // mm, top-left of the first box
    Boxes boxes;
    QString caption;             // "" for none
    QRectF captionRect;          // mm; where the caption is printed
    Qt::Alignment captionAlign = Qt::AlignLeft | Qt::AlignVCenter;
};

// The boxes of a boxed form, built from its table of box groups on one band.
// The form clears the sheet before each printing and sets each value by
// name; a value not set prints blank boxes.
class BoxSheet {
public:
    BoxSheet(Band& band, const QVector<BoxGroup>& table, const Font& boxFont = {}, const Font& captionFont = {});

    void clear();                                         // every box blank
    void set(const QString& name, const QString& value);  // std::out_of_range for a name not in the table
    // The characters the group's boxes print (' ' for a blank box).
    QString shown(const QString& name) const;
    QStringList names() const { return m_names; }

private:
    Element& element(const QString& name) const;
    QStringList m_names;
    QHash<QString, Element*> m_elements;
};

} // namespace report
