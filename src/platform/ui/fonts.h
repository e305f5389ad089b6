#pragma once
#include <QString>

class QFrame;

namespace ui {

// The family and size the screens are designed with. Debian's fonts-dejavu-core
// ships the family (scripts/install-deps installs it), so every workstation
// draws the forms alike whatever its desktop's default font is.
inline const QString DesignedFamily = QStringLiteral("DejaVu Sans");
constexpr double DesignedPointSize = 9;

// Makes `family` at `pointSize` the application's font. A family that is not
// installed leaves the desktop's default family (at the given size), so the
// program still starts and draws with what the machine has. Returns whether
// the family was found. Call after the QApplication exists.
bool useFont(const QString& family, double pointSize);
// useFont(DesignedFamily, DesignedPointSize).
bool useDesignedFont();

// The height of a framed text box (a memo) that shows `lines` lines of its
// own font: for boxes that keep a height of so many lines in any font.
int textLinesHeight(const QFrame* box, int lines);

} // namespace ui
