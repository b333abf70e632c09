// SPDX-License-Identifier: MIT
#pragma once

#include "platform/IClock.h"

#include <QElapsedTimer>

// Real time. Waits run a local event loop that leaves user input queued, so the windows keep
// painting and timers keep running, and clicks arrive in order once the wait is over.
class QtClock : public IClock
{
public:
    QtClock();

    QDateTime now() const override;
    qint64 elapsedMs() const override;
    void wait(int ms) override;
    void waitUntil(const std::function<bool()> &done, int ms) override;
    void yieldPaint() override;

    static constexpr int PollMs = 10;

private:
    QElapsedTimer m_started;
};
