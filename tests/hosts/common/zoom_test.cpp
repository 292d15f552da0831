// The picture zoomed at the host: unzoomed it is the fitting picture, a zoom
// keeps the point under the fingers (or the wheel's pointer) where it is, the
// window stays covered however far it is panned, and a zoomed picture is the
// window's scaler's picture at that size, cut to the window, with clicks
// landing on what is drawn under them.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "hosts/common/picture_changes.h"
#include "hosts/common/placement.h"
#include "hosts/common/pointer.h"
#include "hosts/common/scaler.h"
#include "hosts/common/zoom.h"
#include "platform/machine.h"

namespace flim::zoom_test {
namespace {

struct Size {
    int w, h;
};
// A desktop, a phone upright and on its side (device pixels), 4:3.
constexpr Size kWindows[] = {{1920, 1080}, {1081, 1800}, {2265, 945}, {800, 600}};

std::string text(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }
std::string text(const PictureRect& r) {
    return std::to_string(r.w) + "x" + std::to_string(r.h) + " at " + std::to_string(r.x) + "," + std::to_string(r.y);
}

// The screen pixel under window point (x, y) of a view.
std::pair<int, int> under(const ZoomView& v, Size s, double x, double y) {
    int sx, sy;
    windowToScreen(zoomedRect(v, s.w, s.h), x, y, sx, sy);
    return {sx, sy};
}

// The window is covered along each axis where the picture is the larger,
// and the picture inside the window along the others.
void expectCovered(const PictureRect& r, Size s, const std::string& what) {
    auto along = [&](int at, int span, int window, const char* axis) {
        if (span > window) {
            EXPECT_LE(at, 0) << what << " " << axis << ": " << text(r);
            EXPECT_GE(at + span, window) << what << " " << axis << ": " << text(r);
        } else {
            EXPECT_GE(at, 0) << what << " " << axis << ": " << text(r);
            EXPECT_LE(at + span, window) << what << " " << axis << ": " << text(r);
        }
    };
    along(r.x, r.w, s.w, "across");
    along(r.y, r.h, s.h, "down");
}

TEST(Zoom, UnzoomedAndZoomedOutItIsTheFittingPicture) {
    for (Size s : kWindows) {
        const PictureRect fit = pictureRect(s.w, s.h);
        auto same = [&](const PictureRect& r) { return r.x == fit.x && r.y == fit.y && r.w == fit.w && r.h == fit.h; };
        EXPECT_TRUE(same(zoomedRect(ZoomView{}, s.w, s.h))) << text(s);
        // Enlarged about a corner and back, or made smaller than the fit.
        ZoomView v = zoomAbout(ZoomView{}, s.w, s.h, 3, 10, 10);
        EXPECT_FALSE(same(zoomedRect(v, s.w, s.h))) << text(s);
        v = zoomAbout(v, s.w, s.h, 1 / 3.0, s.w - 5, s.h / 2);
        EXPECT_TRUE(same(zoomedRect(v, s.w, s.h))) << text(s) << ": " << text(zoomedRect(v, s.w, s.h));
        EXPECT_TRUE(same(zoomedRect(zoomAbout(ZoomView{}, s.w, s.h, 0.25, 0, 0), s.w, s.h))) << text(s);
        EXPECT_DOUBLE_EQ(zoomAbout(ZoomView{}, s.w, s.h, 100, 0, 0).zoom, kMostZoom) << text(s);
    }
}

// A pinch in steps keeps the screen pixel under the fingers' middle the one
// that was there, along either axis (the picture the larger or still the
// smaller there), unless an edge of the picture had to stop at the
// window's; one near a corner keeps the window covered.
TEST(Zoom, APinchKeepsThePointUnderTheFingers) {
    for (Size s : kWindows) {
        const PictureRect fit = pictureRect(s.w, s.h);
        const double x = fit.x + fit.w * 0.4, y = fit.y + fit.h * 0.55;
        ZoomView v, corner;
        int kept = 0;
        for (int step = 0; step < 12; ++step) {
            const auto before = under(v, s, x, y);
            v = zoomAbout(v, s.w, s.h, 1.15, x, y);
            const PictureRect r = zoomedRect(v, s.w, s.h);
            const auto now = under(v, s, x, y);
            const std::string what = text(s) + " step " + std::to_string(step);
            expectCovered(r, s, what);
            // Free along an axis: neither edge where the window stops it.
            auto free = [](int at, int span, int window) { return at != 0 && at + span != window; };
            if (free(r.x, r.w, s.w)) {
                EXPECT_NEAR(now.first, before.first, 1) << what;
                ++kept;
            }
            if (free(r.y, r.h, s.h)) {
                EXPECT_NEAR(now.second, before.second, 1) << what;
                ++kept;
            }
            corner = zoomAbout(corner, s.w, s.h, 1.15, 1, s.h - 1);
            expectCovered(zoomedRect(corner, s.w, s.h), s, what + " at the corner");
        }
        EXPECT_NEAR(v.zoom, std::pow(1.15, 12), 1e-9) << text(s);
        EXPECT_GE(kept, 18) << text(s);
    }
}

// Pans there and back return to the same part; a pan beyond an edge stops
// at the edge and leaves nothing to undo; a zoom about a point near an edge
// keeps the window covered too.
TEST(Zoom, PansKeepTheWindowCoveredAndOweNothing) {
    std::mt19937 random(7);
    for (Size s : kWindows) {
        ZoomView v = zoomAbout(ZoomView{}, s.w, s.h, 4, s.w / 2.0, s.h / 2.0);
        const PictureRect centred = zoomedRect(v, s.w, s.h);
        ZoomView there = panBy(panBy(v, s.w, s.h, 37, -21), s.w, s.h, -37, 21);
        const PictureRect back = zoomedRect(there, s.w, s.h);
        EXPECT_EQ(back.x, centred.x) << text(s);
        EXPECT_EQ(back.y, centred.y) << text(s);
        // Far beyond the left and top edges, then 10 pixels back.
        ZoomView far = panBy(v, s.w, s.h, 1e6, 1e6);
        EXPECT_EQ(zoomedRect(far, s.w, s.h).x, 0) << text(s);
        EXPECT_EQ(zoomedRect(far, s.w, s.h).y, 0) << text(s);
        EXPECT_EQ(zoomedRect(panBy(far, s.w, s.h, -10, -10), s.w, s.h).x, -10) << text(s);
        // Small steps add up: a slow finger moves the picture too.
        ZoomView slow = v;
        for (int k = 0; k < 40; ++k) slow = panBy(slow, s.w, s.h, 0.25, 0);
        EXPECT_NEAR(zoomedRect(slow, s.w, s.h).x, centred.x + 10, 1) << text(s);
        for (int k = 0; k < 200; ++k) {
            std::uniform_real_distribution<double> d(-600, 600), f(0.5, 1.8);
            v = random() % 2 ? panBy(v, s.w, s.h, d(random), d(random))
                             : zoomAbout(v, s.w, s.h, f(random), std::abs(d(random)), std::abs(d(random)));
            expectCovered(zoomedRect(v, s.w, s.h), s, text(s) + " move " + std::to_string(k));
        }
    }
}

std::vector<uint8_t> noise() {
    std::mt19937 random(3);
    std::vector<uint8_t> page(kPagePixels);
    for (auto& p : page) p = static_cast<uint8_t>(random() % 16);
    return page;
}

constexpr std::array<uint32_t, 16> kPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// The zoomed picture in its window is the scaler's picture at the zoomed
// size, cut where the window ends: drawn by the changed parts the page
// draws (windowAreaOf of each, which stay in the window), nothing outside
// the window is written and every window pixel shows the big picture's
// pixel; a click anywhere lands on the page pixel drawn the most there.
TEST(Zoom, AZoomedPictureIsTheScalersPictureCutToTheWindow) {
    const std::vector<uint8_t> page = noise();
    PictureRows rows;
    PointerRows unused;
    pictureRows(page.data(), false, 0, 0, unused, rows);
    for (Size s : {Size{400, 300}, Size{1081, 1800}}) {
        ZoomView v = zoomAbout(ZoomView{}, s.w, s.h, 2.7, s.w * 0.7, s.h * 0.3);
        const PictureRect r = zoomedRect(v, s.w, s.h);
        ASSERT_TRUE(r.x < 0 && r.x + r.w > s.w) << text(s) << ": " << text(r);
        const PictureLayout big = layoutPictureAt(r.w, r.h, {0, 0, r.w, r.h}, Scaling::Sharp);
        std::vector<uint32_t> whole(static_cast<size_t>(r.w) * r.h);
        drawPictureArea(big, rows, kPalette, {0, 0, r.w, r.h}, whole.data(), r.w);

        const PictureLayout l = layoutPictureAt(s.w, s.h, r, Scaling::Sharp);
        // With a border of one pixel round the window, which nothing may touch.
        const int pitch = s.w + 2;
        std::vector<uint32_t> window(static_cast<size_t>(pitch) * (s.h + 2), 0x12345678);
        uint32_t* inside = window.data() + pitch + 1;
        for (int y = 0; y < kScreenHeight; y += 50)
            for (int x = 0; x < kScreenWidth; x += 64) {
                const WindowArea a = windowAreaOf(l, x, y, x + 63, y + 49);
                if (a.w <= 0) continue;
                ASSERT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= s.w && a.y + a.h <= s.h) << text(s);
                drawPictureArea(l, rows, kPalette, a, inside, pitch);
            }
        for (int j = -1; j <= s.h; ++j)
            for (int i = -1; i <= s.w; ++i) {
                const uint32_t got = inside[static_cast<ptrdiff_t>(j) * pitch + i];
                if (i < 0 || j < 0 || i == s.w || j == s.h) {
                    ASSERT_EQ(got, 0x12345678u) << text(s) << ": drawn outside the window at " << i << "," << j;
                    continue;
                }
                ASSERT_EQ(got, whole[static_cast<size_t>(j - r.y) * r.w + (i - r.x)]) << text(s) << " at " << i << ","
                                                                                      << j;
            }
        // A part of the page wholly outside the window has no window area.
        int sx, sy;
        windowToScreen(r, 0, 0, sx, sy);
        if (sx > 1) {
            EXPECT_LE(windowAreaOf(l, 0, 0, sx - 2, kScreenHeight - 1).w, 0) << text(s);
        }
        for (int i = 0; i < s.w; i += 7) {
            windowToScreen(r, i + 0.5, s.h / 2.0, sx, sy);
            const AxisStep c = l.columns[i - r.x];
            EXPECT_EQ(sx, c.next >= 128 ? c.first + 1 : c.first) << text(s) << " column " << i;
        }
    }
}

}  // namespace
}  // namespace flim::zoom_test
