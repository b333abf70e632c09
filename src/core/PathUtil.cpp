// SPDX-License-Identifier: MIT
#include "core/PathUtil.h"

#include <QDir>
#include <QFileInfo>

namespace PathUtil {

// Builds paths by string concatenation, adding a separator just where the folder lacks one, so an
// empty folder leaves the name unchanged; a separate check asks the file system whether a path is
// a visible file.
bool endsWithSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
}

QString withSeparator(const QString &folder)
{
    if (folder.isEmpty() || endsWithSeparator(folder))
        return folder;
    return folder + QDir::separator();
}

QString join(const QString &folder, const QString &name)
{
    return withSeparator(folder) + name;
}

bool isOrdinaryFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

} // namespace PathUtil
