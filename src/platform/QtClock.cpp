// SPDX-License-Identifier: MIT
#include "platform/QtClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

// Starts the monotonic timer that elapsedMs reads; the waits run on local event loops of their
// own. wait ends its loop with a single timer, while waitUntil also polls a condition. With no
// time to wait, both make do with one yieldPaint pass.
QtClock::QtClock()
{
    m_started.start();
}

QDateTime QtClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 QtClock::elapsedMs() const
{
    return m_started.elapsed();
}

void QtClock::wait(int ms)
{
    if (ms <= 0) {
        yieldPaint();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtClock::waitUntil(const std::function<bool()> &done, int ms)
{
    // An empty function counts as done, and a condition that already holds returns before any
    // event is processed.
    if (!done || done())
        return;
    if (ms == 0) {
        yieldPaint();
        return;
    }
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(PollMs);
    // done() is asked again every PollMs, so its change may be noticed about 10 ms late.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start();
    QTimer deadline;
    // A negative ms starts no deadline, which leaves done() to end the loop. The caller is not
    // told which of the two ended it.
    if (ms > 0) {
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(ms);
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtClock::yieldPaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
