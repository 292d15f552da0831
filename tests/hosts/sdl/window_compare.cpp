// Compares a screenshot of the editor's window with the 640x350 page the
// scripted machine showed at the same point: every screen pixel is read at
// its centre in the window's 4:3 picture, and whatever lies outside that
// picture must be black.
//
//   window_compare SHOT.ppm EXPECTED.ppm [--region X1 Y1 X2 Y2] [--pointer X Y]
//                  [--pointer-drawn X Y] [--tolerance N]
//     --region   only these screen pixels (inclusive) are compared
//     --tolerance  a channel may differ by up to N (a display of fewer bits
//                a channel cannot show the palette exactly)
//     --pointer  the window's arrow pointer must have its tip at (X, Y); the
//                10x16 pixels it covers are left out of the comparison
//     --pointer-drawn  the expected page gets the hosts' arrow with its tip at
//                (X, Y), and every pixel is compared, the arrow's too
//   window_compare --where WIDTH HEIGHT X Y
//     prints the window point (x y) at the centre of screen pixel (X, Y)
//
// Exit status 0 when they match, 1 when not (the differences on stdout),
// 2 for bad arguments or unreadable files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/common/pointer.h"

namespace {

constexpr int kWidth = 640, kHeight = 350;
using flim::kPointerHeight;
using flim::kPointerWidth;

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool readPpm(const std::string& path, Image& image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    if (magic != "P6") return false;
    int numbers[3];
    for (int& n : numbers) {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        in >> n;
    }
    in.get();
    image.width = numbers[0];
    image.height = numbers[1];
    int maxval = numbers[2];
    if (!in || image.width <= 0 || image.height <= 0 || maxval <= 0 || maxval > 65535) return false;
    int bytes = maxval > 255 ? 2 : 1;
    std::vector<unsigned char> raw(static_cast<size_t>(image.width) * image.height * 3 * bytes);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    if (!in) return false;
    image.rgb.resize(raw.size() / bytes);
    for (size_t i = 0; i < image.rgb.size(); ++i) {
        unsigned v = bytes == 2 ? (raw[2 * i] << 8 | raw[2 * i + 1]) : raw[i];
        image.rgb[i] = static_cast<unsigned char>(v * 255 / maxval);
    }
    return true;
}

// The largest centred 4:3 rectangle of the window.
struct Rect {
    int x, y, w, h;
};

Rect pictureIn(int width, int height) {
    Rect r{};
    if (static_cast<long long>(width) * 3 > static_cast<long long>(height) * 4) {
        r.h = height;
        r.w = height * 4 / 3;
    } else {
        r.w = width;
        r.h = width * 3 / 4;
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

int centreX(const Rect& r, int x) { return r.x + (2 * x + 1) * r.w / (2 * kWidth); }
int centreY(const Rect& r, int y) { return r.y + (2 * y + 1) * r.h / (2 * kHeight); }

std::string rgbText(const unsigned char* p) {
    std::ostringstream s;
    s << int(p[0]) << ',' << int(p[1]) << ',' << int(p[2]);
    return s.str();
}

int tolerance = 0;

bool near(int a, int b) { return std::abs(a - b) <= tolerance; }

bool isColour(const unsigned char* p, int r, int g, int b) { return near(p[0], r) && near(p[1], g) && near(p[2], b); }

int usage() {
    std::cerr << "usage: window_compare SHOT.ppm EXPECTED.ppm [--region X1 Y1 X2 Y2] [--pointer X Y]\n"
                 "                      [--pointer-drawn X Y] [--tolerance N]\n"
                 "       window_compare --where WIDTH HEIGHT X Y\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "--where") {
        Rect r = pictureIn(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()));
        std::cout << centreX(r, std::atoi(args[3].c_str())) << ' ' << centreY(r, std::atoi(args[4].c_str())) << '\n';
        return 0;
    }
    if (args.size() < 2) return usage();
    int x1 = 0, y1 = 0, x2 = kWidth - 1, y2 = kHeight - 1;
    bool pointer = false, pointerDrawn = false;
    int px = 0, py = 0;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--region" && i + 4 < args.size()) {
            x1 = std::atoi(args[i + 1].c_str());
            y1 = std::atoi(args[i + 2].c_str());
            x2 = std::atoi(args[i + 3].c_str());
            y2 = std::atoi(args[i + 4].c_str());
            i += 4;
        } else if (args[i] == "--tolerance" && i + 1 < args.size()) {
            tolerance = std::atoi(args[++i].c_str());
        } else if ((args[i] == "--pointer" || args[i] == "--pointer-drawn") && i + 2 < args.size()) {
            (args[i] == "--pointer" ? pointer : pointerDrawn) = true;
            px = std::atoi(args[i + 1].c_str());
            py = std::atoi(args[i + 2].c_str());
            i += 2;
        } else {
            return usage();
        }
    }
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, kWidth - 1);
    y2 = std::min(y2, kHeight - 1);

    Image shot, expected;
    if (!readPpm(args[0], shot)) {
        std::cerr << "cannot read " << args[0] << '\n';
        return 2;
    }
    if (!readPpm(args[1], expected) || expected.width != kWidth || expected.height != kHeight) {
        std::cerr << "cannot read " << args[1] << " as a 640x350 picture\n";
        return 2;
    }
    if (pointerDrawn) {
        std::vector<uint32_t> rgb(static_cast<size_t>(kWidth) * kHeight);
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = uint32_t{expected.rgb[3 * i]} << 16 | uint32_t{expected.rgb[3 * i + 1]} << 8 | expected.rgb[3 * i + 2];
        flim::drawPointer(rgb.data(), kWidth, kHeight, px, py, 0x000000, 0xFFFFFF);
        for (size_t i = 0; i < rgb.size(); ++i)
            for (int c = 0; c < 3; ++c) expected.rgb[3 * i + c] = static_cast<unsigned char>(rgb[i] >> (16 - 8 * c));
    }
    Rect r = pictureIn(shot.width, shot.height);
    if (r.w < kWidth || r.h < kHeight) {
        std::cerr << "the window (" << shot.width << 'x' << shot.height << ") is too small to tell every pixel\n";
        return 2;
    }

    int differences = 0;
    auto report = [&](const std::string& line) {
        if (++differences <= 20) std::cout << line << '\n';
    };

    int bar = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            if (!inside && !isColour(shot.at(x, y), 0, 0, 0)) ++bar;
        }
    if (bar) report("the bars around the picture are not black: " + std::to_string(bar) + " window pixels");

    auto underPointer = [&](int x, int y) {
        return pointer && x >= px && x < px + kPointerWidth && y >= py && y < py + kPointerHeight;
    };
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            if (underPointer(x, y)) continue;
            const unsigned char* seen = shot.at(centreX(r, x), centreY(r, y));
            const unsigned char* want = expected.at(x, y);
            if (!std::equal(seen, seen + 3, want, near))
                report("pixel " + std::to_string(x) + ' ' + std::to_string(y) + ": window " + rgbText(seen) +
                       ", expected " + rgbText(want));
        }

    if (pointer) {
        // The arrow's tip is outline and its body white, whatever is below.
        const unsigned char* tip = shot.at(centreX(r, px), centreY(r, py));
        if (!isColour(tip, 0, 0, 0)) report("pointer tip " + std::to_string(px) + ' ' + std::to_string(py) +
                                            " is " + rgbText(tip) + ", not black");
        if (px + 1 < kWidth && py + 2 < kHeight) {
            const unsigned char* body = shot.at(centreX(r, px + 1), centreY(r, py + 2));
            if (!isColour(body, 255, 255, 255)) report("pointer body below the tip is " + rgbText(body) + ", not white");
        }
    }

    if (differences > 20) std::cout << "... " << differences << " differences in all\n";
    return differences ? 1 : 0;
}
