// SPDX-License-Identifier: MIT
// The references for the first window and for the scroll: an empty Qt Widgets program showing
// one window of the display window's size, with the control panel's title so the same probe
// finds it. With --scroll, a 35 × 192 child moves a striped image up a pixel at every 16 ms
// timer tick, a bare Qt widget's cost of a strip that changes at every frame.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Strip : public QWidget
{
public:
    explicit Strip(QWidget *parent) : QWidget(parent), m_image(37, 384, QImage::Format_RGB32)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (int y = 0; y < m_image.height(); ++y)
            m_image.scanLine(y)[0] = 0; // touch the image
        QPainter painter(&m_image);
        for (int y = 0; y < m_image.height(); y += 32) {
            painter.fillRect(0, y, 37, 16, QColor(255, 192, 128));
            painter.fillRect(0, y + 16, 37, 16, QColor(64, 64, 64));
        }
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_top = (m_top + 1) % 192;
            update();
        });
        m_timer.start(16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, -m_top, m_image);
    }

private:
    QImage m_image;
    QTimer m_timer;
    int m_top = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("集中操作盤"));
    window.resize(614, 269);
    if (app.arguments().contains(QStringLiteral("--scroll")))
        (new Strip(&window))->setGeometry(29, 41, 35, 192);
    window.show();
    return app.exec();
}
