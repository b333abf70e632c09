// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// What makes a route usable by the display, shared by the import and the check so that both
// refuse the same things. Each returns the problem's message, or nothing when all is well.
namespace FareRules {

constexpr int MaxStops = 301; // rows of the fare table
constexpr int MaxFareColumns = 150;

// A text as messages echo it: a hostile file may hold megabytes in one field.
QString shown(const QString &text);

std::optional<QString> stopCountProblem(int count);
std::optional<QString> nameProblem(const QString &name);
// The length check alone, before anything is converted: every character takes a byte at least,
// so a name with more characters than the limit has bytes is too long whatever it holds.
std::optional<QString> lengthProblem(const QString &name);
// The 16-dot display gives every cell two bytes of the name's Shift_JIS form, so an odd run of
// half-width characters splits every double-byte character after it across two cells.
std::optional<QString> cellProblem(const QString &name);
std::optional<QString> fareProblem(int16_t fare);

} // namespace FareRules
