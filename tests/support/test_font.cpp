/*
 * Sets the application font of a test program from the environment, or the designed font by
 * default, and ends the program with code 2 when the setting cannot be used.
 */
#include "support/test_font.h"
#include "platform/ui/fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

QString useTestFont()
{
    const QString spec = qEnvironmentVariable("ZELVO_TEST_FONT");
    if (spec.isEmpty()) {
        ui::useDesignedFont();
    } else {
        const QString family = spec.section(QLatin1Char(':'), 0, 0).trimmed();
        bool ok = true;
        const QString size = spec.section(QLatin1Char(':'), 1, 1).trimmed();
        // "Nimbus Sans" without a size takes the designed one.
        const double points = size.isEmpty() ? ui::DesignedPointSize : size.toDouble(&ok);
        if (!ok || points <= 0 || !ui::useFont(family, points)) {
            std::fprintf(stderr, "ZELVO_TEST_FONT=%s: no such installed font family or size\n", qPrintable(spec));
            std::exit(2);
        }
    }
    const QFont f = QApplication::font();
    // QFontInfo names the family really in use, not the one asked for.
    return QStringLiteral("%1 %2pt").arg(QFontInfo(f).family()).arg(f.pointSizeF());
}

} // namespace testsupport
