// SPDX-License-Identifier: MIT
#pragma once

#include "core/OptionInfo.h"

class Program;

// The settings file's record and the windows: what the display window, the options window and
// the control panel hold gathered into one record for the save, and a record read at start-up
// given back to them, in the order they take it.
class SettingsApplier
{
public:
    explicit SettingsApplier(Program &prog) : prog(prog) {}

    // Reads the settings file and applies it; silent when there is none. A file that does not
    // read whole is refused before anything is applied; a control refusing a value stops the
    // load there.
    void load();
    // Writes every setting. A failure shows its message and leaves the previous file whole.
    void save();

    // The settings as the windows hold them now, and applying a record to them (the load's
    // steps after reading). Both throw what the controls throw.
    SettingsCodec::Record collect();
    void apply(const SettingsCodec::Record &record);

private:
    // Gives the record the windows' present places: defaults do not know this screen.
    void keepStartPositions(SettingsCodec::Record &record);
    SettingsCodec::CtrlData panelRecord();
    SettingsCodec::FormPos displayRecord();

    Program &prog;
};
