// SPDX-License-Identifier: MIT
// perfprobe: measures a program from outside, as its user meets it, on an X server.
//
//   perfprobe first-window TITLE -- COMMAND [ARGS...]
//       Starts COMMAND and prints the milliseconds until a viewable window named TITLE is in
//       the X tree; then kills COMMAND.
//   perfprobe click RUNS TITLE X1 Y1 X2 Y2 VIEW RX RY RW RH [GAP]
//       Clicks alternately at (X1, Y1) and (X2, Y2) of window TITLE with XTest and prints, per
//       click, the milliseconds from the press until the pixels of the rectangle (RX, RY, RW, RH)
//       of window VIEW change. With GAP, the presses come GAP milliseconds apart (the pace of a
//       user's clicks); without it, each press waits 350 ms after the change and 150 ms more.
//       PERFPROBE_PRESS_TIME=1 adds each press's CLOCK_MONOTONIC time (ms) to its line.
//   perfprobe press TITLE X Y [TIMES]
//       Clicks at (X, Y) of window TITLE, TIMES times (default 1), 150 ms apart.
//   perfprobe frames SECONDS TITLE RX RY RW RH
//       Prints how many times a second drawing reaches the rectangle of window TITLE (drawings
//       less than 2 ms apart count as one frame), over SECONDS.
//   perfprobe cpu SECONDS PID...
//       Prints the share of one core (percent) each process spends over SECONDS.
//
// Window coordinates are those of the window's own area, without the frame.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void sleepMs(double ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(long(ms * 1000)));
}

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "perfprobe: %s\n", what.c_str());
    std::exit(1);
}

int toInt(const char *text)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end)
        fail(std::string("not a number: ") + text);
    return int(value);
}

// A window that errors out (it went away while we looked) is simply skipped.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

std::string windowName(Display *dpy, Window w)
{
    static const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string name;
    if (XGetWindowProperty(dpy, w, netName, 0, 256, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        name.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
    }
    return name;
}

// Depth-first search of the tree for a viewable window with the name; None when absent.
Window findViewable(Display *dpy, Window parent, const std::string &title, int depth = 0)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, parent, &root, &up, &children, &count))
        return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(dpy, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        if (windowName(dpy, children[i]) == title)
            found = children[i];
        else if (depth < 3)
            found = findViewable(dpy, children[i], title, depth + 1);
    }
    if (children)
        XFree(children);
    return found;
}

Window waitForWindow(Display *dpy, const std::string &title, double timeoutMs)
{
    const auto t0 = Clock::now();
    while (msSince(t0) < timeoutMs) {
        if (const Window w = findViewable(dpy, DefaultRootWindow(dpy), title))
            return w;
        sleepMs(0.5);
    }
    fail("no viewable window named " + title);
}

// Root coordinates of a point of the window's area.
void toRoot(Display *dpy, Window w, int x, int y, int &rx, int &ry)
{
    Window child = 0;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
}

int firstWindow(int argc, char **argv)
{
    if (argc < 5 || std::strcmp(argv[3], "--") != 0)
        fail("usage: first-window TITLE -- COMMAND [ARGS...]");
    const std::string title = argv[2];
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        fail("no X display");
    // A window that goes away while the tree is walked (the last run's) is no failure.
    XSetErrorHandler(ignoreErrors);
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    double ms = -1;
    while (msSince(t0) < 20000) {
        if (findViewable(dpy, DefaultRootWindow(dpy), title)) {
            ms = msSince(t0);
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            fail("the program ended before its window showed");
        sleepMs(0.25);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (ms < 0)
        fail("no viewable window named " + title);
    std::printf("%.1f\n", ms);
    return 0;
}

void clickAt(Display *dpy, Window w, int x, int y)
{
    int rx = 0, ry = 0;
    toRoot(dpy, w, x, y, rx, ry);
    XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
}

int press(int argc, char **argv)
{
    if (argc < 5)
        fail("usage: press TITLE X Y [TIMES]");
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        fail("no X display");
    XSetErrorHandler(ignoreErrors);
    const Window w = waitForWindow(dpy, argv[2], 10000);
    const int times = argc > 5 ? toInt(argv[5]) : 1;
    for (int i = 0; i < times; ++i) {
        if (i)
            sleepMs(150);
        clickAt(dpy, w, toInt(argv[3]), toInt(argv[4]));
    }
    XSync(dpy, False);
    return 0;
}

double monotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// The pixels of a rectangle of the root window, read through shared memory.
class Grabber
{
public:
    Grabber(Display *dpy, int width, int height) : m_dpy(dpy)
    {
        const int screen = DefaultScreen(dpy);
        m_image = XShmCreateImage(dpy, DefaultVisual(dpy, screen), DefaultDepth(dpy, screen),
                                  ZPixmap, nullptr, &m_shm, width, height);
        if (!m_image)
            fail("no shared-memory image");
        m_shm.shmid =
            shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * height, IPC_CREAT | 0600);
        m_shm.shmaddr = m_image->data = static_cast<char *>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        XShmAttach(dpy, &m_shm);
        XSync(dpy, False);
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
    }
    ~Grabber()
    {
        XShmDetach(m_dpy, &m_shm);
        XDestroyImage(m_image);
        shmdt(m_shm.shmaddr);
    }
    std::string grab(int x, int y)
    {
        XShmGetImage(m_dpy, DefaultRootWindow(m_dpy), m_image, x, y, AllPlanes);
        return std::string(m_image->data, bytes());
    }
    bool differs(int x, int y, const std::string &before)
    {
        XShmGetImage(m_dpy, DefaultRootWindow(m_dpy), m_image, x, y, AllPlanes);
        return std::memcmp(m_image->data, before.data(), bytes()) != 0;
    }

private:
    size_t bytes() const { return size_t(m_image->bytes_per_line) * m_image->height; }
    Display *m_dpy;
    XShmSegmentInfo m_shm{};
    XImage *m_image = nullptr;
};

// Waits for drawing into the window to reach the rectangle (window coordinates) and change its
// pixels. The server reports each drawing (DAMAGE), and the pixels are read only then: reading
// them in a loop would keep the server busy with the probe, the more so the larger the
// rectangle, and slow the very drawing it waits for.
class DamageWatch
{
public:
    DamageWatch(Display *dpy, Window w, int x, int y, int width, int height)
        : m_dpy(dpy), m_area{short(x), short(y), (unsigned short)(width), (unsigned short)(height)}
    {
        int error = 0;
        if (!XDamageQueryExtension(dpy, &m_event, &error))
            fail("no DAMAGE extension");
        m_damage = XDamageCreate(dpy, w, XDamageReportRawRectangles);
        XSync(dpy, False);
    }
    ~DamageWatch() { XDamageDestroy(m_dpy, m_damage); }
    // Forgets the drawing so far.
    void drain()
    {
        XSync(m_dpy, False);
        while (XPending(m_dpy)) {
            XEvent e;
            XNextEvent(m_dpy, &e);
        }
    }
    // How many frames reach the rectangle over the milliseconds given.
    int countFrames(double ms)
    {
        drain();
        const auto t0 = Clock::now();
        int frames = 0;
        double last = -10;
        while (waitForDrawing(ms, t0)) {
            const double at = msSince(t0);
            if (at - last >= 2)
                ++frames;
            last = at;
        }
        return frames;
    }
    // True once drawing touched the rectangle, false at the deadline.
    bool waitForDrawing(double deadlineMs, Clock::time_point t0)
    {
        while (msSince(t0) < deadlineMs) {
            while (XPending(m_dpy)) {
                XEvent e;
                XNextEvent(m_dpy, &e);
                if (e.type != m_event + XDamageNotify)
                    continue;
                const auto &d = reinterpret_cast<const XDamageNotifyEvent &>(e);
                if (overlaps(d.area))
                    return true;
            }
            pollfd fd{ConnectionNumber(m_dpy), POLLIN, 0};
            poll(&fd, 1, 10);
        }
        return false;
    }

private:
    bool overlaps(const XRectangle &r) const
    {
        return r.x < m_area.x + m_area.width && m_area.x < r.x + r.width &&
               r.y < m_area.y + m_area.height && m_area.y < r.y + r.height;
    }
    Display *m_dpy;
    XRectangle m_area;
    int m_event = 0;
    Damage m_damage = 0;
};

int click(int argc, char **argv)
{
    if (argc < 13)
        fail("usage: click RUNS TITLE X1 Y1 X2 Y2 VIEW RX RY RW RH [GAP]");
    const int runs = toInt(argv[2]);
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        fail("no X display");
    XSetErrorHandler(ignoreErrors);
    const Window target = waitForWindow(dpy, argv[3], 10000);
    const Window view = waitForWindow(dpy, argv[8], 10000);
    const int points[2][2] = {{toInt(argv[4]), toInt(argv[5])}, {toInt(argv[6]), toInt(argv[7])}};
    int rx = 0, ry = 0;
    toRoot(dpy, view, toInt(argv[9]), toInt(argv[10]), rx, ry);
    Grabber grabber(dpy, toInt(argv[11]), toInt(argv[12]));
    DamageWatch damage(dpy, view, toInt(argv[9]), toInt(argv[10]), toInt(argv[11]),
                       toInt(argv[12]));
    const double gap = argc > 13 ? std::stod(argv[13]) : 0;
    // The pointer arrives ahead of the press, so a hover effect is not taken for the answer.
    const double ahead = gap > 0 ? std::min(150.0, gap / 4) : 150;
    auto lastPress = Clock::now();
    // PERFPROBE_PRESS_TIME=1: each line also gives the press on CLOCK_MONOTONIC, in ms, for
    // matching the clicks with what another recorder saw.
    const bool withPressTime = std::getenv("PERFPROBE_PRESS_TIME") != nullptr;
    for (int i = 0; i < runs; ++i) {
        const int *point = points[i % 2];
        int px = 0, py = 0;
        toRoot(dpy, target, point[0], point[1], px, py);
        if (gap > 0 && i > 0)
            sleepMs(std::max(0.0, gap - ahead - msSince(lastPress)));
        XTestFakeMotionEvent(dpy, -1, px, py, CurrentTime);
        XSync(dpy, False);
        sleepMs(ahead);
        const std::string before = grabber.grab(rx, ry);
        damage.drain();
        const auto t0 = Clock::now();
        lastPress = t0;
        const double pressedAt = monotonicMs();
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XFlush(dpy);
        double ms = -1;
        while (damage.waitForDrawing(3000, t0)) {
            if (grabber.differs(rx, ry, before)) {
                ms = msSince(t0);
                break;
            }
        }
        if (ms < 0)
            fail("the region did not change within 3 s");
        if (withPressTime)
            std::printf("%.2f %.3f\n", ms, pressedAt);
        else
            std::printf("%.2f\n", ms);
        std::fflush(stdout);
        // Lets a sound of the step end and the program settle before the next click.
        if (gap <= 0)
            sleepMs(350);
    }
    return 0;
}

int frames(int argc, char **argv)
{
    if (argc < 8)
        fail("usage: frames SECONDS TITLE RX RY RW RH");
    const double seconds = std::stod(argv[2]);
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        fail("no X display");
    XSetErrorHandler(ignoreErrors);
    const Window view = waitForWindow(dpy, argv[3], 10000);
    DamageWatch damage(dpy, view, toInt(argv[4]), toInt(argv[5]), toInt(argv[6]), toInt(argv[7]));
    std::printf("%.1f\n", damage.countFrames(seconds * 1000) / seconds);
    return 0;
}

std::optional<double> cpuSeconds(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Fields 3.. after the name; utime and stime are fields 14 and 15.
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14)
            utime = std::stod(field);
        if (n == 15)
            stime = std::stod(field);
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

int cpu(int argc, char **argv)
{
    if (argc < 4)
        fail("usage: cpu SECONDS PID...");
    const double seconds = std::stod(argv[2]);
    std::vector<int> pids;
    std::vector<double> before;
    for (int i = 3; i < argc; ++i) {
        pids.push_back(toInt(argv[i]));
        before.push_back(cpuSeconds(pids.back()).value_or(0));
    }
    const auto t0 = Clock::now();
    sleepMs(seconds * 1000);
    const double wall = msSince(t0) / 1000;
    for (size_t i = 0; i < pids.size(); ++i) {
        const auto after = cpuSeconds(pids[i]);
        if (!after)
            fail("process " + std::to_string(pids[i]) + " ended");
        std::printf("%s%.3f", i ? " " : "", (*after - before[i]) / wall * 100);
    }
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        fail("usage: perfprobe first-window|click|press|frames|cpu ...");
    const std::string command = argv[1];
    if (command == "first-window")
        return firstWindow(argc, argv);
    if (command == "click")
        return click(argc, argv);
    if (command == "press")
        return press(argc, argv);
    if (command == "frames")
        return frames(argc, argv);
    if (command == "cpu")
        return cpu(argc, argv);
    fail("unknown command " + command);
}
