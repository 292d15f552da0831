// Files the page brings in from elsewhere, judged by the editor's own rules:
// whether the bytes are a clip that Load Clip takes (the clip codec of
// formats/, as flimmerk-clip info reads it), and whether the name is one the
// editor's name field can type, with one that is when it is not. Pure code,
// built everywhere so that the native tests check it; the page reaches it
// through the web program's exports (editor/web_main.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/clip.h"

namespace flim {

// No clip file can be longer: the header and a whole clip slot.
constexpr size_t kLargestClipFile = kMemoryImageHeader + kSlotBytes;

enum class BroughtIn : uint8_t { Clip, Empty, TooLarge, NotAClip, Damaged };
struct ClipCheck {
    BroughtIn verdict = BroughtIn::Clip;
    std::string reason;  // for the page's message; empty for a clip
};
// fileBytes is the file's size; bytes the file, or at least its first
// kLargestClipFile + 1 bytes when it is larger.
ClipCheck checkBroughtIn(uint64_t fileBytes, std::span<const uint8_t> bytes);

enum class NameTrouble : uint8_t { None, NotInCodePage, Forbidden, TooLong, NoName, NotClipExtension };
std::string_view nameTroubleText(NameTrouble trouble);

struct BroughtInName {
    NameTrouble trouble = NameTrouble::None;
    std::string name;  // UTF-8: the name to keep it under, "KÄTZCHEN.CLI"
};
// The name (UTF-8, as the browser gives it) under which a file comes into
// the work folder: its own, in the capitals the editor writes, when the
// editor can type it; otherwise the short name the DOS file services give
// such a name ("KÄTZCH~1.CLI", "CLIP~1.CLI" for "日本語.cli"). variant 1, 2,
// ... give the next such names ("KÄTZCH~2.CLI", "WEB~1.CLI") for when the
// first is taken.
BroughtInName nameForBroughtIn(std::string_view fileName, int variant = 0);

}  // namespace flim
