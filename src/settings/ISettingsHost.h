// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <array>
#include <cstdint>

class QWindow;

// What SetProp hands the display window: label and cell looks read from the options window.
struct DisplayLook
{
    bool showTicketNumber = true;
    int16_t ticketNumberStyle = 0;                // Combo2's index
    int16_t ticketNumberZero = 0;                 // Check2's state
    std::array<uint32_t, 3> ticketNumberColors{}; // per backlight state
    uint32_t digitBack = 0, digitBase = 0, digitFore = 0;
    uint32_t stopNameBack = 0, stopNameFore = 0;
    int16_t stopNameFontMode = 0;
    bool stopNameFontBold = false;
};

// What the options window reaches in the other two windows, in plain values. The program
// implements it, as it does the tape's host, so the options window knows no window of the
// program's.
class ISettingsHost
{
public:
    virtual ~ISettingsHost() = default;

    // The control panel shows its backlight state again, as its Option4_Click does: the panel
    // picture and the ticket-number colour of that state.
    virtual void refreshBacklight() = 0;
    // The control panel's ticket preview takes the plug-in's ticket size.
    virtual void resizeTicketPreview(int width, int height) = 0;
    // The control panel's company list, which a plug-in fills: emptied, and names added at its
    // end with the chosen company kept.
    virtual void clearCompanies() = 0;
    virtual void addCompanies(const QStringList &names) = 0;
    // The control panel's window once it exists, else nullptr: it owns the options window.
    virtual QWindow *ownerWindow() = 0;
    // The display window takes the options' looks; the labels take the colour of the control
    // panel's backlight state.
    virtual void applyDisplayLook(const DisplayLook &look) = 0;
};
