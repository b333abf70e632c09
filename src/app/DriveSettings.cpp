// SPDX-License-Identifier: MIT
#include "app/DriveSettings.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

// Loads and saves a small INI file of driving choices. load() starts from a default object and
// takes over only values that pass their checks, so one bad entry leaves the others intact. save()
// writes the same keys as plain text and passes it whole to AtomicFile. remember() changes only
// the list in memory, which reaches the disk at the next save().
constexpr qint64 kMaxFileSize = 64 * 1024;

bool isRoute(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    return digits.match(text).hasMatch();
}

int number(const QSettings &file, const QString &key, int fallback, int low, int high)
{
    bool ok = false;
    // A missing key reads as an empty string, which toInt() rejects. Out-of-range numbers are not
    // clamped: Section=301 gives the fallback 1, not 300.
    const int v = file.value(key).toString().trimmed().toInt(&ok);
    return ok && v >= low && v <= high ? v : fallback;
}

} // namespace

QString DriveSettings::pathBeside(const QString &settingsPath)
{
    const QFileInfo info(settingsPath);
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".drive.ini"));
}

DriveSettings DriveSettings::load(const QString &path)
{
    DriveSettings s;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileSize)
        return s;
    const QSettings file(path, QSettings::IniFormat);
    const QString onStart = file.value(QStringLiteral("Route/LastAtStart")).toString().trimmed();
    s.lastRouteAtStart = onStart.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    const QString last = file.value(QStringLiteral("Route/Last")).toString().trimmed();
    // Section and stop count only together with a valid route; otherwise both stay at 1.
    if (isRoute(last)) {
        s.lastRoute = last;
        s.lastSection = number(file, QStringLiteral("Route/Section"), 1, 1, 300);
        s.lastStop = number(file, QStringLiteral("Route/Stop"), 1, 1, 301);
    }
    const QStringList recent =
        file.value(QStringLiteral("Route/Recent")).toString().split(u' ', Qt::SkipEmptyParts);
    // The first of two equal entries keeps its place, so the newest-first order survives.
    for (const QString &r : recent)
        if (isRoute(r) && !s.recentRoutes.contains(r) && s.recentRoutes.size() < recentCount)
            s.recentRoutes << r;
    const int speed = number(file, QStringLiteral("AutoRun/Speed"), 60, 1, 60);
    // The range check alone would let 30 through; here it becomes 60.
    s.speed = speed == 1 || speed == 10 ? speed : 60;
    s.volume = number(file, QStringLiteral("Sound/Volume"), 100, 0, 100);
    return s;
}

QString DriveSettings::save(const QString &path, const DriveSettings &s)
{
    QString text = QStringLiteral("[Route]\nLastAtStart=%1\n")
                       .arg(s.lastRouteAtStart ? QStringLiteral("true") : QStringLiteral("false"));
    if (!s.lastRoute.isEmpty())
        text += QStringLiteral("Last=%1\nSection=%2\nStop=%3\n")
                    .arg(s.lastRoute)
                    .arg(s.lastSection)
                    .arg(s.lastStop);
    text += QStringLiteral("Recent=%1\n[AutoRun]\nSpeed=%2\n[Sound]\nVolume=%3\n")
                .arg(s.recentRoutes.join(u' '))
                .arg(s.speed)
                .arg(s.volume);
    QString reason;
    if (AtomicFile::writeWhole(path, text.toUtf8(), reason))
        return {};
    return QStringLiteral("運行の設定を %1 に保存できません。\r\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

void DriveSettings::remember(const QString &route)
{
    // Removing first moves a known route up instead of listing it twice: 3 on "1 2 3 4 5" gives "3
    // 1 2 4 5".
    recentRoutes.removeAll(route);
    recentRoutes.prepend(route);
    while (recentRoutes.size() > recentCount)
        recentRoutes.removeLast();
}
