// SPDX-License-Identifier: MIT
#include "app/ScreenPlacement.h"

#include "controls/DisplayScale.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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

qint64 travel(QPoint from, QPoint to)
{
    const qint64 dx = to.x() - from.x();
    const qint64 dy = to.y() - from.y();
    return dx * dx + dy * dy;
}

// Places for `moving` beside `still` (left, right, above, below), each slid along that side as
// little as it takes into every area; only those wholly inside an area and clear of `still`.
QList<QPoint> besides(const QRect &moving, const QRect &still, const QList<QRect> &areas)
{
    QList<QPoint> places;
    const QPoint sides[] = {
        {still.left() - moving.width(), moving.y()},
        {still.right() + 1, moving.y()},
        {moving.x(), still.top() - moving.height()},
        {moving.x(), still.bottom() + 1},
    };
    for (const QRect &area : areas) {
        if (area.isEmpty())
            continue;
        for (int i = 0; i < 4; ++i) {
            QPoint p = sides[i];
            // Along the side only: a left or right place keeps its x, an upper or lower its y.
            if (i < 2)
                p.setY(fitInto(p.y(), moving.height(), area.y(), area.height()));
            else
                p.setX(fitInto(p.x(), moving.width(), area.x(), area.width()));
            const QRect r(p, moving.size());
            if (area.contains(r) && !r.intersects(still))
                places << p;
        }
    }
    return places;
}

std::optional<QPoint> nearest(QPoint from, const QList<QPoint> &places)
{
    std::optional<QPoint> best;
    for (const QPoint &p : places)
        if (!best || travel(from, p) < travel(from, *best))
            best = p;
    return best;
}

} // namespace

Arrangement apart(const QRect &display, const QRect &panel, const QList<QRect> &areas)
{
    const QRect shown(onScreen(display, areas), display.size());
    if (!shown.intersects(panel))
        return {shown.topLeft(), panel.topLeft()};
    // The display stays on its screen: on another one it would take another size.
    QList<QRect> own;
    for (const QRect &area : areas)
        if (own.isEmpty() && area.contains(shown))
            own << area;
    if (const auto moved = nearest(shown.topLeft(), besides(shown, panel, own)))
        return {*moved, panel.topLeft()};
    // The panel: first anywhere on a screen clear of the display as it stands, then beside it.
    QList<QPoint> places;
    for (const QRect &area : areas) {
        const QRect in(onScreen(panel, {area}), panel.size());
        if (area.contains(in) && !in.intersects(shown))
            places << in.topLeft();
    }
    places << besides(panel, shown, areas);
    if (const auto moved = nearest(panel.topLeft(), places))
        return {shown.topLeft(), *moved};
    // Both: the pair side by side or one above the other, slid as little as it takes into the
    // display's screen.
    std::optional<Arrangement> best;
    qint64 bestTravel = 0;
    for (const QRect &area : own) {
        for (int i = 0; i < 4; ++i) {
            const bool across = i < 2;     // the panel left or right of the display
            const bool first = i % 2 == 0; // the panel left of or above the display
            QPoint d = shown.topLeft();
            QPoint p = panel.topLeft();
            if (across) {
                const int width = shown.width() + panel.width();
                const int left =
                    fitInto(first ? d.x() - panel.width() : d.x(), width, area.x(), area.width());
                d.setX(first ? left + panel.width() : left);
                p.setX(first ? left : left + shown.width());
                p.setY(fitInto(p.y(), panel.height(), area.y(), area.height()));
            } else {
                const int height = shown.height() + panel.height();
                const int top = fitInto(first ? d.y() - panel.height() : d.y(), height, area.y(),
                                        area.height());
                d.setY(first ? top + panel.height() : top);
                p.setY(first ? top : top + shown.height());
                p.setX(fitInto(p.x(), panel.width(), area.x(), area.width()));
            }
            const QRect dr(d, shown.size());
            const QRect pr(p, panel.size());
            if (!area.contains(dr) || !area.contains(pr) || dr.intersects(pr))
                continue;
            const qint64 t = travel(shown.topLeft(), d) + travel(panel.topLeft(), p);
            if (!best || t < bestTravel) {
                best = Arrangement{d, p};
                bestTravel = t;
            }
        }
    }
    if (best)
        return *best;
    return {shown.topLeft(), panel.topLeft()};
}

namespace {

// The largest factor at which client fits width x height, to a 1/1000 rounded down; below zero
// where nothing fits.
double factorFor(QSize client, int width, int height)
{
    if (client.isEmpty() || width <= 0 || height <= 0)
        return -1;
    const double f = std::min(double(width) / client.width(), double(height) / client.height());
    return std::floor(f * 1000) / 1000;
}

} // namespace

double roomFactor(QSize client, QSize panel, const QRect &own, const QList<QRect> &areas)
{
    const double alone = DisplayScale::fitFactor(client, own.size());
    if (panel.isEmpty())
        return alone;
    for (const QRect &area : areas)
        if (area != own && area.width() >= panel.width() && area.height() >= panel.height())
            return alone;
    // Two rectangles that do not overlap have a line between them, across or down.
    double room = -1;
    if (panel.height() <= own.height())
        room = factorFor(client, own.width() - panel.width(), own.height());
    if (panel.width() <= own.width())
        room = std::max(room, factorFor(client, own.width(), own.height() - panel.height()));
    const double unit = std::min(1.0, alone);
    return room < unit ? unit : std::min(room, alone);
}

int fullScreenOn(const QRect &display, const QRect &panel, const QList<QRect> &screens)
{
    const auto most = [&](const QRect &frame, int except) {
        int best = -1;
        qint64 bestOverlap = -1;
        for (int i = 0; i < screens.size(); ++i) {
            const qint64 o = overlap(frame, screens[i]);
            if (i != except && o > bestOverlap) {
                bestOverlap = o;
                best = i;
            }
        }
        return best;
    };
    const int own = most(display, -1);
    if (own < 0 || overlap(panel, screens[own]) == 0)
        return own;
    // The panel is on the display's screen: another screen takes the display, the largest.
    int other = -1;
    for (int i = 0; i < screens.size(); ++i) {
        if (i == own || overlap(panel, screens[i]) * 2 > qint64(panel.width()) * panel.height())
            continue;
        if (other < 0 || qint64(screens[i].width()) * screens[i].height() >
                             qint64(screens[other].width()) * screens[other].height())
            other = i;
    }
    return other >= 0 ? other : own;
}

namespace {

const char *const kAskedProperty = "rk24FramePlaceAsked";

// Forgets the place asked for once the window is there, or after a while when the window
// manager put it elsewhere. The while counts only once the window manager has framed the window
// and answers: before that the place asked for is the only one that will hold.
class AskedWatcher : public QObject
{
public:
    explicit AskedWatcher(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(3000);
        connect(&m_quiet, &QTimer::timeout, this, [this] {
            if (m_window->frameGeometry() != m_window->geometry())
                forget();
        });
        if (window->frameGeometry() != window->geometry())
            m_quiet.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window ||
            (event->type() != QEvent::Move && event->type() != QEvent::Resize))
            return false;
        if (m_window->frameGeometry().topLeft() == m_window->property(kAskedProperty).toPoint())
            forget();
        else if (m_window->frameGeometry() != m_window->geometry())
            m_quiet.start();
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
    QTimer m_quiet;
};

} // namespace

QList<QRect> availableAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

QRect frameOf(const QWidget *window)
{
    QRect frame = window->frameGeometry();
    const QVariant asked = window->property(kAskedProperty);
    if (asked.isValid())
        frame.moveTopLeft(asked.toPoint());
    return frame;
}

namespace {

void fitFrame(QWidget *window)
{
    const QRect frame = frameOf(window);
    const QPoint target = onScreen(frame, availableAreas());
    if (target != frame.topLeft())
        placeFrame(window, target);
}

const char *const kFrameWatcherName = "rk24FrameWatcher";

// Right after a window is shown on X11 the window manager has not framed it yet: its frame is
// taken for its client area and the title bar it gets later can push it off the screen's
// bottom. This fits it once more whenever the frame the window manager gives it changes, however
// late that comes (the window is framed again after each hide and show).
class FrameWatcher : public QObject
{
public:
    explicit FrameWatcher(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(kFrameWatcherName));
        window->installEventFilter(this);
        m_margins = margins();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window manager that keeps the client area where it was sends no move or resize
        // with the frame: its first paint or activation comes after the frame.
        const QEvent::Type type = event->type();
        if (watched != m_window ||
            (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Paint &&
             type != QEvent::WindowActivate && type != QEvent::Show))
            return false;
        const std::optional<QMargins> now = margins();
        if (now && now != m_margins) {
            m_margins = now;
            fitFrame(m_window);
        }
        return false;
    }

private:
    // The frame around the client area, none while the window manager has not framed it.
    std::optional<QMargins> margins() const
    {
        const QRect frame = m_window->frameGeometry();
        const QRect client = m_window->geometry();
        if (frame == client)
            return std::nullopt;
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    }

    QWidget *m_window;
    std::optional<QMargins> m_margins;
};

} // namespace

void placeFrame(QWidget *window, QPoint frameTopLeft)
{
    QWindow *handle = window->windowHandle();
    if (handle && handle->isVisible() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Before the window manager has framed it, move() would put the client area there.
        handle->setFramePosition(frameTopLeft);
        // Also where it seems to stand already: before the window manager has framed the
        // window that is only the client's place, and an earlier request may still move it.
        if (!window->property(kAskedProperty).isValid())
            new AskedWatcher(window);
        window->setProperty(kAskedProperty, frameTopLeft);
        return;
    }
    window->move(frameTopLeft);
}

void keepOnScreen(QWidget *window)
{
    fitFrame(window);
    const bool framed = !(window->windowFlags() & Qt::FramelessWindowHint);
    if (framed && QGuiApplication::platformName() == QLatin1String("xcb") &&
        !window->findChild<QObject *>(QLatin1String(kFrameWatcherName), Qt::FindDirectChildrenOnly))
        new FrameWatcher(window);
}

namespace {

class DialogFitter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        // Only the modal ones: the control panel places itself.
        if (!dialog || !dialog->isWindow() || dialog->windowModality() == Qt::NonModal)
            return false;
        const QScreen *screen = dialog->screen();
        if (!screen)
            return false;
        // Room for a title bar and border the window manager adds after this.
        const QSize room = screen->availableGeometry().size() - QSize(8, 32);
        const QSize size = dialog->size();
        if (size.width() > room.width() || size.height() > room.height()) {
            const QSize smaller = size.boundedTo(room).expandedTo(dialog->minimumSize());
            if (smaller != size && dialog->minimumSize() != dialog->maximumSize())
                dialog->resize(smaller);
        }
        QPointer<QDialog> shown(dialog);
        QTimer::singleShot(0, dialog, [shown] {
            if (shown && shown->isVisible())
                keepOnScreen(shown);
        });
        return false;
    }
};

} // namespace

void fitDialogs(QObject *owner)
{
    qApp->installEventFilter(new DialogFitter(owner));
}

} // namespace ScreenPlacement
