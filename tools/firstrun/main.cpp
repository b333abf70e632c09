// SPDX-License-Identifier: MIT
// rk24-firstrun SETTINGS.in4 DATA_DIR
// Writes a first settings file pointing at the sample data, unless the file exists already. The
// file's base name is the panel model it is for (rk40.in4: the 40-cell panel).

#include "FirstRunSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include "core/AtomicFile.h"
#include "core/PanelModel.h"
#include "core/RkError.h"

namespace {

// Larger than any screen in logical pixels, and small enough for a position in 1/1440 inch.
constexpr int BeyondAnyScreen = 100000;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2 || args[0].startsWith(QLatin1Char('-'))) {
        err << "usage: rk24-firstrun SETTINGS.in4 DATA_DIR\n";
        return 2;
    }
    const QString target = args[0];
    if (QFileInfo::exists(target))
        return 0;
    // An install into a staging folder writes paths of folders that do not exist yet.
    if (!QFileInfo(args[1]).isDir())
        err << "rk24-firstrun: warning: " << args[1] << ": no such folder yet\n";
    // The screen is the program's to know: the control panel goes past any screen's bottom-right
    // corner, and the start-up, which keeps every window on a screen, brings it into that corner.
    const QRect geometry(0, 0, BeyondAnyScreen, BeyondAnyScreen);
    const QDate day = buildDay(qgetenv("SOURCE_DATE_EPOCH"), QDate::currentDate());
    if (!day.isValid()) {
        err << "rk24-firstrun: SOURCE_DATE_EPOCH is not a whole number of seconds\n";
        return 2;
    }
    try {
        const QByteArray bytes =
            // The file is the model's: rk40.in4 holds forty digit sets.
            SettingsCodec::encode(firstRunSettings(
                args[1], geometry, day,
                PanelModel::forExecutable(QFileInfo(target).completeBaseName()).segmentCells()));
        QString reason;
        if (!AtomicFile::writeWhole(target, bytes, reason)) {
            err << "rk24-firstrun: " << target << ": " << reason << '\n';
            return 1;
        }
    } catch (const RkError &e) {
        err << "rk24-firstrun: " << e.description() << '\n';
        return 1;
    }
    return 0;
}
