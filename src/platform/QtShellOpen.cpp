#include "platform/QtShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void QtShellOpen::openFolder(const QString &folder)
{
    // The shell shows nothing for a folder it cannot open; neither do we.
    if (folder.isEmpty())
        return;
    // A relative folder means the current one, as the shell takes it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()));
}
