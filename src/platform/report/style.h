#pragma once
#include <QColor>
#include <QString>
#include <stdexcept>

namespace report {

// Everything on a report is measured in millimetres from the page's (or the
// band's) top-left corner; font sizes are in points.

enum FontStyle : int { Plain = 0, Bold = 1, Italic = 2, Underline = 4 };

struct Font {
    QString family = QStringLiteral("Arial");
    double size = 10.0;          // points
    int style = Plain;           // FontStyle flags
    QColor color = Qt::black;

    bool bold() const { return style & Bold; }
    bool italic() const { return style & Italic; }
    bool underline() const { return style & Underline; }
    bool operator==(const Font&) const = default;
};

inline Font arial(double size = 10.0, int style = Plain) { return {QStringLiteral("Arial"), size, style}; }
inline Font times(double size = 10.0, int style = Plain) { return {QStringLiteral("Times New Roman"), size, style}; }

// Outline of lines, rectangles and frames. Width 0 is the thinnest line the
// device can draw; style Qt::NoPen draws no outline.
struct Pen {
    double width = 0.2;          // mm
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
};

inline Pen pen(double widthMm, Qt::PenStyle style = Qt::SolidLine, QColor color = Qt::black)
{
    return {widthMm, color, style};
}

// Sides of a frame around an element or a band.
enum Side : int { NoSide = 0, TopSide = 1, BottomSide = 2, LeftSide = 4, RightSide = 8, AllSides = 15 };

// A report that cannot be laid out or written (unknown field, unwritable file).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace report
