#include "hosts/sdl/present.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "hosts/common/changes.h"
#include "hosts/common/picture.h"

namespace flim {

namespace {

// The surface to draw on: the window's own when its pixels are four 8-bit
// channels (every desktop of today), otherwise a 32-bit one copied over.
SDL_Surface* canvasFor(Presenter& p, SDL_Surface* surface) {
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
    for (const ScreenArea& a : changed)
        for (int row = a.y1; row <= a.y2; ++row) {
            size_t at = static_cast<size_t>(row) * kScreenWidth + a.x1;
            std::memcpy(p.shown.data() + at, page + at, static_cast<size_t>(a.x2 - a.x1 + 1));
        }
    p.shownPointer = pointer;
    p.shownX = x;
    p.shownY = y;
}

}  // namespace

bool presentPicture(Presenter& p, SDL_Window* window, const Machine& pc, Redraw redraw, int width, int height) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    SDL_Surface* canvas = canvasFor(p, surface);
    if (!canvas) return false;
    width = std::min(width, surface->w);
    height = std::min(height, surface->h);
    if (canvas->format->format != p.surfaceFormat) {
        p.surfaceFormat = canvas->format->format;
        for (size_t c = 0; c < p.palette.size(); ++c)
            p.palette[c] = SDL_MapRGB(canvas->format, kPaletteRGB[c][0], kPaletteRGB[c][1], kPaletteRGB[c][2]);
        redraw = Redraw::Everything;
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
        if (pointer != p.shownPointer || (pointer && (x != p.shownX || y != p.shownY))) {
            if (p.shownPointer) changed.push_back(pointerBox(p.shownX, p.shownY));
            if (pointer) changed.push_back(pointerBox(x, y));
        }
    }
    std::vector<SDL_Rect> rects;
    std::vector<WindowArea> areas;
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
    if (rects.empty()) {
        // Changes the picture does not show (a window smaller than the page).
        noteShown(p, changed, page, pointer, x, y);
        return false;
    }

    if (redraw == Redraw::Everything) {
        // The bars: the window's pixels around the picture, black.
        SDL_Rect all{0, 0, width, height};
        SDL_FillRect(canvas, &all, p.palette[0]);
    }
    if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) return false;
    auto* pixels = static_cast<uint32_t*>(canvas->pixels);
    const int pitch = canvas->pitch / 4;
    PictureRows rows;
    pictureRows(page, pointer, x, y, p.pointerRows, rows);
    for (const WindowArea& a : areas) {
        drawPictureArea(p.layout, rows, p.palette, a, pixels, pitch);
        p.counts.pixels += static_cast<uint64_t>(a.w) * static_cast<uint64_t>(a.h);
    }
    if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
    if (canvas != surface)
        for (SDL_Rect r : rects) SDL_BlitSurface(canvas, &r, surface, &r);
    SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
    noteShown(p, changed, page, pointer, x, y);
    ++p.counts.presents;
    p.counts.rects += rects.size();
    return true;
}

void closePresenter(Presenter& p) {
    if (p.canvas) SDL_FreeSurface(p.canvas);
    p.canvas = nullptr;
    p.surfaceFormat = 0;
    p.layout = {};
}

}  // namespace flim
