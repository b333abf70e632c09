#pragma once

#include "core/RkError.h"

#include <QString>

namespace Gtfs {

// A field as messages show it: a hostile file may hold megabytes in one field.
inline QString shown(const QString &field)
{
    constexpr qsizetype Max = 40;
    return field.size() <= Max ? field
                               : field.left(Max) + QStringLiteral("…（%1 文字）").arg(field.size());
}

// Every problem names where it is: "file:line: field: message" (line and field when known).
inline QString place(const QString &file, int line, const QString &field)
{
    QString where = file;
    if (line > 0)
        where += QStringLiteral(":%1").arg(line);
    if (!field.isEmpty())
        where += QStringLiteral(": ") + field;
    return where;
}

[[noreturn]] inline void fail(int code, const QString &file, int line, const QString &field,
                              const QString &message)
{
    throw RkError(code, place(file, line, field) + QStringLiteral(": ") + message);
}

} // namespace Gtfs
