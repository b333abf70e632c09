// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QRect>
#include <memory>

class QWidget;

// Sends a small part of a window that changes every frame (a scrolling name) straight to the X
// server on a connection of its own, one shared-memory put a frame, the way a bare Xlib program
// would. Through Qt's backing store each frame waits for the server to answer the last one
// before it paints, and the answer wakes the program again.
//
// Only where Qt runs on X11 with shared memory and a whole device pixel ratio; elsewhere frame()
// gives null and the caller repaints through Qt as usual. What is sent this way is not in Qt's
// backing store: settle() repaints the part through Qt once it stops changing, so that an expose
// shows what is on screen.
class DirectStrip
{
public:
    DirectStrip();
    ~DirectStrip();
    DirectStrip(const DirectStrip &) = delete;
    DirectStrip &operator=(const DirectStrip &) = delete;

    // The picture to paint the next frame of area (in the widget's coordinates) into, in the
    // widget's coordinates and with its device pixel ratio; null when this display cannot take
    // it. Waits, if need be, until the server has read the last frame.
    QImage *frame(const QWidget &widget, const QRect &area);
    // Sends what was painted into frame() to its place in the widget's window.
    void present();
    // Repaints through Qt what was sent directly, if anything was.
    void settle(QWidget &widget);

private:
    struct Server;
    std::unique_ptr<Server> m_server;
    bool m_unavailable = false;
    bool m_sent = false;
    QRect m_area;   // of the last frame, in the widget's coordinates
    QImage m_frame; // over the shared memory
};
