// SPDX-License-Identifier: MIT
#include "settings/SettingsFile.h"

#include "core/AtomicFile.h"
#include "core/RkError.h"
#include "platform/UserMessages.h"
#include "settings/ISettingsHost.h"
#include "settings/SettingsLocation.h"
#include "settings/OptionsWindow.h"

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

SettingsFile::SettingsFile(ISettingsHost &host, UserMessages &messages, QString exeFolder,
                   QString exeBaseName)
    : host(host), messages(messages), m_exeFolder(std::move(exeFolder)),
      m_exeBaseName(std::move(exeBaseName))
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

SettingsCodec::Record SettingsFile::collect()
{
    SettingsCodec::Record record;
    record.DigitInfo = host.digitInfo();

    OptionsWindow &option = host.options();
    option.GetOptionInfo();
    record.OptionInfo = option.OptionInfo;
    record.custColors = option.custColors;

    record.CtrlDataInfo = host.ctrlDataInfo();
    record.FormInfo = host.formInfo();
    return record;
}

void SettingsFile::apply(const SettingsCodec::Record &record)
{
    const OptionInfoRecord &o = record.OptionInfo;
    OptionsWindow &option = host.options();
    // The colour dialog's block lives for the whole run; the file only fills it.
    option.custColors = record.custColors;
    host.applyDigitInfo(record.DigitInfo, o);

    option.OptionInfo = o;
    option.SetOptionInfo();

    host.applyCtrlDataInfo(record.CtrlDataInfo);
    host.applyFormInfo(record.FormInfo);

    option.SetProp();
}

void SettingsFile::SaveIni()
{
    const QString path = settingsPath();
    try {
        const QByteArray bytes = SettingsCodec::encode(collect());
        // Written beside the old file and renamed over it: a failure keeps the old one whole.
        QString reason;
        // The user's configuration folder may not exist before the first quit.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
            !AtomicFile::writeWhole(path, bytes, reason))
            throw RkError(
                RkError::PathFileAccess,
                QStringLiteral("%1 に書き込めません。").arg(QDir::toNativeSeparators(path)));
    } catch (const RkError &e) {
        showMessage(errorText(e.number(), e.description()));
    }
}

void SettingsFile::keepStartPositions(SettingsCodec::Record &record)
{
    record.FormInfo = host.formInfo();
    const SettingsCodec::CtrlData panel = host.ctrlDataInfo();
    record.CtrlDataInfo.Left = panel.Left;
    record.CtrlDataInfo.Top = panel.Top;
}

void SettingsFile::LoadIni()
{
    const SettingsLocation::Paths paths = SettingsLocation::locate(m_exeFolder, m_exeBaseName);
    QString path = paths.settings;
    // A new user of an installed copy starts from the install's defaults, with the windows
    // where the start-up put them on this screen.
    const bool firstStart = !QFileInfo::exists(path) && !paths.defaults.isEmpty();
    if (firstStart)
        path = paths.defaults;
    if (!QFileInfo::exists(path))
        return;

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
        SettingsCodec::Record record = SettingsCodec::decode(bytes, host.panelModel().segmentCells());
        if (firstStart)
            keepStartPositions(record);
        apply(record);
    } catch (const RkError &e) {
        if (meansNoFile(e.number()))
            return;
        showMessage(errorText(e.number(), e.description()) + crlf +
                    QStringLiteral("モジュール:mdlIniIo.LoadIni()"));
    }
}
