// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// One announcement: the words, whether arriving here steps the display, which chime goes first.
struct TapeLine
{
    QString TapeText;
    int16_t StepFlag = 0;
    int16_t SndFlag = 0;
};

// Something found in an announcement file, placed by line and by field within that line
// (both from 1; field 0 when the whole line or file is meant).
struct TapeProblem
{
    int line = 0;
    int field = 0;
    QString message;
};

// The reading of an announcement file (Shift_JIS, CR LF lines of text, step flag, sound flag).
// Fields are read three at a time in file order, whatever the line ends; lineCount counts the
// lines. The tape loads only when error is empty; warnings are format slips it tolerates.
struct TapeParse
{
    std::vector<TapeLine> lines; // lineCount rows; rows past the last record stay empty
    int32_t lineCount = 0;
    std::optional<TapeProblem> error;
    std::vector<TapeProblem> warnings;

    bool ok() const { return !error.has_value(); }
};

namespace TapeFile {

// Larger files are refused before reading: an announcement file is a few kilobytes.
constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

// Pure reading of the file's bytes; never throws.
TapeParse parse(QByteArrayView bytes);
// Reads and parses a file; a missing, unreadable or oversized file is an error.
TapeParse read(const QString &path);

// The file `<route>tp.csv` in the folder, matched without regard to case (an exact match
// first). Empty when there is none.
QString findFile(const QString &folder, const QString &route);

} // namespace TapeFile
