/*
 * Shows one restore::TFormRestore window in a Qt application and returns the event loop's result
 * as the exit code.
 */
#include "platform/ui/fonts.h"
#include "restore/form_restore.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZelvoReload"));
    QApplication::setApplicationVersion(QStringLiteral(ZELVO_VERSION));
    ui::useDesignedFont();
    restore::TFormRestore form;
    form.show();
    return app.exec();
}
