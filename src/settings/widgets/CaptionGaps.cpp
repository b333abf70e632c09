// SPDX-License-Identifier: MIT
#include "settings/widgets/CaptionGaps.h"

#include <QRegularExpression>

// Cuts a caption at its gaps, keeping empty pieces, so that piece k still follows gap k-1.
QStringList CaptionGaps::pieces(const QString &caption)
{
    static const QRegularExpression gap(QStringLiteral("[ \\x{3000}]{2,}"));
    QStringList parts = caption.split(gap);
    for (QString &part : parts)
        part = part.trimmed();
    return parts;
}
