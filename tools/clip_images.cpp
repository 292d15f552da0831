/*
 * Encodes frames as an animated GIF with giflib, decodes PNG and GIF files held in memory into
 * RGBA pictures, and matches colours against the 16 entries of kPaletteRGB. giflib reads and
 * writes through two callbacks whose state hangs on UserData, so no file is opened here. Encoding
 * reports trouble by throwing, decoding by returning nullopt and filling error. Both decoders hold
 * the size against a pixel limit before they allocate their RGBA pictures. The palette lookups
 * turn decoded colours back into the colour numbers that encodeGif takes as pixels.
 */
#include "tools/clip_images.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "pictures/png.h"

namespace flim {
namespace {

// The most canvas pixels, all frames together, a GIF is decoded into:
// 64 MB of RGBA.
constexpr uint64_t kMaxGifPixels = uint64_t{1} << 24;

// giflib has no text for some codes it leaves behind (0 among them).
std::string gifError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "error " + std::to_string(code);
}

// giflib's write callback: UserData is the vector passed to EGifOpen. Returning n tells giflib
// that every byte was taken.
int appendGif(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// No sheet of frames comes near this; a damaged header could ask for gigabytes.
constexpr uint64_t kMostPixels = uint64_t{1} << 26;

struct Reader {
    std::span<const uint8_t> bytes;
    // Offset of the next unread byte; it never passes bytes.size(), so the subtraction in readGif
    // cannot wrap.
    size_t at = 0;
};

// Near the end it hands over less than was asked: with 10 bytes left and 13 wanted it copies and
// returns 10, and giflib takes the short count as a read error.
int readGif(GifFileType* gif, GifByteType* into, int n) {
    auto* r = static_cast<Reader*>(gif->UserData);
    size_t take = std::min(static_cast<size_t>(n), r->bytes.size() - r->at);
    std::memcpy(into, r->bytes.data() + r->at, take);
    r->at += take;
    return static_cast<int>(take);
}

// Turns a failed giflib call into an exception, so that encodeGif has a single place to clean up.
void check(int status, GifFileType* gif) {
    if (status != GIF_OK) throw std::runtime_error("giflib: " + gifError(gif->Error));
}

struct Rect {
    int left, top, width, height;
};

// The smallest rectangle holding every pixel in which a frame differs from
// the one before; the rest of the canvas stays as it was shown. A frame
// like the one before still needs an image: one pixel.
Rect changedRect(const IndexedImage& before, const IndexedImage& now) {
    // The bounds start inverted, so the first differing pixel sets all of them. Differences at
    // (5,2) and (9,4) give left 5, top 2, width 5 and height 3. Both pictures must have the same
    // size, which encodeGif checks first.
    int left = now.width, right = -1, top = now.height, bottom = -1;
    for (int y = 0; y < now.height; ++y) {
        const uint8_t* a = before.pixels.data() + y * now.width;
        const uint8_t* b = now.pixels.data() + y * now.width;
        if (std::memcmp(a, b, static_cast<size_t>(now.width)) == 0) continue;
        top = std::min(top, y), bottom = y;
        for (int x = 0; x < now.width; ++x)
            if (a[x] != b[x]) left = std::min(left, x), right = std::max(right, x);
    }
    // No row differed; pixel (0,0) is written again with the value it already has.
    if (bottom < 0) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

std::vector<uint8_t> encodeGif(const std::vector<IndexedImage>& frames, int delayCs, int plays) {
    // An empty list skips this loop, so frames[0] is not read before the emptiness test that
    // follows.
    for (const IndexedImage& p : frames)
        if (p.width <= 0 || p.height <= 0 || p.width != frames[0].width || p.height != frames[0].height)
            throw std::invalid_argument("a GIF's frames are pictures of one size of at least 1x1");
    if (frames.empty()) throw std::invalid_argument("a GIF needs a frame");
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGif, &error);
    if (!gif) throw std::runtime_error("giflib: " + gifError(error));
    GifColorType colours[16];
    for (size_t c = 0; c < 16; ++c) colours[c] = {kPaletteRGB[c][0], kPaletteRGB[c][1], kPaletteRGB[c][2]};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    const int width = frames[0].width, height = frames[0].height;
    try {
        // Must precede the screen descriptor, which writes the version into the header; the loop
        // and delay extensions belong to GIF89a.
        EGifSetGifVersion(gif, true);
        check(EGifPutScreenDesc(gif, width, height, 4, 0, map), gif);
        // A single play is a GIF without the loop block. Otherwise the count goes out low byte
        // first: 300 plays give 299 repeats, stored as 43 and 1 (43 + 256).
        if (plays != 1) {
            // The count is the number of plays after the first; 0 is forever.
            int repeats = plays == 0 ? 0 : plays - 1;
            const GifByteType loop[3] = {1, static_cast<GifByteType>(repeats), static_cast<GifByteType>(repeats >> 8)};
            check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif);
            check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), gif);
            check(EGifPutExtensionBlock(gif, 3, loop), gif);
            check(EGifPutExtensionTrailer(gif), gif);
        }
        // One control block serves every frame. Leaving each frame in place is what lets the next
        // one carry just its changed rectangle.
        GraphicsControlBlock control{DISPOSE_DO_NOT, false, delayCs, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        size_t extensionBytes = EGifGCBToExtension(&control, extension);
        for (size_t k = 0; k < frames.size(); ++k) {
            const IndexedImage& frame = frames[k];
            // The first frame has nothing before it to build on, so it covers the whole screen.
            Rect r = k == 0 ? Rect{0, 0, width, height} : changedRect(frames[k - 1], frame);
            check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionBytes), extension), gif);
            check(EGifPutImageDesc(gif, r.left, r.top, r.width, r.height, false, nullptr), gif);
            // Sends just the part of each row inside the rectangle, r.width pixels from r.left.
            // The rows sent must add up to the size announced in the image descriptor.
            for (int y = r.top; y < r.top + r.height; ++y)
                check(EGifPutLine(gif, const_cast<GifPixelType*>(frame.pixels.data()) + y * width + r.left, r.width),
                      gif);
        }
    } catch (...) {
        // Closing also frees the giflib object. The map is freed separately, since giflib works
        // from its own copy of it.
        EGifCloseFile(gif, &error);
        GifFreeMapObject(map);
        throw;
    }
    // Closing writes the GIF's trailer through appendGif, so out is complete only after this call,
    // and a failure here still counts.
    int closed = EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (closed != GIF_OK) throw std::runtime_error("giflib: " + gifError(error));
    return out;
}

std::optional<RgbaImage> decodePng(std::span<const uint8_t> file, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        error = image.message;
        return std::nullopt;
    }
    // Checked between reading the header and allocating the pixels. The product is taken in 64
    // bits; 8192x8192 is exactly the limit and passes.
    if (static_cast<uint64_t>(image.width) * image.height > kMostPixels) {
        png_image_free(&image);
        error = "the picture is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " pixels, too large for frames";
        return std::nullopt;
    }
    // Asks libpng to convert whatever the file holds to 8-bit RGBA, so callers see a single pixel
    // layout.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(static_cast<size_t>(image.width) * image.height);
    // The row stride of 0 means rows without padding, which is how out.pixels is laid out.
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<RgbaImage>> decodeGif(std::span<const uint8_t> file, std::string& error) {
    Reader reader{file};
    int status = 0;
    GifFileType* gif = DGifOpen(&reader, readGif, &status);
    if (!gif) {
        error = gifError(status);
        return std::nullopt;
    }
    // Every frame is a whole canvas of the GIF's screen: a few header bytes
    // could otherwise ask for gigabytes.
    auto tooLarge = [&](uint64_t frames) {
        if (uint64_t{static_cast<unsigned>(gif->SWidth)} * static_cast<unsigned>(gif->SHeight) * frames <=
            kMaxGifPixels)
            return false;
        // The message is built before the GIF is closed because it reads the screen size from it.
        // After true is returned, gif is gone and the caller must return at once.
        error = "a screen of " + std::to_string(gif->SWidth) + "x" + std::to_string(gif->SHeight) +
                (frames > 1 ? " in " + std::to_string(frames) + " frames" : std::string()) +
                " is more than the " + std::to_string(kMaxGifPixels) + " pixels this reads";
        DGifCloseFile(gif, &status);
        return true;
    };
    // Tested twice: here for one canvas before the images are read, and again below once their
    // number is known. A 4096x4096 screen passes with one frame and is refused with two.
    if (tooLarge(1)) return std::nullopt;
    if (DGifSlurp(gif) != GIF_OK) {
        error = gifError(gif->Error);
        DGifCloseFile(gif, &status);
        return std::nullopt;
    }
    if (tooLarge(static_cast<uint64_t>(gif->ImageCount))) return std::nullopt;
    const int w = gif->SWidth, h = gif->SHeight;
    // Starts fully transparent, so places no frame has drawn keep alpha 0.
    RgbaImage canvas{w, h, std::vector<std::array<uint8_t, 4>>(static_cast<size_t>(w) * static_cast<size_t>(h))};
    std::vector<RgbaImage> frames;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& r = image.ImageDesc;
        // A frame's own colour table takes precedence over the GIF's shared one; with neither, its
        // drawn pixels become transparent.
        const ColorMapObject* map = r.ColorMap ? r.ColorMap : gif->SColorMap;
        // These values stand for a frame without a control block: no pixel index equals
        // NO_TRANSPARENT_COLOR, so every pixel is drawn.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif, i, &control);
        // Copied before drawing, because DISPOSE_PREVIOUS brings back the canvas as it was without
        // this frame.
        RgbaImage before = canvas;
        for (int y = 0; y < r.Height; ++y)
            for (int x = 0; x < r.Width; ++x) {
                int cx = r.Left + x, cy = r.Top + y;
                int index = image.RasterBits[y * r.Width + x];
                // Parts of a frame beyond the screen are dropped, and transparent pixels let the
                // earlier picture show through.
                if (cx >= w || cy >= h || index == control.TransparentColor) continue;
                auto& pixel = canvas.pixels[static_cast<size_t>(cy * w + cx)];
                if (map && index < map->ColorCount)
                    pixel = {map->Colors[index].Red, map->Colors[index].Green, map->Colors[index].Blue, 255};
                else
                    pixel = {0, 0, 0, 0};
            }
        // Stored before the disposal below, which changes only what the next frame is drawn on.
        frames.push_back(canvas);
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            // Clears the frame's rectangle, cut to the screen, to transparent and not to the GIF's
            // background colour.
            for (int y = r.Top; y < std::min(h, r.Top + r.Height); ++y)
                for (int x = r.Left; x < std::min(w, r.Left + r.Width); ++x)
                    canvas.pixels[static_cast<size_t>(y * w + x)] = {0, 0, 0, 0};
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = std::move(before);
        }
    }
    DGifCloseFile(gif, &status);
    return frames;
}

// Exact match on red, green and blue. Alpha is not looked at, so a caller that wants opaque pixels
// has to test that itself.
std::optional<uint8_t> paletteIndexOf(const std::array<uint8_t, 4>& rgba) {
    for (size_t c = 0; c < 16; ++c)
        if (kPaletteRGB[c][0] == rgba[0] && kPaletteRGB[c][1] == rgba[1] && kPaletteRGB[c][2] == rgba[2])
            return static_cast<uint8_t>(c);
    return std::nullopt;
}

// Compares squared RGB distances, again without alpha. The largest possible is 3 * 255 * 255 =
// 195075, well below the starting value, so an entry is always chosen.
uint8_t nearestPaletteIndex(const std::array<uint8_t, 4>& rgba) {
    uint8_t best = 0;
    int bestDistance = 1 << 30;
    for (size_t c = 0; c < 16; ++c) {
        int d = 0;
        for (size_t k = 0; k < 3; ++k) {
            int diff = int{rgba[k]} - int{kPaletteRGB[c][k]};
            d += diff * diff;
        }
        // The strict comparison gives a tie to the lower colour number.
        if (d < bestDistance) bestDistance = d, best = static_cast<uint8_t>(c);
    }
    return best;
}

}  // namespace flim
