// SPDX-License-Identifier: MIT
// A bare window the size of the display window: prints the milliseconds from the application
// being made to its first paint (the span rk24bench's BM_StartToFirstPaint measures) and exits.
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QWidget>
#include <cstdio>

namespace {

class Window : public QWidget
{
public:
    explicit Window(const QElapsedTimer &since) : m_since(since) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_done)
            return;
        m_done = true;
        std::printf("first paint %.1f ms\npaint_unix_ms %lld\n",
                    double(m_since.nsecsElapsed()) / 1e6, QDateTime::currentMSecsSinceEpoch());
        QApplication::quit();
    }

private:
    const QElapsedTimer &m_since;
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QElapsedTimer since;
    since.start();
    Window window(since);
    window.resize(614, 269);
    window.show();
    return app.exec();
}
