// SPDX-License-Identifier: MIT
#include "sound/VoiceChoices.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cmath>

namespace {

// A few short lines; anything larger is not ours and is not read.
constexpr qint64 maxFileSize = 64 * 1024;

// Reads the value as text and converts that, so a missing key is an empty string, fails the
// conversion and gives nothing. A number outside the range is kept at its edge: 1.7 with the
// limits -1 and 1 becomes 1.
std::optional<double> number(const QSettings &file, const QString &key, double low, double high)
{
    bool ok = false;
    const double v = file.value(key).toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return std::clamp(v, low, high);
}

// Names go in as they are: QSettings would read a comma or a leading @ as its own syntax.
QString text(const QSettings &file, const QString &key)
{
    const QVariant v = file.value(key);
    // QSettings splits an unquoted value at its commas into a list, and toString() on a list of
    // several parts is empty, so the parts are joined again.
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                : v.toString();
}

QString quoted(const QString &value)
{
    QString out = value;
    // Backslashes go first. In the other order the backslash put before a quote would be doubled
    // itself and the quote would end the value early.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""));
    // The file holds one entry to a line, so a line break inside a name must not reach it.
    out.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace

QString VoiceChoices::pathBeside(const QString &settingsPath)
{
    const QFileInfo info(settingsPath);
    // completeBaseName() cuts the last suffix alone: line.a.in4 gives line.a.voice.ini.
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".voice.ini"));
}

VoiceChoices VoiceChoices::load(const QString &path)
{
    VoiceChoices choices;
    const QFileInfo info(path);
    // A missing file, a folder or an oversized file leaves the defaults, before QSettings parses
    // anything.
    if (!info.isFile() || info.size() > maxFileSize)
        return choices;
    const QSettings file(path, QSettings::IniFormat);
    choices.engine = text(file, QStringLiteral("Voice/Engine")).trimmed();
    choices.voice = text(file, QStringLiteral("Voice/Voice"));
    choices.rate = number(file, QStringLiteral("Voice/Rate"), -1.0, 1.0);
    choices.pitch = number(file, QStringLiteral("Voice/Pitch"), -1.0, 1.0);
    choices.volume = number(file, QStringLiteral("Voice/Volume"), 0.0, 1.0);
    if (const auto r = parseReadings(text(file, QStringLiteral("Voice/Readings"))))
        choices.readings = *r;
    return choices;
}

QString VoiceChoices::save(const QString &path, const VoiceChoices &choices)
{
    QString out = QStringLiteral("[Voice]\n");
    if (!choices.engine.isEmpty())
        out += QStringLiteral("Engine=%1\n").arg(quoted(choices.engine));
    if (!choices.voice.isEmpty())
        out += QStringLiteral("Voice=%1\n").arg(quoted(choices.voice));
    // A value that was not chosen gets no line, so load() finds no key and leaves it empty again.
    // Four significant digits are kept: -0.66667 is written as -0.6667.
    const auto put = [&](const char *key, const std::optional<double> &v) {
        if (v)
            out += QStringLiteral("%1=%2\n").arg(QLatin1String(key), QString::number(*v, 'g', 4));
    };
    put("Rate", choices.rate);
    put("Pitch", choices.pitch);
    put("Volume", choices.volume);
    out += QStringLiteral("Readings=%1\n").arg(readingsText(choices.readings));
    QString reason;
    if (AtomicFile::writeWhole(path, out.toUtf8(), reason))
        return {};
    return QStringLiteral("音声の設定を %1 に保存できません。\r\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString VoiceChoices::readingsText(Readings readings)
{
    switch (readings) {
    case Readings::Always:
        return QStringLiteral("always");
    case Readings::Never:
        return QStringLiteral("never");
    case Readings::Auto:
        break;
    }
    return QStringLiteral("auto");
}

std::optional<VoiceChoices::Readings> VoiceChoices::parseReadings(const QString &text)
{
    // Compares with the words readingsText() writes, so saving and loading cannot drift apart.
    // Case and outer spaces do not matter; an empty or unknown word gives nothing and load() then
    // keeps Auto.
    for (const Readings r : {Readings::Auto, Readings::Always, Readings::Never})
        if (text.trimmed().compare(readingsText(r), Qt::CaseInsensitive) == 0)
            return r;
    return std::nullopt;
}
