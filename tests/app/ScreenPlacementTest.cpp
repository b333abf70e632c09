// Windows land on a screen that exists, whatever place was saved.
#include "common/TestProgram.h"

#include "app/PictureBox.h"
#include "app/ScreenPlacement.h"
#include "app/frmCtl.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Screens as a desktop reports their available areas (logical pixels).
const QRect Small(0, 0, 1024, 600);
const QRect Scaled(0, 0, 853, 683); // 1280 x 1024 at scale factor 1.5
const QRect LeftMonitor(0, 0, 1920, 1080);
const QRect RightMonitor(1920, 200, 1280, 1024); // lower, smaller monitor to the right
const QRect WithPanel(0, 28, 1280, 996);         // a top bar takes 28 pixels

TEST(ScreenPlacement, FitsTheFrameOntoAScreen)
{
    struct Case
    {
        const char *what;
        QRect frame;
        QList<QRect> areas;
        QPoint expected;
    };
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

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(ScreenPlacement, SavedPlaceOffTheScreenComesBack)
{
    TestProgram tp;
    tp.start();
    frmCtl &ctl = tp->ctl();
    ctl.CtrlDataInfo.Left = (available().right() + 500) * 15;
    ctl.CtrlDataInfo.Top = (available().bottom() + 500) * 15;
    ctl.SetCtrlDataInfo();
    ScreenPlacement::keepOnScreen(&ctl);
    EXPECT_TRUE(available().contains(ctl.frameGeometry())) << ctl.frameGeometry().x();
}

TEST(ScreenPlacement, WideningAtTheRightEdgeKeepsThePreviewOnScreen)
{
    TestProgram tp;
    tp.start();
    frmCtl &ctl = tp->ctl();
    const QRect frame = ctl.frameGeometry();
    ctl.move(available().right() + 1 - frame.width(), available().bottom() + 1 - frame.height());
    QTest::mouseClick(ctl.Check4, Qt::LeftButton);
    ASSERT_TRUE(ctl.Check4->isChecked());
    EXPECT_TRUE(available().contains(ctl.frameGeometry()));
    const QRect preview(ctl.picSeirikenPrev->mapToGlobal(QPoint(0, 0)),
                        ctl.picSeirikenPrev->size());
    EXPECT_TRUE(available().contains(preview));
}

} // namespace
