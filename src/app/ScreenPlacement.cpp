#include "app/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>

namespace ScreenPlacement {

namespace {

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

qint64 distanceSquared(const QRect &frame, const QRect &area)
{
    // From the frame's centre to the nearest point of the area.
    const QPoint c = frame.center();
    const qint64 dx = c.x() < area.left()    ? area.left() - c.x()
                      : c.x() > area.right() ? c.x() - area.right()
                                             : 0;
    const qint64 dy = c.y() < area.top()      ? area.top() - c.y()
                      : c.y() > area.bottom() ? c.y() - area.bottom()
                                              : 0;
    return dx * dx + dy * dy;
}

int fitInto(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

QPoint onScreen(const QRect &frame, const QList<QRect> &areas)
{
    const QRect *best = nullptr;
    qint64 bestOverlap = 0;
    for (const QRect &area : areas) {
        if (area.isEmpty())
            continue;
        if (area.contains(frame))
            return frame.topLeft();
        const qint64 o = overlap(frame, area);
        if (o > bestOverlap) {
            bestOverlap = o;
            best = &area;
        }
    }
    if (!best) {
        qint64 nearest = std::numeric_limits<qint64>::max();
        for (const QRect &area : areas) {
            if (area.isEmpty())
                continue;
            const qint64 d = distanceSquared(frame, area);
            if (d < nearest) {
                nearest = d;
                best = &area;
            }
        }
    }
    if (!best)
        return frame.topLeft(); // no screen at all: nothing to fit into
    return {fitInto(frame.x(), frame.width(), best->x(), best->width()),
            fitInto(frame.y(), frame.height(), best->y(), best->height())};
}

namespace {

const char *const kAskedProperty = "rk24FramePlaceAsked";

// Forgets the place asked for once the window is there, or after a while when the window
// manager put it elsewhere.
class AskedWatcher : public QObject
{
public:
    explicit AskedWatcher(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        QTimer::singleShot(3000, this, &AskedWatcher::forget);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Move &&
            m_window->frameGeometry().topLeft() == m_window->property(kAskedProperty).toPoint())
            forget();
        return false;
    }

private:
    void forget()
    {
        m_window->setProperty(kAskedProperty, QVariant());
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget *m_window;
};

QRect frameOf(const QWidget *window)
{
    QRect frame = window->frameGeometry();
    const QVariant asked = window->property(kAskedProperty);
    if (asked.isValid())
        frame.moveTopLeft(asked.toPoint());
    return frame;
}

void fitFrame(QWidget *window)
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const QRect frame = frameOf(window);
    const QPoint target = onScreen(frame, areas);
    if (target != frame.topLeft())
        placeFrame(window, target);
}

// Right after a window is shown on X11 the window manager has not framed it yet: its frame is
// taken for its client area and the title bar it gets later can push it off the screen's
// bottom. This fits it once more as soon as the frame is known (or gives up after a while).
class FrameWatcher : public QObject
{
public:
    explicit FrameWatcher(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        QTimer::singleShot(3000, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            m_window->frameGeometry() != m_window->geometry()) {
            m_window->removeEventFilter(this);
            fitFrame(m_window);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

void placeFrame(QWidget *window, QPoint frameTopLeft)
{
    QWindow *handle = window->windowHandle();
    if (handle && handle->isVisible() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Before the window manager has framed it, move() would put the client area there.
        handle->setFramePosition(frameTopLeft);
        if (window->frameGeometry().topLeft() != frameTopLeft) {
            if (!window->property(kAskedProperty).isValid())
                new AskedWatcher(window);
            window->setProperty(kAskedProperty, frameTopLeft);
        }
        return;
    }
    window->move(frameTopLeft);
}

void keepOnScreen(QWidget *window)
{
    fitFrame(window);
    const bool framed = !(window->windowFlags() & Qt::FramelessWindowHint);
    if (framed && window->isVisible() && window->frameGeometry() == window->geometry() &&
        QGuiApplication::platformName() == QLatin1String("xcb"))
        new FrameWatcher(window);
}

} // namespace ScreenPlacement
