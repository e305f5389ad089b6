#pragma once
#include <QColor>

class QWidget;

namespace ui {

// Colours are stored as Windows TColor integers: 0x00BBGGRR. The high
// byte 0xFF marks a system colour (clBtnFace and friends), taken from the
// application palette; clNone and clDefault give an invalid QColor.
QColor fromTColor(int tcolor);
int toTColor(const QColor& color);

// Named colours under their TColor names.
constexpr int clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
              clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
              clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
              clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
              clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;
constexpr int clBtnFace = int(0xFF00000F), clWindow = int(0xFF000005), clWindowText = int(0xFF000008),
              clHighlight = int(0xFF00000D), clHighlightText = int(0xFF00000E),
              clBtnText = int(0xFF000012), clGrayText = int(0xFF000011), clInfoBk = int(0xFF000018);
constexpr int clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// Colours of the forms, filled by the application core from its settings.
struct ColorScheme {
    int form = 0x0077D0FB;
    int panel = 0x008FD9FC;
    int grid = 0x00E0F3F3;
    int gridTitle = 0x00B5E4F2;
    int dbNav = 0x0005A2F5;
};
void setColorScheme(const ColorScheme& scheme);
const ColorScheme& colorScheme();

// Paints the widget's own background (Delphi's Color property): the window
// colour for containers, the base colour for input widgets and grids.
void setBackground(QWidget* widget, int tcolor);
// Text colour (Delphi's Font.Color).
void setTextColor(QWidget* widget, int tcolor);

} // namespace ui
