#include "hosts/sdl/notice_box.h"

#include <SDL.h>

#include <cstdio>

namespace flim {

void showNoticeBox(HostWindow& w, const std::string& text) {
    // A box needs the display the window was opened on, still answering.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || windowLost(w)) return;
    SDL_Window* parent = w.shown ? w.window : nullptr;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Flimmerkin", text.c_str(), parent) != 0)
        std::fprintf(stderr, "Flimmerkin: no message box: %s\n", SDL_GetError());
}

}  // namespace flim
