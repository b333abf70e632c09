// SPDX-License-Identifier: MIT
#pragma once

#include "Diagnostic.h"
#include "core/DataIo.h"

#include <QString>
#include <vector>

// A route's fare table as CSV: one stop a row with the stop name, its ticket number and the
// fare columns 1 to 150. An optional header is told apart by a ticket number that is no integer.
class FareCsv
{
public:
    // Throws ToolError naming line and field for the first row the display could not use.
    static std::vector<FareRow> parse(const QString &text, const QString &fileName);
    // Every problem, each with its line and field, into problems (the rows are then not fit
    // to write); lines, when given, gets the line of each row.
    static std::vector<FareRow> parse(const QString &text, const QString &fileName,
                                      std::vector<Diagnostic> &problems,
                                      std::vector<int> *lines = nullptr);

    // Writes a header and one row a stop, all rows as wide as the last fare column that is not 0
    // in any row, lines ended by LF. parse() gives the same rows back.
    static QString write(const std::vector<FareRow> &rows);
};
