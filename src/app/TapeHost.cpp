// SPDX-License-Identifier: MIT
#include "app/TapeHost.h"

#include "app/ControlPanel.h"
#include "app/Program.h"
#include "settings/OptionsWindow.h"

// Links the tape code to two windows: chime choices and sound paths are read from the options
// window, while the tape group's state and the erased flag belong to the control panel. Nothing is
// kept here, so each answer reflects the windows at the moment of the call.
bool TapeHost::chimeAlways()
{
    return prog.optionsWindow().chimeAlways();
}

bool TapeHost::chimeSync()
{
    return prog.optionsWindow().chimeSync();
}

QString TapeHost::chimePath(int flag)
{
    return prog.optionsWindow().soundPath(OptionsWindow::TapeSound, flag);
}

void TapeHost::setTapeGroup(bool enabled, const QString &caption)
{
    prog.controlPanel().setTapeGroup(enabled, caption);
}

void TapeHost::setTapeGroupEnabled(bool enabled)
{
    prog.controlPanel().setTapeGroupEnabled(enabled);
}

void TapeHost::setTapeGroupToolTip(const QString &text)
{
    prog.controlPanel().setTapeGroupToolTip(text);
}

void TapeHost::setTapeButtonsEnabled(bool enabled)
{
    prog.controlPanel().setTapeButtonsEnabled(enabled);
}

bool TapeHost::displayErased()
{
    return prog.controlPanel().displayErased();
}

QWidget *TapeHost::dialogOwner()
{
    // The address of a reference, so callers get a non-null parent.
    return &prog.controlPanel();
}
