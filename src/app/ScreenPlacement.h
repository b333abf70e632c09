// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <compare>

class QObject;
class QWidget;

// Keeps top-level windows on a screen that exists: a place saved on another monitor layout, at
// another scale factor or by a run without a display can lie off every screen of this run.
namespace ScreenPlacement {

// Where a window's frame goes, given the available areas of the screens (all in the same
// logical pixels): unchanged when it lies wholly inside one of them; otherwise moved as little
// as it takes into the area it overlaps most, or the nearest one when it overlaps none. A frame
// larger than its area keeps its top-left corner inside it, so the title bar stays reachable.
QPoint onScreen(const QRect &frame, const QList<QRect> &areas);

// Where the display and the control panel go when the display has grown: neither covers the
// other and both stay wholly on a screen. The display moves as little as it takes (on its own
// screen) first; when
// that cannot keep it clear of the panel, the panel moves beside it instead, and failing that
// both move as little as it takes (side by side or one above the other on the display's screen).
// When none does, the display is only kept on its screen and the panel stays (it stays above).
// All rectangles are outer frames in the same logical pixels as the screens' available areas.
struct Arrangement
{
    QPoint display;
    QPoint panel;
    friend bool operator==(const Arrangement &, const Arrangement &) = default;
};
Arrangement apart(const QRect &display, const QRect &panel, const QList<QRect> &areas);

// The largest zoom factor for a display of `client` pixels (it has no frame) on the screen whose
// available area is `own`, with the control panel's frame of size `panel` kept clear of it: side
// by side or one above the other on that screen (apart moves one or both there), or the panel on
// another of `areas` that holds it. Never more than what fits `own` alone; where even 1x leaves
// no room for both, what 1x shows now (the panel then stays above the display). An empty panel
// (not shown) asks for no room.
double roomFactor(QSize client, QSize panel, const QRect &own, const QList<QRect> &areas);

// The screen (an index into screens, their whole areas) the display fills in full screen: its
// own one, or another one where the control panel lies on its own and there is another; -1
// without screens.
int fullScreenOn(const QRect &display, const QRect &panel, const QList<QRect> &screens);

// From now on every dialog of the application (message boxes, file and colour dialogs) opens
// wholly inside the available area of its screen: one that can be resized is made smaller where
// it would not fit, and each is moved onto the screen. The filter belongs to owner.
void fitDialogs(QObject *owner);

// Applies onScreen to a top-level window with the screens the application has now. A place
// asked for with placeFrame and not yet confirmed by the window system counts as the frame's.
// On X11 it applies it again each time the window manager gives the window another frame (the
// first one comes after the window is shown, however late).
void keepOnScreen(QWidget *window);

// The window's outer frame, at the place asked for with placeFrame while that is not confirmed.
QRect frameOf(const QWidget *window);

// The available areas of the screens the application has now.
QList<QRect> availableAreas();

// Puts the outer frame's top-left corner at the place. On X11 the window manager confirms a move
// of a shown window later: until the window reports it there, keepOnScreen judges the place
// asked for, not the one before it.
void placeFrame(QWidget *window, QPoint frameTopLeft);

} // namespace ScreenPlacement
