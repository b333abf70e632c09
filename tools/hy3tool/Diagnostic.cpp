// SPDX-License-Identifier: MIT
#include "Diagnostic.h"

// Builds the place and text of a problem in an input file. where() adds each part that is set and
// skips the rest, description() appends the message to it, and format() puts the program name in
// front, so a change to where() shows in all three.
Diagnostic Diagnostic::at(const QString &file, int line, const QString &column,
                          const QString &message)
{
    Diagnostic d;
    d.file = file;
    d.line = line;
    d.column = column;
    d.message = message;
    return d;
}

QString Diagnostic::where() const
{
    QString where = file;
    if (line > 0)
        where += QStringLiteral(":%1").arg(line);
    // Offset 0 is a real place, the first byte, so unset is -1 here and not 0.
    if (record > 0 && offset >= 0)
        where += QStringLiteral(": record %1, offset %2").arg(record).arg(offset);
    else if (record > 0)
        where += QStringLiteral(": record %1").arg(record);
    else if (offset >= 0)
        where += QStringLiteral(": offset %1").arg(offset);
    if (field > 0)
        where += QStringLiteral(": field %1").arg(field);
    if (!column.isEmpty())
        where += QStringLiteral(": ") + column;
    return where;
}

QString Diagnostic::description() const
{
    return where() + QStringLiteral(": ") + message;
}

QString Diagnostic::format() const
{
    return QStringLiteral("hy3tool: ") + description();
}

QString Diagnostic::shown(const QString &field)
{
    constexpr qsizetype Max = 40;
    // A field of 100 characters appears as its first 40 followed by the full length, 100.
    return field.size() <= Max ? field
                               : field.left(Max) + QStringLiteral("…（%1 文字）").arg(field.size());
}
