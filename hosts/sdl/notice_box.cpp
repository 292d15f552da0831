#include "hosts/sdl/notice_box.h"

#include <SDL.h>

#include <cstdio>
#include <string>

namespace flim {
namespace {

// The box shows each line as it is, however long: the text is broken at
// blanks into lines of up to this many characters.
constexpr size_t kLineLength = 64;

std::string brokenIntoLines(const std::string& text) {
    std::string out;
    size_t lineStart = 0;  // in out
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of(" \n", at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        if (out.size() > lineStart && out.size() - lineStart + 1 + word.size() > kLineLength) {
            out += '\n';
            lineStart = out.size();
        } else if (out.size() > lineStart) {
            out += ' ';
        }
        out += word;
        if (end < text.size() && text[end] == '\n') {
            out += '\n';
            lineStart = out.size();
        }
        at = end + 1;
    }
    return out;
}

}  // namespace

void showNoticeBox(HostWindow& w, const std::string& text) {
    // A box needs the display the window was opened on, still answering.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || windowLost(w)) return;
    SDL_Window* parent = w.shown ? w.window : nullptr;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Flimmerkin", brokenIntoLines(text).c_str(), parent) != 0)
        std::fprintf(stderr, "Flimmerkin: no message box: %s\n", SDL_GetError());
}

}  // namespace flim
