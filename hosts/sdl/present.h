// The window's presenter: keeps the picture it showed last and, when asked,
// draws only what changed since (scaled) and hands only those rectangles to
// the window, without SDL's renderer: on X11 from a small buffer with
// XPutImage, elsewhere through the window's own surface. Private to
// hosts/sdl; called by the window once a refresh at most.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "hosts/common/picture_changes.h"
#include "hosts/common/placement.h"
#include "hosts/common/scaler.h"
#include "platform/machine.h"

struct SDL_Window;
struct SDL_Surface;

namespace flim {

// What may have changed since the last picture: only the pointer, anything
// on the page too, or the window lost its picture.
enum class Redraw : uint8_t { Pointer, Changes, Everything };

struct PresentCounts {
    uint64_t presents = 0;  // pictures handed to the window
    uint64_t rects = 0;     // rectangles handed over in them
    uint64_t pixels = 0;    // window pixels drawn for them
};

struct Presenter {
    Scaling scaling = Scaling::Sharp;
    // The page as last shown, and the pointer drawn over it then.
    std::vector<uint8_t> shown = std::vector<uint8_t>(kPagePixels);
    bool shownPointer = false;
    int shownX = 0, shownY = 0;
    PointerRows pointerRows{};
    PictureLayout layout;
    uint32_t surfaceFormat = 0;          // the palette is mapped for it
    std::array<uint32_t, 16> palette{};  // colour numbers as window pixels
    SDL_Surface* canvas = nullptr;       // drawn on, where the window's pixels are not 32-bit
    // On X11 SDL's window surface would be a shared image of the whole
    // window (nearly 5 MB at the default size); the changed parts go to the
    // window from this buffer instead, a strip at a time.
    void* xDisplay = nullptr;
    unsigned long xWindow = 0;
    void* xGC = nullptr;
    int xDepth = 0;
    int xBitsPerPixel = 32;  // 16 at a depth of 15 or 16 bits
    std::array<unsigned long, 3> xMasks{};  // red, green, blue
    std::array<int, 3> xShifts{}, xBits{};  // where each channel's bits go, and how many
    std::vector<uint32_t> strip;
    std::vector<uint16_t> strip16;  // the strip in the window's own 16-bit pixels
    PresentCounts counts;
};

// Presents straight to this X11 window from now on; false (and the window's
// surface is used) when its pixels are neither 32 bits of three 8-bit
// channels nor 16 bits of three channels (a depth of 15 or 16).
bool presentThroughX11(Presenter& p, void* display, unsigned long window);

// Shows the visible page with the pointer in a window of width x height
// pixels (what the window really has, which may be less than its surface).
// Everything: the whole window, bars included. True when something was
// handed to the window.
bool presentPicture(Presenter& p, SDL_Window* window, const Machine& pc, Redraw redraw, int width, int height);
void closePresenter(Presenter& p);

}  // namespace flim
