// SPDX-License-Identifier: MIT
#include "core/StopTape.h"

namespace StopTape {

// Counts down flagged lines until the stop's own is reached: for stop 3, flags 1, 0, 1 give
// position 3. Too few flags give count.
int32_t positionForStop(const std::vector<TapeLine> &lines, int32_t count, int stop)
{
    int needed = stop - 1;
    if (needed <= 0 || count <= 0)
        return 0;
    const int32_t stored = std::min<int32_t>(count, int32_t(lines.size()));
    for (int32_t pos = 1; pos <= stored; ++pos) {
        if (lines[size_t(pos) - 1].StepFlag == 1 && --needed == 0)
            return pos;
    }
    return count;
}

} // namespace StopTape
