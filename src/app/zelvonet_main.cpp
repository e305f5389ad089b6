#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZelvoNet"));
    QApplication::setApplicationVersion(QStringLiteral(ZELVO_VERSION));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ZelvoNet"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
