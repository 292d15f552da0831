// Clips out: the GIF, the sheet with its atlas JSON, and a PNG a frame, all
// from the frames of a chain of clips at 48x47 each.
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "pictures/png.h"
#include "tools/clip/commands.h"
#include "tools/clip/engine_files.h"
#include "tools/clip/files.h"
#include "tools/clip/images.h"
#include "tools/clip/tool.h"

namespace flim {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Json = nlohmann::ordered_json;

std::vector<std::vector<IndexedImage>> framesOf(const std::vector<LoadedClip>& clips) {
    std::vector<std::vector<IndexedImage>> frames;
    for (const LoadedClip& c : clips) frames.push_back(c.frames);
    return frames;
}

// A tag a clip, its file's name; a name already taken gets the first free
// "-2", "-3", ... so that engines that key animations by tag keep them all.
std::vector<std::string> tagNames(const std::vector<LoadedClip>& clips) {
    std::set<std::string> own, given;
    for (const LoadedClip& c : clips) own.insert(c.name);
    std::vector<std::string> tags;
    for (const LoadedClip& c : clips) {
        std::string tag = c.name;
        for (int n = 2; given.count(tag); ++n) {
            tag = c.name + "-" + std::to_string(n);
            if (own.count(tag)) tag = c.name;  // another clip's own name: try the next number
        }
        given.insert(tag);
        tags.push_back(tag);
    }
    return tags;
}

// The pattern with {clip}, {frame} (1-8 in its clip) and {index} (0-based)
// filled in, read once from left to right so that a clip's name is never
// read as a field.
std::string fill(const std::string& pattern, const std::string& clip, int frame, int index) {
    std::string out;
    for (size_t at = 0; at < pattern.size();) {
        auto field = [&](std::string_view f) { return pattern.compare(at, f.size(), f) == 0; };
        if (field("{clip}")) {
            out += clip, at += 6;
        } else if (field("{frame}")) {
            out += std::to_string(frame), at += 7;
        } else if (field("{index}")) {
            out += std::to_string(index), at += 7;
        } else {
            out += pattern[at++];
        }
    }
    return out;
}

Json rect(int x, int y, int w, int h) { return {{"x", x}, {"y", y}, {"w", w}, {"h", h}}; }

Json sheetData(const ClipOptions& o, const std::vector<LoadedClip>& clips, const SheetLayout& layout) {
    Json frames = o.format == SheetData::JsonHash ? Json::object() : Json::array();
    Json tags = Json::array(), animations = Json::object();
    const std::vector<std::string> tagged = tagNames(clips);
    std::set<std::string> names;
    int index = 0;
    for (size_t c = 0; c < clips.size(); ++c) {
        tags.push_back(
            {{"name", tagged[c]}, {"from", index}, {"to", index + kFramesPerClip - 1}, {"direction", "forward"}});
        Json animation = Json::array();
        for (int j = 0; j < kFramesPerClip; ++j, ++index) {
            std::string name = fill(o.names, tagged[c], j + 1, index);
            if (!names.insert(name).second)
                failClip(o.data + ": two frames would be named '" + name + "'; --names needs {frame} or {index}");
            // PixiJS keys the frames of the array form by their place in it,
            // whatever their names, and finds an animation's frames by key.
            animation.push_back(o.format == SheetData::JsonArray ? std::to_string(index) : name);
            const int w = layout.cellWidth, h = layout.cellHeight;
            Json f;
            if (o.format == SheetData::JsonArray) f["filename"] = name;
            f["frame"] = rect(layout.left(index), layout.top(index), w, h);
            f["rotated"] = false;
            f["trimmed"] = false;
            f["spriteSourceSize"] = rect(0, 0, w, h);
            f["sourceSize"] = {{"w", w}, {"h", h}};
            f["duration"] = o.delayMs;
            if (o.format == SheetData::JsonHash)
                frames[name] = f;
            else
                frames.push_back(f);
        }
        animations[tagged[c]] = animation;
    }
    Json meta;
    meta["app"] = "flimmerk-clip";
    meta["version"] = kClipVersion;
    meta["image"] = fs::path(o.output).filename().string();
    meta["format"] = "I4";  // indexed, 4 bits a pixel
    meta["size"] = {{"w", layout.width()}, {"h", layout.height()}};
    meta["scale"] = std::to_string(o.scale);
    meta["frameTags"] = tags;
    return {{"frames", frames}, {"animations", animations}, {"meta", meta}};
}

// The data file's text in the form asked for.
std::string dataText(const ClipOptions& o, const std::vector<LoadedClip>& clips, const SheetLayout& layout) {
    if (o.format == SheetData::JsonHash || o.format == SheetData::JsonArray)
        return sheetData(o, clips, layout).dump(2) + "\n";
    // The picture's path as seen from the data file's folder.
    const fs::path folder = fs::absolute(o.data).lexically_normal().parent_path();
    const SheetFacts facts{tagNames(clips), kFramesPerClip, layout, o.delayMs,
                           fs::absolute(o.output).lexically_normal().lexically_relative(folder).generic_string(),
                           fs::path(o.data).stem().string()};
    switch (o.format) {
    case SheetData::Godot: return godotSpriteFrames(facts);
    case SheetData::Tiled: return tiledTileset(facts);
    case SheetData::Libgdx: return libgdxAtlas(facts);
    case SheetData::JsonHash:
    case SheetData::JsonArray: break;
    }
    return "";
}

// What an engine the README lists will not play of the JSON asked for.
void warnEngines(const ClipOptions& o, std::ostream& err) {
    if (o.format != SheetData::JsonHash && o.format != SheetData::JsonArray) return;
    if (o.names != "{index}")
        err << "flimmerk-clip: warning: Phaser's createFromAseprite finds frames by their number: it makes empty "
               "animations of frames named '"
            << o.names << "' (--names '{index}' plays there)\n";
    if (o.format == SheetData::JsonHash)
        err << "flimmerk-clip: warning: KAPLAY's loadAseprite reads only the array form (--format json-array)\n";
}

}  // namespace

int runGif(const ClipOptions& o, std::ostream& out, std::ostream& err) {
    std::vector<LoadedClip> clips = loadClips(o.inputs);
    if (o.delayMs < 20)
        err << "flimmerk-clip: warning: a delay of " << o.delayMs
            << " ms; browsers show GIF delays below 20 ms as 100 ms\n";
    // The GIF counts in 10 ms, rounded to the nearest.
    int delayCs = (o.delayMs + 5) / 10;
    // Each frame is scaled when the GIF comes to it and written as it is
    // encoded: 512 frames at --scale 16 would be 296 MB held at once.
    auto frameAt = [&clips, &o](int k) {
        const LoadedClip& c = clips[static_cast<size_t>(k / kFramesPerClip)];
        return std::move(picturesOf({{c.frames[static_cast<size_t>(k % kFramesPerClip)]}}, o.scale).front());
    };
    const int count = static_cast<int>(clips.size()) * kFramesPerClip;
    ClipOutput gif(o.output,
                   [&](const ByteSink& sink) { writeGif(count, frameAt, delayCs, o.loop, sink, o.transparent); });
    writeOutputs({gif}, o.inputs, out);
    return 0;
}

int runWebp(const ClipOptions& o, std::ostream& out, std::ostream&) {
    std::vector<LoadedClip> clips = loadClips(o.inputs);
    writeOutputs({{o.output, encodeWebp(picturesOf(framesOf(clips), o.scale), o.delayMs, o.loop, o.transparent)}},
                 o.inputs, out);
    return 0;
}

int runSheet(const ClipOptions& o, std::ostream& out, std::ostream& err) {
    std::vector<LoadedClip> clips = loadClips(o.inputs);
    const int count = static_cast<int>(clips.size()) * kFramesPerClip;
    SheetLayout layout{o.columns > 0 ? std::min(o.columns, count) : count, count, kViewerWidth * o.scale,
                       kViewerHeight * o.scale, o.padding, o.border};
    // Drawn straight from the frames: a sheet of 64 clips at --scale 16 is
    // 300 MB, and a picture of each frame beside it would double that.
    // Padding, border and spare cells are the clear colour when there is one.
    IndexedImage sheet = sheetOf(framesOf(clips), o.scale, layout,
                                 static_cast<uint8_t>(o.transparent >= 0 ? o.transparent : 0));
    std::vector<ClipOutput> outputs = {{o.output, indexedPng(sheet, o.transparent)}};
    if (!o.data.empty()) {
        warnEngines(o, err);
        std::string text = dataText(o, clips, layout);
        outputs.push_back({o.data, Bytes(text.begin(), text.end())});
    }
    writeOutputs(outputs, o.inputs, out);
    return 0;
}

int runFrames(const ClipOptions& o, std::ostream& out) {
    std::vector<LoadedClip> clips = loadClips(o.inputs);
    const std::vector<std::string> tagged = tagNames(clips);
    std::vector<ClipOutput> outputs;
    int index = 0;
    for (size_t c = 0; c < clips.size(); ++c)
        for (const IndexedImage& p : picturesOf({clips[c].frames}, o.scale)) {
            outputs.push_back(
                {fill(o.output, tagged[c], index % kFramesPerClip + 1, index), indexedPng(p, o.transparent)});
            ++index;
        }
    writeOutputs(outputs, o.inputs, out);
    return 0;
}

}  // namespace flim
