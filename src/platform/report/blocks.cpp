#include "blocks.h"

namespace report {

std::vector<Element*> addTickBoxes(Band& band, const QPointF& at, const QStringList& captions,
                                   const TickBoxLayout& layout)
{
    std::vector<Element*> boxes;
    for (int i = 0; i < captions.size(); ++i) {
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
    band.origin = QPointF();
    band.addHLine(0, copyHeight, report.page.bandWidth(), separator);
    return band;
}

} // namespace report
