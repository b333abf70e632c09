// SPDX-License-Identifier: MIT
#include "controls/LcdPaging.h"

#include <algorithm>

namespace LcdPaging {

namespace {

// Stateless arithmetic from fares and elapsed time to tickets: issued() finds the run, its count
// gives pageCount(), that bounds pageAt(), and onPage() cuts out the page's tickets.
bool isIssued(int fare)
{
    return fare != 0 && fare != -1;
}

qint64 period(int turnMs)
{
    return std::max(turnMs, 1);
}

} // namespace

Tickets issued(const QList<int> &fares)
{
    const int n = int(std::min<qsizetype>(fares.size(), kMaxTickets));
    Tickets run;
    for (int i = 0; i < n; ++i) {
        if (!isIssued(fares[i]))
            continue;
        // Set once, while last keeps moving: fares 0, 210, -1, 170 give 2..4.
        if (run.isEmpty())
            run.first = i + 1;
        run.last = i + 1;
    }
    return run;
}

int pageCount(int tickets, int perPage)
{
    if (tickets <= 0)
        return 0;
    perPage = std::max(perPage, 1);
    // Rounds up: 31 tickets at 30 a page make 2.
    return (tickets + perPage - 1) / perPage;
}

int pageAt(qint64 msSinceStop, int pages, int turnMs)
{
    if (pages <= 1 || msSinceStop <= 0)
        return 0;
    return int((msSinceStop / period(turnMs)) % pages);
}

qint64 msUntilTurn(qint64 msSinceStop, int pages, int turnMs)
{
    if (pages <= 1)
        return -1;
    const qint64 p = period(turnMs);
    // Adds the time before the stop: -500 waits 4500 ms.
    if (msSinceStop < 0)
        return p - msSinceStop;
    // Exactly on a turn this is a whole period, never 0.
    return p - msSinceStop % p;
}

Tickets onPage(const Tickets &run, int page, int perPage)
{
    perPage = std::max(perPage, 1);
    if (run.isEmpty() || page < 0 || page >= pageCount(run.count(), perPage))
        return {};
    const int first = run.first + page * perPage;
    // The last page may be short.
    return {first, std::min(run.last, first + perPage - 1)};
}

} // namespace LcdPaging
