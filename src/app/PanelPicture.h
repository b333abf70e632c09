// SPDX-License-Identifier: MIT
#pragma once

#include "core/PanelModel.h"

#include <QIcon>
#include <QImage>

// The built-in panel face of each model, drawn by code so it scales with nothing and needs no
// image file. Its boxes line up with the cells and labels DisplayWindow places over it
// (DisplayLayout). The 40-cell face is the 24-cell one with five rows of boxes; the fare monitor
// has a plain stand-in.
namespace PanelPicture {

// The 24-cell face; the 40-cell one is as wide and taller.
constexpr int Width = 614;
constexpr int Height = 270;
QSize size(PanelModel model);

// At a factor above 1 the same face is drawn at that size, not enlarged: rules, type and segments
// stay sharp. At 1 it is the face the layout was made for, pixel for pixel.
QImage draw(double factor = 1.0); // the 24-cell face
QImage draw(PanelModel model, double factor = 1.0);
// The application icon: a miniature fare display.
QIcon appIcon();

} // namespace PanelPicture
