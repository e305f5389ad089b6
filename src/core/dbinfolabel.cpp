/*
 * Paints one dataset field as a framed label. A FieldLink holds the binding and calls the reader
 * when the data changes; the reader asks for a repaint, and painting fetches the text afresh
 * through displayText, so no copy of the value can go stale. The frame style decides both what
 * drawFrame draws and, through borderWidth, how much room is left for the text.
 */
#include "core/dbinfolabel.h"

#include "platform/db/dataset.h"
#include "platform/ui/colors.h"
#include "platform/ui/field_link.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace core {

namespace {

// Top and left edges in the light colour, bottom and right in the dark one.
void edges(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, so the two corners that both colours share, bottom left and top right, end up
    // dark.
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

TDBInfoLabel::TDBInfoLabel(QWidget* parent) : QWidget(parent), m_link(new ui::FieldLink(this))
{
    // Any change of the bound row or value shows at once.
    m_link->reader = [this] {
        // repaint() draws before it returns, so a visible label keeps up even when the code
        // changing rows does not get back to the event loop. Otherwise a queued update() is
        // enough.
        if (m_link->field() && isVisible())
            repaint();
        else
            update();
    };
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(sizeHint());
}

void TDBInfoLabel::setDataSource(db::DataSource* source)
{
    m_link->setDataSource(source);
    update();
}

db::DataSource* TDBInfoLabel::dataSource() const { return m_link->dataSource(); }

void TDBInfoLabel::setDataField(const QString& name)
{
    m_link->setDataField(name);
    update();
}

QString TDBInfoLabel::dataField() const { return m_link->dataField(); }

void TDBInfoLabel::setColor(int tcolor)
{
    if (tcolor == m_color)
        return;
    m_color = tcolor;
    update();
}

void TDBInfoLabel::setFrame(TFrameType frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    update();
}

void TDBInfoLabel::setAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped before the comparison, so Qt::AlignCenter is stored as
    // Qt::AlignHCenter. paintEvent adds its own vertical placement.
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

QString TDBInfoLabel::displayText() const
{
    const db::Field* f = m_link->field();   // null unless bound to an open dataset's field
    return f ? f->asString() : QString();
}

int TDBInfoLabel::borderWidth() const
{
    switch (m_frame) {
    case fr3D: return 2;
    case frMotif: return 4;
    // frNone also counts as 1, so the text does not move when the label switches between it and
    // frSingle.
    default: return 1;
    }
}

QSize TDBInfoLabel::sizeHint() const { return {65, 21}; }

void TDBInfoLabel::drawFrame(QPainter& p) const
{
    const QRect r = rect();   // right() and bottom() are the last pixels
    const QColor window = ui::fromTColor(ui::clWindow);
    const QColor shadow = palette().color(QPalette::Dark);        // button shadow
    const QColor frameColor = palette().color(QPalette::WindowText);
    switch (m_frame) {
    case frSingle:
        p.setPen(palette().color(QPalette::Shadow));                 // dark 3D shadow
        p.drawRect(r.adjusted(0, 0, -1, -1));   // drawRect covers one pixel more
        break;
    case frShadow:
        edges(p, r, window, shadow);
        break;
    case fr3D:
        // Two one-pixel rings with the colours swapped make a raised ridge; together they are the
        // 2 pixels borderWidth reports.
        edges(p, r, window, shadow);
        edges(p, r.adjusted(1, 1, -1, -1), shadow, window);
        break;
    case frNone:
        break;
    case frMotif: {
        const QColor silver = ui::fromTColor(ui::clSilver);
        const int w = width(), h = height();
        // Bars along the sides, stopping 8 pixels before the corners.
        for (const QRect& bar : {QRect(8, 0, w - 16, 4), QRect(8, h - 4, w - 16, 4), QRect(0, 8, 4, h - 16),
                                 QRect(w - 4, 8, 4, h - 16)}) {
            // At 65 by 21 the top bar is 49 pixels wide and the side bars are 5 high; at a height
            // of 16 or less the side bars are left out.
            if (bar.width() <= 0 || bar.height() <= 0)
                continue;
            p.fillRect(bar, silver);
            edges(p, bar, window, frameColor);
        }
        // L-shaped handles, 8 pixels long and 4 thick, in the corners.
        const QPolygon corner({QPoint(0, 0), QPoint(7, 0), QPoint(7, 3), QPoint(3, 3), QPoint(3, 7), QPoint(0, 7)});
        // The signs mirror the one shape into each corner: with w = 65, point (7, 3) lands at (57,
        // 3) in the top right.
        const struct { int x, y, sx, sy; } corners[] = {{0, 0, 1, 1}, {w - 1, 0, -1, 1}, {0, h - 1, 1, -1},
                                                       {w - 1, h - 1, -1, -1}};
        for (const auto& c : corners) {
            QPolygon shape;
            for (const QPoint& pt : corner)
                shape << QPoint(c.x + c.sx * pt.x(), c.y + c.sy * pt.y());
            p.setBrush(silver);
            p.setPen(frameColor);
            p.drawPolygon(shape);
            // Point 0 is the label's own corner, so these two lines lighten the handle's outer
            // edges over the outline just drawn.
            p.setPen(window);
            p.drawLine(shape[0], shape[1]);
            p.drawLine(shape[5], shape[0]);
            p.setBrush(Qt::NoBrush);
        }
        break;
    }
    }
}

void TDBInfoLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    const QString text = displayText();
    const int textHeight = p.fontMetrics().height();
    p.fillRect(rect(), ui::fromTColor(m_color));
    drawFrame(p);
    const int bw = borderWidth();
    // Leaves the frame and one more pixel free on both sides: with a border of 1 and a width of
    // 65, the text runs from x = 2 to 62. Vertically it is centred by the font's height.
    const QRect textRect(QPoint(bw + 1, (height() - textHeight) / 2),
                         QPoint(width() - bw - 2, (height() - textHeight) / 2 + textHeight - 1));
    // The rectangle is invalid when the label is too narrow; with frMotif that is below 11 pixels.
    if (text.isEmpty() || !textRect.isValid())
        return;
    // Text that is too long is cut off here instead of running over the frame.
    p.setClipRect(textRect);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(textRect, int(m_alignment | Qt::AlignTop), text);
}

void TDBInfoLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Releasing the button outside the label cancels the click, as with a push button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
}

void TDBInfoLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    // Runs for any mouse button. Qt also sends a release for both presses of a double click, so
    // with the left button onClick runs before and after this.
    if (onDblClick)
        onDblClick();
}

} // namespace core
