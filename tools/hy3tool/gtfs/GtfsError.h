#pragma once

#include "core/RkError.h"

#include <QString>

namespace Gtfs {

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
