#pragma once

#include <QString>
#include <stdexcept>

// One problem found in an input file, placed as precisely as the file's kind allows: a line
// for text files, a record and byte offset for .hy3 files, and the field (from 1) where known.
struct Diagnostic
{
    QString file;
    int line = 0;       // text files; 0 when not placed on a line
    int record = 0;     // .hy3 records from 1; 0 for the count and the bytes after the records
    qint64 offset = -1; // .hy3 byte offset; -1 when not placed in the bytes
    int field = 0;      // 0 when the whole line, record or file is meant
    QString message;

    // "hy3tool: FILE:LINE: field N: message", or "hy3tool: FILE: record R, offset O: ..."
    QString format() const;
};

// Thrown by the commands for the first problem that stops them; the dispatcher prints it.
class ToolError : public std::runtime_error
{
public:
    explicit ToolError(Diagnostic d) : std::runtime_error("hy3tool error"), diagnostic(std::move(d))
    {
    }
    Diagnostic diagnostic;
};
