// SPDX-License-Identifier: MIT
#include "platform/QtClock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Runs QtClock against real time and a live event loop, to show that its waits block the caller
// while timers and repaints go on. PaintCounter makes repaints countable, and the time checks pair
// a firm lower bound with a loose upper one.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

TEST(QtClock, WaitBlocksForItsTimeWhileTimersRun)
{
    QtClock clock;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);

    const qint64 start = clock.elapsedMs();
    clock.wait(60);
    const qint64 took = clock.elapsedMs() - start;
    EXPECT_GE(took, 60);
    EXPECT_LT(took, 1000);
    // A 5 ms timer could fire about 12 times in 60 ms; asking for 3 leaves room for a busy
    // machine.
    EXPECT_GE(ticks, 3);
}

TEST(QtClock, WaitAndYieldRepaint)
{
    QtClock clock;
    PaintCounter widget;
    widget.resize(20, 20);
    widget.show();
    clock.wait(20);

    const int before = widget.paints;
    // update() only queues a repaint, so a higher count means yieldPaint let it happen.
    widget.update();
    clock.yieldPaint();
    EXPECT_GT(widget.paints, before);

    const int again = widget.paints;
    QTimer::singleShot(5, &widget, [&] { widget.update(); });
    clock.wait(40);
    EXPECT_GT(widget.paints, again);
}

TEST(QtClock, WaitUntilEndsWhenDoneOrAtTheLimit)
{
    QtClock clock;
    bool done = false;
    QObject context;
    // The context is destroyed before done, which cancels a pending shot that would write to it.
    QTimer::singleShot(20, &context, [&] { done = true; });
    QElapsedTimer t;
    t.start();
    clock.waitUntil([&] { return done; }, 5000);
    EXPECT_TRUE(done);
    EXPECT_LT(t.elapsed(), 1000);

    t.restart();
    clock.waitUntil([] { return false; }, 40);
    EXPECT_GE(t.elapsed(), 40);
    EXPECT_LT(t.elapsed(), 1000);

    // Already done: no wait at all.
    t.restart();
    clock.waitUntil([] { return true; }, -1);
    EXPECT_LT(t.elapsed(), 20);
}
