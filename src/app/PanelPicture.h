#pragma once

#include <QIcon>
#include <QImage>

// The built-in panel face of the 24-cell model, drawn by code so it scales with nothing and
// needs no image file. Its boxes line up with the cells and labels Form1 places over it.
namespace PanelPicture {

constexpr int Width = 614;
constexpr int Height = 270;

QImage draw();
// The application icon: a miniature fare display.
QIcon appIcon();

} // namespace PanelPicture
