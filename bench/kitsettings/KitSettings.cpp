// SPDX-License-Identifier: MIT
// rk24-kitsettings SETTINGS.in4 DATA_DIR SPEED WAIT [quiet]
// The first-start settings (sample data, sounds on) with the given scroll speed and pause, for
// the measurements of scripts/perf-kit.sh; "quiet" leaves the step sound out. Overwrites the
// file. Its base name is the model it is for (rk40.in4: the 40-cell panel).
#include "FirstRunSettings.h"
#include "core/PanelModel.h"

#include <QFileInfo>

#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 4 && !(args.size() == 5 && args[4] == QLatin1String("quiet"))) {
        std::fputs("usage: rk24-kitsettings SETTINGS.in4 DATA_DIR SPEED WAIT [quiet]\n", stderr);
        return 2;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    SettingsCodec::Record record = firstRunSettings(
        args[1], screen ? screen->geometry() : QRect(0, 0, 1280, 1024), QDate::currentDate(),
        PanelModel::forExecutable(QFileInfo(args[0]).completeBaseName()).segmentCells());
    record.CtrlDataInfo.ScrollSpeed = args[2].toInt();
    record.CtrlDataInfo.ScrollWait = args[3].toInt();
    if (args.size() == 5)
        record.OptionInfo.StepSnd.clear();
    const QByteArray bytes = SettingsCodec::encode(record);
    QSaveFile file(args[0]);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "rk24-kitsettings: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
