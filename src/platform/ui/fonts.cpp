#include "fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>

namespace ui {

bool useFont(const QString& family, double pointSize)
{
    QFont font = QApplication::font();
    const bool found = QFontDatabase::hasFamily(family);
    if (found)
        font.setFamilies({family});
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    QApplication::setFont(font);
    return found;
}

int textLinesHeight(const QFrame* box, int lines)
{
    // The text's lines, the document's margin above and below (4 px each by
    // default) and the frame.
    return lines * box->fontMetrics().lineSpacing() + 2 * 4 + 2 * box->frameWidth();
}

bool useDesignedFont()
{
    return useFont(DesignedFamily, DesignedPointSize);
}

} // namespace ui
