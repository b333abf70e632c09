// SPDX-License-Identifier: MIT
#include "app/ApplicationLook.h"
#include "app/CommandLine.h"
#include "app/Program.h"
#include "core/PanelModel.h"
#include "platform/Fonts.h"
#include "platform/QtClock.h"
#include "platform/QtPictureLoader.h"
#include "platform/QtResLib.h"
#include "platform/QtShellOpen.h"
#include "sound/ReadingSpeech.h"
#include "sound/SoundBackends.h"

#include <QApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
#ifdef SIGPIPE
    // The speech library writes to its server's socket without guarding the write: a server
    // that hangs up (one that is just shutting down when we connect) must fail that write, not
    // end the whole program without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    // The panel model: the executable's name (rk24, rk40, rklcd) or --model from a menu. A wrong
    // --model is refused before any window opens.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString argv0 = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString();
    const QString exeName = argv0.isEmpty() ? QStringLiteral("rk24") : QFileInfo(argv0).fileName();
    const QString info = CommandLine::infoText(arguments, exeName);
    if (!info.isEmpty()) {
        const QByteArray bytes = info.toLocal8Bit();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    const ModelChoice model = chooseModel(arguments, QFileInfo(exeName).completeBaseName());
    if (!model.error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(exeName),
                     model.error.toLocal8Bit().constData());
        return 2;
    }

    if (CommandLine::wantsXWayland(arguments, qgetenv("QT_QPA_PLATFORM"),
                                   qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")))
        qputenv("QT_QPA_PLATFORM", "xcb");

    std::thread fontsWarm = Fonts::warmUpInBackground();
    QApplication app(argc, argv);
    fontsWarm.join();
    // Qt has taken its own options out of argv; anything else is a typing slip to say, not skip.
    QStringList remaining;
    for (int i = 1; i < argc; ++i)
        remaining << QString::fromLocal8Bit(argv[i]);
    if (const QString unknown = CommandLine::unknownArgument(remaining); !unknown.isEmpty()) {
        std::fprintf(stderr,
                     "%s: 「%s」は使えないオプションです。%s --help で使い方を表示します。\n",
                     qPrintable(exeName), unknown.toLocal8Bit().constData(), qPrintable(exeName));
        return 2;
    }
    applyApplicationLook();
    // The display window has no close box; the program ends only from the control panel.
    QApplication::setQuitOnLastWindowClosed(false);

    QtResLib resLib;
    QtClock clock;
    QtPictureLoader pictures;
    QtShellOpen shell;
    // Media and speech from the sound module, loaded at the first sound or once a window shows.
    SoundBackends backends(clock);
    IMediaDevice &media = backends.media();
    // The tape speaks through the readings: kana for an engine that cannot read kanji.
    ReadingSpeech spoken(backends.speech());
    backends.setReadings(&spoken);

    Program program(
        Services{resLib, clock, pictures, shell, media, spoken,
                 CommandLine::programPath(argv0, QCoreApplication::applicationFilePath())},
        model.option);
    program.start();
    if (program.quitRequested())
        return program.startRefused() ? 1 : 0;
    backends.loadOnceShown();
    const int status = app.exec();
    if (backends.speechAbandoned()) {
        // The speech thread hangs inside the server's library, holding its locks: end here,
        // before any destructor or a flush of every stream could wait on it.
        program.releaseSettingsLock();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    }
    return status;
}
