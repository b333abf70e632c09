// SPDX-License-Identifier: MIT
#pragma once

#include <QFile>
#include <QString>

// QSettings keeps a file it has read and reads it again only when its size or time changes: two
// saves of the same length within the file system's time step (a few ms) would read back as the
// first. A test that reads back what it just wrote reads a copy under a new name.
inline QString freshCopy(const QString &path)
{
    static int count = 0;
    const QString copy = path + QStringLiteral(".read%1").arg(++count);
    QFile::remove(copy);
    QFile::copy(path, copy);
    return copy;
}
