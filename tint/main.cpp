// TINTARO: writes the colour files into the current folder. No arguments,
// no settings; a failure is shown and waits for a key, as the DOS program
// it stands in for did.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include <termios.h>
#include <unistd.h>

#include "platform/errors.h"
#include "tint/tint.h"

namespace {

void writeOut(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put <= 0) return;  // nowhere left to tell anybody
        done += static_cast<size_t>(put);
    }
}

termios savedTerminal;

// A kill while the terminal is raw would otherwise leave the user's shell
// without echo.
extern "C" void restoreAndDie(int sig) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void waitForKey() {
    if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
    std::signal(SIGTERM, restoreAndDie);
    std::signal(SIGHUP, restoreAndDie);
    termios raw = savedTerminal;
    ::cfmakeraw(&raw);
    // Output processing stays on: the message is already out, but a raw
    // terminal must not change how the shell's next lines look.
    raw.c_oflag = savedTerminal.c_oflag;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) {
        char key;
        while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
        }
        // An arrow or function key sends several bytes; the rest of it must
        // not reach the shell.
        ::tcflush(STDIN_FILENO, TCIFLUSH);
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

}  // namespace

int main() {
    if (::isatty(STDOUT_FILENO)) writeOut(STDOUT_FILENO, "\x1b[2J\x1b[H");
    try {
        flim::tint::writeAll();
    } catch (const flim::FatalError& e) {
        writeOut(STDERR_FILENO, std::string(e.message()) + "\nHit any key to return to system\n");
        waitForKey();
        return 1;
    }
    return 0;
}
