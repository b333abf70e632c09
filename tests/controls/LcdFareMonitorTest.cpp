// SPDX-License-Identifier: MIT
#include "controls/LcdFareMonitor.h"
#include "common/FakeClock.h"
#include "controls/LcdLayout.h"

#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace {

using LcdPaging::Tickets;

QList<int> faresFor(int first, int last)
{
    QList<int> fares(LcdPaging::kMaxTickets, -1);
    for (int c = first; c <= last; ++c)
        fares[c - 1] = 100 + c;
    return fares;
}

QStringList fullWidthLabels()
{
    QStringList labels;
    for (int c = 1; c <= LcdPaging::kMaxTickets; ++c) {
        QString text = QString::number(c);
        for (QChar &ch : text)
            ch = QChar(u'０' + (ch.unicode() - u'0'));
        labels.append(text);
    }
    return labels;
}

// Every element the monitor places, in its own pixels.
std::vector<QRect> allElements()
{
    std::vector<QRect> rects = {LcdLayout::caption(),    LcdLayout::nameViewport(),
                                LcdLayout::headerRule(), LcdLayout::lateNightMark(),
                                LcdLayout::pageDots(),   LcdLayout::pageText()};
    for (int c = 0; c < LcdPaging::kColumns; ++c) {
        rects.push_back(LcdLayout::ticketHeading(c));
        rects.push_back(LcdLayout::fareHeading(c));
    }
    for (int s = 0; s < LcdPaging::kPerPage; ++s) {
        rects.push_back(LcdLayout::ticketCell(s));
        rects.push_back(LcdLayout::fareCell(s));
    }
    return rects;
}

TEST(LcdLayout, EveryElementFitsAndNoneOverlapsAtEveryScale)
{
    for (const double factor : {1.0, 1.5, 2.0, 2.844, 3.0, 4.0}) {
        const DisplayScale scale(factor);
        const QRect screen(QPoint(0, 0), scale.size(LcdLayout::Size));
        const std::vector<QRect> rects = allElements();
        for (size_t i = 0; i < rects.size(); ++i) {
            const QRect a = scale.rect(rects[i]);
            EXPECT_TRUE(screen.contains(a)) << factor << " element " << i;
            EXPECT_FALSE(a.isEmpty()) << factor << " element " << i;
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(a.intersects(scale.rect(rects[j])))
                    << factor << " elements " << i << ", " << j;
        }
    }
    // Slots run down the first column, then the next; each fare right of its ticket number.
    for (int s = 0; s + 1 < LcdPaging::kPerPage; ++s) {
        const QRect here = LcdLayout::ticketCell(s), next = LcdLayout::ticketCell(s + 1);
        if ((s + 1) % LcdPaging::kRows != 0)
            EXPECT_TRUE(next.top() > here.bottom() && next.left() == here.left()) << s;
        else
            EXPECT_TRUE(next.left() > LcdLayout::fareCell(s).right()) << s;
        EXPECT_EQ(LcdLayout::fareCell(s).top(), here.top());
        EXPECT_GT(LcdLayout::fareCell(s).left(), here.right());
    }
    // At twice the size: the last fare of a page and the monitor itself.
    EXPECT_EQ(DisplayScale(2).rect(LcdLayout::fareCell(29)), QRect(1024, 626, 236, 42));
    EXPECT_EQ(DisplayScale(2).size(LcdLayout::Size), QSize(1280, 720));
}

class LcdFareMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override { monitor.setTicketLabels(fullWidthLabels()); }

    // Where the timer would wake, from now.
    int timerMs() const { return monitor.timer()->isActive() ? monitor.timer()->interval() : -1; }
    void passMs(int ms)
    {
        clock.advance(ms);
        monitor.advance();
    }

    FakeClock clock;
    LcdFareMonitor monitor{clock};
};

TEST_F(LcdFareMonitorTest, TurnsPagesOnlyWhileTheTicketsDoNotFitAndStartsEachStopOnPageOne)
{
    monitor.setFares(faresFor(1, 40));
    monitor.setStopName(QStringLiteral("市役所"));
    EXPECT_EQ(monitor.pageCount(), 2);
    EXPECT_EQ(monitor.shownTickets(), (Tickets{1, 30}));
    EXPECT_EQ(timerMs(), 4000);

    passMs(3999);
    EXPECT_EQ(monitor.currentPage(), 0);
    EXPECT_EQ(timerMs(), 1);
    passMs(1);
    EXPECT_EQ(monitor.shownTickets(), (Tickets{31, 40}));
    // The scroll bars and the size move the name, not the page, nor its next turn.
    monitor.setScrollSpeed(300);
    monitor.setScrollPause(0);
    monitor.setScale(2);
    EXPECT_EQ(monitor.currentPage(), 1);
    EXPECT_EQ(timerMs(), 4000);
    passMs(2000);
    // The next stop: page 1 again, the turn counted from now.
    monitor.setFares(faresFor(1, 45));
    monitor.setStopName(QStringLiteral("県庁前"));
    EXPECT_EQ(monitor.currentPage(), 0);
    EXPECT_EQ(timerMs(), 4000);
    // The same fares at the next stop still start it on page 1.
    passMs(4000);
    ASSERT_EQ(monitor.currentPage(), 1);
    monitor.setFares(faresFor(1, 45));
    monitor.setStopName(QStringLiteral("中央"));
    EXPECT_EQ(monitor.currentPage(), 0);

    // One page: nothing moves and the timer sleeps.
    monitor.setFares(faresFor(3, 30));
    EXPECT_EQ(monitor.pageCount(), 1);
    EXPECT_EQ(timerMs(), -1);
    passMs(60000);
    EXPECT_EQ(monitor.shownTickets(), (Tickets{3, 30}));
    // The whole route: five pages, the fifth holds 121 to 150, then back to the first.
    monitor.setFares(faresFor(1, 150));
    passMs(16000);
    EXPECT_EQ(monitor.shownTickets(), (Tickets{121, 150}));
    passMs(4000);
    EXPECT_EQ(monitor.shownTickets(), (Tickets{1, 30}));
}

TEST_F(LcdFareMonitorTest, ALongNameScrollsAFrameAtATimeAndAShortOneLetsTheTimerSleep)
{
    monitor.setScrollPause(1000);
    monitor.setScrollSpeed(125);
    monitor.setStopName(QStringLiteral("県立中央病院前・市民文化会館入口"));
    ASSERT_TRUE(monitor.isNameScrolling());
    // It rests first: the timer sleeps to the first pixel after the pause.
    EXPECT_EQ(timerMs(), 1008);
    passMs(1008);
    EXPECT_EQ(monitor.nameOffset(), 1);
    // Two pixels a frame, a frame at a time.
    passMs(LcdFareMonitor::kFrameMs);
    EXPECT_EQ(monitor.nameOffset(), 3);
    EXPECT_EQ(timerMs(), LcdFareMonitor::kFrameMs);

    // At twice the size twice the pixels a second; the pass starts again.
    monitor.setScale(2);
    passMs(1000 + 100);
    EXPECT_EQ(monitor.nameOffset(), 25);

    monitor.setStopName(QStringLiteral("駅前"));
    EXPECT_FALSE(monitor.isNameScrolling());
    EXPECT_EQ(timerMs(), -1);
    // Blanked while a long name runs: the scroll ends with it.
    monitor.setStopName(QStringLiteral("県立中央病院前・市民文化会館入口"));
    monitor.setStopName(QString());
    EXPECT_EQ(timerMs(), -1);
}

TEST_F(LcdFareMonitorTest, TheLampTestLightsEveryPlaceUntilAFareIsWritten)
{
    monitor.setFares(faresFor(1, 40));
    passMs(4000);
    monitor.setLampTest(true);
    EXPECT_EQ(monitor.pageCount(), 1);
    EXPECT_EQ(monitor.currentPage(), 0);
    EXPECT_EQ(timerMs(), -1);
    monitor.setFare(1, 0);
    EXPECT_FALSE(monitor.lampTest());
    EXPECT_EQ(monitor.shownTickets(), (Tickets{2, 31}));
}

// The monitor's picture of one place of the page.
QImage placeOf(LcdFareMonitor &monitor, const QRect &logical)
{
    return monitor.grab(monitor.displayScale().rect(logical)).toImage();
}

TEST_F(LcdFareMonitorTest, APageShowsItsOwnTicketsAndFares)
{
    // 40 tickets, fare 100 + ticket; the second page holds 31 to 40.
    monitor.setFares(faresFor(1, 40));
    monitor.setStopName(QStringLiteral("市役所"));
    passMs(4000);
    ASSERT_EQ(monitor.shownTickets(), (Tickets{31, 40}));

    // Another monitor shows ticket 31 (labelled as 31) and 140 alone, on its first place.
    FakeClock otherClock;
    LcdFareMonitor alone(otherClock);
    alone.setTicketLabels({QStringLiteral("３１"), QStringLiteral("４０")});
    alone.setFares({131, 140});
    alone.setStopName(QStringLiteral("市役所"));
    const QImage label31 = placeOf(alone, LcdLayout::ticketCell(0));
    const QImage fare131 = placeOf(alone, LcdLayout::fareCell(0));
    const QImage fare140 = placeOf(alone, LcdLayout::fareCell(1));

    EXPECT_EQ(placeOf(monitor, LcdLayout::ticketCell(0)), label31);
    EXPECT_EQ(placeOf(monitor, LcdLayout::fareCell(0)), fare131);
    EXPECT_EQ(placeOf(monitor, LcdLayout::fareCell(9)), fare140);
    EXPECT_NE(fare131, fare140);
    // The places past ticket 40 are empty, like a place of a page with nothing on it.
    const QImage empty = placeOf(alone, LcdLayout::fareCell(29));
    EXPECT_EQ(placeOf(monitor, LcdLayout::fareCell(10)), empty);
    EXPECT_NE(placeOf(monitor, LcdLayout::fareCell(9)), empty);

    // In the other theme the same places show the same numbers, dark on light.
    monitor.setTheme(LcdFareMonitor::Theme::BlackOnWhite);
    const QImage light = placeOf(monitor, LcdLayout::fareCell(0));
    EXPECT_NE(light, fare131);
    alone.setTheme(LcdFareMonitor::Theme::BlackOnWhite);
    EXPECT_EQ(light, placeOf(alone, LcdLayout::fareCell(0)));
    EXPECT_EQ(light.pixelColor(0, 0), QColor(Qt::white));
}

} // namespace
