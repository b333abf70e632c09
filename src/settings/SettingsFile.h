// SPDX-License-Identifier: MIT
#pragma once

#include "core/OptionInfo.h"

#include <QString>
#include <functional>

class ISettingsHost;
class UserMessages;

// The settings file (see settingsPath): read once at the end of start-up, written once at
// quit. Between the two the windows' controls hold the settings.
class SettingsFile
{
public:
    // The settings file is found from the executable's folder and base name.
    SettingsFile(ISettingsHost &host, UserMessages &messages, QString exeFolder, QString exeBaseName);

    // Writes every setting. A failure shows its message and leaves the previous file whole.
    void SaveIni();
    // Reads and applies the file; silent when there is none. A file that does not read whole
    // is refused before anything is applied; a control refusing a value stops the load there.
    void LoadIni();

    // <executable folder>/<executable base name>.in4, or the user's own copy for an installed
    // program (see SettingsLocation).
    QString settingsPath() const;

    // The settings as the windows hold them now, and applying a record to them (the load's
    // steps after reading). Both throw what the controls throw.
    SettingsCodec::Record collect();
    void apply(const SettingsCodec::Record &record);

    static QString errorText(int number, const QString &description);

private:
    void showMessage(const QString &text);
    // Gives the record the windows' present places: defaults do not know this screen.
    void keepStartPositions(SettingsCodec::Record &record);

    ISettingsHost &host;
    UserMessages &messages;
    QString m_exeFolder;
    QString m_exeBaseName;
};
