#include "pictures/png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace flim {

namespace {

void append(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void noFlush(png_structp) {}

// Quiet: a failure reaches the caller as a result, never as text on stderr.
[[noreturn]] void jumpBack(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void noWarning(png_structp, png_const_charp) {}

// libpng reports failures by a long jump; only plain data lives between
// here and the jump, and the caller turns the outcome into an exception.
// Rows are packed (two pixels a byte, the left one in the high nibble) one
// at a time, so a large picture needs no second copy.
// rgb: three bytes a pixel (red, green, blue), written as they are, and
// clear is not used; otherwise one colour number a pixel.
bool encode(std::vector<uint8_t>& out, const uint8_t* pixels, int width, int height, int clear, bool rgb = false) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, noWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<uint8_t> row(rgb ? static_cast<size_t>(width) * 3 : (static_cast<size_t>(width) + 1) / 2);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, append, noFlush);
    if (rgb) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            std::copy_n(pixels + static_cast<size_t>(y) * row.size(), row.size(), row.begin());
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return true;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (size_t c = 0; c < 16; ++c) palette[c] = {kPaletteRGB[c][0], kPaletteRGB[c][1], kPaletteRGB[c][2]};
    png_set_PLTE(png, info, palette, 16);
    // tRNS holds an alpha for the entries up to the last one it names; the
    // rest stay opaque.
    png_byte alpha[16];
    if (clear >= 0 && clear < 16) {
        std::fill(alpha, alpha + 16, png_byte{255});
        alpha[clear] = 0;
        png_set_tRNS(png, info, alpha, clear + 1, nullptr);
    }
    // Indexed pictures compress best unfiltered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // libpng shrinks zlib's window for a picture of at most 16 KB of rows;
    // its tables shrink too (memory level 5 of 8, 32 KB fewer to clear and
    // fault in for each picture), which costs such a picture a few bytes.
    if (row.size() * static_cast<size_t>(height) <= 16384) png_set_compression_mem_level(png, 5);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        const uint8_t* in = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>((in[x] & 15) << (x % 2 ? 0 : 4));
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

std::vector<uint8_t> indexedPng(const uint8_t* pixels, int width, int height, int clear) {
    std::vector<uint8_t> out;
    if (!encode(out, pixels, width, height, clear)) throw std::runtime_error("libpng could not encode the picture");
    return out;
}

std::vector<uint8_t> rgbPng(const uint8_t* rgb, int width, int height) {
    std::vector<uint8_t> out;
    if (!encode(out, rgb, width, height, -1, true)) throw std::runtime_error("libpng could not encode the picture");
    return out;
}

bool writeRgbPicture(const std::string& path, const uint8_t* rgb, int width, int height) {
    try {
        return save(path, rgbPng(rgb, width, height));
    } catch (const std::exception&) {
        return false;
    }
}

bool writePicture(const std::string& path, const uint8_t* pixels, int width, int height) {
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".ppm") == 0) {
        std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        std::vector<uint8_t> out(head.begin(), head.end());
        for (int i = 0; i < width * height; ++i) {
            const auto& rgb = kPaletteRGB[pixels[i] & 15];
            out.insert(out.end(), rgb.begin(), rgb.end());
        }
        return save(path, out);
    }
    try {
        return save(path, indexedPng(pixels, width, height));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace flim
