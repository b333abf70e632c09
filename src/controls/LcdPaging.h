// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QtGlobal>

// Which tickets the fare monitor shows for a stop, and on which page.
//
// A ticket is issued at this stop when its fare is neither 0 nor -1: the route file holds -1
// (blank) or 0 for the tickets of stops not yet reached, and the columns before the start
// section keep the 0 of the route setting. The monitor shows one run of tickets, from the first
// issued to the last, gaps included, so a ticket keeps its place among its neighbours and a
// passenger finds it by counting; a gap shows its own fare (a blank for -1). Tickets of stops
// to come would only add pages of blanks and hide the issued ones behind page turns.
//
// Tickets fill a page column by column (down the first column, then the next). A run that does
// not fit one page turns a page every turn period; every new stop starts on page 1.
namespace LcdPaging {

inline constexpr int kColumns = 3;
inline constexpr int kRows = 10;
inline constexpr int kPerPage = kColumns * kRows;
inline constexpr int kTurnMs = 4000;
// The route file's fare columns; anything past them is never shown.
inline constexpr int kMaxTickets = 150;

// Tickets first..last (1-based columns); empty when none is issued.
struct Tickets
{
    int first = 0;
    int last = -1;

    bool isEmpty() const { return last < first; }
    int count() const { return isEmpty() ? 0 : last - first + 1; }
    friend bool operator==(const Tickets &, const Tickets &) = default;
};

// fares[i] is the fare of ticket i + 1, as shown (already doubled at late night).
Tickets issued(const QList<int> &fares);

// Pages for a run of this many tickets: 0 for none.
int pageCount(int tickets, int perPage = kPerPage);

// The page (0-based) shown msSinceStop after the stop was shown; time before the stop counts as
// its start. One page or none never turns; a turn period below 1 ms counts as 1 ms.
int pageAt(qint64 msSinceStop, int pages, int turnMs = kTurnMs);

// How long from msSinceStop until the next turn; -1 when the page never turns.
qint64 msUntilTurn(qint64 msSinceStop, int pages, int turnMs = kTurnMs);

// The tickets of page `page` of the run (empty past the last page).
Tickets onPage(const Tickets &run, int page, int perPage = kPerPage);

} // namespace LcdPaging
