// SPDX-License-Identifier: MIT
#pragma once

#include "Diagnostic.h"

#include <QByteArrayView>
#include <QString>
#include <vector>

// Checks a timetable file (<number>tt.csv) with the program's own reader, and, when the route
// file <number>.hy3 stands beside it, that it lists the same stops in the same order.
class TimetableCheck
{
public:
    // path: where the file lies (empty for standard input), to find the route beside it.
    static std::vector<Diagnostic> check(QByteArrayView bytes, const QString &fileName,
                                         const QString &path);
    // "12tt.csv" and the like.
    static bool isTimetableName(const QString &path);
};
