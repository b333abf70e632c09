// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

// The shell's "Open" verb on a folder: shows it in the desktop's file manager.
class IShellOpen
{
public:
    // Why a folder could not be opened, in words for the user.
    using Failed = std::function<void(const QString &reason)>;

    virtual ~IShellOpen() = default;
    // Returns at once. `failed` runs, then or later on the UI thread, when the folder is missing
    // or nothing on the system opens folders. The empty folder is ignored.
    virtual void openFolder(const QString &folder, Failed failed) = 0;
};
