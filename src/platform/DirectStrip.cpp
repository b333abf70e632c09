// SPDX-License-Identifier: MIT
#include "platform/DirectStrip.h"

#include <QWidget>
#include <cmath>

#ifdef RK24_HAVE_XCB_SHM
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <cstdlib>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

// Puts frames into an X11 window from shared memory, over a connection separate from Qt's. frame()
// checks the display and window, waits until the server has finished with the previous frame,
// makes the memory large enough and wraps it in a QImage; the caller paints there and present()
// sends it. The same memory serves every frame, so the inFlight flag decides when it may be
// written or released. settle() waits for the last put and returns the area to Qt. Without
// shared-memory support at build time, frame() gives null and the rest has nothing to do.
struct DirectStrip::Server
{
    xcb_connection_t *c = nullptr;
    uint8_t completion = 0;
    // A graphics context works only with drawables of the root and depth it was made for, so both
    // are kept beside it and takes() replaces it when either differs.
    xcb_gcontext_t gc = 0;
    xcb_window_t gcRoot = 0;
    uint8_t gcDepth = 0;
    // The window last checked, and whether its pixels are ours to put (32-bit true colour).
    xcb_window_t window = 0;
    bool windowOk = false;
    xcb_window_t root = 0;
    uint8_t depth = 0;
    // The shared memory the frames are painted into.
    xcb_shm_seg_t seg = 0;
    void *memory = nullptr;
    // The capacity of the memory, not the size of the current frame, which may be smaller.
    size_t bytes = 0;
    // The put the server may still be reading.
    bool inFlight = false;
    // Ties an error event to the last put, so that errors from other requests do not end the wait.
    unsigned int putSequence = 0;
    // Filled by frame() and used by send(), in device pixels relative to the top-level window.
    struct
    {
        int16_t x, y;
        uint16_t width, height;
    } put{};

    static std::unique_ptr<Server> connect()
    {
        auto *x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->display())
            return nullptr;
        // From here an early return runs the destructor, which also releases a connection that
        // failed; seg, gc and memory are still zero and are skipped.
        auto s = std::make_unique<Server>();
        // The very display Qt connected to, whatever told it which one.
        s->c = xcb_connect(XDisplayString(x11->display()), nullptr);
        if (xcb_connection_has_error(s->c))
            return nullptr;
        const xcb_query_extension_reply_t *shm = xcb_get_extension_data(s->c, &xcb_shm_id);
        if (!shm || !shm->present)
            return nullptr;
        // The server assigns event numbers to extensions, so the completion event is known only as
        // an offset from first_event.
        s->completion = uint8_t(shm->first_event + XCB_SHM_COMPLETION);
        const xcb_setup_t *setup = xcb_get_setup(s->c);
        // Pixels go over byte for byte, without swapping, so both the server and this program must
        // be little-endian.
        if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
            return nullptr;
        return s;
    }

    ~Server()
    {
        if (!c)
            return;
        // Requests make sense only on a working connection, but disconnecting and unmapping happen
        // either way. Waiting first keeps the memory in place while the server may be reading it.
        if (!xcb_connection_has_error(c)) {
            waitForRead();
            if (seg)
                xcb_shm_detach(c, seg);
            if (gc)
                xcb_free_gc(c, gc);
            xcb_flush(c);
        }
        xcb_disconnect(c);
        if (memory)
            shmdt(memory);
    }

    // Whether the window takes Format_RGB32 pixels as they are: 24 or 32 bits deep, true colour
    // with red, green and blue in the bytes QImage keeps them in, 32 bits a pixel.
    bool takes(xcb_window_t w)
    {
        // A refusal is remembered as well as an acceptance, so the round trips below happen when
        // the window changes and not on every frame.
        if (w == window)
            return windowOk;
        window = w;
        windowOk = false;
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        // A missing reply, such as for a window already destroyed, leaves windowOk false.
        if (attributes && geometry) {
            root = geometry->root;
            depth = geometry->depth;
            windowOk = (depth == 24 || depth == 32) && trueColour(attributes->visual) &&
                       bitsPerPixel(depth) == 32;
        }
        std::free(attributes);
        std::free(geometry);
        if (windowOk && (!gc || gcRoot != root || gcDepth != depth)) {
            if (gc)
                xcb_free_gc(c, gc);
            gc = xcb_generate_id(c);
            const uint32_t noExposures = 0;
            // With graphics exposures off, drawing with this context asks for no exposure events
            // on this connection.
            xcb_create_gc(c, gc, w, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
            gcRoot = root;
            gcDepth = depth;
        }
        return windowOk;
    }

    // Looks the visual up on all screens and depths. The masks must match QImage's 0xRRGGBB
    // layout; an unknown visual counts as unsuitable.
    bool trueColour(xcb_visualid_t visual) const
    {
        for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(c)); screen.rem;
             xcb_screen_next(&screen)) {
            for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem;
                 xcb_depth_next(&d)) {
                for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                    if (v.data->visual_id == visual)
                        return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                               v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
                               v.data->blue_mask == 0xFF;
                }
            }
        }
        return false;
    }

    // Depth does not settle the storage size: 24-bit pixels may be packed in 3 bytes or padded to
    // 4, and the 4-byte rows built in frame() need the latter. Gives 0 for a depth the server does
    // not list.
    int bitsPerPixel(uint8_t d) const
    {
        for (auto f = xcb_setup_pixmap_formats_iterator(xcb_get_setup(c)); f.rem;
             xcb_format_next(&f))
            if (f.data->depth == d)
                return f.data->bits_per_pixel;
        return 0;
    }

    // Memory for at least size bytes, shared with the server; false when it cannot be had.
    bool reserve(size_t size)
    {
        // Memory grows but never shrinks, so an area that varies in size does not set up a new
        // segment each time.
        if (size <= bytes)
            return true;
        waitForRead();
        if (seg) {
            xcb_shm_detach(c, seg);
            seg = 0;
        }
        if (memory) {
            shmdt(memory);
            memory = nullptr;
        }
        // Cleared before the new attempt, so that after a failure a later call cannot take the old
        // capacity as still there.
        bytes = 0;
        const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (id < 0)
            return false;
        void *at = shmat(id, nullptr, 0);
        // shmat() reports failure as -1, not as null.
        if (at == reinterpret_cast<void *>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return false;
        }
        const xcb_shm_seg_t s = xcb_generate_id(c);
        // The check waits for the server's answer, so the server has attached or refused before
        // the segment is marked for removal. The final 1 attaches it read-only on the server's
        // side.
        xcb_generic_error_t *error =
            xcb_request_check(c, xcb_shm_attach_checked(c, s, uint32_t(id), 1));
        // Gone once both sides let go of it, even if the program is killed.
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            // A server on another machine cannot see this memory.
            std::free(error);
            shmdt(at);
            return false;
        }
        seg = s;
        memory = at;
        bytes = size;
        return true;
    }

    // Until the server has read the last frame, which it does within a frame.
    void waitForRead()
    {
        while (inFlight) {
            xcb_generic_event_t *event = xcb_wait_for_event(c);
            if (!event) {
                inFlight = false; // the connection broke
                return;
            }
            // The top bit only marks events sent by another client. Type 0 is an error; other
            // events are freed and the loop goes on.
            const uint8_t type = event->response_type & 0x7F;
            // A put the server refused (its window gone) has nothing more to read.
            if (type == completion ||
                (type == 0 &&
                 reinterpret_cast<xcb_generic_error_t *>(event)->full_sequence == putSequence))
                inFlight = false;
            std::free(event);
        }
    }

    void send()
    {
        // The 1 after the format asks for a completion event, without which waitForRead() would
        // have nothing to wait for. The total width equals the put width because frame() lays rows
        // out without gaps. The request is unchecked, so a refusal arrives as an event in
        // waitForRead().
        const xcb_void_cookie_t cookie =
            xcb_shm_put_image(c, window, gc, put.width, put.height, 0, 0, put.width, put.height,
                              put.x, put.y, depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, seg, 0);
        // xcb queues requests in the program; the flush is what gets this one to the server.
        xcb_flush(c);
        putSequence = cookie.sequence;
        inFlight = true;
    }
};

// Defined here, where Server is complete, because the unique_ptr must be able to delete it.
DirectStrip::DirectStrip() = default;
DirectStrip::~DirectStrip() = default;

QImage *DirectStrip::frame(const QWidget &widget, const QRect &area)
{
    // m_unavailable is set for conditions that will not change, such as another platform or no
    // shared memory, and ends the attempts for good. Other null results, such as a hidden widget
    // or a fractional ratio, are judged afresh on each call.
    if (m_unavailable || area.isEmpty() || !widget.isVisible())
        return nullptr;
    if (!m_server && QGuiApplication::platformName() != QLatin1String("xcb")) {
        m_unavailable = true;
        return nullptr;
    }
    const qreal ratio = widget.devicePixelRatioF();
    if (ratio != std::floor(ratio))
        return nullptr;
    // Puts go to the top-level window, so the area is mapped into its coordinates below.
    // internalWinId() gives 0 when there is no native window yet, instead of creating one.
    const QWidget *top = widget.window();
    const auto window = xcb_window_t(top->internalWinId());
    if (!window)
        return nullptr;
    if (!m_server) {
        m_server = Server::connect();
        if (!m_server) {
            m_unavailable = true;
            return nullptr;
        }
    }
    if (xcb_connection_has_error(m_server->c)) {
        m_server.reset();
        m_unavailable = true;
        return nullptr;
    }
    if (!m_server->takes(window))
        return nullptr;
    const int scale = int(ratio);
    // At ratio 2, an area at (10, 20) of 100 by 30 becomes (20, 40) and 200 by 60, needing 200 *
    // 60 * 4 = 48000 bytes.
    const QPoint at = widget.mapTo(top, area.topLeft()) * scale;
    const QSize size = area.size() * scale;
    // The put carries its position as signed 16-bit numbers, so larger values would wrap in the
    // casts below.
    if (at.x() < 0 || at.y() < 0 || at.x() > 32767 || at.y() > 32767 || size.width() > 32767 ||
        size.height() > 32767)
        return nullptr;
    const size_t bytes = size_t(size.width()) * size_t(size.height()) * 4;
    // Needed even when the memory is large enough, since the caller is about to paint over what
    // the server may still be reading.
    m_server->waitForRead();
    if (!m_server->reserve(bytes)) {
        m_server.reset();
        m_unavailable = true;
        return nullptr;
    }
    m_server->put = {int16_t(at.x()), int16_t(at.y()), uint16_t(size.width()),
                     uint16_t(size.height())};
    auto *pixels = static_cast<uchar *>(m_server->memory);
    // The image is only a view of the shared memory and is rebuilt when that memory moves or the
    // size changes. constBits() reads the address without detaching the image into a copy of its
    // own.
    if (m_frame.constBits() != pixels || m_frame.size() != size)
        m_frame =
            QImage(pixels, size.width(), size.height(), size.width() * 4, QImage::Format_RGB32);
    m_frame.setDevicePixelRatio(ratio);
    m_area = area;
    return &m_frame;
}

// Call it after frame() has returned a picture and the painting is done: it sends the position,
// size and window that call recorded. m_server is tested too, because frame() can drop the server
// while m_frame still describes its old memory.
void DirectStrip::present()
{
    if (!m_server || m_frame.isNull())
        return;
    m_server->send();
    m_sent = true;
}

#else

struct DirectStrip::Server
{
};

DirectStrip::DirectStrip() = default;
DirectStrip::~DirectStrip() = default;

// With null here nothing is ever sent, so m_sent stays false and settle() returns at once.
QImage *DirectStrip::frame(const QWidget &, const QRect &)
{
    return nullptr;
}

void DirectStrip::present() {}

#endif

void DirectStrip::settle(QWidget &widget)
{
    if (!m_sent)
        return;
    // Cleared so that repeated calls cause a single repaint until present() sends again.
    m_sent = false;
#ifdef RK24_HAVE_XCB_SHM
    // The server has drawn the last frame before Qt's picture of the rest is sent after it: the
    // two connections' requests are not ordered between them.
    if (m_server)
        m_server->waitForRead();
#endif
    widget.update(m_area);
}
