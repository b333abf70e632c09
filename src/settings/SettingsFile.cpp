// SPDX-License-Identifier: MIT
#include "settings/SettingsFile.h"

#include "core/AtomicFile.h"
#include "core/RkError.h"
#include "platform/UserMessages.h"
#include "settings/SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString crlf = QStringLiteral("\r\n");

// Errors that mean "no settings file" wherever they arise: the load ends without a word.
bool meansNoFile(int number)
{
    return number == RkError::FileNotFound || number == 52 /* bad file name */;
}

} // namespace

SettingsFile::SettingsFile(UserMessages &messages, QString exeFolder, QString exeBaseName)
    : messages(messages), m_exeFolder(std::move(exeFolder)), m_exeBaseName(std::move(exeBaseName))
{
}

QString SettingsFile::settingsPath() const
{
    return SettingsLocation::locate(m_exeFolder, m_exeBaseName).settings;
}

QString SettingsFile::errorText(int number, const QString &description)
{
    return QStringLiteral("エラー Code:") + QString::number(number) + crlf +
           QStringLiteral("内容:") + description;
}

void SettingsFile::showMessage(const QString &text)
{
    messages({text, QStringLiteral("ルミカドVer4")});
}

void SettingsFile::showSaveError(const RkError &e)
{
    showMessage(errorText(e.number(), e.description()));
}

void SettingsFile::showLoadError(const RkError &e)
{
    if (meansNoFile(e.number()))
        return;
    showMessage(errorText(e.number(), e.description()) + crlf +
                QStringLiteral("モジュール:mdlIniIo.LoadIni()"));
}

void SettingsFile::save(const SettingsCodec::Record &record)
{
    const QString path = settingsPath();
    try {
        const QByteArray bytes = SettingsCodec::encode(record);
        // Written beside the old file and renamed over it: a failure keeps the old one whole.
        QString reason;
        // The user's configuration folder may not exist before the first quit.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
            !AtomicFile::writeWhole(path, bytes, reason))
            throw RkError(
                RkError::PathFileAccess,
                QStringLiteral("%1 に書き込めません。").arg(QDir::toNativeSeparators(path)));
    } catch (const RkError &e) {
        showSaveError(e);
    }
}

std::optional<SettingsFile::Loaded> SettingsFile::load(int segmentCells)
{
    const SettingsLocation::Paths paths = SettingsLocation::locate(m_exeFolder, m_exeBaseName);
    QString path = paths.settings;
    // A new user of an installed copy starts from the install's defaults, with the windows
    // where the start-up put them on this screen.
    const bool firstStart = !QFileInfo::exists(path) && !paths.defaults.isEmpty();
    if (firstStart)
        path = paths.defaults;
    if (!QFileInfo::exists(path))
        return std::nullopt;

    try {
        QFile file(path);
        const QString cannotRead =
            QStringLiteral("%1 を読み込めません。").arg(QDir::toNativeSeparators(path));
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            throw RkError(RkError::PathFileAccess, cannotRead);
        // Whatever lies past the largest record is never read, so a huge file costs nothing.
        const QByteArray bytes = file.read(SettingsCodec::MaxSize);
        if (file.error() != QFileDevice::NoError)
            throw RkError(RkError::DeviceIO, cannotRead);
        file.close();

        // The whole file is decoded first: a cut file changes nothing.
        return Loaded{SettingsCodec::decode(bytes, segmentCells), firstStart};
    } catch (const RkError &e) {
        showLoadError(e);
        return std::nullopt;
    }
}
