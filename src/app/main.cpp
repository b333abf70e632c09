#include "app/ApplicationLook.h"
#include "app/Program.h"
#include "platform/Fonts.h"
#include "platform/QtClock.h"
#include "platform/QtPictureLoader.h"
#include "platform/QtResLib.h"
#include "platform/QtShellOpen.h"
#include "sound/QtMediaDevice.h"
#include "sound/QtSpeechEngine.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    // The speech library writes to its server's socket without guarding the write: a server
    // that hangs up (one that is just shutting down when we connect) must fail that write, not
    // end the whole program without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::thread fontsWarm = Fonts::warmUpInBackground();
    QApplication app(argc, argv);
    fontsWarm.join();
    applyApplicationLook();
    // The display window has no close box; the program ends only from the control panel.
    QApplication::setQuitOnLastWindowClosed(false);

    QtResLib resLib;
    QtClock clock;
    QtPictureLoader pictures;
    QtShellOpen shell;
    QtMediaDevice media(clock);
    QtSpeechEngine speech;

    Program program(Services{resLib, clock, pictures, shell, media, speech,
                             QCoreApplication::applicationFilePath()});
    program.start();
    if (program.quitRequested())
        return 0;
    const int status = app.exec();
    if (speech.abandoned()) {
        // The speech thread hangs inside the server's library, holding its locks: end here,
        // before any destructor or a flush of every stream could wait on it.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    }
    return status;
}
