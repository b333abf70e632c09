// SPDX-License-Identifier: MIT
#pragma once

#include "core/OptionInfo.h"

#include <QString>
#include <optional>

class RkError;
class UserMessages;

// The settings file (see settingsPath): its records and bytes. The program reads it once at
// the end of start-up and writes it once at quit; what the windows make of a record is the
// program's affair.
class SettingsFile
{
public:
    // The settings file is found from the executable's folder and base name.
    SettingsFile(UserMessages &messages, QString exeFolder, QString exeBaseName);

    // Writes the record. A failure shows its message and leaves the previous file whole.
    void save(const SettingsCodec::Record &record);

    // A record read whole, and whether it came from the install's defaults (a new user's first
    // start).
    struct Loaded
    {
        SettingsCodec::Record record;
        bool firstStart = false;
    };
    // Reads the file for a model of segmentCells cells; nothing when there is none (silently)
    // or when it does not read whole (its message shown). A cut file gives nothing to apply.
    std::optional<Loaded> load(int segmentCells);

    // What stops a load after the read (a control refusing a value) or a save before the
    // write: the same message as a failure of the file itself.
    void showLoadError(const RkError &error);
    void showSaveError(const RkError &error);

    // <executable folder>/<executable base name>.in4, or the user's own copy for an installed
    // program (see SettingsLocation).
    QString settingsPath() const;

    static QString errorText(int number, const QString &description);

private:
    void showMessage(const QString &text);

    UserMessages &messages;
    QString m_exeFolder;
    QString m_exeBaseName;
};
