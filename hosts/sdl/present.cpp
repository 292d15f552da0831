#include "hosts/sdl/present.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "hosts/common/picture_changes.h"
#include "pictures/png.h"

namespace flim {

namespace {

// The surface to draw on: the window's own when its pixels are four 8-bit
// channels (every desktop of today), otherwise a 32-bit one copied over.
SDL_Surface* canvasFor(Presenter& p, SDL_Surface* surface) {
    // A loss of 0 means a channel keeps all its 8 bits. The window's surface stays SDL's own;
    // p.canvas belongs to the presenter and is kept until the window's size differs. Null when SDL
    // cannot make one.
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0) return surface;
    if (!p.canvas || p.canvas->w != surface->w || p.canvas->h != surface->h) {
        if (p.canvas) SDL_FreeSurface(p.canvas);
        p.canvas = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    }
    return p.canvas;
}

// The presenter now shows these changes of the page and the pointer.
void noteShown(Presenter& p, const std::vector<ScreenArea>& changed, const uint8_t* page, bool pointer, int x, int y) {
    // The areas include their last row and column, hence the + 1. Just these are copied, so a
    // change of the page that was not drawn still differs from p.shown for a later comparison.
    for (const ScreenArea& a : changed)
        for (int row = a.y1; row <= a.y2; ++row) {
            size_t at = static_cast<size_t>(row) * kScreenWidth + a.x1;
            std::memcpy(p.shown.data() + at, page + at, static_cast<size_t>(a.x2 - a.x1 + 1));
        }
    p.shownPointer = pointer;
    p.shownX = x;
    p.shownY = y;
}

// The pointer's old and new boxes: as one when that covers no more than the
// two do apart (a short move), since every rectangle handed over costs.
void addBoxes(std::vector<ScreenArea>& changed, ScreenArea a, ScreenArea b) {
    auto size = [](const ScreenArea& r) { return (r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1); };
    ScreenArea both{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
    // Two boxes of 16 by 16 have 512 pixels. After a move of 4 to the right one box of 20 by 16,
    // 320 pixels, holds both; after 20 right and 20 down it would take 36 by 36, 1296 pixels, and
    // they stay two.
    if (size(both) <= size(a) + size(b)) {
        changed.push_back(both);
    } else {
        changed.push_back(a);
        changed.push_back(b);
    }
}

// The areas, drawn a strip at a time into the presenter's buffer and put
// into the X11 window; with the bars around the picture first when asked.
void putAreas(Presenter& p, const PictureRows& rows, const std::vector<WindowArea>& areas, bool bars) {
    constexpr int kStripPixels = 32768;
    auto* display = static_cast<Display*>(p.xDisplay);
    auto gc = static_cast<GC>(p.xGC);
    if (bars) {
        const PictureRect& r = p.layout.rect;
        const int w = p.layout.windowWidth, h = p.layout.windowHeight;
        XRectangle around[4] = {
            {0, 0, static_cast<unsigned short>(w), static_cast<unsigned short>(r.y)},
            {0, static_cast<short>(r.y + r.h), static_cast<unsigned short>(w),
             static_cast<unsigned short>(h - r.y - r.h)},
            {0, static_cast<short>(r.y), static_cast<unsigned short>(r.x), static_cast<unsigned short>(r.h)},
            {static_cast<short>(r.x + r.w), static_cast<short>(r.y), static_cast<unsigned short>(w - r.x - r.w),
             static_cast<unsigned short>(r.h)},
        };
        XFillRectangles(display, p.xWindow, gc, around, 4);
    }
    constexpr int kNativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    for (const WindowArea& a : areas) {
        const int rowsAtOnce = std::max(1, kStripPixels / a.w);
        p.strip.resize(static_cast<size_t>(std::min(rowsAtOnce, a.h)) * static_cast<size_t>(a.w));
        for (int y = a.y; y < a.y + a.h; y += rowsAtOnce) {
            WindowArea part{a.x, y, a.w, std::min(rowsAtOnce, a.y + a.h - y)};
            drawPictureArea(p.layout, rows, p.palette, part, p.strip.data(), part.w, part.x, part.y);
            char* data = reinterpret_cast<char*>(p.strip.data());
            if (p.xBitsPerPixel == 16) {
                // Drawn as 8-bit channels (red, green, blue from the top),
                // each cut to the bits the window keeps of it, as SDL would.
                p.strip16.resize(p.strip.size());
                const size_t n = static_cast<size_t>(part.w) * static_cast<size_t>(part.h);
                for (size_t k = 0; k < n; ++k) {
                    const uint32_t c = p.strip[k];
                    uint32_t out = 0;
                    for (int ch = 0; ch < 3; ++ch)
                        out |= ((c >> (16 - 8 * ch)) & 0xFFu) >> (8 - p.xBits[ch]) << p.xShifts[ch];
                    p.strip16[k] = static_cast<uint16_t>(out);
                }
                data = reinterpret_cast<char*>(p.strip16.data());
            }
            XImage image{};
            image.width = part.w;
            image.height = part.h;
            image.format = ZPixmap;
            image.data = data;
            image.byte_order = kNativeOrder;
            image.bitmap_unit = 32;
            image.bitmap_bit_order = kNativeOrder;
            image.bitmap_pad = p.xBitsPerPixel;
            image.depth = p.xDepth;
            image.bytes_per_line = part.w * (p.xBitsPerPixel / 8);
            image.bits_per_pixel = p.xBitsPerPixel;
            image.red_mask = p.xMasks[0];
            image.green_mask = p.xMasks[1];
            image.blue_mask = p.xMasks[2];
            if (!XInitImage(&image)) return;
            XPutImage(display, p.xWindow, gc, &image, 0, 0, part.x, part.y, static_cast<unsigned>(part.w),
                      static_cast<unsigned>(part.h));
        }
    }
    XFlush(display);
}

}  // namespace

bool presentThroughX11(Presenter& p, void* display, unsigned long window) {
    auto* d = static_cast<Display*>(display);
    XWindowAttributes a;
    // SDL picks a DirectColor visual where there is one (for gamma ramps) and
    // gives it a straight ramp: its pixels are then what TrueColor's are.
    if (!XGetWindowAttributes(d, window, &a) || (a.visual->c_class != TrueColor && a.visual->c_class != DirectColor))
        return false;
    std::array<unsigned long, 3> masks{a.visual->red_mask, a.visual->green_mask, a.visual->blue_mask};
    std::array<int, 3> shifts{}, bits{};
    for (size_t c = 0; c < masks.size(); ++c) {
        shifts[c] = std::countr_zero(masks[c]);
        bits[c] = std::popcount(masks[c]);
        // One run of at most 8 bits a channel.
        if (bits[c] == 0 || bits[c] > 8 || masks[c] != ((1UL << bits[c]) - 1) << shifts[c]) return false;
    }
    int count = 0, bitsPerPixel = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(d, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == a.depth) bitsPerPixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
    // Depth 32 would carry alpha, which our pixels leave at 0. At 32 bits a
    // pixel the channels are whole bytes and drawn as they are; at 16 they
    // are drawn as bytes and cut down a strip at a time.
    const bool whole = bitsPerPixel == 32 && a.depth == 24 && bits == std::array<int, 3>{8, 8, 8} &&
                       shifts[0] % 8 == 0 && shifts[1] % 8 == 0 && shifts[2] % 8 == 0;
    const bool half = bitsPerPixel == 16 && (a.depth == 15 || a.depth == 16);
    if (!whole && !half) return false;
    GC gc = XCreateGC(d, window, 0, nullptr);
    if (!gc) return false;
    const std::array<int, 3> drawShifts = whole ? shifts : std::array<int, 3>{16, 8, 0};
    for (size_t c = 0; c < p.palette.size(); ++c)
        p.palette[c] = static_cast<uint32_t>(kPaletteRGB[c][0]) << drawShifts[0] |
                       static_cast<uint32_t>(kPaletteRGB[c][1]) << drawShifts[1] |
                       static_cast<uint32_t>(kPaletteRGB[c][2]) << drawShifts[2];
    XSetForeground(d, gc, p.palette[0]);  // black, the bars' colour, is 0 in either
    p.xDisplay = display;
    p.xWindow = window;
    p.xGC = gc;
    p.xDepth = a.depth;
    p.xMasks = masks;
    p.xShifts = shifts;
    p.xBits = bits;
    p.xBitsPerPixel = bitsPerPixel;
    return true;
}

bool presentPicture(Presenter& p, SDL_Window* window, const Machine& pc, Redraw redraw, int width, int height) {
    const bool x11 = p.xGC != nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Surface* canvas = nullptr;
    if (!x11) {
        surface = SDL_GetWindowSurface(window);
        if (!surface) return false;
        canvas = canvasFor(p, surface);
        if (!canvas) return false;
        width = std::min(width, surface->w);
        height = std::min(height, surface->h);
        if (canvas->format->format != p.surfaceFormat) {
            p.surfaceFormat = canvas->format->format;
            for (size_t c = 0; c < p.palette.size(); ++c)
                p.palette[c] = SDL_MapRGB(canvas->format, kPaletteRGB[c][0], kPaletteRGB[c][1], kPaletteRGB[c][2]);
            redraw = Redraw::Everything;
        }
    }
    if (p.layout.windowWidth != width || p.layout.windowHeight != height || p.layout.scaling != p.scaling) {
        p.layout = layoutPicture(width, height, p.scaling);
        redraw = Redraw::Everything;
    }

    const uint8_t* page = pc.pagePixels(pc.visiblePage());
    const bool pointer = pc.pointerVisible();
    const int x = pc.mouseX(), y = pc.mouseY();
    std::vector<ScreenArea> changed;
    if (redraw == Redraw::Everything) {
        changed.push_back({0, 0, kScreenWidth - 1, kScreenHeight - 1});
    } else {
        if (redraw == Redraw::Changes) changed = changedAreas(p.shown.data(), page);
        // The pointer is not part of the page, so the comparison above misses it. A move counts
        // while it is shown; when it has just appeared or gone, its one box is enough.
        if (pointer != p.shownPointer || (pointer && (x != p.shownX || y != p.shownY))) {
            if (p.shownPointer && pointer)
                addBoxes(changed, pointerBox(p.shownX, p.shownY), pointerBox(x, y));
            else if (p.shownPointer || pointer)
                changed.push_back(p.shownPointer ? pointerBox(p.shownX, p.shownY) : pointerBox(x, y));
        }
    }
    std::vector<SDL_Rect> rects;
    std::vector<WindowArea> areas;
    // areas are what gets drawn, rects what the window shows anew: on a full redraw the bars
    // belong to the second.
    if (redraw == Redraw::Everything) {
        areas.push_back({p.layout.rect.x, p.layout.rect.y, p.layout.rect.w, p.layout.rect.h});
        rects.push_back({0, 0, width, height});
    } else {
        for (const ScreenArea& a : changed) {
            WindowArea w = windowAreaOf(p.layout, a.x1, a.y1, a.x2, a.y2);
            if (w.w <= 0 || w.h <= 0) continue;
            areas.push_back(w);
            rects.push_back({w.x, w.y, w.w, w.h});
        }
    }
    // Noted all the same, or each later comparison would find them again.
    if (rects.empty()) {
        // Changes the picture does not show (a window smaller than the page).
        noteShown(p, changed, page, pointer, x, y);
        return false;
    }

    PictureRows rows;
    pictureRows(page, pointer, x, y, p.pointerRows, rows);
    for (const WindowArea& a : areas) p.counts.pixels += static_cast<uint64_t>(a.w) * static_cast<uint64_t>(a.h);
    if (x11) {
        putAreas(p, rows, areas, redraw == Redraw::Everything);
    } else {
        if (redraw == Redraw::Everything) {
            // The bars: the window's pixels around the picture, black.
            SDL_Rect all{0, 0, width, height};
            SDL_FillRect(canvas, &all, p.palette[0]);
        }
        // After the fill and before the blits, as SDL wants a surface unlocked for both.
        if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) return false;
        auto* pixels = static_cast<uint32_t*>(canvas->pixels);
        const int pitch = canvas->pitch / 4;
        for (const WindowArea& a : areas) drawPictureArea(p.layout, rows, p.palette, a, pixels, pitch);
        if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
        // r is a copy because SDL_BlitSurface writes the clipped rectangle back into its last
        // argument, and rects is still needed for the update.
        if (canvas != surface)
            for (SDL_Rect r : rects) SDL_BlitSurface(canvas, &r, surface, &r);
        SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
    }
    noteShown(p, changed, page, pointer, x, y);
    ++p.counts.presents;
    p.counts.rects += rects.size();
    return true;
}

void closePresenter(Presenter& p) {
    if (p.xGC) XFreeGC(static_cast<Display*>(p.xDisplay), static_cast<GC>(p.xGC));
    p.xGC = nullptr;
    p.xDisplay = nullptr;
    p.strip = {};
    p.strip16 = {};
    if (p.canvas) SDL_FreeSurface(p.canvas);
    p.canvas = nullptr;
    p.surfaceFormat = 0;
    p.layout = {};
}

}  // namespace flim
