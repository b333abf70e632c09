#include "app/PanelPicture.h"
#include "app/Program.h"
#include "platform/Fonts.h"
#include "platform/QtClock.h"
#include "platform/QtPictureLoader.h"
#include "platform/QtResLib.h"
#include "platform/QtShellOpen.h"
#include "sound/QtMediaDevice.h"
#include "sound/QtSpeechEngine.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The classic 3-D frames fit the small fixed-size controls of the panels.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QApplication::setFont(Fonts::font(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    QApplication::setWindowIcon(PanelPicture::appIcon());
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
    return app.exec();
}
