#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

// Keeps top-level windows on a screen that exists: a place saved on another monitor layout, at
// another scale factor or by a run without a display can lie off every screen of this run.
namespace ScreenPlacement {

// Where a window's frame goes, given the available areas of the screens (all in the same
// logical pixels): unchanged when it lies wholly inside one of them; otherwise moved as little
// as it takes into the area it overlaps most, or the nearest one when it overlaps none. A frame
// larger than its area keeps its top-left corner inside it, so the title bar stays reachable.
QPoint onScreen(const QRect &frame, const QList<QRect> &areas);

// Applies onScreen to a top-level window with the screens the application has now. A place
// asked for with placeFrame and not yet confirmed by the window system counts as the frame's.
void keepOnScreen(QWidget *window);

// Puts the outer frame's top-left corner at the place. On X11 the window manager confirms a move
// of a shown window later: until the window reports it there, keepOnScreen judges the place
// asked for, not the one before it.
void placeFrame(QWidget *window, QPoint frameTopLeft);

} // namespace ScreenPlacement
