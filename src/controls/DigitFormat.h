// SPDX-License-Identifier: MIT
#pragma once

#include "controls/DigitValue.h"

#include <QString>
#include <cstdint>

// What a row of digit cells shows for a value and its zero settings; no painting here.
namespace DigitFormat {

// The zero handling of ZeroMode 0..3; any other mode leaves the value alone.
DigitValue applyZeroMode(const DigitValue &value, int16_t ZeroMode);

// A numeric value as an integer of at least FillZero digits, the minus sign in front.
// Anything that is not numeric, and FillZero 0 or below, comes back unchanged.
DigitValue applyFillZero(const DigitValue &value, int16_t FillZero);

// The characters lit, right-aligned, over Keta cells: zero handling, zero fill, Shift trailing
// blanks, then the rightmost Keta characters.
QString shownText(const DigitValue &value, int16_t ZeroMode, int16_t FillZero, int16_t Shift,
                  int16_t Keta);

// The shown text laid over Keta cells, one character a cell, a blank where a cell stays unlit.
QString cells(const QString &shown, int16_t Keta);

} // namespace DigitFormat
