// SPDX-License-Identifier: MIT
#include "settings/SettingsLocation.h"

#include "core/PathUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SettingsLocation {

Place choose(const Facts &facts)
{
    if (facts.besideExists)
        return Place::BesideExecutable;
    if (facts.installedDefaults || !facts.folderWritable)
        return Place::UserConfig;
    return Place::BesideExecutable;
}

Paths locate(const QString &exeFolder, const QString &baseName)
{
    const QString fileName = baseName + QStringLiteral(".in4");
    const QString beside = PathUtil::join(exeFolder, fileName);
    // <prefix>/bin/rk24 finds <prefix>/share/rk24, whatever the prefix; a macOS bundle
    // (rk24.app/Contents/MacOS/rk24) keeps its data in Contents/Resources and is never written
    // into, even where it could be (it is signed, and the next update replaces it whole).
    const bool inBundle =
        QDir::cleanPath(exeFolder).endsWith(QStringLiteral(".app/Contents/MacOS"));
    const QString installed = QDir::cleanPath(
        exeFolder +
        (inBundle ? QStringLiteral("/../Resources/") : QStringLiteral("/../share/rk24/")) +
        fileName);
    const QFileInfo folder(exeFolder);

    Facts facts;
    facts.besideExists = !inBundle && QFileInfo::exists(beside);
    facts.folderWritable = !inBundle && folder.isDir() && folder.isWritable();
    facts.installedDefaults = QFileInfo(installed).isFile();

    Paths paths;
    if (choose(facts) == Place::BesideExecutable) {
        paths.settings = beside;
        return paths;
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    paths.settings = QDir::cleanPath(config + QStringLiteral("/rk24/") + fileName);
    if (facts.installedDefaults)
        paths.defaults = installed;
    return paths;
}

} // namespace SettingsLocation
