#include "settings/mdlIniIo.h"

#include "core/RkError.h"
#include "settings/ISettingsHost.h"
#include "settings/frmOption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

namespace {

const QString crlf = QStringLiteral("\r\n");

// Errors that mean "no settings file" wherever they arise: the load ends without a word.
bool meansNoFile(int number)
{
    return number == RkError::FileNotFound || number == 52 /* bad file name */;
}

} // namespace

mdlIniIo::mdlIniIo(ISettingsHost &host, QString settingsPath)
    : host(host), m_settingsPath(std::move(settingsPath))
{
    showMessage = [this](const QString &text) { askMessage(text); };
}

QString mdlIniIo::errorText(int number, const QString &description)
{
    return QStringLiteral("エラー Code:") + QString::number(number) + crlf +
           QStringLiteral("内容:") + description;
}

void mdlIniIo::askMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ルミカドVer4"), text, QMessageBox::Ok);
    box.exec();
}

SettingsFile::Record mdlIniIo::collect()
{
    SettingsFile::Record record;
    record.DegitInfo = host.degitInfo();

    frmOption &option = host.options();
    option.GetOptionInfo();
    record.OptionInfo = option.OptionInfo;
    record.custColors = option.custColors;

    record.CtrlDataInfo = host.ctrlDataInfo();
    record.FormInfo = host.formInfo();
    return record;
}

void mdlIniIo::apply(const SettingsFile::Record &record)
{
    const OptionInfoRecord &o = record.OptionInfo;
    frmOption &option = host.options();
    // The colour dialog's block lives for the whole run; the file only fills it.
    option.custColors = record.custColors;
    host.applyDegitInfo(record.DegitInfo, o);

    option.OptionInfo = o;
    option.SetOptionInfo();

    host.applyCtrlDataInfo(record.CtrlDataInfo);
    host.applyFormInfo(record.FormInfo);

    option.SetProp();
}

void mdlIniIo::SaveIni()
{
    const QString path = settingsPath();
    try {
        const QByteArray bytes = SettingsFile::encode(collect());
        // Written beside the old file and renamed over it: a failure keeps the old one whole.
        QSaveFile file(path);
        const QString cannotWrite =
            QStringLiteral("%1 に書き込めません。").arg(QDir::toNativeSeparators(path));
        if (!file.open(QIODevice::WriteOnly))
            throw RkError(RkError::PathFileAccess, cannotWrite);
        if (file.write(bytes) != bytes.size() || !file.commit())
            throw RkError(RkError::PathFileAccess, cannotWrite);
    } catch (const RkError &e) {
        showMessage(errorText(e.number(), e.description()));
    }
}

void mdlIniIo::LoadIni()
{
    const QString path = settingsPath();
    if (!QFileInfo::exists(path))
        return;

    try {
        QFile file(path);
        const QString cannotRead =
            QStringLiteral("%1 を読み込めません。").arg(QDir::toNativeSeparators(path));
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            throw RkError(RkError::PathFileAccess, cannotRead);
        // Whatever lies past the largest record is never read, so a huge file costs nothing.
        const QByteArray bytes = file.read(SettingsFile::MaxSize);
        if (file.error() != QFileDevice::NoError)
            throw RkError(RkError::DeviceIO, cannotRead);
        file.close();

        // The whole file is decoded first: a cut file changes nothing.
        apply(SettingsFile::decode(bytes));
    } catch (const RkError &e) {
        if (meansNoFile(e.number()))
            return;
        showMessage(errorText(e.number(), e.description()) + crlf +
                    QStringLiteral("モジュール:mdlIniIo.LoadIni()"));
    }
}
