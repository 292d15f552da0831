// Starts a program and measures how long it takes until its first window is
// mapped on the display, watching the root window's children (a private X
// server without a window manager, where the program's window is one).
//
//   flim_window_start PROGRAM [ARGUMENTS...]
//
// Prints "MILLISECONDS PID WINDOW" once the window is mapped and leaves the
// program running (it is no longer this one's child), its standard output
// going nowhere and its standard error shared; exit status 1 when the program
// ended or nothing was mapped within ten seconds.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: flim_window_start PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "flim_window_start: no display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    if (child < 0) return 1;

    while (Clock::now() - start < std::chrono::seconds(10)) {
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "flim_window_start: %s ended before it showed a window\n", argv[1]);
            return 1;
        }
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != MapNotify) continue;
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::printf("%.1f %d %lu\n", ms, static_cast<int>(child), e.xmap.window);
            return 0;
        }
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, 5);
    }
    std::fprintf(stderr, "flim_window_start: no window within ten seconds\n");
    return 1;
}
