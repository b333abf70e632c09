// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// Captions that leave a gap for a list laid over them: runs of two or more spaces (ordinary or
// ideographic) separate the pieces of text around the lists.
namespace CaptionGaps {
QStringList pieces(const QString &caption);
}
