#pragma once

// An X display for the tests that draw: the one $DISPLAY names (the test
// command runs under xvfb-run), else an Xvfb of the test process's own,
// started once and ended with the process. Drawing needs OpenGL 3.3, which
// Mesa's software GL gives on Xvfb. Without either, the display is a
// missing dependency (see MissingDependency.h): skipped by hand, failed in
// the test command.
//
//   KAV_REQUIRE_DISPLAY();   // first thing in a test that draws

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/support/MissingDependency.h"

namespace kavtest {

class VirtualDisplay {
public:
    // True when a display is there to open windows on (SDL's X11 driver is
    // then chosen for them).
    static bool Ensure() {
        State& s = Get();
        if (s.tried)
            return s.ok;
        s.tried = true;
        const char* display = getenv("DISPLAY");
        if (display != nullptr && *display != '\0') {
            s.ok = true;
        } else {
            s.ok = Start(s);
        }
        if (s.ok) {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            // Mesa's software driver, held for the life of the process: GL
            // unloads it when the last context goes, and the leak check at
            // exit could then not name the driver's own allocations it keeps
            // (tests/host/LeakSuppressions.cpp names them).
            dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
        }
        return s.ok;
    }
    static const std::string& Fault() { return Get().fault; }

private:
    struct State {
        bool tried = false;
        bool ok = false;
        pid_t server = -1;
        std::string fault;
        ~State() {
            if (server > 0) {
                kill(server, SIGTERM);
                waitpid(server, nullptr, 0);
            }
        }
    };
    static State& Get() {
        static State state;
        return state;
    }

    // Xvfb picks a free display number and writes it to the pipe it is
    // given (-displayfd) once it takes connections.
    static bool Start(State& s) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            s.fault = std::string("no pipe for Xvfb: ") + std::strerror(errno);
            return false;
        }
        const std::string fd = std::to_string(pipeEnds[1]);
        const pid_t child = fork();
        if (child < 0) {
            s.fault = std::string("Xvfb cannot be started: ") + std::strerror(errno);
            return false;
        }
        if (child == 0) {
            // The server goes with the test, even one that dies.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(pipeEnds[0]);
            const int devNull = open("/dev/null", O_WRONLY);
            if (devNull >= 0) {
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
            }
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        s.server = child;
        std::string number;
        char c = 0;
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeEnds[0]);
        if (number.empty()) {
            s.fault =
                "no display: $DISPLAY is not set and Xvfb did not start (install xvfb, or run "
                "the tests under xvfb-run)";
            return false;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
};

}  // namespace kavtest

// Ends the test as a missing dependency when no display can be had.
#define KAV_REQUIRE_DISPLAY()                 \
    if (!::kavtest::VirtualDisplay::Ensure()) \
    KAV_MISSING_DEPENDENCY() << ::kavtest::VirtualDisplay::Fault()
