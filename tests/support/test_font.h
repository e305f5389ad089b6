#pragma once
#include <QString>

namespace testsupport {

// The application font of a test program: the designed font, or the one
// named in ZELVO_TEST_FONT as "Family:points" (for example
// "Nimbus Sans:10"), so that the layout checks also run under a second,
// larger font. Returns a description of the font in use ("DejaVu Sans 9pt").
// A named family that is not installed is an error: the run would check the
// default font twice without saying so.
QString useTestFont();

} // namespace testsupport
