// SPDX-License-Identifier: MIT
#include "controls/LcdPaging.h"
#include "controls/LcdMarquee.h"

#include <gtest/gtest.h>

namespace {

using LcdPaging::Tickets;

// Fares of a stop where tickets first..last have fares (210 + column) and the others `rest`.
QList<int> faresFor(int first, int last, int rest = -1, int columns = LcdPaging::kMaxTickets)
{
    QList<int> fares(columns, rest);
    for (int c = first; c <= last; ++c)
        fares[c - 1] = 210 + c;
    return fares;
}

TEST(LcdPaging, IssuedRunsFromTheFirstToTheLastTicketWithAFare)
{
    QList<int> gaps = faresFor(3, 12);
    gaps[5 - 1] = -1; // a blank inside the run stays in its place
    gaps[7 - 1] = 0;
    QList<int> late = faresFor(140, 150, 0);
    late.append({300, 300}); // past the route file's columns: never shown

    struct Case
    {
        const char *what;
        QList<int> fares;
        Tickets run;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"all blank", QList<int>(150, -1), {}},
        {"all zero", QList<int>(150, 0), {}},
        {"one ticket", faresFor(1, 1), {1, 1}},
        {"start section 5, zeros before it", faresFor(5, 9, 0), {5, 9}},
        {"gaps inside", gaps, {3, 12}},
        {"the last columns", late, {140, 150}},
        {"a negative fare is a fare", QList<int>{0, -5, -1}, {2, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LcdPaging::issued(c.fares), c.run) << c.what;
}

TEST(LcdPaging, PagesOfThirtyAndTheTicketsOnEach)
{
    struct Case
    {
        int tickets;
        int pages;
        Tickets lastPage; // of the run starting at ticket 1
    };
    const Case cases[] = {
        {0, 0, {}},        {1, 1, {1, 1}},    {29, 1, {1, 29}},  {30, 1, {1, 30}},
        {31, 2, {31, 31}}, {60, 2, {31, 60}}, {61, 3, {61, 61}}, {150, 5, {121, 150}},
    };
    for (const Case &c : cases) {
        const Tickets run = LcdPaging::issued(faresFor(1, c.tickets));
        EXPECT_EQ(run.count(), c.tickets);
        EXPECT_EQ(LcdPaging::pageCount(run.count()), c.pages) << c.tickets;
        EXPECT_EQ(LcdPaging::onPage(run, c.pages - 1), c.lastPage) << c.tickets;
        EXPECT_TRUE(LcdPaging::onPage(run, c.pages).isEmpty()) << c.tickets;
    }
    // Every ticket of a full route is on exactly one page, in order.
    const Tickets all{1, 150};
    int next = 1;
    for (int page = 0; page < LcdPaging::pageCount(all.count()); ++page) {
        const Tickets on = LcdPaging::onPage(all, page);
        EXPECT_EQ(on.first, next);
        next = on.last + 1;
    }
    EXPECT_EQ(next, 151);
    // A run that starts later pages from its own first ticket.
    EXPECT_EQ(LcdPaging::onPage({5, 40}, 1), (Tickets{35, 40}));
}

TEST(LcdPaging, TurnsEveryPeriodOnlyWhenTheTicketsDoNotFit)
{
    struct Case
    {
        qint64 ms;
        int pages;
        int page;
        qint64 untilTurn;
    };
    const Case cases[] = {
        {0, 0, 0, -1},       {100000, 1, 0, -1}, {0, 2, 0, 4000},     {3999, 2, 0, 1},
        {4000, 2, 1, 4000},  {7999, 2, 1, 1},    {8000, 2, 0, 4000},  {8000, 3, 2, 4000},
        {12000, 3, 0, 4000}, {19999, 5, 4, 1},   {20000, 5, 0, 4000}, {-50, 3, 0, 4050},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LcdPaging::pageAt(c.ms, c.pages), c.page) << c.ms << " ms, " << c.pages;
        EXPECT_EQ(LcdPaging::msUntilTurn(c.ms, c.pages), c.untilTurn) << c.ms << " ms, " << c.pages;
    }
    EXPECT_EQ(LcdPaging::pageAt(2500, 3, 1000), 2);
    EXPECT_EQ(LcdPaging::pageAt(5, 3, 0), 2); // a period of 0 counts as 1 ms
}

TEST(LcdMarquee, RestsAtTheStartThenRunsOneTravelAndRestsAgain)
{
    // 100 px a second, a 250 ms rest, 50 px of name and gap: a pass of 250 + 500 ms.
    const LcdMarquee m(50, 100, 250);
    ASSERT_TRUE(m.moves());
    EXPECT_EQ(m.periodMs(), 750);
    const std::pair<qint64, int> offsets[] = {{0, 0},    {249, 0},  {250, 0},  {259, 0},
                                              {260, 1},  {500, 25}, {749, 49}, {750, 0},
                                              {1009, 0}, {1010, 1}, {1499, 49}};
    for (const auto &[ms, offset] : offsets)
        EXPECT_EQ(m.offsetAt(ms), offset) << ms;

    // The next change is the next whole pixel; the wrap back to the start is one.
    const std::pair<qint64, qint64> changes[] = {{0, 260},   {260, 270}, {265, 270},
                                                 {745, 750}, {749, 750}, {750, 1010}};
    for (const auto &[ms, next] : changes)
        EXPECT_EQ(m.nextChangeMs(ms), next) << ms;
}

TEST(LcdMarquee, FastAndSlowSpeedsAndNamesThatStandStill)
{
    // Several pixels a millisecond: every millisecond shows something new.
    const LcdMarquee fast(3000, 2500, 0);
    EXPECT_EQ(fast.offsetAt(1), 2);
    EXPECT_EQ(fast.nextChangeMs(1), 2);
    // One pixel in 1.5 s.
    const LcdMarquee slow(3, 0.2, 0); // below 1 px/s counts as 1
    EXPECT_EQ(slow.nextChangeMs(0), 1000);
    EXPECT_EQ(slow.offsetAt(2999), 2);
    EXPECT_EQ(slow.offsetAt(3000), 0);

    const LcdMarquee still;
    EXPECT_FALSE(still.moves());
    EXPECT_EQ(still.offsetAt(12345), 0);
    EXPECT_EQ(still.nextChangeMs(0), -1);
}

} // namespace
