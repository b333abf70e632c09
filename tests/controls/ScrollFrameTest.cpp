// SPDX-License-Identifier: MIT
// A scroll frame is painted inside the timer's own call: no posted update that would wake the
// event loop a second time each frame.
#include "common/FakeClock.h"
#include "common/PaintCounter.h"
#include "controls/LcdFareMonitor.h"
#include "controls/StopNameMatrix.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ScrollFrame, TheMatrixPaintsEachFrameWithinTheTimerCall)
{
    for (const double scale : {1.0, 4.0}) {
        FakeClock clock;
        StopNameMatrix controlPanel(clock);
        controlPanel.setScale(scale);
        controlPanel.setScrollStartWait(0);
        controlPanel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controlPanel));
        controlPanel.showText(QStringLiteral("中央病院前駅東"));
        QApplication::processEvents();
        PaintCounter counter(controlPanel.viewport());
        for (int frame = 1; frame <= 3; ++frame) {
            clock.advance(StopNameMatrix::kFrameMs);
            controlPanel.advanceScroll();
            EXPECT_EQ(counter.paints, frame) << "scale " << scale;
        }
        // Nothing was left behind for the event loop.
        QApplication::processEvents();
        EXPECT_EQ(counter.paints, 3) << "scale " << scale;
    }
}

TEST(ScrollFrame, TheFareMonitorPaintsEachFrameWithinTheTimerCall)
{
    FakeClock clock;
    LcdFareMonitor monitor(clock);
    monitor.setScrollPause(0);
    monitor.setScrollSpeed(125);
    monitor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&monitor));
    monitor.setStopName(QStringLiteral("県立中央病院前・市民文化会館入口"));
    QApplication::processEvents();
    PaintCounter counter(&monitor);
    for (int frame = 1; frame <= 3; ++frame) {
        clock.advance(LcdFareMonitor::kFrameMs);
        monitor.advance();
        EXPECT_EQ(counter.paints, frame);
    }
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 3);
}

} // namespace
