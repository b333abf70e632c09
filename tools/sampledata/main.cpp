// SPDX-License-Identifier: MIT
// Writes the sample sounds into a folder: rk24sounds OUTDIR
#include "SampleSounds.h"
#include "core/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Makes each sound from SampleSounds::all() and writes it into an existing folder. A sound that
// cannot be made or written is reported and skipped, and the rest still follow. The exit status is
// 2 for wrong usage, 1 for a missing folder or any failed sound, and 0 otherwise.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    // Anything starting with a dash, such as --help, gets the usage text instead of being taken as
    // a folder.
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        err << "使い方: rk24sounds OUTDIR\n";
        return 2;
    }
    const QDir dir(args[0]);
    if (!dir.exists()) {
        err << "rk24sounds: " << args[0] << ": フォルダーがありません\n";
        return 1;
    }
    int status = 0;
    for (const SampleSound &sound : SampleSounds::all()) {
        QString error;
        const std::optional<QByteArray> bytes = sound.make(error);
        const QString path = dir.filePath(sound.fileName);
        if (!bytes) {
            err << "rk24sounds: " << path << ": " << error << '\n';
            // Later successes do not reset this, so one failure shows in the exit status.
            status = 1;
            continue;
        }
        QString reason;
        if (!AtomicFile::writeWhole(path, *bytes, reason)) {
            err << "rk24sounds: " << path << ": " << reason << '\n';
            status = 1;
            continue;
        }
        out << path << " (" << bytes->size() << " bytes): " << sound.setting << '\n';
    }
    return status;
}
