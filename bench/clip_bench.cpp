// The clip converter's work in one process, per clip: decoding a .CLI file
// into its 8 frames (beside a memcpy of the file's bytes, the least any
// reading costs), encoding the frames as a GIF and as a PNG sheet, and
// reading a sheet back for import. Process start is measured apart, by
// bench/clip_vs_convert.sh.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/blocks.h"
#include "formats/clip.h"
#include "pictures/png.h"
#include "tools/clip/images.h"
#include "tools/clip/tool.h"

namespace flim {
namespace {

// A clip of eight 48x47 frames of every colour.
std::vector<uint8_t> sampleClip() {
    std::array<std::vector<uint8_t>, kFramesPerClip> frames;
    for (int j = 0; j < kFramesPerClip; ++j) {
        frames[static_cast<size_t>(j)].resize(kViewerWidth * kViewerHeight);
        for (int i = 0; i < kViewerWidth * kViewerHeight; ++i)
            frames[static_cast<size_t>(j)][static_cast<size_t>(i)] = static_cast<uint8_t>((i / 5 + j * 3 + i % 7) % 16);
    }
    return clipFileOf(frames);
}

std::vector<std::vector<IndexedImage>> decoded(const std::vector<uint8_t>& file) {
    ClipFile clip = readClipFile(file);
    std::vector<IndexedImage> frames;
    for (int j = 0; j < kFramesPerClip; ++j) frames.push_back(frameOf(clip.slot, j));
    return {frames};
}

void BM_DecodeClip(benchmark::State& state) {
    const std::vector<uint8_t> file = sampleClip();
    for (auto _ : state) {
        ClipFile clip = readClipFile(file);
        for (int j = 0; j < kFramesPerClip; ++j) benchmark::DoNotOptimize(frameOf(clip.slot, j));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_DecodeClip);

void BM_CopyClipBytes_Reference(benchmark::State& state) {
    const std::vector<uint8_t> file = sampleClip();
    std::vector<uint8_t> copy(file.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_CopyClipBytes_Reference);

void BM_EncodeGif(benchmark::State& state) {
    const auto clips = decoded(sampleClip());
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(encodeGif(picturesOf(clips, scale), 10, 0));
}
BENCHMARK(BM_EncodeGif)->Arg(1)->Arg(4);

void BM_EncodePngSheet(benchmark::State& state) {
    const auto clips = decoded(sampleClip());
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state) {
        IndexedImage sheet = sheetOf(picturesOf(clips, scale), kFramesPerClip);
        benchmark::DoNotOptimize(indexedPng(sheet.pixels.data(), sheet.width, sheet.height));
    }
}
BENCHMARK(BM_EncodePngSheet)->Arg(1)->Arg(4);

void BM_ReadSheetForImport(benchmark::State& state) {
    IndexedImage sheet = sheetOf(picturesOf(decoded(sampleClip()), 1), kFramesPerClip);
    const std::vector<uint8_t> png = indexedPng(sheet.pixels.data(), sheet.width, sheet.height);
    for (auto _ : state) {
        std::string error;
        auto image = decodePng(png, error);
        uint8_t sum = 0;
        for (const auto& p : image->pixels) sum = static_cast<uint8_t>(sum + paletteIndexOf(p).value_or(0));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadSheetForImport);

}  // namespace
}  // namespace flim

BENCHMARK_MAIN();
