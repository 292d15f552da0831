/*
 * Reads PNG, GIF and animated WebP files back into plain structs that tests can compare, and
 * writes RGBA pixels out as a PNG. Each decoder fills its struct as it goes and sets ok as its
 * last step, so callers look at ok first: after a failure the other fields may be only partly
 * filled. GIF and WebP frames come out as whole canvases. For GIF the canvas is composed here from
 * giflib's raw rasters, painting and disposal included; for WebP libwebp has already composed it.
 */
#include "tests/support/decoders.h"

#include <gif_lib.h>
#include <png.h>
#include <webp/demux.h>

#include <fstream>
#include <iterator>

#include <cstdio>
#include <cstring>

namespace flim::test {

DecodedPng decodePng(const std::string& path) {
    DecodedPng d;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        d.error = "cannot open " + path;
        return d;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error callback given, libpng reports a fatal error by jumping back here, where
    // setjmp then returns nonzero. It has to be set before the first reading call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        d.ok = false;
        d.error = "libpng failed on " + path;
        return d;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    d.width = static_cast<int>(png_get_image_width(png, info));
    d.height = static_cast<int>(png_get_image_height(png, info));
    d.bitDepth = png_get_bit_depth(png, info);
    d.colourType = png_get_color_type(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count))
        for (int i = 0; i < count; ++i) d.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    // tRNS may name fewer entries than the palette has, so all start opaque: four colours with the
    // single tRNS byte 0 give 0, 255, 255, 255.
    d.alphas.assign(d.palette.size(), 255);
    png_bytep trans = nullptr;
    int transCount = 0;
    if (png_get_tRNS(png, info, &trans, &transCount, nullptr))
        for (int i = 0; i < transCount && i < static_cast<int>(d.alphas.size()); ++i)
            d.alphas[static_cast<size_t>(i)] = trans[i];
    // Below 8 bits several pixels share a byte. Packing spreads them to one byte each without
    // scaling the values, while bitDepth keeps the depth the file has.
    if (d.bitDepth < 8) png_set_packing(png);
    // Must follow the packing request, or the row size is still the file's: a 4-bit row of 10
    // pixels takes 5 bytes before and 10 after.
    png_read_update_info(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<uint8_t> data(rowBytes * static_cast<size_t>(d.height));
    std::vector<png_bytep> rows(static_cast<size_t>(d.height));
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = data.data() + y * rowBytes;
    png_read_image(png, rows.data());
    // Reads the chunks behind the image data too, so that a tIME placed there is found below.
    png_read_end(png, info);
    png_timep time = nullptr;
    d.hasTime = png_get_tIME(png, info, &time) != 0;
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    // Other colour types leave indices empty, as their bytes are no palette indices.
    if (d.colourType == PNG_COLOR_TYPE_PALETTE)
        for (int y = 0; y < d.height; ++y)
            d.indices.insert(d.indices.end(), rows[static_cast<size_t>(y)], rows[static_cast<size_t>(y)] + d.width);
    d.ok = true;
    return d;
}

DecodedGif decodeGif(const std::string& path) {
    DecodedGif d;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) {
        d.error = GifErrorString(error);
        return d;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        // The text is fetched before the close, which frees gif.
        d.error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return d;
    }
    d.width = gif->SWidth;
    d.height = gif->SHeight;
    if (gif->SColorMap)
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            d.globalColours.push_back({c.Red, c.Green, c.Blue});
        }
    // What no frame has painted yet shows as clear.
    std::vector<uint8_t> canvas(static_cast<size_t>(d.width * d.height), DecodedGif::kClear);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // giflib keeps the extensions before an image with that image.
        const ExtensionBlock* end = image.ExtensionBlocks + image.ExtensionBlockCount;
        // The loop count sits in the sub-block after the name, in bytes 1 and 2, low byte first:
        // 44 and 1 give 44 + 256 = 300.
        for (const ExtensionBlock* e = image.ExtensionBlocks; e < end; ++e)
            if (e->Function == APPLICATION_EXT_FUNC_CODE && e->ByteCount == 11 &&
                std::memcmp(e->Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < end && e[1].ByteCount >= 3)
                d.loopCount = e[1].Bytes[1] | e[1].Bytes[2] << 8;
        if (image.ImageDesc.ColorMap) d.anyLocalColours = true;
        // Without a graphics control block the transparent index stays -1, which no raster value
        // equals, so the frame paints all its pixels.
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, -1, NO_TRANSPARENT_COLOR};
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
            if (gcb.TransparentColor != NO_TRANSPARENT_COLOR) d.anyTransparency = true;
        }
        d.delays.push_back(gcb.DelayTime);
        d.transparent.push_back(gcb.TransparentColor);
        d.disposals.push_back(gcb.DisposalMode);
        const GifImageDesc& r = image.ImageDesc;
        // Kept from before the painting, for a frame that asks for the previous picture back.
        const std::vector<uint8_t> before = canvas;
        for (int y = 0; y < r.Height; ++y)
            for (int x = 0; x < r.Width; ++x) {
                // The raster covers only the frame's own rectangle. On a canvas 10 wide, pixel (1,
                // 0) of a frame at left 3, top 2 lands at 2 * 10 + 3 + 1 = 24.
                const int index = image.RasterBits[y * r.Width + x];
                if (index != gcb.TransparentColor)
                    canvas[static_cast<size_t>((r.Top + y) * d.width + r.Left + x)] = static_cast<uint8_t>(index);
            }
        // Stored before the disposal, which only changes what the next frame is painted on.
        d.frames.push_back(canvas);
        if (gcb.DisposalMode == DISPOSE_BACKGROUND)
            for (int y = 0; y < r.Height; ++y)
                for (int x = 0; x < r.Width; ++x)
                    canvas[static_cast<size_t>((r.Top + y) * d.width + r.Left + x)] = DecodedGif::kClear;
        else if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            canvas = before;
    }
    DGifCloseFile(gif, &error);
    d.ok = true;
    return d;
}

DecodedWebp decodeWebp(const std::string& path) {
    DecodedWebp d;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This points into bytes without copying, so bytes has to outlive the decoder.
    WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) {
        d.error = "libwebp's version differs";
        return d;
    }
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) {
        d.error = "not an animated WebP: " + path;
        return d;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    d.width = static_cast<int>(info.canvas_width);
    d.height = static_cast<int>(info.canvas_height);
    d.loopCount = static_cast<int>(info.loop_count);
    d.frameCount = static_cast<int>(info.frame_count);
    int before = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* rgba = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) {
            d.error = "a frame does not decode";
            WebPAnimDecoderDelete(decoder);
            return d;
        }
        // The canvas belongs to the decoder, which reuses it for the next frame, hence the copy.
        std::vector<std::array<uint8_t, 4>> frame(static_cast<size_t>(d.width * d.height));
        std::memcpy(frame.data(), rgba, frame.size() * 4);
        d.frames.push_back(std::move(frame));
        // Timestamps mark the end of a frame, counted from the start: 100 and then 250 give
        // durations of 100 and 150.
        d.durations.push_back(timestamp - before);
        before = timestamp;
    }
    WebPAnimDecoderDelete(decoder);
    d.ok = true;
    return d;
}

bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<std::array<uint8_t, 4>>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The stride 0 means rows without padding, so pixels holds width * height entries, top row
    // first. The other 0 turns off conversion to 8 bits, which these already are.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

}  // namespace flim::test
