#include "tools/clip/images.h"

#include <gif_lib.h>
#include <png.h>
#include <sys/mman.h>
#include <webp/encode.h>
#include <webp/mux.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "pictures/png.h"

namespace flim {
namespace {

// giflib has no text for some codes it leaves behind (0 among them).
std::string gifError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "error " + std::to_string(code);
}

// No sheet of frames comes near this; a damaged header could ask for gigabytes.
constexpr uint64_t kMostPixels = uint64_t{1} << 26;

// The pixels a PNG of this many bytes may decode to, 4 bytes each: 4
// million (16 MB) for any file under 1 MB, whatever its header claims, and
// 4 a byte of the file beyond that, up to kMostPixels.
uint64_t mostPngPixels(size_t fileBytes) {
    return std::min<uint64_t>(kMostPixels, std::max<uint64_t>(uint64_t{1} << 22, uint64_t{4} * fileBytes));
}

struct Reader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

int readGif(GifFileType* gif, GifByteType* into, int n) {
    auto* r = static_cast<Reader*>(gif->UserData);
    size_t take = std::min(static_cast<size_t>(n), r->bytes.size() - r->at);
    std::memcpy(into, r->bytes.data() + r->at, take);
    r->at += take;
    return static_cast<int>(take);
}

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
    int left = now.width, right = -1, top = now.height, bottom = -1;
    for (int y = 0; y < now.height; ++y) {
        const uint8_t* a = before.pixels.data() + y * now.width;
        const uint8_t* b = now.pixels.data() + y * now.width;
        if (std::memcmp(a, b, static_cast<size_t>(now.width)) == 0) continue;
        top = std::min(top, y), bottom = y;
        for (int x = 0; x < now.width; ++x)
            if (a[x] != b[x]) left = std::min(left, x), right = std::max(right, x);
    }
    if (bottom < 0) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The smallest rectangle holding every pixel of a frame that is not the
// clear colour; one pixel for a frame that is all clear.
Rect paintedRect(const IndexedImage& now, uint8_t clear) {
    int left = now.width, right = -1, top = now.height, bottom = -1;
    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x)
            if (now.pixels[static_cast<size_t>(y * now.width + x)] != clear)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = y;
    if (bottom < 0) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

namespace {

// libwebp's lossless encoder takes a table of 1 MB (its hash chain) for
// every picture of more than two pixels, and frees it again. Left alone,
// glibc maps each such block afresh and unmaps it at free, and a new
// mapping's pages come one fault at a time (256 for the table, about
// 2.7 us each on the machine of docs/performance.md). Large blocks are
// kept in the heap instead, and the heap's free end is made to start on a
// 2 MB boundary advised as a huge page, so that the table comes in one
// fault. Where huge pages are not to be had the advice changes nothing.
void keepLargeBlocks() {
#if defined(__GLIBC__)
    // Volatile: a block never looked at again would be no block at all to
    // the compiler.
    [[maybe_unused]] static void* volatile before = nullptr;
    [[maybe_unused]] static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        constexpr uintptr_t kHuge = uintptr_t{2} << 20;
        void* block = std::malloc(2 * kHuge);
        if (!block) return false;
        const uintptr_t from = reinterpret_cast<uintptr_t>(block);
        const uintptr_t boundary = (from + kHuge - 1) & ~(kHuge - 1);
        ::madvise(reinterpret_cast<void*>(boundary), kHuge, MADV_HUGEPAGE);
        std::free(block);
        // What lies before the boundary stays taken: the next blocks come
        // from the huge page.
        before = std::malloc(boundary - from);
        return true;
    }();
#endif
}

int toSink(GifFileType* gif, const GifByteType* data, int n) {
    (*static_cast<const ByteSink*>(gif->UserData))(data, static_cast<size_t>(n));
    return n;
}

}  // namespace

void writeGif(int count, const std::function<IndexedImage(int)>& frameAt, int delayCs, int plays,
              const ByteSink& sink, int clear) {
    if (count <= 0) throw std::invalid_argument("a GIF needs a frame");
    int error = 0;
    GifFileType* gif = EGifOpen(const_cast<ByteSink*>(&sink), toSink, &error);
    if (!gif) throw std::runtime_error("giflib: " + gifError(error));
    GifColorType colours[16];
    for (size_t c = 0; c < 16; ++c) colours[c] = {kPaletteRGB[c][0], kPaletteRGB[c][1], kPaletteRGB[c][2]};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    // Only the frame before is kept, to find what the next one changes.
    IndexedImage before, frame;
    try {
        // Without a clear colour each frame is drawn over the one before and
        // stays; with one, each frame is cleared away before the next, so the
        // next is only what it paints, and a clear pixel shows through.
        GraphicsControlBlock control{clear >= 0 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT, false, delayCs,
                                     clear >= 0 ? clear : NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        size_t extensionBytes = EGifGCBToExtension(&control, extension);
        for (int k = 0; k < count; ++k) {
            frame = frameAt(k);
            if (frame.width <= 0 || frame.height <= 0 ||
                (k > 0 && (frame.width != before.width || frame.height != before.height)))
                throw std::invalid_argument("a GIF's frames are pictures of one size of at least 1x1");
            const int width = frame.width, height = frame.height;
            if (k == 0) {
                EGifSetGifVersion(gif, true);
                check(EGifPutScreenDesc(gif, width, height, 4, clear >= 0 ? clear : 0, map), gif);
                if (plays != 1) {
                    // The count is the number of plays after the first; 0 is forever.
                    int repeats = plays == 0 ? 0 : plays - 1;
                    const GifByteType loop[3] = {1, static_cast<GifByteType>(repeats),
                                                 static_cast<GifByteType>(repeats >> 8)};
                    check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif);
                    check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), gif);
                    check(EGifPutExtensionBlock(gif, 3, loop), gif);
                    check(EGifPutExtensionTrailer(gif), gif);
                }
            }
            Rect r = clear >= 0 ? paintedRect(frame, static_cast<uint8_t>(clear))
                     : k == 0   ? Rect{0, 0, width, height}
                                : changedRect(before, frame);
            check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionBytes), extension), gif);
            check(EGifPutImageDesc(gif, r.left, r.top, r.width, r.height, false, nullptr), gif);
            for (int y = r.top; y < r.top + r.height; ++y)
                check(EGifPutLine(gif, frame.pixels.data() + y * width + r.left, r.width), gif);
            std::swap(before, frame);
        }
    } catch (...) {
        EGifCloseFile(gif, &error);
        GifFreeMapObject(map);
        throw;
    }
    int closed = EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (closed != GIF_OK) throw std::runtime_error("giflib: " + gifError(error));
}

std::vector<uint8_t> encodeGif(const std::vector<IndexedImage>& frames, int delayCs, int plays, int clear) {
    std::vector<uint8_t> out;
    writeGif(
        static_cast<int>(frames.size()), [&frames](int k) { return frames[static_cast<size_t>(k)]; }, delayCs, plays,
        [&out](const uint8_t* data, size_t n) { out.insert(out.end(), data, data + n); }, clear);
    return out;
}

std::vector<uint8_t> encodeWebp(const std::vector<IndexedImage>& frames, int delayMs, int plays, int clear) {
    if (frames.empty()) throw std::invalid_argument("a WebP needs a frame");
    const int width = frames[0].width, height = frames[0].height;
    for (const IndexedImage& p : frames)
        if (p.width <= 0 || p.height <= 0 || p.width != width || p.height != height)
            throw std::invalid_argument("a WebP's frames are pictures of one size of at least 1x1");
    keepLargeBlocks();
    WebPAnimEncoderOptions options;
    WebPConfig config;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config))
        throw std::runtime_error("libwebp: the library is not the version this was built with");
    options.anim_params.loop_count = plays;  // WebP counts plays too; 0 is forever
    options.anim_params.bgcolor = 0;         // clear
    config.lossless = 1;
    config.exact = 1;  // the colour of a clear pixel kept as it is
    config.quality = 75;
    config.method = 4;
    // A frame that changes only a few pixels of the one before is encoded
    // with the least effort: for so few, the search of method 4 costs some
    // 0.03 ms a frame and finds nothing shorter.
    constexpr int kFewPixels = 256;
    WebPConfig few = config;
    few.method = 0;
    struct Encoder {
        WebPAnimEncoder* e;
        ~Encoder() { WebPAnimEncoderDelete(e); }
    } encoder{WebPAnimEncoderNew(width, height, &options)};
    if (!encoder.e) throw std::runtime_error("libwebp: cannot start the animation encoder");
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) throw std::runtime_error("libwebp: cannot make a picture");
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    if (!WebPPictureAlloc(&picture)) throw std::runtime_error("libwebp: out of memory");
    struct Freed {
        WebPPicture* p;
        ~Freed() { WebPPictureFree(p); }
    } freed{&picture};
    uint32_t argb[16];
    for (int c = 0; c < 16; ++c)
        argb[c] = (c == clear ? 0u : 0xFF000000u) | uint32_t{kPaletteRGB[static_cast<size_t>(c)][0]} << 16 |
                  uint32_t{kPaletteRGB[static_cast<size_t>(c)][1]} << 8 | kPaletteRGB[static_cast<size_t>(c)][2];
    int timestamp = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        const IndexedImage& frame = frames[k];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.argb[y * picture.argb_stride + x] = argb[frame.pixels[static_cast<size_t>(y * width + x)] & 15];
        const Rect changed = k == 0 ? Rect{0, 0, width, height} : changedRect(frames[k - 1], frame);
        if (!WebPAnimEncoderAdd(encoder.e, &picture, timestamp,
                                changed.width * changed.height < kFewPixels ? &few : &config))
            throw std::runtime_error(std::string("libwebp: ") + WebPAnimEncoderGetError(encoder.e));
        timestamp += delayMs;
    }
    // The last frame's duration is the time up to this end mark.
    if (!WebPAnimEncoderAdd(encoder.e, nullptr, timestamp, nullptr))
        throw std::runtime_error(std::string("libwebp: ") + WebPAnimEncoderGetError(encoder.e));
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder.e, &data))
        throw std::runtime_error(std::string("libwebp: ") + WebPAnimEncoderGetError(encoder.e));
    std::vector<uint8_t> out(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return out;
}

std::optional<RgbaImage> decodePng(std::span<const uint8_t> file, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        error = image.message;
        return std::nullopt;
    }
    // The header alone has been read: the size is judged before any pixel
    // is decoded, so that a small file cannot ask for much memory.
    const uint64_t most = mostPngPixels(file.size());
    if (static_cast<uint64_t>(image.width) * image.height > most) {
        png_image_free(&image);
        error = "the picture is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " pixels, more than the " + std::to_string(most >> 20) + " million (" + std::to_string(most * 4 >> 20) +
                " MB decoded) that import takes from a file of " +
                (file.size() < (size_t{1} << 20) ? std::string("under 1 MB") : std::to_string(file.size() >> 20) + " MB");
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

namespace {

// giflib's reason, or what is known when it gives none.
std::string gifReason(const GifFileType* gif, const Reader& reader) {
    const char* text = GifErrorString(gif->Error);
    std::string reason = text && gif->Error != 0 ? text : "the data is damaged";
    return reason + " (at byte " + std::to_string(reader.at) + ")";
}

}  // namespace

std::string gifTooManyImages(const GifLimits& limits) {
    return "more than " + std::to_string(limits.frames) + " images";
}

std::optional<std::vector<RgbaImage>> decodeGif(std::span<const uint8_t> file, const GifLimits& limits,
                                                std::string& error) {
    Reader reader{file};
    int status = 0;
    GifFileType* gif = DGifOpen(&reader, readGif, &status);
    if (!gif) {
        const char* text = GifErrorString(status);
        error = text && status != 0 ? text : "not a GIF";
        return std::nullopt;
    }
    struct Closer {
        GifFileType* gif;
        ~Closer() {
            int ignored = 0;
            DGifCloseFile(gif, &ignored);
        }
    } closer{gif};
    const int w = gif->SWidth, h = gif->SHeight;
    // The screen and every image's place are checked before anything of
    // their size is allocated: a few header bytes could ask for gigabytes.
    if (w <= 0 || h <= 0) {
        error = "a screen of " + std::to_string(w) + "x" + std::to_string(h) + " holds no picture";
        return std::nullopt;
    }
    if (w > limits.width || h > limits.height) {
        error = "a screen of " + std::to_string(w) + "x" + std::to_string(h) + " is larger than the " +
                std::to_string(limits.width) + "x" + std::to_string(limits.height) + " this reads";
        return std::nullopt;
    }
    RgbaImage canvas{w, h, std::vector<std::array<uint8_t, 4>>(static_cast<size_t>(w) * static_cast<size_t>(h))};
    std::vector<RgbaImage> frames;
    std::vector<GifPixelType> raster;
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) {
            error = gifReason(gif, reader);
            return std::nullopt;
        }
        if (record == TERMINATE_RECORD_TYPE) break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
                error = gifReason(gif, reader);
                return std::nullopt;
            }
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                DGifExtensionToGCB(block[0], block + 1, &control);
            while (block)
                if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
                    error = gifReason(gif, reader);
                    return std::nullopt;
                }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        const int number = static_cast<int>(frames.size()) + 1;
        if (number > limits.frames && limits.enough) break;
        if (number > limits.frames) {
            error = gifTooManyImages(limits);
            return std::nullopt;
        }
        // Every frame is kept as the canvas shows it.
        if (static_cast<uint64_t>(number) * static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMostPixels) {
            error = std::to_string(number) + " frames of " + std::to_string(w) + "x" + std::to_string(h) +
                    " are more than the " + std::to_string(kMostPixels >> 20) + " million pixels import holds";
            return std::nullopt;
        }
        if (DGifGetImageDesc(gif) != GIF_OK) {
            error = "image " + std::to_string(number) + ": " + gifReason(gif, reader);
            return std::nullopt;
        }
        const GifImageDesc r = gif->Image;
        if (r.Width <= 0 || r.Height <= 0) {
            error = "image " + std::to_string(number) + " is " + std::to_string(r.Width) + "x" +
                    std::to_string(r.Height) + ": an image of no pixels";
            return std::nullopt;
        }
        if (r.Left + r.Width > w || r.Top + r.Height > h) {
            error = "image " + std::to_string(number) + " is " + std::to_string(r.Width) + "x" +
                    std::to_string(r.Height) + " at (" + std::to_string(r.Left) + ", " + std::to_string(r.Top) +
                    "), beyond the " + std::to_string(w) + "x" + std::to_string(h) + " screen";
            return std::nullopt;
        }
        raster.assign(static_cast<size_t>(r.Width) * static_cast<size_t>(r.Height), 0);
        // An interlaced image comes in four passes of rows.
        std::vector<int> rows;
        if (r.Interlace) {
            static constexpr int kFirst[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kFirst[pass]; y < r.Height; y += kStep[pass]) rows.push_back(y);
        } else {
            for (int y = 0; y < r.Height; ++y) rows.push_back(y);
        }
        for (int y : rows)
            if (DGifGetLine(gif, raster.data() + static_cast<size_t>(y) * static_cast<size_t>(r.Width), r.Width) !=
                GIF_OK) {
                error = "image " + std::to_string(number) + ": " + gifReason(gif, reader);
                return std::nullopt;
            }
        // An image with no table of colours has no colours at all: every
        // pixel would come out clear (and as --transparent C, a clip of C).
        const ColorMapObject* map = r.ColorMap ? r.ColorMap : gif->SColorMap;
        if (!map) {
            error = "image " + std::to_string(number) + " has no colour table, neither its own nor the GIF's, so its "
                    "pixels have no colours";
            return std::nullopt;
        }
        RgbaImage before = control.DisposalMode == DISPOSE_PREVIOUS ? canvas : RgbaImage{};
        for (int y = 0; y < r.Height; ++y)
            for (int x = 0; x < r.Width; ++x) {
                int index = raster[static_cast<size_t>(y) * static_cast<size_t>(r.Width) + static_cast<size_t>(x)];
                if (index == control.TransparentColor) continue;
                auto& pixel = canvas.pixels[static_cast<size_t>((r.Top + y) * w + r.Left + x)];
                if (index >= map->ColorCount) {
                    error = "image " + std::to_string(number) + ": pixel (" + std::to_string(x) + ", " +
                            std::to_string(y) + ") is colour " + std::to_string(index) + " of a table of " +
                            std::to_string(map->ColorCount);
                    return std::nullopt;
                }
                pixel = {map->Colors[index].Red, map->Colors[index].Green, map->Colors[index].Blue, 255};
            }
        frames.push_back(canvas);
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = r.Top; y < r.Top + r.Height; ++y)
                for (int x = r.Left; x < r.Left + r.Width; ++x) canvas.pixels[static_cast<size_t>(y * w + x)] = {0, 0, 0, 0};
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = std::move(before);
        }
        control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
    return frames;
}

}  // namespace flim
