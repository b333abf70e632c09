// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Where the settings file lives. A copy run from a folder of its own (a build, an unpacked
// archive) keeps the file next to the executable, as it always has. An installed copy cannot
// write there, so each user gets the file in the desktop's configuration folder instead; the
// first start of such a user reads the defaults the install put in the data folder.
namespace SettingsLocation {

// What the choice depends on, gathered from the file system by locate().
struct Facts
{
    bool besideExists = false;      // <executable folder>/<base>.in4 exists
    bool folderWritable = false;    // the executable's folder can take a new file
    bool installedDefaults = false; // <prefix>/share/rk24/<base>.in4 exists: an installed copy
};

enum class Place
{
    BesideExecutable,
    UserConfig
};

// A file already beside the executable always wins; an installed copy never writes into its
// binary folder (not even as root); any other copy writes beside itself when it can.
Place choose(const Facts &facts);

struct Paths
{
    QString settings; // read at start, written at quit
    QString defaults; // read instead when settings does not exist yet; empty when none
};

// The paths for the executable <exeFolder>/<baseName>. The user's file is
// $XDG_CONFIG_HOME/rk24/<baseName>.in4 (~/.config when unset) on Linux, the platform's own
// configuration folder elsewhere (QStandardPaths: %LOCALAPPDATA%, ~/Library/Preferences).
Paths locate(const QString &exeFolder, const QString &baseName);

} // namespace SettingsLocation
