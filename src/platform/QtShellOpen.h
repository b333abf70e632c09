// SPDX-License-Identifier: MIT
#pragma once

#include "platform/IShellOpen.h"

// Opens a folder in the desktop's file manager: through xdg-open where it is installed (its
// exit status tells whether a file manager took the folder), else through Qt's desktop
// services (the system's own shell on Windows and macOS).
class QtShellOpen : public IShellOpen
{
public:
    void openFolder(const QString &folder, Failed failed) override;

    // The launcher looked for on the path; tests point it elsewhere.
    QString launcher = QStringLiteral("xdg-open");

    static QString missingFolderText(const QString &folder);
    static QString noFileManagerText(const QString &folder);
};
