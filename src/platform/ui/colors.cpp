/*
 * Turns stored colour integers into QColor and applies them to widgets through their palettes.
 * setBackground and setTextColor both convert with fromTColor and leave the widget as it was when
 * the colour is invalid. System colours are looked up at the time of the call, so a widget keeps
 * the colour it got then. The colour scheme is one shared value, replaced as a whole.
 */
#include "colors.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace ui {

namespace {

ColorScheme g_scheme;

QColor systemColor(int index)
{
    const QPalette p = QApplication::palette();
    switch (index) {
    case 5: return p.color(QPalette::Base);             // clWindow
    case 8: return p.color(QPalette::Text);             // clWindowText
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 17: return p.color(QPalette::Disabled, QPalette::Text); // clGrayText
    case 18: return p.color(QPalette::ButtonText);
    case 24: return p.color(QPalette::ToolTipBase);     // clInfoBk
    case 23: return p.color(QPalette::ToolTipText);     // clInfoText
    case 4: case 7: return p.color(QPalette::Window);   // clMenu, clMenuText's background
    default: return p.color(QPalette::Button);          // clBtnFace and the other faces
    }
}

bool usesBase(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

} // namespace

QColor fromTColor(int tcolor)
{
    const quint32 c = quint32(tcolor);
    // Has to come before the next test, which takes any other non-zero high byte for "no colour".
    if ((c & 0xFF000000u) == 0xFF000000u)
        return systemColor(int(c & 0xFFu));
    if (c & 0xFF000000u)
        return {};   // clNone, clDefault
    // Red is the lowest byte: 0x0077D0FB gives red 0xFB, green 0xD0 and blue 0x77.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

int toTColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void setColorScheme(const ColorScheme& scheme) { g_scheme = scheme; }
const ColorScheme& colorScheme() { return g_scheme; }

void setBackground(QWidget* widget, int tcolor)
{
    const QColor color = fromTColor(tcolor);
    if (!widget || !color.isValid())
        return;
    QPalette p = widget->palette();
    p.setColor(usesBase(widget) ? QPalette::Base : QPalette::Window, color);
    widget->setPalette(p);
    // A plain container shows its Window colour only when it fills its background; input widgets
    // paint Base themselves.
    widget->setAutoFillBackground(!usesBase(widget));
}

void setTextColor(QWidget* widget, int tcolor)
{
    const QColor color = fromTColor(tcolor);
    if (!widget || !color.isValid())
        return;
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

} // namespace ui
