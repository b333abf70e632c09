// SPDX-License-Identifier: MIT
// Windows land on a screen that exists, whatever place was saved.
#include "common/TestProgram.h"

#include "app/ControlPanel.h"
#include "app/PictureBox.h"
#include "app/ScreenPlacement.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Screens as a desktop reports their available areas (logical pixels).
const QRect Small(0, 0, 1024, 600);
// Both sides come from the division by 1.5: 1280 gives 853.3 and 1024 gives 682.7, rounded to 853
// and 683.
const QRect Scaled(0, 0, 853, 683); // 1280 x 1024 at scale factor 1.5
const QRect LeftMonitor(0, 0, 1920, 1080);
const QRect RightMonitor(1920, 200, 1280, 1024); // lower, smaller monitor to the right
const QRect WithPanel(0, 28, 1280, 996);         // a top bar takes 28 pixels

// onScreen() gets the outer frame and the list of screen areas and gives back only a top-left
// corner. The size never changes, so a frame larger than its screen can only have that corner
// brought in.
TEST(ScreenPlacement, FitsTheFrameOntoAScreen)
{
    struct Case
    {
        const char *what;
        QRect frame;
        QList<QRect> areas;
        QPoint expected;
    };
    // A frame that sticks out is pushed back just far enough: on 1024x600 the last place for
    // 359x201 is 1024 - 359 = 665 and 600 - 201 = 399. With two monitors the screen is picked
    // first. The frame at x 1800 has 120 columns on the left monitor and 239 on the right one, so
    // it goes to 1920. The far one ends at the right monitor's edge, 3200 - 359 = 2841, and keeps
    // y 500, which is already within 200 to 1223.
    const Case cases[] = {
        {"inside: kept", {100, 100, 359, 201}, {Small}, {100, 100}},
        {"touching the corner: kept", {665, 399, 359, 201}, {Small}, {665, 399}},
        {"written for 1280x1024 on 1024x600", {921, 823, 359, 201}, {Small}, {665, 399}},
        {"scale 1.5: a scale-1 corner place", {921, 823, 359, 201}, {Scaled}, {494, 482}},
        {"widened past the right edge", {665, 399, 600, 201}, {Small}, {424, 399}},
        {"left of and above every screen", {-500, -300, 359, 201}, {Small}, {0, 0}},
        {"far off: nearest screen",
         {9000, 500, 359, 201},
         {LeftMonitor, RightMonitor},
         {2841, 500}},
        {"across two monitors: the one it overlaps most",
         {1800, 300, 359, 201},
         {LeftMonitor, RightMonitor},
         {1920, 300}},
        {"whole on the right monitor: kept",
         {2000, 1000, 359, 201},
         {LeftMonitor, RightMonitor},
         {2000, 1000}},
        {"under a top bar", {10, 0, 359, 201}, {WithPanel}, {10, 28}},
        {"larger than the screen: top-left corner in", {50, 50, 1100, 700}, {Small}, {0, 0}},
        {"no screen: left alone", {9000, 9000, 10, 10}, {}, {9000, 9000}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScreenPlacement::onScreen(c.frame, c.areas), c.expected) << c.what;
}

// Outer frames: the control panel narrow and wide (a 1-pixel border and a 20-pixel title bar
// around 353 x 173 and 594 x 173), the display at its factors (frameless).
const QSize Narrow(355, 194);
// The frame adds 2 pixels to the width (594 + 2) and 21 to the height (173 + 20 + 1).
const QSize Wide(596, 194);
const QSize At1(614, 269);
const QSize At2(1228, 538);
// The width decides each fit: 1280 / 614 is 2.0847, cut to 2.084, and 614 x 269 times 2.084 rounds
// to 1280 x 561. Rounding the factor up instead could make the display wider than its screen.
const QSize FitBig(1280, 561);    // 1280 x 1024: fit 2.084
const QSize FitSmall(1024, 448);  // 1024 x 600: fit 1.667
const QSize FitScaled2(511, 224); // 1024 x 600 at scale factor 2 (512 x 300): fit 0.833
const QRect Big(0, 0, 1280, 1024);
const QRect Scaled2(0, 0, 512, 300);
const QRect Scaled125(0, 0, 1024, 819); // 1280 x 1024 at 1.25
// Starts at x 1024, the first column after Small, so the two areas touch without overlapping.
const QRect RightOfSmall(1024, 0, 1280, 1024);

// apart() gets both outer frames and returns a corner for each. The cases fix what gives way: a
// pair that is already apart stays, a display off the screen is brought back first, and where no
// arrangement has room both keep their places, overlap included.
TEST(ScreenPlacement, KeepsTheDisplayAndThePanelApart)
{
    using ScreenPlacement::Arrangement;
    struct Case
    {
        const char *what;
        QRect display;
        QRect panel;
        QList<QRect> areas;
        Arrangement expected;
    };
    // With the 2x display the panel drops from y 500 to 538, the display's height. With the 1x
    // display on 1024x600 the panel could also have cleared it at y 269, yet the display is the
    // one expected to move, to 100 + 194 = 294. At fit on 1024x600 the heights add up to 448 + 194
    // = 642, more than 600, so only a second screen helps.
    const Case cases[] = {
        {"fit on 1280x1024, panel in its corner: both stay",
         {{0, 0}, FitBig},
         {{925, 830}, Narrow},
         {Big},
         {{0, 0}, {925, 830}}},
        {"2x over the narrow panel: the panel goes below the display",
         {{0, 0}, At2},
         {{300, 500}, Narrow},
         {Big},
         {{0, 0}, {300, 538}}},
        {"2x over the wide panel: the same",
         {{0, 0}, At2},
         {{300, 500}, Wide},
         {Big},
         {{0, 0}, {300, 538}}},
        {"wide panel in its corner, 2x display: apart already",
         {{0, 0}, At2},
         {{684, 830}, Wide},
         {Big},
         {{0, 0}, {684, 830}}},
        {"1x over the panel on 1024x600: the display moves below it",
         {{0, 0}, At1},
         {{100, 100}, Narrow},
         {Small},
         {{0, 294}, {100, 100}}},
        {"grown past the right edge: back on the screen first",
         {{500, 0}, At2},
         {{0, 600}, Narrow},
         {Big},
         {{52, 0}, {0, 600}}},
        {"fit on 1024x600: no room for both, both stay (the panel stays above)",
         {{0, 0}, FitSmall},
         {{669, 406}, Narrow},
         {Small},
         {{0, 0}, {669, 406}}},
        {"fit on 1024x600 with a second screen: the panel goes there",
         {{0, 0}, FitSmall},
         {{669, 406}, Narrow},
         {Small, RightOfSmall},
         {{0, 0}, {1024, 406}}},
        {"scale factor 2 on 1024x600: no room, both stay",
         {{0, 0}, FitScaled2},
         {{157, 106}, Narrow},
         {Scaled2},
         {{0, 0}, {157, 106}}},
        {"scale factor 1.25 on 1280x1024: fit leaves the corner free",
         {{0, 0}, FitSmall},
         {{669, 625}, Narrow},
         {Scaled125},
         {{0, 0}, {669, 625}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScreenPlacement::apart(c.display, c.panel, c.areas), c.expected) << c.what;
}

// roomFactor() works from sizes and screen areas alone; where the windows stand at the moment
// plays no part.
TEST(ScreenPlacement, ZoomLeavesRoomForThePanel)
{
    struct Case
    {
        const char *what;
        QSize panel;
        // The area of the screen the display is on. It is also listed in areas, where any further
        // entry is a screen the panel could go to.
        QRect own;
        QList<QRect> areas;
        double expected;
    };
    // With the panel above or below, 1024x600 leaves 600 - 194 = 406 rows, and 406 / 269 gives
    // 1.509. On 2560x300 the height limits the display to 300 / 269 = 1.115, about 685 wide, which
    // leaves plenty beside it for the 355 of the panel. Where even 1x leaves no room the result is
    // 1.0, or the fit factor if that is smaller, as with 0.833. An invalid QSize stands for no
    // panel and gives plain fit.
    const Case cases[] = {
        {"1280x1024, narrow panel: the panel fits below fit", Narrow, Big, {Big}, 2.084},
        {"1280x1024, wide panel: the same", Wide, Big, {Big}, 2.084},
        {"1024x600, narrow panel: the display leaves the panel's height",
         Narrow,
         Small,
         {Small},
         1.509},
        {"1024x600, wide panel: the same", Wide, Small, {Small}, 1.509},
        {"1024x600 at scale 2: no room even at 1x, what 1x shows",
         Narrow,
         Scaled2,
         {Scaled2},
         0.833},
        {"800x400: no room at 1x, 1x", Narrow, QRect(0, 0, 800, 400), {QRect(0, 0, 800, 400)}, 1.0},
        {"short wide screen: the panel beside the display",
         Narrow,
         QRect(0, 0, 2560, 300),
         {QRect(0, 0, 2560, 300)},
         1.115},
        {"1024x600 beside a second screen: the panel goes there",
         Narrow,
         Small,
         {Small, RightOfSmall},
         1.667},
        {"second screen too small for the panel",
         Wide,
         Small,
         {Small, QRect(1024, 0, 400, 300)},
         1.509},
        {"no panel shown", QSize(), Small, {Small}, 1.667},
    };
    // The comparison allows only floating-point noise, so the factor has to be cut to three
    // decimals exactly: 1.5093 would fail against 1.509.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ScreenPlacement::roomFactor(At1, c.panel, c.own, c.areas), c.expected)
            << c.what;
}

TEST(ScreenPlacement, BothMoveWhenNeitherAloneMakesRoom)
{
    // 1024x600 at the factor that leaves room: the display in the middle, the panel over it.
    const QSize display(927, 406);
    // The display covers y 100 to 505 and the panel needs 194 rows, but only 100 are free above
    // and 94 below. The display cannot clear a panel at y 200 to 393 either. Together they need
    // 406 + 194 = 600 rows, exactly the screen's height.
    const ScreenPlacement::Arrangement a =
        ScreenPlacement::apart({{40, 100}, display}, {{300, 200}, Narrow}, {Small});
    const QRect d(a.display, display);
    const QRect p(a.panel, Narrow);
    EXPECT_TRUE(Small.contains(d)) << d.y();
    EXPECT_TRUE(Small.contains(p)) << p.y();
    EXPECT_FALSE(d.intersects(p));
    // The pair that takes the least travel: the panel above, the display below it.
    EXPECT_EQ(a.display, QPoint(40, 194));
    // This order costs 200 pixels for the panel and 94 for the display, 294 in all. The display on
    // top would cost 100 + 206 = 306.
    EXPECT_EQ(a.panel, QPoint(300, 0));
}

// The result is an index into the list of screens, so the order of that list matters to the
// caller; -1 means the list was empty.
TEST(ScreenPlacement, FullScreenGoesWhereThePanelIsNot)
{
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1024, 600);
    const QRect third(2304, 0, 1920, 1080);
    struct Case
    {
        const char *what;
        QRect display;
        QRect panel;
        QList<QRect> screens;
        int expected;
    };
    // The panel at (925, 830) ends exactly in the lower right corner of the first screen, so it
    // counts as being on that one alone. The display gives up its own screen only if the panel is
    // there and another screen exists.
    const Case cases[] = {
        {"one screen: its own", {{0, 0}, At1}, {{925, 830}, Narrow}, {left}, 0},
        {"panel beside it: the other screen",
         {{0, 0}, At1},
         {{925, 830}, Narrow},
         {left, right},
         1},
        {"panel on the other screen: its own",
         {{0, 0}, At1},
         {{1400, 100}, Narrow},
         {left, right},
         0},
        {"display on the second with the panel: the first",
         {{1300, 0}, At1},
         {{1400, 300}, Narrow},
         {left, right},
         0},
        {"two others: the larger", {{0, 0}, At1}, {{925, 830}, Narrow}, {left, right, third}, 2},
        {"no screen", {{0, 0}, At1}, {{925, 830}, Narrow}, {}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScreenPlacement::fullScreenOn(c.display, c.panel, c.screens), c.expected)
            << c.what;
}

// The tests below use real windows, so their numbers come from the screen the test runs on and not
// from the constants above.
QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(ScreenPlacement, SavedPlaceOffTheScreenComesBack)
{
    TestProgram tp;
    tp.start();
    ControlPanel &controlPanel = tp->controlPanel();
    // 500 pixels past the right and bottom edges, multiplied by 15 because the record does not
    // hold its place in pixels.
    controlPanel.CtrlDataInfo.Left = (available().right() + 500) * 15;
    controlPanel.CtrlDataInfo.Top = (available().bottom() + 500) * 15;
    // The record has to be applied before the screen check, which is given the window and not the
    // record.
    controlPanel.SetCtrlDataInfo();
    ScreenPlacement::keepOnScreen(&controlPanel);
    EXPECT_TRUE(available().contains(controlPanel.frameGeometry()))
        << controlPanel.frameGeometry().x();
}

TEST(ScreenPlacement, WideningAtTheRightEdgeKeepsThePreviewOnScreen)
{
    TestProgram tp;
    tp.start();
    ControlPanel &controlPanel = tp->controlPanel();
    const QRect frame = controlPanel.frameGeometry();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1: on a 1024 wide area,
    // 1023 + 1 - 355 puts the frame at 669, flush with the edge.
    controlPanel.move(available().right() + 1 - frame.width(),
                      available().bottom() + 1 - frame.height());
    QTest::mouseClick(controlPanel.previewToggle, Qt::LeftButton);
    // Without this stop a click that missed would leave the panel narrow, and the checks below
    // would pass without any widening.
    ASSERT_TRUE(controlPanel.previewToggle->isChecked());
    EXPECT_TRUE(available().contains(controlPanel.frameGeometry()));
    // A child widget's own position is relative to its parent, so it is mapped to screen
    // coordinates before the comparison.
    const QRect preview(controlPanel.ticketPreview->mapToGlobal(QPoint(0, 0)),
                        controlPanel.ticketPreview->size());
    EXPECT_TRUE(available().contains(preview));
}

} // namespace
