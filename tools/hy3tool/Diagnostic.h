// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <stdexcept>

// One problem found in an input file, placed as precisely as the file's kind allows: a line
// for text files, a record and byte offset for .hy3 files, the field by number (from 1) or
// the column by name where known.
struct Diagnostic
{
    Diagnostic() = default;
    Diagnostic(QString file, int line, int record, qint64 offset, int field, QString message)
        : file(std::move(file)), line(line), record(record), offset(offset), field(field),
          message(std::move(message))
    {
    }

    QString file;
    int line = 0;       // text files; 0 when not placed on a line
    int record = 0;     // .hy3 records from 1; 0 for the count and the bytes after the records
    qint64 offset = -1; // .hy3 byte offset; -1 when not placed in the bytes
    int field = 0;      // 0 when the whole line, record or file is meant
    QString message;
    QString column; // a named column (GTFS tables); empty when not named

    // A problem in a named column of a table's line (line 0: not placed on a line).
    static Diagnostic at(const QString &file, int line, const QString &column,
                         const QString &message);

    // "FILE:LINE: field N: message", "FILE:LINE: column: message" or
    // "FILE: record R, offset O: message"
    QString description() const;
    // The same after "hy3tool: ", as the import and export commands print it.
    QString format() const;
    // The place alone, without the message.
    QString where() const;

    // A field as messages show it: a hostile file may hold megabytes in one field.
    static QString shown(const QString &field);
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

namespace Gtfs {

inline QString shown(const QString &field)
{
    return Diagnostic::shown(field);
}

inline QString place(const QString &file, int line, const QString &column)
{
    return Diagnostic::at(file, line, column, {}).where();
}

[[noreturn]] inline void fail(const QString &file, int line, const QString &column,
                              const QString &message)
{
    throw ToolError(Diagnostic::at(file, line, column, message));
}

} // namespace Gtfs
