#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZelvoReload"));
    QApplication::setApplicationVersion(QStringLiteral(ZELVO_VERSION));
    QDialog window;
    window.setWindowTitle(QStringLiteral("ZelvoReload"));
    window.resize(480, 240);
    window.show();
    return app.exec();
}
