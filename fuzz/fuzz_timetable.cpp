// SPDX-License-Identifier: MIT
// Timetable files: any bytes give a result, never a crash, and what is read holds together.
#include "core/Timetable.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "fuzz_timetable: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TimetableParse parse = Timetable::parse(bytes);
    // A refused input is a good outcome as long as no rows come with the error, so the run ends
    // normally here.
    if (!parse.ok()) {
        if (!parse.rows.empty())
            fault("rows kept after an error");
        return 0;
    }
    if (int(parse.rows.size()) > Timetable::maxRows)
        fault("more rows than a route holds");
    for (size_t i = 0; i < parse.rows.size(); ++i) {
        const TimetableRow &row = parse.rows[i];
        if (!row.arrival && !row.departure)
            fault("a row without a time");
        if (row.leaves() < row.reaches())
            fault("leaves before it arrives");
        // The first row is left out, so a timetable with a single row never reaches this check.
        if (i > 0 && !Timetable::secondsToNext(parse.rows, int(i)))
            fault("runs backwards");
    }
    // What is read is written back the same.
    const TimetableParse again = Timetable::parse(Timetable::encode(parse.rows));
    // The sizes must be found equal before the loop below, which uses positions in the first list
    // to index the second. An empty timetable passes here and skips both loops.
    if (!again.ok() || again.rows.size() != parse.rows.size())
        fault("written form does not read back");
    // Stop, arrival and departure are compared separately, so a time that moved from one column to
    // the other counts as a change.
    for (size_t i = 0; i < parse.rows.size(); ++i)
        if (again.rows[i].stop != parse.rows[i].stop ||
            again.rows[i].arrival != parse.rows[i].arrival ||
            again.rows[i].departure != parse.rows[i].departure)
            fault("written form reads back otherwise");
    return 0;
}
