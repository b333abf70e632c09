// SPDX-License-Identifier: MIT
#pragma once

#include "Diagnostic.h"

#include <QByteArrayView>
#include <vector>

// Checks an announcement file (Shift_JIS, CR LF, text, step flag, sound flag a line) with the
// tape's own parser, reporting its error and every slip it would tolerate, by line and field.
class TapeCheck
{
public:
    static std::vector<Diagnostic> check(QByteArrayView bytes, const QString &fileName);
};
