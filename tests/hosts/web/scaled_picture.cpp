// scaled_picture PAGE.ppm WIDTH HEIGHT OUT.ppm [X Y W H] [--pointer PX PY]:
// the 640x350 page of a PPM (in the 16 colours) as the window's scaler shows
// it on a stage of WIDTH x HEIGHT device pixels, written as a PPM of the
// picture's rectangle alone; with X Y W H, the picture zoomed to that
// rectangle of the stage, written as the part of it on the stage; with
// --pointer, the hosts' arrow drawn over the page, its tip at (PX, PY). The
// browser tests compare the page's canvas with it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/common/picture_changes.h"
#include "pictures/palette.h"
#include "hosts/common/scaler.h"

int main(int argc, char** argv) {
    using namespace flim;
    std::vector<int> zoomed;
    bool pointer = false;
    int px = 0, py = 0;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pointer") == 0 && i + 2 < argc) {
            pointer = true;
            px = std::atoi(argv[i + 1]);
            py = std::atoi(argv[i + 2]);
            i += 2;
        } else {
            zoomed.push_back(std::atoi(argv[i]));
        }
    }
    if (argc < 5 || (!zoomed.empty() && zoomed.size() != 4)) {
        std::fprintf(stderr, "usage: scaled_picture PAGE.ppm WIDTH HEIGHT OUT.ppm [X Y W H] [--pointer PX PY]\n");
        return 2;
    }
    // (This helper is built without optimisation, as the tests are: it reads
    // and writes its files in one go and looks the colours up by their
    // packed value, which keeps it quick all the same.)
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::string head = "P6\n640 350\n255\n";
    if (!in || bytes.compare(0, head.size(), head) != 0 || bytes.size() != head.size() + kPagePixels * 3) {
        std::fprintf(stderr, "scaled_picture: %s is no 640x350 PPM as flimmerk-replay writes\n", argv[1]);
        return 1;
    }
    const auto packed = [](const uint8_t* rgb) { return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2]; };
    uint32_t colours[16];
    for (int c = 0; c < 16; ++c) colours[c] = packed(kPaletteRGB[c].data());
    std::vector<uint8_t> page(kPagePixels);
    const auto* pixels = reinterpret_cast<const uint8_t*>(bytes.data() + head.size());
    for (int i = 0; i < kPagePixels; ++i) {
        const uint32_t rgb = packed(pixels + 3 * i);
        int found = -1;
        for (int c = 0; c < 16 && found < 0; ++c)
            if (colours[c] == rgb) found = c;
        if (found < 0) {
            std::fprintf(stderr, "scaled_picture: pixel %d of %s is none of the 16 colours\n", i, argv[1]);
            return 1;
        }
        page[i] = static_cast<uint8_t>(found);
    }
    std::array<uint32_t, 16> palette{};  // red in the lowest byte, as on a canvas
    for (int c = 0; c < 16; ++c)
        palette[c] = 0xFF000000u | uint32_t{kPaletteRGB[c][2]} << 16 | uint32_t{kPaletteRGB[c][1]} << 8 |
                     kPaletteRGB[c][0];
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    PictureLayout l = layoutPicture(width, height, Scaling::Sharp);
    if (!zoomed.empty()) l = layoutPictureAt(width, height, {zoomed[0], zoomed[1], zoomed[2], zoomed[3]}, Scaling::Sharp);
    // The picture's part on the stage.
    const int left = std::max(l.rect.x, 0), top = std::max(l.rect.y, 0);
    const PictureRect r{left, top, std::min(l.rect.x + l.rect.w, width) - left,
                        std::min(l.rect.y + l.rect.h, height) - top};
    if (r.w <= 0 || r.h <= 0) {
        std::fprintf(stderr, "scaled_picture: no picture fits %sx%s\n", argv[2], argv[3]);
        return 1;
    }
    if (pointer) composePicture(std::vector<uint8_t>(page).data(), true, px, py, page.data());
    PictureRows rows;
    for (int y = 0; y < kScreenHeight; ++y) rows[y] = page.data() + y * kScreenWidth;
    std::vector<uint32_t> picture(static_cast<size_t>(r.w) * r.h);
    drawPictureArea(l, rows, palette, {r.x, r.y, r.w, r.h}, picture.data(), r.w, r.x, r.y);
    std::string ppm = "P6\n" + std::to_string(r.w) + " " + std::to_string(r.h) + "\n255\n";
    const size_t at = ppm.size();
    ppm.resize(at + picture.size() * 3);
    char* rgb = ppm.data() + at;
    for (const uint32_t *p = picture.data(), *end = p + picture.size(); p != end; ++p, rgb += 3) {
        rgb[0] = static_cast<char>(*p & 0xFF);
        rgb[1] = static_cast<char>(*p >> 8 & 0xFF);
        rgb[2] = static_cast<char>(*p >> 16 & 0xFF);
    }
    std::ofstream out(argv[4], std::ios::binary);
    out.write(ppm.data(), static_cast<std::streamsize>(ppm.size()));
    return out ? 0 : 1;
}
