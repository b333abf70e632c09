#include "settings/mdlIniIo.h"

#include "app/Form1.h"
#include "app/Program.h"
#include "app/frmCtl.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/K_Degit.h"
#include "fileio/AtomicFile.h"
#include "platform/RkError.h"
#include "settings/SettingsLocation.h"
#include "settings/frmOption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace {

const QString crlf = QStringLiteral("\r\n");

// Errors that mean "no settings file" wherever they arise: the load ends without a word.
bool meansNoFile(int number)
{
    return number == RkError::FileNotFound || number == 52 /* bad file name */;
}

} // namespace

mdlIniIo::mdlIniIo(Program &prog) : prog(prog)
{
    showMessage = [this](const QString &text) { askMessage(text); };
}

QString mdlIniIo::settingsPath() const
{
    return SettingsLocation::locate(prog.exeFolder(), prog.exeBaseName()).settings;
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
    Form1 &form = prog.form1();
    for (int i = 1; i <= 24; ++i) {
        const K_Degit *cell = form.Degit[i];
        record.DegitInfo[i - 1] = {cell->Shift(), cell->ZeroMode(), cell->FillZero()};
    }

    frmOption &option = prog.option();
    option.GetOptionInfo();
    record.OptionInfo = option.OptionInfo;
    record.custColors = option.custColors;

    frmCtl &ctl = prog.ctl();
    ctl.GetCtrlDataInfo();
    record.CtrlDataInfo = ctl.CtrlDataInfo;
    form.GetFormInfo();
    record.FormInfo = form.FormInfo;
    return record;
}

void mdlIniIo::apply(const SettingsFile::Record &record)
{
    Form1 &form = prog.form1();
    frmOption &option = prog.option();
    const OptionInfoRecord &o = record.OptionInfo;
    // The colour dialog's block lives for the whole run; the file only fills it.
    option.custColors = record.custColors;

    const auto colourCell = [&](K_Degit *cell) {
        cell->setBackColor(o.DegitBack);
        cell->setBaseForeColor(o.DegitBase);
        cell->setDegitForeColor(o.DegitFore);
    };
    for (int i = 1; i <= 24; ++i) {
        K_Degit *cell = form.Degit[i];
        const DegitSet &d = record.DegitInfo[i - 1];
        cell->setZeroMode(d.ZeroMode);
        cell->setShift(d.Shift);
        cell->setFillZero(d.FillZero);
        colourCell(cell);
        cell->setValue(DegitValue(QStringLiteral(" "))); // blank until a route is set
    }
    for (K_Degit *cell : form.TimeDegit)
        colourCell(cell);
    form.ChimeiCtl->setBackColor(o.ChimeiBack);
    form.ChimeiCtl->setForeColor(o.ChimeiFore);

    option.OptionInfo = o;
    option.SetOptionInfo();

    frmCtl &ctl = prog.ctl();
    ctl.CtrlDataInfo = record.CtrlDataInfo;
    ctl.SetCtrlDataInfo();

    form.FormInfo = record.FormInfo;
    form.SetFormInfo();

    option.SetProp();
}

void mdlIniIo::SaveIni()
{
    const QString path = settingsPath();
    try {
        const QByteArray bytes = SettingsFile::encode(collect());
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

void mdlIniIo::keepStartPositions(SettingsFile::Record &record)
{
    Form1 &form = prog.form1();
    form.GetFormInfo();
    record.FormInfo = form.FormInfo;
    frmCtl &ctl = prog.ctl();
    ctl.GetCtrlDataInfo();
    record.CtrlDataInfo.Left = ctl.CtrlDataInfo.Left;
    record.CtrlDataInfo.Top = ctl.CtrlDataInfo.Top;
}

void mdlIniIo::LoadIni()
{
    const SettingsLocation::Paths paths =
        SettingsLocation::locate(prog.exeFolder(), prog.exeBaseName());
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
        const QByteArray bytes = file.read(SettingsFile::MaxSize);
        if (file.error() != QFileDevice::NoError)
            throw RkError(RkError::DeviceIO, cannotRead);
        file.close();

        // The whole file is decoded first: a cut file changes nothing.
        SettingsFile::Record record = SettingsFile::decode(bytes);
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
