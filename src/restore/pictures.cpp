/*
 * Paints two square pictures in code, a database cylinder with a return arrow and a box with a
 * sheet in it. Both start from a transparent pixmap, and their coordinates and line widths are
 * fractions of the requested size, so they scale as a whole. Later shapes cover earlier ones, so
 * the order of the drawing calls matters.
 */
#include "restore/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace restore {

namespace {

QPixmap blank(int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap databasePicture(int size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF body(s * 0.12, s * 0.14, s * 0.56, s * 0.70);
    const qreal capH = body.height() * 0.24;
    const QColor side(0x2f, 0x6f, 0xb3), top(0x6f, 0xa8, 0xe0), rim(0x1d, 0x45, 0x70);
    p.setPen(QPen(rim, s * 0.02));
    // The cylinder: body, two bands, and the top.
    QPainterPath cylinder;
    cylinder.moveTo(body.left(), body.top() + capH / 2);
    cylinder.lineTo(body.left(), body.bottom() - capH / 2);
    // Counterclockwise from the left end (180 degrees) through the bottom to the right end; arcTo
    // takes whole degrees, drawArc sixteenths.
    cylinder.arcTo(QRectF(body.left(), body.bottom() - capH, body.width(), capH), 180, 180);
    cylinder.lineTo(body.right(), body.top() + capH / 2);
    cylinder.closeSubpath();
    p.setBrush(side);
    p.drawPath(cylinder);
    for (int band = 1; band <= 2; ++band) {
        // At size 100 the step is (70 - 16.8) / 3, about 17.7, giving bands at 31.7 and 49.5; a
        // third would fall on the bottom edge.
        const qreal y = body.top() + band * (body.height() - capH) / 3;
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(body.left(), y, body.width(), capH), 180 * 16, 180 * 16);
    }
    p.setBrush(top);
    p.drawEllipse(QRectF(body.left(), body.top(), body.width(), capH));
    // The arrow that brings the data back.
    const QRectF arc(s * 0.46, s * 0.44, s * 0.44, s * 0.44);
    const QColor green(0x2e, 0x9d, 0x4f);
    p.setPen(QPen(green, s * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // From 100 degrees, just left of the top, 250 degrees counterclockwise to 350, which leaves
    // the gap at the upper right.
    p.drawArc(arc, 100 * 16, 250 * 16);
    // Roughly where the arc starts; the head is built around this point and reaches beyond it to
    // the right, into the gap.
    const QPointF tip(arc.center().x() - arc.width() * 0.09, arc.top());
    QPainterPath head;
    head.moveTo(tip + QPointF(s * 0.10, 0));
    head.lineTo(tip + QPointF(-s * 0.02, -s * 0.08));
    head.lineTo(tip + QPointF(-s * 0.02, s * 0.08));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawPath(head);
    return pixmap;
}

QPixmap archivePicture(int size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF box(s * 0.10, s * 0.34, s * 0.80, s * 0.54);
    const QColor cardboard(0xd9, 0xa4, 0x5b), edge(0x8a, 0x5a, 0x1c);
    p.setPen(QPen(edge, s * 0.02));
    // A sheet standing in the open box.
    p.setBrush(Qt::white);
    // The sheet reaches down to 0.50 but the box begins at 0.34, so the box painted later hides
    // its lower part.
    p.drawRect(QRectF(s * 0.26, s * 0.10, s * 0.48, s * 0.40));
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), s * 0.02));
    for (int line = 0; line < 4; ++line) {
        // The rows lie at 0.17, 0.24, 0.31 and 0.38; the last ends up behind the box.
        const qreal y = s * (0.17 + line * 0.07);
        p.drawLine(QPointF(s * 0.32, y), QPointF(s * 0.68, y));
    }
    p.setPen(QPen(edge, s * 0.02));
    p.setBrush(cardboard);
    p.drawRect(box);
    p.setBrush(cardboard.darker(115));
    p.drawRect(QRectF(box.left(), box.top(), box.width(), box.height() * 0.22));
    // The label on the front.
    p.setBrush(QColor(0xf5, 0xf0, 0xe0));
    p.drawRoundedRect(QRectF(s * 0.36, s * 0.58, s * 0.28, s * 0.14), s * 0.02, s * 0.02);
    return pixmap;
}

} // namespace restore
