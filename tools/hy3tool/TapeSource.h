// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Turns the readable source of an announcement file (any line ends, UTF-8 or Shift_JIS) into
// the bytes the tape reads: Shift_JIS with CR LF after every line.
class TapeSource
{
public:
    // Throws ToolError naming line and field of the first character Shift_JIS cannot express.
    static QByteArray toTapeCsv(const QString &text, const QString &fileName);
};
