#include "hosts/common/scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/machine.h"

namespace flim {

namespace {

void layoutAxis(int span, int screenSize, Scaling scaling, std::vector<AxisStep>& steps, std::vector<int>& from,
                std::vector<int>& to) {
    steps.resize(std::max(span, 0));
    from.assign(screenSize, span);
    to.assign(screenSize, 0);
    auto touch = [&](int page, int i) {
        from[page] = std::min(from[page], i);
        to[page] = std::max(to[page], i + 1);
    };
    for (int i = 0; i < span; ++i) {
        steps[i] = axisStep(i, span, screenSize, scaling);
        touch(steps[i].first, i);
        if (steps[i].next) touch(steps[i].first + 1, i);
    }
}

// b blended into a by w 256ths, two 8-bit channels at a time.
uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    constexpr uint32_t kLanes = 0x00FF00FF;
    uint32_t low = (((a & kLanes) * (256 - w) + (b & kLanes) * w) >> 8) & kLanes;
    uint32_t high = ((((a >> 8) & kLanes) * (256 - w) + ((b >> 8) & kLanes) * w) >> 8) & kLanes;
    return low | (high << 8);
}

}  // namespace

PictureLayout layoutPicture(int windowWidth, int windowHeight, Scaling scaling) {
    PictureLayout l;
    l.windowWidth = windowWidth;
    l.windowHeight = windowHeight;
    l.scaling = scaling;
    l.rect = pictureRect(windowWidth, windowHeight);
    layoutAxis(l.rect.w, kScreenWidth, scaling, l.columns, l.columnFrom, l.columnTo);
    layoutAxis(l.rect.h, kScreenHeight, scaling, l.rows, l.rowFrom, l.rowTo);
    return l;
}

WindowArea windowAreaOf(const PictureLayout& l, int x1, int y1, int x2, int y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, kScreenWidth - 1);
    y2 = std::min(y2, kScreenHeight - 1);
    int left = l.rect.w, right = 0, top = l.rect.h, bottom = 0;
    for (int x = x1; x <= x2; ++x) {
        left = std::min(left, l.columnFrom[x]);
        right = std::max(right, l.columnTo[x]);
    }
    for (int y = y1; y <= y2; ++y) {
        top = std::min(top, l.rowFrom[y]);
        bottom = std::max(bottom, l.rowTo[y]);
    }
    if (left >= right || top >= bottom) return {};
    return {l.rect.x + left, l.rect.y + top, right - left, bottom - top};
}

void drawPictureArea(const PictureLayout& l, const PictureRows& rows, const std::array<uint32_t, 16>& palette,
                     const WindowArea& area, uint32_t* window, int pitch, int originX, int originY) {
    const int i0 = area.x - l.rect.x, j0 = area.y - l.rect.y;
    const uint32_t* previous = nullptr;  // the last window row drawn, when it showed one page row alone
    for (int j = j0; j < j0 + area.h; ++j) {
        const AxisStep row = l.rows[j];
        uint32_t* out = window + static_cast<std::ptrdiff_t>(l.rect.y + j - originY) * pitch + (area.x - originX);
        // A page row repeated over several window rows is worked out once.
        if (previous && row.next == 0 && l.rows[j - 1].next == 0 && l.rows[j - 1].first == row.first) {
            std::memcpy(out, previous, static_cast<size_t>(area.w) * sizeof(uint32_t));
            previous = out;
            continue;
        }
        const uint8_t* a = rows[row.first];
        const uint8_t* b = row.next ? rows[row.first + 1] : a;
        for (int i = i0; i < i0 + area.w; ++i) {
            const AxisStep col = l.columns[i];
            uint32_t c = palette[a[col.first] & 15];
            if (col.next) c = mix(c, palette[a[col.first + 1] & 15], static_cast<uint32_t>(col.next));
            if (row.next) {
                uint32_t d = palette[b[col.first] & 15];
                if (col.next) d = mix(d, palette[b[col.first + 1] & 15], static_cast<uint32_t>(col.next));
                c = mix(c, d, static_cast<uint32_t>(row.next));
            }
            out[i - i0] = c;
        }
        previous = row.next == 0 ? out : nullptr;
    }
}

}  // namespace flim
