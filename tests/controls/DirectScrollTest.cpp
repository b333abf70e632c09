// SPDX-License-Identifier: MIT
// On an X server the scroll frames go to the screen past Qt's backing store. What reaches the
// screen must be the very pixels Qt would paint, at the name's place, and Qt's own picture must
// be brought up to date once the name rests. Runs on the xcb platform only (scripts/realtests.sh
// runs it on Xvfb); elsewhere the frames are Qt's and other tests cover them.
#include "common/FakeClock.h"
#include "common/PaintCounter.h"
#include "controls/LcdFareMonitor.h"
#include "controls/StopNameMatrix.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The pixels on the screen of part of a window.
QImage onScreen(const QWidget &window, const QRect &part)
{
    // The frames were sent on another connection: let the server take them first.
    QTest::qWait(50);
    return window.screen()
        ->grabWindow(window.winId(), part.x(), part.y(), part.width(), part.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage paintedByQt(QWidget &widget, const QRect &part)
{
    return widget.grab(part).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(DirectScroll, TheMatrixFramesReachTheScreenAsQtWouldPaintThem)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server";
    for (const double scale : {1.0, 4.0}) {
        FakeClock clock;
        StopNameMatrix matrix(clock);
        matrix.setScale(scale);
        matrix.setScrollStartWait(0);
        matrix.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&matrix));
        matrix.showText(QStringLiteral("中央病院前駅東"));
        QApplication::processEvents();
        PaintCounter counter(matrix.viewport());
        for (int frame = 1; frame <= 5; ++frame) {
            clock.advance(StopNameMatrix::kFrameMs * 4);
            matrix.advanceScroll();
        }
        EXPECT_EQ(counter.paints, 0) << "scale " << scale << ": a frame went through Qt";
        // The viewport as far as it lies inside the window.
        QWidget &view = *matrix.viewport();
        const QRect part = QRect(view.mapTo(&matrix, QPoint()), view.size()) & matrix.rect();
        const QImage screen = onScreen(matrix, part);
        ASSERT_FALSE(screen.isNull());
        EXPECT_EQ(screen, paintedByQt(matrix, part)) << "scale " << scale;
    }
}

TEST(DirectScroll, TheMonitorFramesReachTheScreenAsQtWouldPaintThem)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server";
    FakeClock clock;
    LcdFareMonitor monitor(clock);
    monitor.setScrollPause(0);
    monitor.setScrollSpeed(125);
    monitor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&monitor));
    monitor.setStopName(QStringLiteral("県立中央病院前・市民文化会館入口"));
    QApplication::processEvents();
    PaintCounter counter(&monitor);
    for (int frame = 1; frame <= 5; ++frame) {
        clock.advance(LcdFareMonitor::kFrameMs * 3);
        monitor.advance();
    }
    EXPECT_EQ(counter.paints, 0) << "a frame went through Qt";
    // The whole window: the name in its place and nothing around it touched.
    const QRect all = monitor.rect();
    EXPECT_EQ(onScreen(monitor, all), paintedByQt(monitor, all));
}

TEST(DirectScroll, ARestingNameIsRepaintedThroughQtOnce)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server";
    FakeClock clock;
    StopNameMatrix matrix(clock);
    matrix.setScrollStartWait(1000);
    matrix.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&matrix));
    matrix.showText(QStringLiteral("中央病院前駅東"));
    QApplication::processEvents();
    PaintCounter counter(matrix.viewport());
    // Through the first pause, then moving until the pass ends and the next pause begins.
    clock.advance(1000);
    matrix.advanceScroll();
    for (int frame = 0; frame < 2000 && counter.paints == 0; ++frame) {
        clock.advance(StopNameMatrix::kFrameMs);
        matrix.advanceScroll();
        QApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 1);
    // Resting, an expose shows what the screen shows.
    EXPECT_EQ(onScreen(matrix, matrix.rect()), paintedByQt(matrix, matrix.rect()));
}

} // namespace
