// SPDX-License-Identifier: MIT
#include "app/SettingsHost.h"

#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/PanelCells.h"
#include "app/Program.h"
#include "settings/widgets/ColorButton.h"

#include <QWindow>

// Passes the options window's requests on to the display window, the panel cells and the control
// panel, looking each up through prog at the time of the call. A backlight refresh replays the
// click handler with the state the panel already has.
void SettingsHost::refreshBacklight()
{
    ControlPanel &controlPanel = prog.controlPanel();
    controlPanel.backlightClicked(controlPanel.backlightState());
}

void SettingsHost::resizeTicketPreview(int width, int height)
{
    prog.controlPanel().resizeTicketPreview(width, height);
}

void SettingsHost::clearCompanies()
{
    prog.controlPanel().clearCompanies();
}

void SettingsHost::addCompanies(const QStringList &names)
{
    prog.controlPanel().addCompanies(names);
}

QWindow *SettingsHost::ownerWindow()
{
    // Asks first because controlPanel() can make the panel. The result is also null while the
    // panel has no native window yet.
    return prog.hasControlPanel() ? prog.controlPanel().windowHandle() : nullptr;
}

void SettingsHost::applyDisplayLook(const DisplayLook &look)
{
    DisplayWindow &form = prog.displayWindow();
    form.setTicketNumberShown(look.showTicketNumber);
    prog.panelCells().setTicketNumberStyle(look.ticketNumberStyle, look.ticketNumberZero);
    // The first SetProp of the start-up makes the control panel here.
    const int state = prog.controlPanel().backlightState();
    // The backlight state is the index of the colour: state 1 takes ticketNumberColors[1], so it
    // must stay within that array.
    form.setTicketNumberColor(ColorRef::toQColor(look.ticketNumberColors[state]));
    form.setCellColours(look.digitBack, look.digitBase, look.digitFore);
    form.setStopNameLook(look.stopNameBack, look.stopNameFore, look.stopNameFontMode,
                         look.stopNameFontBold);
}
