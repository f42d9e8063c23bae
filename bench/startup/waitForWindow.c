// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program, waits until it maps its first top-level window on the X
// display, then ends it. Lets hyperfine time the start-up to the first shown
// window from outside: the program itself takes no options for it.
// Exit status: 0 window shown, 2 the program ended first, 3 no window within
// 30 s, 4 no X display.
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
        return 1;
    }
    // A display that has just been started may not accept clients yet.
    Display* dpy = NULL;
    for (int tries = 0; !dpy && tries < 40; ++tries) {
        dpy = XOpenDisplay(NULL);
        if (!dpy) usleep(50000);
    }
    if (!dpy) {
        fprintf(stderr, "waitForWindow: no X display\n");
        return 4;
    }
    // Map requests of every top-level window arrive as MapNotify on the root.
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    int result = 3;
    while (now() - start < 30) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && !ev.xmap.override_redirect) {
                result = 0;
                goto done;
            }
        }
        if (waitpid(child, NULL, WNOHANG) == child) return 2;
        struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, 50);
    }
done:
    if (getenv("WAIT_FOR_WINDOW_VERBOSE")) fprintf(stderr, "window after %.1f ms\n", (now() - start) * 1000);
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    XCloseDisplay(dpy);
    return result;
}
