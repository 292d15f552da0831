/*
 * Runs the flimmerk-clip command: it reports on clip files, turns their frames into a GIF, a sheet
 * PNG or single PNGs, and builds a clip from such pictures. clipMain parses the arguments and run
 * picks one handler, which reads its inputs whole, checks and decodes them and builds its outputs
 * in memory. Only then does it hand them to writeOutputs, so a bad input stops the run before
 * anything is written; info instead prints a report. Handlers throw Failure for a bad input or a
 * failed write, and clipMain turns it into one message and an exit status.
 */
#include "tools/clip_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "formats/blocks.h"
#include "pictures/png.h"
#include "platform/regular_file.h"
#include "tools/clip_cli.h"

namespace flim {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Json = nlohmann::ordered_json;

// A bad input or a failed write: exit status 1 with this one message.
struct Failure {
    // Holds no program name, since clipMain puts "flimmerk-clip: " in front; most messages start
    // with the path concerned.
    std::string message;
};
// Being noreturn, it lets a caller use a value right after testing it, and lets kindOf end without
// a return. It throws, so whoever holds a descriptor or temporary files must release them before
// the call.
[[noreturn]] void fail(std::string message) { throw Failure{std::move(message)}; }

std::string systemError(int error) { return std::strerror(error); }

// Far more than any clip or frame picture; what is larger (or grows past it
// while read) is not read to its end.
constexpr size_t kLargestInput = size_t{64} << 20;
constexpr const char* kTooLarge = ": larger than 64 MB, which no clip or frame picture is";

// Takes the mode found when the file was opened, so the message can tell a folder from a device or
// a pipe without asking the system again.
std::string notARegularFile(const std::string& path, mode_t mode) {
    return path + ": cannot read: " + (S_ISDIR(mode) ? "a folder" : "not a regular file") +
           ", and only a file is a clip or a picture";
}

// Only a regular file (a symlink followed) is read, never waiting on it.
Bytes readInput(const std::string& path) {
    ReadableFile input = openRegularFile(path);
    if (input.outcome == OpenOutcome::Failed) fail(path + ": cannot read: " + systemError(input.error));
    if (input.outcome == OpenOutcome::NotRegular) fail(notARegularFile(path, input.info.st_mode));
    const int fd = input.fd;
    // Refuses by the size known at opening, before a byte is read. A file of exactly 67108864
    // bytes still passes, here and in the loop below.
    if (static_cast<uint64_t>(input.info.st_size) > kLargestInput) {
        ::close(fd);
        fail(path + kTooLarge);
    }
    Bytes bytes;
    uint8_t chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A signal arrived before any data did; nothing is lost, so the read is simply tried
        // again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // errno is saved first because close may overwrite it, and the message must give the
            // reason the read failed.
            int error = errno;
            ::close(fd);
            fail(path + ": cannot read: " + systemError(error));
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
        // The size seen at opening may be out of date if the file is still growing, so the limit
        // is tested again after each chunk. At most one 64 KB chunk beyond the limit is held.
        if (bytes.size() > kLargestInput) {
            ::close(fd);
            fail(path + kTooLarge);
        }
    }
    ::close(fd);
    return bytes;
}

// --- writing: beside the target, then renamed into place --------------------------------

struct Output {
    // The final name, as given or made from the options; the bytes go to a temporary name in the
    // same folder first.
    std::string path;
    Bytes bytes;
};

// Two existing paths are compared as files, so links to one file count as the same. If either does
// not exist yet, only the spelling can be compared: "a/../x.png" and "x.png" match once made
// absolute and normal.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

// Results of unlink are ignored, so the failure that led here stays the one reported. Callers copy
// errno before calling, since unlink can change it.
void removeAll(const std::vector<std::string>& temps) {
    for (const std::string& t : temps) ::unlink(t.c_str());
}

// Every output is written in full beside its target before any is renamed
// into place, so a failed write changes no target; an older file of a
// target's name stays until its new one is complete.
void writeOutputs(const std::vector<Output>& outputs, const std::vector<std::string>& inputs) {
    // All outputs pass these checks before the first temporary file is made. Each is compared with
    // every input and with the outputs before it, which covers each pair once.
    for (size_t i = 0; i < outputs.size(); ++i) {
        std::error_code ec;
        if (fs::is_directory(outputs[i].path, ec)) fail(outputs[i].path + ": is a folder; an output is a file");
        for (const std::string& in : inputs)
            if (sameFile(outputs[i].path, in)) fail(outputs[i].path + ": is an input; it is not written over");
        for (size_t k = 0; k < i; ++k)
            if (sameFile(outputs[i].path, outputs[k].path)) fail(outputs[i].path + ": named for two outputs");
    }
    // The mask can only be read by setting it, so it is set to 0 and put back at once. It is
    // needed below because mkstemp makes files that only their owner can read and write.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::vector<std::string> temps;
    for (const Output& o : outputs) {
        fs::path target(o.path);
        // The temporary file must lie in the target's own folder, since rename cannot move a file
        // to another file system. A bare file name has an empty parent path, which stands for the
        // current folder.
        fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
        // mkstemp replaces the X's in pattern with the name it chose, so only after this call is
        // pattern the path to rename or remove.
        int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            int error = errno;
            removeAll(temps);
            fail(o.path + ": cannot write: " + systemError(error));
        }
        // Recorded before the first write, so that a failure from here on removes this file along
        // with the earlier ones.
        temps.push_back(pattern);
        size_t done = 0;
        int error = 0;
        while (done < o.bytes.size() && error == 0) {
            // A write may take only part of the bytes, so done moves on by what was taken and the
            // loop offers the rest. An interrupted write leaves both done and error as they were
            // and is tried again.
            ssize_t put = ::write(fd, o.bytes.data() + done, o.bytes.size() - done);
            if (put < 0 && errno != EINTR) error = errno;
            if (put > 0) done += static_cast<size_t>(put);
        }
        // Gives the file the mode a newly created one would normally have: with a mask of 022,
        // 0666 becomes 0644.
        if (error == 0 && ::fchmod(fd, 0666 & ~mask) != 0) error = errno;
        // Some file systems report a failed write only on close, so its result counts too. An
        // earlier error is kept, as it is the first cause.
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error != 0) {
            removeAll(temps);
            fail(o.path + ": cannot write: " + systemError(error));
        }
    }
    // Starts only when every temporary file is complete, so a full disk has already shown itself
    // by now.
    for (size_t i = 0; i < outputs.size(); ++i)
        if (::rename(temps[i].c_str(), outputs[i].path.c_str()) != 0) {
            int error = errno;
            // The temporary files before i have already become their targets, so only those from i
            // on are left to remove.
            removeAll(std::vector<std::string>(temps.begin() + static_cast<long>(i), temps.end()));
            fail(outputs[i].path + ": cannot write: " + systemError(error));
        }
}

// --- clips in -----------------------------------------------------------------------------

std::string refusalDetail(const ClipFile& clip) {
    // Starts from the general reason and adds the numbers that led to it, where the refusal has
    // some. Both info and loadClip use it, so the two word a refusal alike.
    std::string detail(clipRefusalReason(clip.verdict.refusal));
    switch (clip.verdict.refusal) {
    case ClipRefusal::None: break;
    case ClipRefusal::ShortHeader: detail += " (" + std::to_string(clip.fileBytes) + " bytes)"; break;
    case ClipRefusal::LongerThanSlot: detail += " (length " + std::to_string(clip.header.length) + ")"; break;
    case ClipRefusal::ShortData:
        // Both counts leave out the header: with a header of 7 bytes, a file of 107 bytes and a
        // length of 250 would read "100 of 250 data bytes".
        detail += " (" + std::to_string(clip.fileBytes - kMemoryImageHeader) + " of " +
                  std::to_string(clip.header.length) + " data bytes)";
        break;
    case ClipRefusal::FrameLargerThanArea:
    case ClipRefusal::FrameTooLargeToShow:
        // The verdict counts frames from 0, while messages count from 1.
        detail += " (frame " + std::to_string(clip.verdict.frame + 1) + ": " + std::to_string(clip.verdict.size.width) +
                  "x" + std::to_string(clip.verdict.size.height) + ")";
        break;
    }
    return detail;
}

// A clip that was accepted, with its kFramesPerClip frames in order. The name is the file name
// without folder and last extension, and labels the clip in the sheet's JSON.
struct LoadedClip {
    std::string path, name;
    std::vector<IndexedImage> frames;
};

LoadedClip loadClip(const std::string& path) {
    Bytes bytes = readInput(path);
    ClipFile clip = readClipFile(bytes);
    // A refused clip ends the whole command here, so the handlers that use loadClips never meet
    // one.
    if (clip.verdict.refusal != ClipRefusal::None) fail(path + ": Bad file mode: " + refusalDetail(clip));
    LoadedClip loaded{path, fs::path(path).stem().string(), {}};
    for (int j = 0; j < kFramesPerClip; ++j) loaded.frames.push_back(frameOf(clip.slot, j));
    return loaded;
}

// Keeps the order of the command line, which becomes the order of the frames in the GIF, on the
// sheet and in the numbered files.
std::vector<LoadedClip> loadClips(const std::vector<std::string>& paths) {
    std::vector<LoadedClip> clips;
    for (const std::string& p : paths) clips.push_back(loadClip(p));
    return clips;
}

// Drops the paths and names, because picturesOf takes only frames, grouped by clip.
std::vector<std::vector<IndexedImage>> framesOf(const std::vector<LoadedClip>& clips) {
    std::vector<std::vector<IndexedImage>> frames;
    for (const LoadedClip& c : clips) frames.push_back(c.frames);
    return frames;
}

// --- info ---------------------------------------------------------------------------------

std::vector<int> coloursUsed(const IndexedImage& f) {
    // The set leaves each colour once, in rising order. They become int because a stream would
    // print a uint8_t as a character, not as a number.
    std::set<int> used(f.pixels.begin(), f.pixels.end());
    return {used.begin(), used.end()};
}

// digits is the least width, filled with zeros: hex(10, 2) gives "0A". The buffer has room for 7
// digits and the closing zero; the calls here ask for 2 or 4.
std::string hex(unsigned v, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    return text;
}

int runInfo(const ClipOptions& o, std::ostream& out, std::ostream& err) {
    const std::string& path = o.inputs[0];
    Bytes bytes = readInput(path);
    // Does not go through loadClip, which would throw on a refused clip; here the refusal is part
    // of the report.
    ClipFile clip = readClipFile(bytes);
    const bool refused = clip.verdict.refusal != ClipRefusal::None;
    // A refused file can still have a whole header, and its values are then shown to help explain
    // the refusal.
    const bool hasHeader = clip.fileBytes >= kMemoryImageHeader;
    std::vector<IndexedImage> frames;
    if (!refused)
        for (int j = 0; j < kFramesPerClip; ++j) frames.push_back(frameOf(clip.slot, j));
    const std::string detail = refused ? refusalDetail(clip) : "";

    if (o.json) {
        Json j;
        j["file"] = path;
        j["bytes"] = clip.fileBytes;
        if (hasHeader)
            j["header"] = {{"signature", clip.header.signature},
                           {"segment", clip.header.segment},
                           {"offset", clip.header.offset},
                           {"length", clip.header.length}};
        else
            j["header"] = nullptr;
        // Made an array first, so that a refused clip, which has no frames here, gives [] and not
        // null.
        j["frames"] = Json::array();
        for (size_t k = 0; k < frames.size(); ++k)
            j["frames"].push_back({{"frame", k + 1},
                                   {"width", frames[k].width},
                                   {"height", frames[k].height},
                                   {"bytes", blockBytes(frames[k].width, frames[k].height)},
                                   {"colours", coloursUsed(frames[k])}});
        if (refused) {
            j["refused"] = {{"message", "Bad file mode"}, {"reason", detail}};
            // A negative frame means that the refusal is not about one frame, and the key is then
            // left out.
            if (clip.verdict.frame >= 0) j["refused"]["frame"] = clip.verdict.frame + 1;
        } else {
            j["refused"] = nullptr;
        }
        out << j.dump(2) << "\n";
    } else {
        out << path << ": " << clip.fileBytes << " bytes\n";
        if (hasHeader)
            out << "header: signature " << hex(clip.header.signature, 2) << ", segment " << hex(clip.header.segment, 4)
                << ", offset " << hex(clip.header.offset, 4) << ", length " << clip.header.length << "\n";
        for (size_t k = 0; k < frames.size(); ++k) {
            out << "frame " << k + 1 << ": " << frames[k].width << "x" << frames[k].height << ", "
                << blockBytes(frames[k].width, frames[k].height) << " bytes, ";
            std::vector<int> colours = coloursUsed(frames[k]);
            out << (colours.empty() ? "no pixels" : "colours");
            for (int c : colours) out << " " << c;
            out << "\n";
        }
        if (refused) out << "refused: Bad file mode: " << detail << "\n";
    }
    if (refused) {
        // The report has gone to out in full by now. The short note on err and the status 1 let a
        // script notice the refusal without reading the report.
        err << "flimmerk-clip: " << path << ": Bad file mode; the report on standard output gives the reason\n";
        return 1;
    }
    return 0;
}

// --- gif, sheet, frames -----------------------------------------------------------------

int runGif(const ClipOptions& o, std::ostream& err) {
    std::vector<LoadedClip> clips = loadClips(o.inputs);
    // Only a warning: the GIF is still written with the delay asked for.
    if (o.delayMs < 20)
        err << "flimmerk-clip: warning: a delay of " << o.delayMs
            << " ms; browsers show GIF delays below 20 ms as 100 ms\n";
    // The GIF counts in 10 ms, rounded to the nearest.
    int delayCs = (o.delayMs + 5) / 10;
    // The delay is now in hundredths of a second: 124 ms gives 12 and 125 ms gives 13. The frames
    // of all clips follow one another in one GIF.
    writeOutputs({{o.output, encodeGif(picturesOf(framesOf(clips), o.scale), delayCs, o.loop)}}, o.inputs);
    return 0;
}

Json rect(int x, int y, int w, int h) { return {{"x", x}, {"y", y}, {"w", w}, {"h", h}}; }

// Describes the sheet that sheetOf draws from the same pictures and columns, so both must place
// frames by the same rule. Each clip becomes one tag that covers its frames.
Json sheetData(const ClipOptions& o, const std::vector<LoadedClip>& clips, const std::vector<IndexedImage>& pictures,
               const IndexedImage& sheet, int columns) {
    // The hash form keys each frame by its name; the array form keeps a list and puts the name in
    // "filename".
    Json frames = o.format == SheetData::JsonHash ? Json::object() : Json::array();
    Json tags = Json::array();
    int index = 0;
    for (const LoadedClip& clip : clips) {
        tags.push_back(
            {{"name", clip.name}, {"from", index}, {"to", index + kFramesPerClip - 1}, {"direction", "forward"}});
        for (int j = 0; j < kFramesPerClip; ++j, ++index) {
            const IndexedImage& p = pictures[static_cast<size_t>(index)];
            // The number runs on through all clips, so names stay unique even if two clips share a
            // file name: the second one's frames start at 9.
            std::string name = clip.name + " " + std::to_string(index + 1);
            Json f;
            if (o.format == SheetData::JsonArray) f["filename"] = name;
            // Fills rows from left to right. With 4 columns and 48x47 pictures, index 9 is in
            // column 1 of row 2, so x is 48 and y is 94.
            f["frame"] = rect(index % columns * p.width, index / columns * p.height, p.width, p.height);
            f["rotated"] = false;
            f["trimmed"] = false;
            f["spriteSourceSize"] = rect(0, 0, p.width, p.height);
            f["sourceSize"] = {{"w", p.width}, {"h", p.height}};
            f["duration"] = o.delayMs;
            if (o.format == SheetData::JsonHash)
                frames[name] = f;
            else
                frames.push_back(f);
        }
    }
    Json meta;
    meta["app"] = "flimmerk-clip";
    meta["version"] = kClipVersion;
    meta["image"] = fs::path(o.output).filename().string();
    meta["format"] = "I4";  // indexed, 4 bits a pixel
    meta["size"] = {{"w", sheet.width}, {"h", sheet.height}};
    meta["scale"] = std::to_string(o.scale);
    meta["frameTags"] = tags;
    return {{"frames", frames}, {"meta", meta}};
}

int runSheet(const ClipOptions& o) {
    std::vector<LoadedClip> clips = loadClips(o.inputs);
    std::vector<IndexedImage> pictures = picturesOf(framesOf(clips), o.scale);
    // No --columns means one row. A larger number than there are pictures is cut down to their
    // count, so 8 pictures with --columns 20 make 8 columns and no empty ones.
    int columns =
        o.columns > 0 ? std::min<int>(o.columns, static_cast<int>(pictures.size())) : static_cast<int>(pictures.size());
    IndexedImage sheet = sheetOf(pictures, columns);
    std::vector<Output> outputs = {{o.output, indexedPng(sheet.pixels.data(), sheet.width, sheet.height)}};
    if (!o.data.empty()) {
        std::string text = sheetData(o, clips, pictures, sheet, columns).dump(2) + "\n";
        outputs.push_back({o.data, Bytes(text.begin(), text.end())});
    }
    // Picture and JSON go in one call, so both are complete on disk before either takes its final
    // name.
    writeOutputs(outputs, o.inputs);
    return 0;
}

int runFrames(const ClipOptions& o) {
    std::vector<LoadedClip> clips = loadClips(o.inputs);
    std::vector<IndexedImage> pictures = picturesOf(framesOf(clips), o.scale);
    std::vector<Output> outputs;
    for (size_t k = 0; k < pictures.size(); ++k) {
        std::string name = o.output;
        // Replaces every {frame}, 7 characters long, with the picture's number from 1, counted
        // through all clips. A name without it would be the same for each picture, and
        // writeOutputs refuses that.
        for (size_t at; (at = name.find("{frame}")) != std::string::npos;) name.replace(at, 7, std::to_string(k + 1));
        outputs.push_back({name, indexedPng(pictures[k].pixels.data(), pictures[k].width, pictures[k].height)});
    }
    writeOutputs(outputs, o.inputs);
    return 0;
}

// --- import -------------------------------------------------------------------------------

enum class InputKind { Png, Gif };

// Goes by the first bytes, not the file's extension. The sizes are tested first, so a shorter or
// empty file is refused without reading past its end.
InputKind kindOf(const std::string& path, const Bytes& bytes) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::equal(png, png + 8, bytes.begin())) return InputKind::Png;
    if (bytes.size() >= 6 &&
        (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0))
        return InputKind::Gif;
    fail(path + ": neither a PNG nor a GIF");
}

// Where a frame of the import comes from: a 48x47 window of a picture.
struct FrameSource {
    // Points into runImport's images and owns nothing, so that vector must not grow or go away
    // while sources are in use.
    const RgbaImage* image;
    std::string path;
    int left = 0, top = 0;
    bool inSheet = false;
};

// Turns one window into kViewerWidth * kViewerHeight colour numbers, row by row, and throws at the
// first pixel it cannot take.
std::vector<uint8_t> colourNumbers(const FrameSource& s, int frame, bool nearest) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kViewerWidth * kViewerHeight));
    for (int y = 0; y < kViewerHeight; ++y)
        for (int x = 0; x < kViewerWidth; ++x) {
            // The window's corner is added to the pixel's place. In a sheet 384 wide, pixel (5, 2)
            // of the second frame, whose left is 48, is number 2 * 384 + 48 + 5 = 821.
            const auto& rgba = s.image->pixels[static_cast<size_t>((s.top + y) * s.image->width + s.left + x)];
            std::string where = s.path + ": frame " + std::to_string(frame + 1) + ", pixel (" + std::to_string(x) +
                                ", " + std::to_string(y) + ")";
            if (s.inSheet)
                where += " (" + std::to_string(s.left + x) + ", " + std::to_string(s.top + y) + " in the sheet)";
            // Tested before the colour, so --nearest does not let a transparent pixel through.
            if (rgba[3] != 255)
                fail(where + ": not opaque (alpha " + std::to_string(rgba[3]) + "); a clip has no transparency");
            std::optional<uint8_t> index = paletteIndexOf(rgba);
            if (!index && !nearest)
                fail(where + ": colour #" + hex(rgba[0], 2) + hex(rgba[1], 2) + hex(rgba[2], 2) +
                     " is not one of the 16 EGA colours (--nearest maps it to the nearest)");
            // An exact palette colour keeps its own number even with --nearest; only other colours
            // are mapped.
            pixels[static_cast<size_t>(y * kViewerWidth + x)] = index ? *index : nearestPaletteIndex(rgba);
        }
    return pixels;
}

RgbaImage readPng(const std::string& path, const Bytes& bytes) {
    std::string error;
    std::optional<RgbaImage> image = decodePng(bytes, error);
    if (!image) fail(path + ": not a readable PNG: " + error);
    // The move is written out because the value sits inside the optional, and returning *image
    // alone would copy all its pixels.
    return std::move(*image);
}

std::string size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

int runImport(const ClipOptions& o) {
    std::vector<Bytes> files;
    std::vector<InputKind> kinds;
    for (const std::string& p : o.inputs) {
        files.push_back(readInput(p));
        kinds.push_back(kindOf(p, files.back()));
    }
    // The next three checks settle which files may come together before any is decoded. Past them
    // there is one GIF, one sheet PNG, or exactly kFramesPerClip PNGs.
    const bool anyGif = std::count(kinds.begin(), kinds.end(), InputKind::Gif) > 0;
    if (anyGif && files.size() > 1) fail(o.inputs[0] + ": a GIF brings all 8 frames; import takes it alone");
    if (o.columns > 0 && (anyGif || files.size() != 1)) fail(o.inputs[0] + ": --columns is for a single sheet PNG");
    if (!anyGif && files.size() != 1 && files.size() != kFramesPerClip)
        fail(o.inputs[0] + ": import takes one sheet PNG or 8 frame PNGs, not " + std::to_string(files.size()) +
             " files");

    std::vector<RgbaImage> images;
    std::vector<FrameSource> sources;
    if (anyGif) {
        std::string error;
        std::optional<std::vector<RgbaImage>> frames = decodeGif(files[0], error);
        if (!frames) fail(o.inputs[0] + ": not a readable GIF: " + error);
        images = std::move(*frames);
        if (images.size() != kFramesPerClip)
            fail(o.inputs[0] + ": the GIF has " + std::to_string(images.size()) + " frames, not 8");
        if (images[0].width != kViewerWidth || images[0].height != kViewerHeight)
            fail(o.inputs[0] + ": the GIF is " + size(images[0].width, images[0].height) + ", not 48x47");
        for (const RgbaImage& image : images) sources.push_back({&image, o.inputs[0]});
    } else if (files.size() == 1) {
        images.push_back(readPng(o.inputs[0], files[0]));
        const RgbaImage& sheet = images[0];
        const int columns = sheet.width / kViewerWidth, rows = sheet.height / kViewerHeight;
        // Cells must be whole, and enough for 8 frames with no row left empty. 144x141 is 3 by 3:
        // 9 cells are enough and the first 2 rows hold only 6, so it fits; a fourth row would not.
        // Passing also means that columns is not 0, which the divisions by it below rely on.
        bool fits = sheet.width % kViewerWidth == 0 && sheet.height % kViewerHeight == 0 &&
                    columns * rows >= kFramesPerClip && columns * (rows - 1) < kFramesPerClip;
        if (o.columns > 0) fits = fits && columns == o.columns;
        if (!fits) {
            // The rows are rounded up: for --columns 3 they are (8 + 3 - 1) / 3 = 3, so the size
            // asked for is 144x141.
            std::string wanted = o.columns > 0 ? size(kViewerWidth * o.columns,
                                                      kViewerHeight * ((kFramesPerClip + o.columns - 1) / o.columns)) +
                                                     " for --columns " + std::to_string(o.columns)
                                               : "384x47 in a row, or a grid of whole 48x47 cells";
            fail(o.inputs[0] + ": the sheet is " + size(sheet.width, sheet.height) + "; 8 frames of 48x47 make " +
                 wanted);
        }
        for (int j = 0; j < kFramesPerClip; ++j)
            sources.push_back({&sheet, o.inputs[0], j % columns * kViewerWidth, j / columns * kViewerHeight, true});
    } else {
        // All pictures are read before the next loop takes their addresses, because a growing
        // vector may move its elements and leave the pointers in sources dangling.
        for (size_t k = 0; k < files.size(); ++k) images.push_back(readPng(o.inputs[k], files[k]));
        for (size_t k = 0; k < files.size(); ++k) {
            if (images[k].width != kViewerWidth || images[k].height != kViewerHeight)
                fail(o.inputs[k] + ": the frame is " + size(images[k].width, images[k].height) + ", not 48x47");
            sources.push_back({&images[k], o.inputs[k]});
        }
    }
    std::array<std::vector<uint8_t>, kFramesPerClip> frames;
    // Every frame is checked and converted before the clip is built, so one bad pixel in the last
    // frame still means that no file is written.
    for (int j = 0; j < kFramesPerClip; ++j)
        frames[static_cast<size_t>(j)] = colourNumbers(sources[static_cast<size_t>(j)], j, o.nearest);
    writeOutputs({{o.output, clipFileOf(frames)}}, o.inputs);
    return 0;
}

int run(const ClipOptions& o, std::ostream& out, std::ostream& err) {
    switch (o.subcommand) {
    case Subcommand::Info: return runInfo(o, out, err);
    case Subcommand::Gif: return runGif(o, err);
    case Subcommand::Sheet: return runSheet(o);
    case Subcommand::Frames: return runFrames(o);
    case Subcommand::Import: return runImport(o);
    }
    // Reached only if the subcommand matches none of the cases; 2 is also the status clipMain
    // gives for a usage error.
    return 2;
}

}  // namespace

std::vector<IndexedImage> picturesOf(const std::vector<std::vector<IndexedImage>>& clips, int scale) {
    // The viewer holds a frame's first 48 columns and 47 rows, and import
    // takes frames of that size back, so every picture is of it.
    const int width = kViewerWidth, height = kViewerHeight;
    std::vector<IndexedImage> pictures;
    for (const auto& clip : clips)
        for (const IndexedImage& f : clip) {
            // Starts filled with colour 0, so a smaller frame is padded on the right and at the
            // bottom. The loops below stop at the smaller of the two sizes, which crops a larger
            // one.
            IndexedImage p{width * scale, height * scale, Bytes(static_cast<size_t>(width * height * scale * scale), 0)};
            for (int y = 0; y < std::min(f.height, height); ++y) {
                // Each pixel becomes a block of scale by scale: the row is widened once, then
                // copied scale - 1 times below itself. At scale 2, pixel (3, 1) fills columns 6
                // and 7 of rows 2 and 3.
                auto row = p.pixels.begin() + static_cast<long>(y * scale * p.width);
                for (int x = 0; x < std::min(f.width, width); ++x)
                    std::fill_n(row + x * scale, scale, f.pixels[static_cast<size_t>(y * f.width + x)]);
                for (int copy = 1; copy < scale; ++copy) std::copy_n(row, p.width, row + copy * p.width);
            }
            pictures.push_back(std::move(p));
        }
    return pictures;
}

IndexedImage sheetOf(const std::vector<IndexedImage>& frames, int columns) {
    // With no frames there is no size to go by, and columns is divided by below, so both cases
    // give an empty picture.
    if (frames.empty() || columns <= 0) return {};
    // The first frame sets the cell size for all, so the frames must be equally large, as those
    // from picturesOf are.
    const int w = frames[0].width, h = frames[0].height;
    // Rounds up, so a last row that is only partly filled still counts: 16 frames in 5 columns
    // make 4 rows. The 4 cells left over keep colour 0.
    const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    IndexedImage sheet{w * columns, h * rows, Bytes(static_cast<size_t>(w * columns) * static_cast<size_t>(h * rows), 0)};
    for (size_t k = 0; k < frames.size(); ++k) {
        const int left = static_cast<int>(k) % columns * w, top = static_cast<int>(k) / columns * h;
        for (int y = 0; y < h; ++y)
            std::copy_n(frames[k].pixels.begin() + y * w, w,
                        sheet.pixels.begin() + static_cast<long>((top + y) * sheet.width + left));
    }
    return sheet;
}

int clipMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ClipCommand command = parseClipCommand(args);
    switch (command.kind) {
    case CommandKind::Help: out << helpText(command.helpFor); return 0;
    case CommandKind::Version: out << "flimmerk-clip " << kClipVersion << "\n"; return 0;
    case CommandKind::Usage: err << "flimmerk-clip: " << command.error << "\nTry 'flimmerk-clip --help'.\n"; return 2;
    case CommandKind::Run: break;
    }
    const ClipOptions& o = command.options;
    // Found before any input is read and treated as a usage error with status 2. writeOutputs
    // would also refuse the pair, but only after all the work and with status 1.
    if (!o.data.empty() && sameFile(o.data, o.output)) {
        err << "flimmerk-clip: --data " << o.data << " and -o " << o.output
            << " are the same file; the JSON and the picture need one each\nTry 'flimmerk-clip --help'.\n";
        return 2;
    }
    try {
        return run(command.options, out, err);
    } catch (const Failure& failure) {
        err << "flimmerk-clip: " << failure.message << "\n";
        // What the libraries throw, such as running out of memory or a JSON text error, also ends
        // in one message and status 1.
        return 1;
    } catch (const std::exception& e) {
        err << "flimmerk-clip: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace flim
