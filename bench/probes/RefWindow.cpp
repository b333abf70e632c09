// The reference for the first window: an empty Qt Widgets program showing one window of the
// display window's size, with the control panel's title so the same probe finds it.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("集中操作盤"));
    window.resize(614, 269);
    window.show();
    return app.exec();
}
