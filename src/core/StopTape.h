// SPDX-License-Identifier: MIT
#pragma once

#include "core/TapeFile.h"

#include <cstdint>
#include <vector>

// Which announcement belongs to a stop. Stepping the display by the tape, the line that
// carries the step flag is the one that brought the display to its stop, so the k-th line with
// step flag 1 belongs to stop k + 1 and stop 1 has none (the tape stands before its first
// line). The lines after it without the flag belong to the same stop.
namespace StopTape {

// The tape position (0..count) for stop `stop` (1-based): the line that brought the display
// there, 0 for the first stop, the last line when the tape has fewer flagged lines.
int32_t positionForStop(const std::vector<TapeLine> &lines, int32_t count, int stop);

} // namespace StopTape
