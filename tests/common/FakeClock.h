// SPDX-License-Identifier: MIT
#pragma once

#include "platform/IClock.h"

#include <functional>
#include <vector>

// Manual time. Waits return at once and advance the clock by what they would have taken; every
// wait is recorded. onWait / onYield run inside a wait or yield, so a test can look at what the
// windows show at that moment.
class FakeClock : public IClock
{
public:
    QDateTime now() const override { return m_now; }
    qint64 elapsedMs() const override { return m_elapsed; }

    void wait(int ms) override
    {
        waits.push_back(ms);
        if (onWait)
            onWait(ms);
        advance(ms);
    }

    // Asks done() once; when it is not yet true the full time passes (no limit: nothing passes,
    // so a test never hangs).
    void waitUntil(const std::function<bool()> &done, int ms) override
    {
        untilWaits.push_back(ms);
        if (onWait)
            onWait(ms);
        if (done && done())
            return;
        if (ms > 0)
            advance(ms);
    }

    void yieldPaint() override
    {
        ++yields;
        if (onYield)
            onYield();
    }

    void setNow(const QDateTime &dt) { m_now = dt; }
    // Moves both the wall time and the monotonic time on.
    void advance(qint64 ms)
    {
        m_elapsed += ms;
        m_now = m_now.addMSecs(ms);
    }

    std::vector<int> waits;      // every wait(ms)
    std::vector<int> untilWaits; // the limit of every waitUntil
    int yields = 0;
    std::function<void(int ms)> onWait;
    std::function<void()> onYield;

private:
    QDateTime m_now{QDate(2010, 1, 5), QTime(9, 30, 0)};
    qint64 m_elapsed = 0;
};
