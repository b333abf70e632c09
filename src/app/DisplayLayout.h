// SPDX-License-Identifier: MIT
#pragma once

#include "controls/DisplayScale.h"
#include "core/PanelModel.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// Where every element of the display window sits in the panel's own pixels, and which element a
// point of the window falls on at a scale. The window places its controls from here and decides
// from here whether a press lands on the picture (and drags) or on a control. Each panel model
// has its own layout; the model defaults to the 24-cell panel.
namespace DisplayLayout {

// The 24-cell panel's client area.
inline constexpr QSize Client{614, 269};
QSize client(PanelModel model);

QRect stopName(PanelModel model = {});         // StopNameControlPanel
QRect cell(int index, PanelModel model = {});  // Digit(0) to Digit(n); 0 is the hidden
                                               // information cell, as is any other index
QRect label(int index, PanelModel model = {}); // lblTicketNumber(0) to lblTicketNumber(n)
QRect timeCell(int index);                     // TimeDigit(0), TimeDigit(1)
// The fare monitor's screen (rklcd); empty for the LED panels.
QRect monitor(PanelModel model);

struct Hit
{
    enum Kind
    {
        Picture,
        StopName,
        FareCell
    };
    Kind kind = Picture;
    int index = 0; // the fare cell, 1 to n

    friend bool operator==(const Hit &, const Hit &) = default;
};
// Only what the window shows: the hidden cells and the labels (print on the panel) are picture.
Hit hitTest(QPoint window, const DisplayScale &scale, PanelModel model = {});

} // namespace DisplayLayout
