// SPDX-License-Identifier: MIT
#pragma once

#include "sound/ITapeHost.h"

class Program;

// The tape's view of the windows: settings from the options window, the tape group and buttons
// of the control panel. Everything is read at the moment the tape asks.
class TapeHost : public ITapeHost
{
public:
    explicit TapeHost(Program &prog) : prog(prog) {}

    bool chimeAlways() override;
    bool chimeSync() override;
    QString chimePath(int flag) override;
    void setTapeGroup(bool enabled, const QString &caption) override;
    void setTapeGroupEnabled(bool enabled) override;
    void setTapeGroupToolTip(const QString &text) override;
    void setTapeButtonsEnabled(bool enabled) override;
    bool displayErased() override;
    QWidget *dialogOwner() override;

private:
    Program &prog;
};
