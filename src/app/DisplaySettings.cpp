// SPDX-License-Identifier: MIT
#include "app/DisplaySettings.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <array>

namespace {

// The file holds two short lines; anything larger is not ours and is not read.
constexpr qint64 kMaxFileSize = 64 * 1024;

const QString kScaleKey = QStringLiteral("Display/Scale");
const QString kOnTopKey = QStringLiteral("Display/AlwaysOnTop");
const QString kThemeKey = QStringLiteral("Display/Theme");
const QString kPictureFolderKey = QStringLiteral("Display/PictureFolder");

// A value as QSettings reads it back: quoted, with its backslashes and quotes escaped and no
// line break left in it.
QString quoted(const QString &value)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out + u'"';
}

constexpr std::array<DisplaySettings::Scale, 5> kAllScales{
    DisplaySettings::Scale::One, DisplaySettings::Scale::Two, DisplaySettings::Scale::Three,
    DisplaySettings::Scale::Four, DisplaySettings::Scale::Fit};

} // namespace

QString DisplaySettings::pathBeside(const QString &settingsPath)
{
    const QFileInfo info(settingsPath);
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".display.ini"));
}

DisplaySettings DisplaySettings::load(const QString &path)
{
    DisplaySettings settings;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileSize)
        return settings;
    const QSettings file(path, QSettings::IniFormat);
    if (const auto scale = parseScale(file.value(kScaleKey).toString()))
        settings.scale = *scale;
    const QString onTop = file.value(kOnTopKey).toString().trimmed().toLower();
    settings.alwaysOnTop = onTop == QLatin1String("true") || onTop == QLatin1String("1");
    if (const auto theme = parseTheme(file.value(kThemeKey).toString()))
        settings.theme = *theme;
    settings.pictureFolder = file.value(kPictureFolderKey).toString();
    return settings;
}

QString DisplaySettings::save(const QString &path, const DisplaySettings &settings)
{
    QString text =
        QStringLiteral("[Display]\nScale=%1\nAlwaysOnTop=%2\n")
            .arg(scaleText(settings.scale),
                 settings.alwaysOnTop ? QStringLiteral("true") : QStringLiteral("false"));
    // Only a theme chosen away from the default is written: the LED panels' files stay as
    // they were.
    if (settings.theme != Theme::WhiteOnBlack)
        text += QStringLiteral("Theme=%1\n").arg(themeText(settings.theme));
    if (!settings.pictureFolder.isEmpty())
        text += QStringLiteral("PictureFolder=") + quoted(settings.pictureFolder) + u'\n';
    QString reason;
    if (AtomicFile::writeWhole(path, text.toUtf8(), reason))
        return {};
    return QStringLiteral("表示の設定を %1 に保存できません。\r\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString DisplaySettings::scaleText(Scale scale)
{
    if (scale == Scale::Fit)
        return QStringLiteral("fit");
    return QString::number(int(scale));
}

std::optional<DisplaySettings::Scale> DisplaySettings::parseScale(QStringView text)
{
    const QStringView t = text.trimmed();
    for (const Scale scale : kAllScales)
        if (t.compare(scaleText(scale), Qt::CaseInsensitive) == 0)
            return scale;
    return std::nullopt;
}

QString DisplaySettings::themeText(Theme theme)
{
    return theme == Theme::BlackOnWhite ? QStringLiteral("black-on-white")
                                        : QStringLiteral("white-on-black");
}

std::optional<DisplaySettings::Theme> DisplaySettings::parseTheme(QStringView text)
{
    const QStringView t = text.trimmed();
    for (const Theme theme : {Theme::WhiteOnBlack, Theme::BlackOnWhite})
        if (t.compare(themeText(theme), Qt::CaseInsensitive) == 0)
            return theme;
    return std::nullopt;
}

double DisplaySettings::factorOf(Scale scale, double fit)
{
    // A whole factor larger than the screen shows as large as fits: never off the screen.
    return scale == Scale::Fit ? fit : std::min(double(int(scale)), fit);
}

DisplaySettings::Scale DisplaySettings::stepped(Scale scale, int direction, double fit)
{
    const double now = factorOf(scale, fit);
    std::optional<Scale> best;
    for (const Scale candidate : kAllScales) {
        // The steps stop at what fits the screen: fit itself is the largest.
        if (candidate != Scale::Fit && int(candidate) > fit)
            continue;
        const double f = factorOf(candidate, fit);
        const bool beyond = direction > 0 ? f > now : f < now;
        if (!beyond)
            continue;
        // The nearest one beyond; between equal factors the whole number wins.
        if (!best || (direction > 0 ? f < factorOf(*best, fit) : f > factorOf(*best, fit)))
            best = candidate;
    }
    return direction == 0 || !best ? scale : *best;
}

bool DisplaySettings::fits(Scale scale, double fit)
{
    return scale == Scale::Fit || int(scale) <= fit;
}
