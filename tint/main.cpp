// TINTARO: writes the colour files into the current folder. No arguments,
// no settings; a failure is shown and waits for a key, as the DOS program
// it stands in for did. Beside the program's message, the line under it
// names the file that could not be written and its folder, as the editor's
// closing note names the file of a failure.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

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

// "NAME could not be written (in FOLDER)" for the file a failure names.
std::string namedFile(const flim::FatalError& failure) {
    const auto* file = dynamic_cast<const flim::FileError*>(&failure);
    if (!file || file->path.empty()) return "";
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path where = fs::absolute(file->path, ec);
    if (ec) where = file->path;
    where = where.lexically_normal();
    const std::string folder = where.parent_path().empty() ? "." : where.parent_path().string();
    return where.filename().string() + " could not be written (in " + folder + ")\n";
}

}  // namespace

int main() {
    if (::isatty(STDOUT_FILENO)) writeOut(STDOUT_FILENO, "\x1b[2J\x1b[H");
    try {
        flim::tint::writeAll();
    } catch (const flim::FatalError& e) {
        writeOut(STDERR_FILENO, std::string(e.message()) + "\n" + namedFile(e) + "Hit any key to return to system\n");
        waitForKey();
        return 1;
    }
    return 0;
}
