#pragma once

#include "controls/DisplayScale.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// Where every element of the display window sits in the panel's own pixels, and which element a
// point of the window falls on at a scale. The window places its controls from here and decides
// from here whether a press lands on the picture (and drags) or on a control.
namespace DisplayLayout {

inline constexpr QSize Client{614, 269};

QRect stopName();          // ChimeiCtl
QRect cell(int index);     // Degit(0) to Degit(24); 0 is the hidden information cell
QRect label(int index);    // lblSeiriNum(0) to lblSeiriNum(24)
QRect timeCell(int index); // TimeDegit(0), TimeDegit(1)

struct Hit
{
    enum Kind
    {
        Picture,
        StopName,
        FareCell
    };
    Kind kind = Picture;
    int index = 0; // the fare cell, 1 to 24

    friend bool operator==(const Hit &, const Hit &) = default;
};
// Only what the window shows: the hidden cells and the labels (print on the panel) are picture.
Hit hitTest(QPoint window, const DisplayScale &scale);

} // namespace DisplayLayout
