// SPDX-License-Identifier: MIT
#include "controls/StopNameScroll.h"

#include <gtest/gtest.h>

namespace {

// Runs the scroller on a hand-fed clock, against a host whose speed, wait and sizes each test sets
// through plain fields. start() takes the time at which the first pause begins, and advance()
// takes absolute milliseconds, not the time since the last call, so the times within a test must
// rise. Time turns into steps at five a millisecond, and each step moves the canvas up by
// speed/200 pixel. Changes to the host in the middle of a test reach the scroller, so the host is
// declared first and outlives it.
struct ScrollHost : StopNameScroll::Host
{
    int16_t speedValue = 5;
    int32_t waitValue = 1500;
    int viewport = 192;
    int canvas = 224;
    int raised = 0;

    int16_t speed() const override { return speedValue; }
    int32_t startWait() const override { return waitValue; }
    int viewportHeight() const override { return viewport; }
    int canvasHeightForScroll() const override { return canvas; }
    void raiseZeroSpeed() override
    {
        // Counts calls even when the speed is not zero, so a test can see a needless second call
        // that changed nothing.
        ++raised;
        if (speedValue == 0)
            speedValue = 1;
    }
};

using Phase = StopNameScroll::Phase;

TEST(StopNameScrollTest, PausesThenMovesAtFiveThousandStepsPerSecond)
{
    ScrollHost host;
    StopNameScroll scroll(host);
    scroll.start(1000);
    EXPECT_EQ(scroll.phase(), Phase::Pausing);
    EXPECT_EQ(scroll.canvasTop(), 192);

    // The pause runs from 1000 to 2500 ms, so 2499 is the last whole millisecond that must still
    // hold the name at the bottom edge.
    scroll.advance(2499);
    EXPECT_EQ(scroll.phase(), Phase::Pausing);
    EXPECT_EQ(scroll.canvasTop(), 192);

    // 200 ms after the pause: 1000 steps of 5/200 pixel.
    scroll.advance(2700);
    EXPECT_EQ(scroll.phase(), Phase::Moving);
    EXPECT_EQ(scroll.stepCount(), 1000);
    EXPECT_NEAR(scroll.position(), 192 - 25.0, 1e-9);
    EXPECT_EQ(scroll.canvasTop(), 167);
}

TEST(StopNameScrollTest, SlowestSpeedStillAdvances)
{
    ScrollHost host;
    host.speedValue = 1;
    host.waitValue = 0;
    StopNameScroll scroll(host);
    scroll.start(0);
    scroll.advance(100); // 500 steps of 1/200 pixel
    // position() keeps the fraction that canvasTop() rounds to a whole pixel. Without it, steps of
    // 1/200 pixel would never add up to a movement.
    EXPECT_NEAR(scroll.position(), 189.5, 1e-9);
    EXPECT_EQ(scroll.canvasTop(), 190);
}

TEST(StopNameScrollTest, WrapsAfterNamePlusViewportOfBlankAndPausesAgain)
{
    ScrollHost host;
    host.speedValue = 200; // one pixel a step
    StopNameScroll scroll(host);
    scroll.start(0);

    // A pass of seven cells is 384 + 224 = 608 pixels: step 608 lands at top -416 and wraps.
    scroll.advance(1500 + 121); // 605 steps
    EXPECT_EQ(scroll.phase(), Phase::Moving);
    EXPECT_EQ(scroll.canvasTop(), 192 - 605);

    scroll.advance(1500 + 122); // the wrap fell at 121.6 ms
    EXPECT_EQ(scroll.phase(), Phase::Pausing);
    // The count runs on over the wrap instead of starting again with each pass.
    EXPECT_EQ(scroll.stepCount(), 608);
    EXPECT_EQ(scroll.canvasTop(), 192);
    // The new pause is measured from the wrap itself, not from the tick that noticed it: 1621.6 +
    // 1500 = 3121.6.
    EXPECT_EQ(scroll.pauseEndMs(), 3122); // 3121.6 rounded up

    scroll.advance(3121);
    EXPECT_EQ(scroll.phase(), Phase::Pausing);
    scroll.advance(3122); // steps at 3121.8 and 3122.0
    EXPECT_EQ(scroll.phase(), Phase::Moving);
    EXPECT_EQ(scroll.canvasTop(), 190);
}

TEST(StopNameScrollTest, OneLateTickRunsSeveralPassesWithTheirPauses)
{
    ScrollHost host;
    host.speedValue = 200;
    host.waitValue = 100;
    StopNameScroll scroll(host);
    scroll.start(0);
    // Each pass: 100 ms pause + 608 steps (121.6 ms).
    // The fourth pass starts moving at 764.8 ms.
    scroll.advance(775);
    // 775 - 764.8 leaves 10.2 ms, which is 51 steps of the fourth pass.
    EXPECT_EQ(scroll.stepCount(), 3 * 608 + 51);
    EXPECT_EQ(scroll.canvasTop(), 192 - 51);
}

TEST(StopNameScrollTest, ZeroWaitReentersRightAfterTheBlankStretch)
{
    ScrollHost host;
    host.speedValue = 200;
    host.waitValue = 0;
    StopNameScroll scroll(host);
    scroll.start(0);
    scroll.advance(122); // wrap at 121.6 ms, then at once one more step
    EXPECT_EQ(scroll.phase(), Phase::Moving);
    // 122 ms at five steps each is 610, so the wrap at step 608 costs no time and two steps of the
    // new pass follow.
    EXPECT_EQ(scroll.stepCount(), 610);
    EXPECT_EQ(scroll.canvasTop(), 190);
}

TEST(StopNameScrollTest, ReadsSpeedAndWaitAnew)
{
    ScrollHost host;
    host.waitValue = 0;
    StopNameScroll scroll(host);
    scroll.start(0);
    scroll.advance(40); // 200 steps at 5/200
    EXPECT_NEAR(scroll.position(), 187, 1e-9);
    host.speedValue = 400;
    scroll.step();
    EXPECT_NEAR(scroll.position(), 185, 1e-9);

    // The pause after a wrap takes the wait of that moment.
    host.speedValue = 32000;
    host.waitValue = 700;
    // From 185 the tops are 25, -135, -295 and -455, the first beyond -416. The pause then ends at
    // 40.8 + 700 = 740.8, rounded up.
    scroll.advance(41); // 160-pixel steps: the fourth, at 40.8 ms, wraps
    EXPECT_EQ(scroll.phase(), Phase::Pausing);
    EXPECT_EQ(scroll.pauseEndMs(), 741);
}

TEST(StopNameScrollTest, ZeroSpeedIsRaisedOnceWhenTheFirstPauseEnds)
{
    ScrollHost host;
    host.speedValue = 0;
    StopNameScroll scroll(host);
    scroll.start(0);
    scroll.advance(1000);
    EXPECT_EQ(host.speedValue, 0);
    scroll.advance(1500);
    EXPECT_EQ(host.speedValue, 1);
    EXPECT_EQ(host.raised, 1);
    host.speedValue = 0;
    // A zero set after the first pause is left alone: the name stands still however long the clock
    // runs.
    scroll.advance(60000);
    EXPECT_EQ(host.raised, 1);
    EXPECT_EQ(scroll.canvasTop(), 192);
}

TEST(StopNameScrollTest, NegativeSpeedDriftsDownWithoutWrapping)
{
    ScrollHost host;
    host.speedValue = -200;
    host.waitValue = 0;
    StopNameScroll scroll(host);
    scroll.start(0);
    scroll.advance(200);
    EXPECT_EQ(scroll.phase(), Phase::Moving);
    // 1000 steps of one pixel downwards. The wrap is tested only at the upper end, so the top may
    // grow past the viewport.
    EXPECT_EQ(scroll.canvasTop(), 192 + 1000);
}

TEST(StopNameScrollTest, NegativeWaitIsNoPause)
{
    ScrollHost host;
    host.waitValue = -1;
    StopNameScroll scroll(host);
    scroll.start(500);
    // No time has passed since start(), yet the name is already moving, just as with a wait of
    // zero.
    scroll.advance(500);
    EXPECT_EQ(scroll.phase(), Phase::Moving);
}

TEST(StopNameScrollTest, StopLeavesTopAtZero)
{
    ScrollHost host;
    StopNameScroll scroll(host);
    scroll.start(0);
    scroll.advance(2000);
    scroll.stop();
    EXPECT_EQ(scroll.phase(), Phase::Stopped);
    EXPECT_EQ(scroll.canvasTop(), 0);
    // A late tick after stop() must neither move the canvas nor start a new pause.
    scroll.advance(9000);
    EXPECT_EQ(scroll.canvasTop(), 0);
}

} // namespace
