// Starts a program on the X display of $DISPLAY and prints, in milliseconds, how long it took
// until a top-level window with the given title was mapped (shown). Then ends the program.
//
//   startup_probe TITLE TIMEOUT_SECONDS PROGRAM [ARGS...]
//
// The probe listens for the display's map events instead of polling, so it costs nothing while
// the program starts and sees the window the moment it appears. Exit status 0 with the time on
// standard output; 1 when the window did not appear in time or the program ended first.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int ignoreErrors(Display*, XErrorEvent*) { return 0; }  // a window may go away while we ask

std::string titleOf(Display* dpy, Window w) {
    const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success
        && data && type == utf8)
        title.assign(reinterpret_cast<char*>(data), items);
    if (data)
        XFree(data);
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(dpy, w, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_probe TITLE TIMEOUT_SECONDS PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string wanted = argv[1];
    const double timeout = std::atof(argv[2]);
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(dpy);
    // Map events of the root's children: every top-level window, whoever made it.
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        execvp(argv[3], argv + 3);
        std::perror("startup_probe: exec");
        _exit(127);
    }

    int status = 1;
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && titleOf(dpy, ev.xmap.window) == wanted) {
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                std::printf("%.1f\n", ms);
                status = 0;
                goto done;
            }
        }
        const double left = timeout * 1000 - std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (left <= 0) {
            std::fprintf(stderr, "startup_probe: no window titled %s within %.0f s\n", wanted.c_str(), timeout);
            goto done;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "startup_probe: %s ended before showing %s\n", argv[3], wanted.c_str());
            XCloseDisplay(dpy);
            return 1;
        }
        // Wake for the display, and at least every 50 ms to notice a program that ended.
        if (poll(&fd, 1, left < 50 ? int(left) + 1 : 50) < 0 && errno != EINTR)
            goto done;
    }
done:
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(dpy);
    return status;
}
