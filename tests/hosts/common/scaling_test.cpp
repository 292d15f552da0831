// Sharp and nearest scaling of the page to window sizes, the window areas
// that show a part of the page, and the tiles found changed between two
// pictures: what the window's presenter relies on to draw only what changed
// and still show exactly the page.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hosts/common/picture_changes.h"
#include "hosts/common/placement.h"
#include "hosts/common/pointer.h"
#include "hosts/common/scaler.h"
#include "platform/machine.h"

namespace flim {
namespace {

struct Size {
    int w, h;
};
// 4:3 and letterboxed, whole and broken factors, smaller than the page.
constexpr Size kSizes[] = {{1280, 960}, {1400, 960}, {1100, 500}, {1920, 1080}, {800, 600},
                           {2560, 1400}, {700, 900},  {640, 480},  {160, 120}};

PictureRows rowsOf(const std::vector<uint8_t>& picture) {
    PictureRows rows;
    PointerRows unused;
    pictureRows(picture.data(), false, 0, 0, unused, rows);
    return rows;
}

std::string sizeText(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// The page pixel a window pixel shows the most of.
int mostShown(const AxisStep& s) { return s.next >= 128 ? s.first + 1 : s.first; }

// What a click lands on is what is drawn there: windowToScreen at any point
// of a window pixel gives the page pixel that window pixel shows the most.
TEST(Scaling, AClickLandsOnThePixelShownTheMost) {
    for (Scaling scaling : {Scaling::Sharp, Scaling::Nearest})
        for (Size size : kSizes) {
            PictureLayout l = layoutPicture(size.w, size.h, scaling);
            int wrong = 0;
            for (int i = 0; i < l.rect.w; ++i)
                for (double within : {0.0, 0.5, 0.99}) {
                    int x, y;
                    windowToScreen(l.rect, l.rect.x + i + within, l.rect.y + 0.5, x, y);
                    if (x != mostShown(l.columns[i]) && ++wrong <= 3)
                        ADD_FAILURE() << sizeText(size) << " column " << i << "+" << within << ": click on " << x
                                      << ", shows most of " << mostShown(l.columns[i]);
                }
            for (int j = 0; j < l.rect.h; ++j) {
                int x, y;
                windowToScreen(l.rect, l.rect.x + 0.5, l.rect.y + j + 0.5, x, y);
                if (y != mostShown(l.rows[j]) && ++wrong <= 3)
                    ADD_FAILURE() << sizeText(size) << " row " << j << ": click on " << y << ", shows most of "
                                  << mostShown(l.rows[j]);
            }
            EXPECT_EQ(wrong, 0) << sizeText(size);
        }
}

// Sharp: every page pixel gets the same share of the window, blends only
// where a window pixel straddles two, and from twice the page up every page
// pixel keeps a window pixel of its own colour. Nearest never blends.
TEST(Scaling, SharpBlendsOnlyStraddlingPixelsByTheirShare) {
    auto check = [](const std::vector<AxisStep>& steps, int span, int screenSize, Scaling scaling,
                    const std::string& what) {
        std::vector<int> share(screenSize, 0), exact(screenSize, 0);
        for (const AxisStep& s : steps) {
            ASSERT_GE(s.first, 0) << what;
            ASSERT_LT(s.first + (s.next ? 1 : 0), screenSize) << what;
            if (scaling == Scaling::Nearest || span < screenSize) { ASSERT_EQ(s.next, 0) << what; }
            share[s.first] += 256 - s.next;
            if (s.next) share[s.first + 1] += s.next;
            if (s.next == 0) ++exact[s.first];
        }
        if (span < screenSize || scaling == Scaling::Nearest) return;
        const double fair = 256.0 * span / screenSize;
        for (int p = 0; p < screenSize; ++p) {
            // Each window pixel rounds its blend down by less than one 256th.
            EXPECT_NEAR(share[p], fair, 2.0) << what << " page pixel " << p;
            if (span >= 2 * screenSize) { EXPECT_GE(exact[p], 1) << what << " page pixel " << p; }
        }
        if (span % screenSize == 0) {
            for (const AxisStep& s : steps) EXPECT_EQ(s.next, 0) << what << ": a whole factor blends nothing";
        }
    };
    for (Scaling scaling : {Scaling::Sharp, Scaling::Nearest})
        for (Size size : kSizes) {
            PictureLayout l = layoutPicture(size.w, size.h, scaling);
            check(l.columns, l.rect.w, kScreenWidth, scaling, sizeText(size) + " columns");
            check(l.rows, l.rect.h, kScreenHeight, scaling, sizeText(size) + " rows");
        }
}

constexpr std::array<uint32_t, 16> kPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

std::vector<uint8_t> noise(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> page(kPagePixels);
    for (auto& p : page) p = static_cast<uint8_t>(random() % 16);
    return page;
}

TEST(Scaling, ExactPixelsHaveTheirColourAndBlendsLieBetween) {
    std::vector<uint8_t> page = noise(1);
    // Black beside white along the top row.
    for (int x = 0; x < kScreenWidth; ++x) page[x] = x % 2 ? 15 : 0;
    for (Size size : {Size{1280, 960}, Size{1100, 500}, Size{1920, 1080}}) {
        PictureLayout l = layoutPicture(size.w, size.h, Scaling::Sharp);
        std::vector<uint32_t> window(static_cast<size_t>(size.w) * size.h, 0x12345678);
        drawPictureArea(l, rowsOf(page), kPalette, {l.rect.x, l.rect.y, l.rect.w, l.rect.h}, window.data(), size.w);
        for (int j = 0; j < l.rect.h; ++j)
            for (int i = 0; i < l.rect.w; ++i) {
                AxisStep c = l.columns[i], r = l.rows[j];
                uint32_t got = window[static_cast<size_t>(l.rect.y + j) * size.w + l.rect.x + i];
                if (c.next == 0 && r.next == 0) {
                    ASSERT_EQ(got, kPalette[page[r.first * kScreenWidth + c.first]]) << sizeText(size);
                } else if (r.first == 0 && r.next == 0) {
                    // Black and white by the share of each in the window pixel.
                    int white = c.first % 2 ? 256 - c.next : c.next;
                    for (int shift : {0, 8, 16})
                        EXPECT_NEAR((got >> shift) & 0xFF, 255 * white / 256, 1) << sizeText(size) << " column " << i;
                }
            }
        for (int j = 0; j < size.h; ++j)
            for (int i = 0; i < size.w; ++i) {
                bool inside = i >= l.rect.x && i < l.rect.x + l.rect.w && j >= l.rect.y && j < l.rect.y + l.rect.h;
                if (!inside) { ASSERT_EQ(window[static_cast<size_t>(j) * size.w + i], 0x12345678u) << "drawn outside"; }
            }
    }
}

// Smaller than the page along an axis, sharp scaling averages there: every
// page pixel lends each window pixel it falls in exactly its share, a flat
// colour stays exact, a one-pixel line of the grid stays visible (lighter),
// and the tap a window pixel shows the most of is where a click lands.
TEST(Scaling, ASmallPictureAveragesAndLosesNoLine) {
    // 466x349 and 160x120 shrink both ways, 500x375 only across.
    for (Size size : {Size{466, 350}, Size{500, 400}, Size{160, 120}, Size{639, 479}}) {
        PictureLayout l = layoutPicture(size.w, size.h, Scaling::Sharp);
        ASSERT_TRUE(l.averaged) << sizeText(size);
        auto checkTaps = [&](const AxisTaps& t, const std::vector<AxisStep>& steps, int span, int screenSize,
                             const std::string& what) {
            if (span >= screenSize) return;
            ASSERT_EQ(t.total, screenSize) << what;
            std::vector<int> share(screenSize, 0);
            for (int i = 0; i < span; ++i) {
                int sum = 0, most = -1, mostWeight = 0;
                for (int k = t.at[i]; k < t.at[i + 1]; ++k) {
                    share[t.taps[k].page] += t.taps[k].weight;
                    sum += t.taps[k].weight;
                    if (t.taps[k].weight > mostWeight) most = t.taps[k].page, mostWeight = t.taps[k].weight;
                }
                ASSERT_EQ(sum, t.total) << what << " window pixel " << i;
                int centre = steps[i].first, centreWeight = 0;
                for (int k = t.at[i]; k < t.at[i + 1]; ++k)
                    if (t.taps[k].page == centre) centreWeight = t.taps[k].weight;
                EXPECT_EQ(centreWeight, mostWeight) << what << " window pixel " << i << ": a click lands on "
                                                    << centre << ", it shows most of " << most;
            }
            for (int p = 0; p < screenSize; ++p) ASSERT_EQ(share[p], span) << what << " page pixel " << p;
        };
        checkTaps(l.columnTaps, l.columns, l.rect.w, kScreenWidth, sizeText(size) + " columns");
        checkTaps(l.rowTaps, l.rows, l.rect.h, kScreenHeight, sizeText(size) + " rows");

        const WindowArea all{l.rect.x, l.rect.y, l.rect.w, l.rect.h};
        std::vector<uint32_t> window(static_cast<size_t>(size.w) * size.h);
        auto at = [&](int i, int j) { return window[static_cast<size_t>(l.rect.y + j) * size.w + l.rect.x + i]; };
        drawPictureArea(l, rowsOf(std::vector<uint8_t>(kPagePixels, 9)), kPalette, all, window.data(), size.w);
        for (int j = 0; j < l.rect.h; ++j)
            for (int i = 0; i < l.rect.w; ++i) ASSERT_EQ(at(i, j), kPalette[9]) << sizeText(size) << " flat colour";

        // White one-pixel lines on black, seven page pixels apart each way.
        std::vector<uint8_t> grid(kPagePixels, 0);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (x % 7 == 3 || y % 7 == 3) grid[y * kScreenWidth + x] = 15;
        drawPictureArea(l, rowsOf(grid), kPalette, all, window.data(), size.w);
        // A line falls in at most two window pixels, so one of them has at
        // least half of it: the window pixel spans screenSize / span.
        const double acrossShare = 0.5 * l.rect.w / kScreenWidth, downShare = 0.5 * l.rect.h / kScreenHeight;
        // A window row (column) that shows no line of the other way.
        auto quietOne = [](const AxisTaps& t) {
            for (int i = 0;; ++i) {
                bool quiet = true;
                for (int k = t.at[i]; k < t.at[i + 1]; ++k) quiet = quiet && t.taps[k].page % 7 != 3;
                if (quiet) return i;
            }
        };
        const int quiet = quietOne(l.rowTaps), quietColumn = quietOne(l.columnTaps);
        for (int x = 3; x < kScreenWidth; x += 7) {
            uint32_t lightest = 0;
            for (int i = l.columnFrom[x]; i < l.columnTo[x]; ++i) lightest = std::max(lightest, at(i, quiet) & 0xFF);
            EXPECT_GE(lightest, static_cast<uint32_t>(255 * std::min(acrossShare, 1.0)) - 1)
                << sizeText(size) << ": the line at column " << x << " does not show";
        }
        for (int y = 3; y < kScreenHeight; y += 7) {
            uint32_t lightest = 0;
            for (int j = l.rowFrom[y]; j < l.rowTo[y]; ++j) lightest = std::max(lightest, at(quietColumn, j) & 0xFF);
            EXPECT_GE(lightest, static_cast<uint32_t>(255 * std::min(downShare, 1.0)) - 1)
                << sizeText(size) << ": the line at row " << y << " does not show";
        }
    }
}

// Drawing only the window areas of changed page rectangles over the old
// picture gives exactly the picture drawn whole: no window pixel that shows
// something of a changed page pixel is left out.
TEST(Scaling, DrawingTheAreasOfChangesEqualsDrawingEverything) {
    const std::vector<uint8_t> before = noise(2);
    for (Scaling scaling : {Scaling::Sharp, Scaling::Nearest})
        for (Size size : kSizes) {
            std::vector<uint8_t> after = before;
            std::mt19937 random(3);
            for (int k = 0; k < 40; ++k) after[random() % kPagePixels] ^= 5;
            after[0] ^= 1;
            after[kPagePixels - 1] ^= 1;
            PictureLayout l = layoutPicture(size.w, size.h, scaling);
            const WindowArea all{l.rect.x, l.rect.y, l.rect.w, l.rect.h};
            std::vector<uint32_t> whole(static_cast<size_t>(size.w) * size.h), patched = whole;
            drawPictureArea(l, rowsOf(after), kPalette, all, whole.data(), size.w);
            drawPictureArea(l, rowsOf(before), kPalette, all, patched.data(), size.w);
            for (const ScreenArea& a : changedAreas(before.data(), after.data())) {
                WindowArea w = windowAreaOf(l, a.x1, a.y1, a.x2, a.y2);
                if (w.w > 0) drawPictureArea(l, rowsOf(after), kPalette, w, patched.data(), size.w);
            }
            EXPECT_TRUE(whole == patched) << sizeText(size) << (scaling == Scaling::Sharp ? " sharp" : " nearest");
        }
}

// An area drawn a few rows at a time into a buffer that holds only those
// rows (as the window does on X11) is exactly that part of the picture drawn
// whole, also where a strip starts inside a page row's run of window rows.
TEST(Scaling, DrawingInStripsEqualsDrawingWhole) {
    const std::vector<uint8_t> page = noise(5);
    for (Scaling scaling : {Scaling::Sharp, Scaling::Nearest})
        for (Size size : kSizes) {
            PictureLayout l = layoutPicture(size.w, size.h, scaling);
            std::vector<uint32_t> whole(static_cast<size_t>(size.w) * size.h);
            drawPictureArea(l, rowsOf(page), kPalette, {l.rect.x, l.rect.y, l.rect.w, l.rect.h}, whole.data(), size.w);
            const WindowArea area{l.rect.x + l.rect.w / 5, l.rect.y + 3, l.rect.w / 2, l.rect.h - 3};
            int wrong = 0;
            for (int y = area.y; y < area.y + area.h; y += 7) {
                const WindowArea part{area.x, y, area.w, std::min(7, area.y + area.h - y)};
                std::vector<uint32_t> strip(static_cast<size_t>(part.w) * part.h);
                drawPictureArea(l, rowsOf(page), kPalette, part, strip.data(), part.w, part.x, part.y);
                for (int j = 0; j < part.h; ++j)
                    for (int i = 0; i < part.w; ++i)
                        wrong += strip[static_cast<size_t>(j) * part.w + i] !=
                                 whole[static_cast<size_t>(part.y + j) * size.w + part.x + i];
            }
            EXPECT_EQ(wrong, 0) << sizeText(size) << (scaling == Scaling::Sharp ? " sharp" : " nearest");
        }
}

bool covered(const std::vector<ScreenArea>& areas, int x, int y) {
    for (const ScreenArea& a : areas)
        if (x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2) return true;
    return false;
}

TEST(ChangedAreas, NothingChangedIsNothingToDraw) {
    std::vector<uint8_t> page = noise(4);
    EXPECT_TRUE(changedAreas(page.data(), page.data()).empty());
}

TEST(ChangedAreas, OnePixelIsItsTile) {
    std::vector<uint8_t> before(kPagePixels, 7), after = before;
    after[200 * kScreenWidth + 33] = 1;
    std::vector<ScreenArea> areas = changedAreas(before.data(), after.data());
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].x1, 32);
    EXPECT_EQ(areas[0].x2, 47);
    EXPECT_EQ(areas[0].y1, 196);
    EXPECT_EQ(areas[0].y2, 209);
}

// The picture as shown is the page with the arrow over it where the
// pointer is visible, also cut off at the bottom edge; the page itself is
// never written.
TEST(PictureRows, ThePointerIsDrawnOverCopiesOfItsRows) {
    const std::vector<uint8_t> page = noise(7);
    const std::vector<uint8_t> untouched = page;
    for (auto [x, y] : {std::pair{100, 100}, std::pair{635, 345}, std::pair{0, 0}}) {
        PointerRows scratch;
        PictureRows rows;
        pictureRows(page.data(), true, x, y, scratch, rows);
        std::vector<uint8_t> expected = page;
        drawPointer(expected.data(), kScreenWidth, kScreenHeight, x, y);
        for (int row = 0; row < kScreenHeight; ++row)
            ASSERT_EQ(std::memcmp(rows[row], expected.data() + row * kScreenWidth, kScreenWidth), 0)
                << "pointer at " << x << "," << y << ", row " << row;
        std::vector<uint8_t> composed(kPagePixels);
        composePicture(page.data(), true, x, y, composed.data());
        EXPECT_TRUE(composed == expected) << "the composed copy agrees with the rows";
        pictureRows(page.data(), false, x, y, scratch, rows);
        for (int row = 0; row < kScreenHeight; ++row)
            ASSERT_EQ(rows[row], page.data() + row * kScreenWidth) << "a hidden pointer leaves the page's rows";
        composePicture(page.data(), false, x, y, composed.data());
        EXPECT_TRUE(composed == page) << "a hidden pointer is not drawn";
    }
    EXPECT_TRUE(page == untouched);
}

TEST(PictureRows, ThePointerBoxIsCutAtTheEdges) {
    ScreenArea inside = pointerBox(100, 50);
    EXPECT_EQ(inside.x1, 100);
    EXPECT_EQ(inside.y1, 50);
    EXPECT_EQ(inside.x2, 100 + kPointerWidth - 1);
    EXPECT_EQ(inside.y2, 50 + kPointerHeight - 1);
    ScreenArea corner = pointerBox(kScreenWidth - 3, kScreenHeight - 2);
    EXPECT_EQ(corner.x2, kScreenWidth - 1);
    EXPECT_EQ(corner.y2, kScreenHeight - 1);
}

// Scattered changes: every changed pixel is in some area, the areas do not
// overlap, and a change across a whole band of tiles is one area.
TEST(ChangedAreas, EveryChangeIsCoveredOnce) {
    std::vector<uint8_t> before = noise(5), after = before;
    std::mt19937 random(6);
    std::vector<std::pair<int, int>> changed;
    for (int k = 0; k < 60; ++k) {
        int x = static_cast<int>(random() % kScreenWidth), y = static_cast<int>(random() % kScreenHeight);
        after[y * kScreenWidth + x] ^= 8;
        changed.push_back({x, y});
    }
    std::vector<ScreenArea> areas = changedAreas(before.data(), after.data());
    for (auto [x, y] : changed) EXPECT_TRUE(covered(areas, x, y)) << x << "," << y;
    for (size_t a = 0; a < areas.size(); ++a)
        for (size_t b = a + 1; b < areas.size(); ++b) {
            bool apart = areas[a].x2 < areas[b].x1 || areas[b].x2 < areas[a].x1 || areas[a].y2 < areas[b].y1 ||
                         areas[b].y2 < areas[a].y1;
            EXPECT_TRUE(apart) << "areas " << a << " and " << b << " overlap";
        }

    std::vector<uint8_t> block = before;
    for (int y = 28; y < 70; ++y)
        for (int x = 0; x < kScreenWidth; ++x) block[y * kScreenWidth + x] ^= 1;
    areas = changedAreas(before.data(), block.data());
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].x1, 0);
    EXPECT_EQ(areas[0].x2, kScreenWidth - 1);
    EXPECT_EQ(areas[0].y1, 28);
    EXPECT_EQ(areas[0].y2, 69);
}

}  // namespace
}  // namespace flim
