#pragma once

#include <QString>

// The shell's "Open" verb on a folder: shows it in the desktop's file manager. Fails silently.
class IShellOpen
{
public:
    virtual ~IShellOpen() = default;
    virtual void openFolder(const QString &folder) = 0;
};
