#pragma once

#include <QIcon>
#include <QImage>

// The built-in panel face of the 24-cell model, drawn by code so it scales with nothing and
// needs no image file. Its boxes line up with the cells and labels Form1 places over it.
namespace PanelPicture {

constexpr int Width = 614;
constexpr int Height = 270;

// At a factor above 1 the same face is drawn at that size, not enlarged: rules, type and segments
// stay sharp. At 1 it is the face the layout was made for, pixel for pixel.
QImage draw(double factor = 1.0);
// The application icon: a miniature fare display.
QIcon appIcon();

} // namespace PanelPicture
