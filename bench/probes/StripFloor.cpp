// SPDX-License-Identifier: MIT
// The floor of a scrolling strip: what plain Xlib pays to send a W × H strip with XShmPutImage
// at a given rate, one put a frame, nothing else. A striped picture moves up a row each frame
// (so every frame sends something new); the frame clock is an absolute one, so a late frame
// does not push the next ones back. The window is named stripfloor.
//   stripfloor WIDTH HEIGHT [FRAMES_PER_SECOND]      (default 62.5: one frame each 16 ms)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "stripfloor: %s\n", what);
    std::exit(1);
}

void addNs(timespec &t, long long ns)
{
    const long long total = t.tv_nsec + ns;
    t.tv_sec += time_t(total / 1'000'000'000);
    t.tv_nsec = long(total % 1'000'000'000);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4)
        fail("usage: stripfloor WIDTH HEIGHT [FRAMES_PER_SECOND]");
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const double rate = argc > 3 ? std::atof(argv[3]) : 62.5;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || !(rate > 0 && rate <= 1000))
        fail("WIDTH and HEIGHT 1..8192, FRAMES_PER_SECOND above 0 up to 1000");

    Display *display = XOpenDisplay(nullptr);
    if (!display)
        fail("no X display");
    if (!XShmQueryExtension(display))
        fail("the X server has no MIT-SHM");
    const int screen = DefaultScreen(display);
    Visual *visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                              unsigned(width), unsigned(height), 0, 0, 0);
    XStoreName(display, window, "stripfloor");
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            break;
    }

    XShmSegmentInfo segment{};
    XImage *image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment,
                                    unsigned(width), unsigned(height));
    if (!image || image->bits_per_pixel != 32)
        fail("no 32-bit shared image");
    const size_t bytes = size_t(image->bytes_per_line) * size_t(height);
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment.shmid < 0)
        fail("shmget");
    segment.shmaddr = image->data = static_cast<char *>(shmat(segment.shmid, nullptr, 0));
    if (segment.shmaddr == reinterpret_cast<char *>(-1))
        fail("shmat");
    segment.readOnly = False;
    if (!XShmAttach(display, &segment))
        fail("XShmAttach");
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr); // gone once both sides detach
    const int completion = XShmGetEventBase(display) + ShmCompletion;
    const GC gc = XCreateGC(display, window, 0, nullptr);

    // A band picture one period taller than the strip: a frame copies the rows from the
    // current offset, the way a scroll copies from a prepared image of the whole name.
    const int period = 32;
    const int bandRows = height + period;
    auto *band = static_cast<uint32_t *>(std::malloc(size_t(width) * size_t(bandRows) * 4));
    if (!band)
        fail("out of memory");
    for (int y = 0; y < bandRows; ++y)
        for (int x = 0; x < width; ++x)
            band[size_t(y) * size_t(width) + size_t(x)] =
                (y % period) < period / 2 && (x % 2) == 0 ? 0xFFC080u : 0x404040u;

    const long long frameNs = (long long)(1e9 / rate);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    bool inFlight = false;
    for (int frame = 0;; ++frame) {
        addNs(next, frameNs);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
        // The server has read the last frame before this one is written over it.
        while (inFlight || XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == completion)
                inFlight = false;
        }
        const int offset = frame % period;
        for (int y = 0; y < height; ++y)
            std::memcpy(image->data + size_t(y) * size_t(image->bytes_per_line),
                        band + size_t(y + offset) * size_t(width), size_t(width) * 4);
        XShmPutImage(display, window, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height),
                     True);
        XFlush(display);
        inFlight = true;
    }
}
