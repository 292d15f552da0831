/*
 * Turns a page of colour numbers into window pixels in two stages. The layout works out, for each
 * axis by itself, which page pixels every window column and row shows and, the other way round,
 * which window pixels a page pixel reaches. windowAreaOf uses the second to turn a changed part of
 * the page into a window area, and drawPictureArea fills such an area using the first. A layout
 * therefore has to be made anew whenever the window's size, the picture's rectangle or the scaling
 * changes.
 */
#include "hosts/common/scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/machine.h"

namespace flim {

namespace {

// One axis: its steps, its taps, and which window pixels show each page
// pixel. True when it is averaged.
bool layoutAxis(int span, int screenSize, Scaling scaling, std::vector<AxisStep>& steps, AxisTaps& taps,
                std::vector<int>& from, std::vector<int>& to) {
    // A negative length would become a huge size in resize; as 0 it leaves empty steps and a
    // single 0 in taps.at.
    span = std::max(span, 0);
    const bool averaged = scaling == Scaling::Sharp && span < screenSize;
    steps.resize(span);
    taps.at.assign(1, 0);
    taps.taps.clear();
    // Averaged weights are overlaps in 1/span page pixels, and a window pixel is screenSize of
    // those long; otherwise the weights are axisStep's 256ths.
    taps.total = averaged ? screenSize : 256;
    // An empty range, from at the far end and to at 0, stays for a page pixel that no window pixel
    // shows, as Nearest can skip some when shrinking. The minimum and maximum in windowAreaOf then
    // pass over it.
    from.assign(screenSize, span);
    to.assign(screenSize, 0);
    auto tap = [&](int page, int weight, int i) {
        taps.taps.push_back({page, weight});
        from[page] = std::min(from[page], i);
        to[page] = std::max(to[page], i + 1);
    };
    for (int i = 0; i < span; ++i) {
        steps[i] = axisStep(i, span, screenSize, scaling);
        if (averaged) {
            // Window pixel i covers [i * screenSize, (i + 1) * screenSize) and
            // page pixel p [p * span, (p + 1) * span), in 1/span page pixels.
            const int64_t s = screenSize, w = span, begin = i * s, end = (i + 1) * s;
            // With span 480 and 640 page pixels, window pixel 0 covers 0 to 640: page pixel 0
            // gives 480 and page pixel 1 gives 160, together the total of 640.
            for (int64_t p = begin / w; p * w < end; ++p)
                tap(static_cast<int>(p), static_cast<int>(std::min(end, (p + 1) * w) - std::max(begin, p * w)), i);
        } else {
            // Taps are kept for an axis that isn't averaged too, since averagePixel reads both
            // axes when only the other one is.
            tap(steps[i].first, 256 - steps[i].next, i);
            if (steps[i].next) tap(steps[i].first + 1, steps[i].next, i);
        }
        // Closes window pixel i: its taps end where those of i + 1 begin, so at has span + 1
        // entries.
        taps.at.push_back(static_cast<int>(taps.taps.size()));
    }
    return averaged;
}

// Window pixel (i, j) of an averaged picture: the mean of the page pixels it
// covers, each channel rounded to the nearest.
uint32_t averagePixel(const PictureLayout& l, const PictureRows& rows, const std::array<uint32_t, 16>& palette, int i,
                      int j) {
    const AxisTaps &cx = l.columnTaps, &cy = l.rowTaps;
    uint32_t sum[4] = {0, 0, 0, 0};
    for (int r = cy.at[j]; r < cy.at[j + 1]; ++r) {
        const uint8_t* row = rows[cy.taps[r].page];
        for (int c = cx.at[i]; c < cx.at[i + 1]; ++c) {
            const uint32_t colour = palette[row[cx.taps[c].page] & 15];
            // The weights of one window pixel add up to cx.total * cy.total, at most 640 * 350 =
            // 224000; times 255 that is about 57 million, which fits the 32-bit sums.
            const auto weight = static_cast<uint32_t>(cy.taps[r].weight * cx.taps[c].weight);
            for (int k = 0; k < 4; ++k) sum[k] += ((colour >> (8 * k)) & 0xFF) * weight;
        }
    }
    const auto total = static_cast<uint32_t>(cx.total * cy.total);
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) out |= ((sum[k] + total / 2) / total) << (8 * k);
    return out;
}

// b blended into a by w 256ths, two 8-bit channels at a time.
uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    // Every other byte is left free, so a channel's product, at most 255 * 256 = 65280, fits its
    // 16 bits and doesn't carry into its neighbour.
    constexpr uint32_t kLanes = 0x00FF00FF;
    uint32_t low = (((a & kLanes) * (256 - w) + (b & kLanes) * w) >> 8) & kLanes;
    uint32_t high = ((((a >> 8) & kLanes) * (256 - w) + ((b >> 8) & kLanes) * w) >> 8) & kLanes;
    return low | (high << 8);
}

}  // namespace

PictureLayout layoutPicture(int windowWidth, int windowHeight, Scaling scaling) {
    return layoutPictureAt(windowWidth, windowHeight, pictureRect(windowWidth, windowHeight), scaling);
}

PictureLayout layoutPictureAt(int windowWidth, int windowHeight, const PictureRect& rect, Scaling scaling) {
    PictureLayout l;
    l.windowWidth = windowWidth;
    l.windowHeight = windowHeight;
    l.scaling = scaling;
    l.rect = rect;
    const bool columns = layoutAxis(l.rect.w, kScreenWidth, scaling, l.columns, l.columnTaps, l.columnFrom, l.columnTo);
    const bool rows = layoutAxis(l.rect.h, kScreenHeight, scaling, l.rows, l.rowTaps, l.rowFrom, l.rowTo);
    l.averaged = columns || rows;
    return l;
}

WindowArea windowAreaOf(const PictureLayout& l, int x1, int y1, int x2, int y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, kScreenWidth - 1);
    y2 = std::min(y2, kScreenHeight - 1);
    // Starts as an empty range, in pixels from the picture's edge, and grows to take in the range
    // of each page column and row.
    int left = l.rect.w, right = 0, top = l.rect.h, bottom = 0;
    for (int x = x1; x <= x2; ++x) {
        left = std::min(left, l.columnFrom[x]);
        right = std::max(right, l.columnTo[x]);
    }
    for (int y = y1; y <= y2; ++y) {
        top = std::min(top, l.rowFrom[y]);
        bottom = std::max(bottom, l.rowTo[y]);
    }
    // What lies in the window of it.
    left = std::max(left, -l.rect.x);
    // The window's own edge lies at -rect.y in picture coordinates: a picture starting at -100 has
    // its first 100 rows above the window.
    top = std::max(top, -l.rect.y);
    right = std::min(right, l.windowWidth - l.rect.x);
    bottom = std::min(bottom, l.windowHeight - l.rect.y);
    if (left >= right || top >= bottom) return {};
    return {l.rect.x + left, l.rect.y + top, right - left, bottom - top};
}

void drawPictureArea(const PictureLayout& l, const PictureRows& rows, const std::array<uint32_t, 16>& palette,
                     const WindowArea& area, uint32_t* window, int pitch, int originX, int originY) {
    // The layout's columns and rows count from the picture's edge, the area from the window's.
    const int i0 = area.x - l.rect.x, j0 = area.y - l.rect.y;
    if (l.averaged) {
        for (int j = j0; j < j0 + area.h; ++j) {
            uint32_t* out = window + static_cast<std::ptrdiff_t>(l.rect.y + j - originY) * pitch + (area.x - originX);
            for (int i = i0; i < i0 + area.w; ++i) out[i - i0] = averagePixel(l, rows, palette, i, j);
        }
        return;
    }
    const uint32_t* previous = nullptr;  // the last window row drawn, when it showed one page row alone
    for (int j = j0; j < j0 + area.h; ++j) {
        const AxisStep row = l.rows[j];
        // Points at the area's first pixel in this row, so the columns below are written at i -
        // i0. The row offset is widened before it is multiplied by pitch.
        uint32_t* out = window + static_cast<std::ptrdiff_t>(l.rect.y + j - originY) * pitch + (area.x - originX);
        // A page row repeated over several window rows is worked out once.
        if (previous && row.next == 0 && l.rows[j - 1].next == 0 && l.rows[j - 1].first == row.first) {
            std::memcpy(out, previous, static_cast<size_t>(area.w) * sizeof(uint32_t));
            previous = out;
            continue;
        }
        const uint8_t* a = rows[row.first];
        // axisStep gives next 0 on the last page row, so first + 1 stays inside the page.
        const uint8_t* b = row.next ? rows[row.first + 1] : a;
        for (int i = i0; i < i0 + area.w; ++i) {
            const AxisStep col = l.columns[i];
            uint32_t c = palette[a[col.first] & 15];
            if (col.next) c = mix(c, palette[a[col.first + 1] & 15], static_cast<uint32_t>(col.next));
            if (row.next) {
                uint32_t d = palette[b[col.first] & 15];
                if (col.next) d = mix(d, palette[b[col.first + 1] & 15], static_cast<uint32_t>(col.next));
                // Columns are blended within each page row first, then the two results by the
                // row's share; each mix rounds down.
                c = mix(c, d, static_cast<uint32_t>(row.next));
            }
            out[i - i0] = c;
        }
        // A row blended from two page rows can't be copied for the next one. Being null at the
        // start also keeps rows[j - 1] from being read before the first row.
        previous = row.next == 0 ? out : nullptr;
    }
}

std::vector<uint32_t> scaledPicture(const PictureRows& rows, int width, int height, Scaling scaling,
                                    const std::array<uint32_t, 16>& palette, PictureRect& rect) {
    const PictureLayout l = layoutPicture(width, height, scaling);
    rect = l.rect;
    // The caller's rect is already set here, even when the picture comes back empty.
    if (rect.w <= 0 || rect.h <= 0) return {};
    std::vector<uint32_t> picture(static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h));
    // With the rectangle's corner as origin and its width as pitch, the picture's top left pixel
    // lands at index 0.
    drawPictureArea(l, rows, palette, {rect.x, rect.y, rect.w, rect.h}, picture.data(), rect.w, rect.x, rect.y);
    return picture;
}

}  // namespace flim
