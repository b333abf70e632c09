// SPDX-License-Identifier: MIT
#pragma once

#include "core/DataIo.h"

#include <QString>
#include <vector>

// What a route file holds that a panel model cannot show as meant, though the file is valid:
// fares wider than the LED panels' three-digit cells (also once doubled at late night), fare
// columns beyond a model's cells, ticket numbers out of range or issued twice, negative fares
// other than -1. Warnings, not errors: the same file may suit another model.
namespace PanelFit {

struct Finding
{
    size_t row = 0; // from 0
    int field = 0;  // 1 name, 2 ticket number, 2 + k fare column k
    QString message;
};

// The seven-segment fare cells of rk24 and rk40 show three characters: a longer value loses
// its leading ones.
constexpr int LedCellDigits = 3;

std::vector<Finding> check(const std::vector<FareRow> &rows);

} // namespace PanelFit
