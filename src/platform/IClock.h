// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <functional>

// Wall time and the blocking waits of the program. The Qt implementation keeps windows painted
// and takes no user input while it waits; tests use a fake that advances time at once.
class IClock
{
public:
    virtual ~IClock() = default;

    // The local date and time now.
    virtual QDateTime now() const = 0;
    // Monotonic milliseconds, for timing the scroll and the waits.
    virtual qint64 elapsedMs() const = 0;
    // Blocks for ms milliseconds: windows repaint, user input waits until the end.
    virtual void wait(int ms) = 0;
    // Blocks until done() says true or ms milliseconds pass (ms < 0: no limit), same rules.
    virtual void waitUntil(const std::function<bool()> &done, int ms) = 0;
    // Lets pending paint events run once; runs no user handler.
    virtual void yieldPaint() = 0;
};
