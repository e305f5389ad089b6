/*
 * Places the shared blocks of printouts on a band as ordinary elements and hands out pointers or
 * names by which they are filled later. Layout is done once; tickOnly() and a BoxSheet's set() and
 * clear() then change only the state of elements already placed. Those pointers belong to the
 * band, so they must not be used after it is gone. boxLayout() makes the box descriptions that a
 * BoxSheet's table carries.
 */
#include "blocks.h"

#include <numeric>
#include <stdexcept>

namespace report {

std::vector<Element*> addTickBoxes(Band& band, const QPointF& at, const QStringList& captions,
                                   const TickBoxLayout& layout)
{
    std::vector<Element*> boxes;
    for (int i = 0; i < captions.size(); ++i) {
        // With the default layout and `at` (10, 20), the third box stands at (10, 32) and its
        // caption starts at x = 15.5.
        const QPointF pos = layout.horizontal ? at + QPointF(i * layout.step, 0) : at + QPointF(0, i * layout.step);
        Element& box = band.addCheckBox({}, QRectF(pos, QSizeF(layout.boxSize, layout.boxSize)), layout.mark);
        boxes.push_back(&box);
        if (!captions[i].isEmpty())
            band.addText(captions[i],
                         QRectF(pos.x() + layout.boxSize + layout.captionGap, pos.y(), layout.captionWidth,
                                layout.boxSize),
                         layout.font);
    }
    return boxes;
}

void tickOnly(const std::vector<Element*>& boxes, int index)
{
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->checked = int(i) == index;
}

Band& addTwoCopies(Report& report, double copyHeight, const std::function<void(Band&, int)>& build,
                   const Pen& separator)
{
    Band& band = report.addBand(BandKind::Detail, 2 * copyHeight);
    for (int copy = 0; copy < 2; ++copy) {
        band.origin = QPointF(0, copy * copyHeight);
        build(band, copy);
    }
    // Back to the band's own top before the separator is added; with the lower copy's origin still
    // set, it would land at 2 * copyHeight.
    band.origin = QPointF();
    // The page's halves are fixed: a one-line text too long for its box is cut
    // there rather than pushing the lower copy off the page.
    for (Element& e : band.elements())
        e.overflow = Overflow::Clip;
    band.addHLine(0, copyHeight, report.page.bandWidth(), separator);
    return band;
}

Boxes boxLayout(const QString& positions, QVector<int> groups, int padTo, Pad pad, bool padEmpty, QChar padChar)
{
    Boxes b;
    b.positions = positions.isEmpty() ? QVector<int>() : charPositions(positions);
    // Positions "1-3,5-7" without groups give one group of 6 boxes; with no positions either, the
    // group is padTo boxes wide.
    if (groups.isEmpty())
        groups = {b.positions.isEmpty() ? padTo : int(b.positions.size())};
    b.groups = groups;
    b.padTo = padTo;
    b.pad = padTo > 0 ? pad : Pad::None;
    b.padEmpty = padEmpty;
    b.padChar = padChar;
    return b;
}

BoxSheet::BoxSheet(Band& band, const QVector<BoxGroup>& table, const Font& boxFont, const Font& captionFont)
{
    for (const BoxGroup& g : table) {
        // Names must be unique, because the hash keeps one element for each name.
        Q_ASSERT(!m_elements.contains(g.name));
        if (!g.caption.isEmpty())
            band.addText(g.caption, g.captionRect, captionFont, g.captionAlign);
        Element& e = band.addBoxes({}, g.at, g.boxes, boxFont);
        e.name = g.name;
        m_elements.insert(g.name, &e);   // a band keeps its elements in a deque: the address stays
        m_names << g.name;
    }
}

Element& BoxSheet::element(const QString& name) const
{
    Element* e = m_elements.value(name);
    // A misspelt name stops set() and shown() here instead of leaving a box silently blank.
    if (!e)
        throw std::out_of_range("no box group named " + name.toStdString());
    return *e;
}

void BoxSheet::clear()
{
    for (Element* e : std::as_const(m_elements))
        e->text.clear();
}

void BoxSheet::set(const QString& name, const QString& value) { element(name).text = value; }

QString BoxSheet::shown(const QString& name) const
{
    const Element& e = element(name);
    return e.boxes.pick(e.text);
}

} // namespace report
