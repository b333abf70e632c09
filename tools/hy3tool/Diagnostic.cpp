#include "Diagnostic.h"

QString Diagnostic::format() const
{
    QString where = QStringLiteral("hy3tool: ") + file;
    if (line > 0)
        where += QStringLiteral(":%1").arg(line);
    if (record > 0 && offset >= 0)
        where += QStringLiteral(": record %1, offset %2").arg(record).arg(offset);
    else if (record > 0)
        where += QStringLiteral(": record %1").arg(record);
    else if (offset >= 0)
        where += QStringLiteral(": offset %1").arg(offset);
    if (field > 0)
        where += QStringLiteral(": field %1").arg(field);
    return where + QStringLiteral(": ") + message;
}
