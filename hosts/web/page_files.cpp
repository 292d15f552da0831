/*
 * Judges a file brought in by its bytes and, separately, works out the name to keep it under.
 * checkBroughtIn goes from the cheap tests, size and first byte, to a full read by the clip codec,
 * and stops at the first that fails. nameForBroughtIn notes the first trouble it meets but still
 * builds a name, and nameTroubleText puts that trouble into words. No state is kept between calls,
 * so their order does not matter.
 */
#include "hosts/web/page_files.h"

#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/short_names.h"

namespace flim {
namespace {

constexpr size_t kNameLetters = 8;  // what the name field holds
constexpr std::string_view kClipExtension = ".CLI";

// The characters of a UTF-8 text, each as its own UTF-8 piece.
std::vector<std::string_view> charactersOf(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        // Continuation bytes (10xxxxxx) join the byte before them, so "Ä" (C3 84) is one piece of
        // two bytes; a stray one at the start still makes a piece, so the loop always advances.
        size_t j = i + 1;
        while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

bool endsWithClipExtension(std::string_view name) {
    // ".cli" alone passes; its stem is then empty, which is NoName.
    if (name.size() < kClipExtension.size()) return false;
    std::string_view tail = name.substr(name.size() - kClipExtension.size());
    for (size_t k = 0; k < tail.size(); ++k)
        if (static_cast<char>(std::toupper(static_cast<unsigned char>(tail[k]))) != kClipExtension[k]) return false;
    return true;
}

}  // namespace

ClipCheck checkBroughtIn(uint64_t fileBytes, std::span<const uint8_t> bytes) {
    if (fileBytes == 0) return {BroughtIn::Empty, "the file is empty"};
    if (fileBytes > kLargestClipFile)
        return {BroughtIn::TooLarge, "it is " + std::to_string(fileBytes) + " bytes, more than the " +
                                         std::to_string(kLargestClipFile) + " a clip can be"};
    // A short buffer is emptied and so ends as NotAClip; past here bytes holds at least fileBytes,
    // which first() needs.
    if (bytes.size() < fileBytes) bytes = {};  // only the whole file is judged
    if (bytes.empty() || bytes[0] != kMemoryImageSignature)
        return {BroughtIn::NotAClip, "it is no clip: a clip file starts otherwise"};
    ClipFile clip = readClipFile(bytes.first(static_cast<size_t>(fileBytes)));
    if (clip.verdict.refusal != ClipRefusal::None)
        return {BroughtIn::Damaged, "the clip is damaged: " + clipRefusalDetail(clip)};
    return {};
}

std::string_view nameTroubleText(NameTrouble trouble) {
    switch (trouble) {
    case NameTrouble::None: return "";
    case NameTrouble::NotInCodePage: return "it has a letter the editor cannot type";
    case NameTrouble::Forbidden: return "it has a character that names cannot hold";
    // The 8 is spelled out here and must change along with kNameLetters.
    case NameTrouble::TooLong: return "it is longer than the 8 characters a name can have";
    case NameTrouble::NoName: return "it has no name before .CLI";
    case NameTrouble::NotClipExtension: return "it does not end in .CLI";
    }
    return "";
}

BroughtInName nameForBroughtIn(std::string_view fileName, int variant) {
    NameTrouble trouble = NameTrouble::None;
    auto note = [&](NameTrouble t) {
        // Later troubles do not replace the first, so the order of the checks below decides which
        // one is reported.
        if (trouble == NameTrouble::None) trouble = t;
    };
    std::string_view stem = fileName;
    bool clipExtension = endsWithClipExtension(fileName);
    if (clipExtension) {
        stem.remove_suffix(kClipExtension.size());
    } else {
        auto dot = stem.find_last_of('.');
        // A leading dot is no extension: ".png" stays whole as the stem, while "cat.png" becomes
        // "cat".
        if (dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
    }
    size_t letters = 0;
    for (std::string_view c : charactersOf(stem)) {
        std::optional<std::string> code = utf8ToCp437Exactly(c);
        if (!code || code->size() != 1)
            note(NameTrouble::NotInCodePage);
        else if (forbiddenInDosName(static_cast<uint8_t>((*code)[0])))
            note(NameTrouble::Forbidden);
        ++letters;
    }
    if (letters > kNameLetters) note(NameTrouble::TooLong);
    if (letters == 0) note(NameTrouble::NoName);
    // A name the editor can type keeps its letters, in the capitals DOS
    // writes; any other is given the short name the file services would
    // give it in a folder (platform/short_names).
    const bool typeable = trouble == NameTrouble::None;
    // Noted after typeable is settled, so "cat.png" reports this trouble yet still becomes
    // CAT.CLI.
    if (!clipExtension) note(NameTrouble::NotClipExtension);
    const std::string codes = shortNameLetters(stem);
    // Number 0 means the plain name. A typeable name gets ~1 at variant 1; any other starts at ~1
    // with variant 0, so its variant 1 is ~2.
    const unsigned number = static_cast<unsigned>(variant) + (typeable ? 0 : 1);
    const std::string name =
        number == 0 ? codes + std::string(kClipExtension) : shortName(codes, kClipExtension.substr(1), number);
    return {trouble, cp437ToUtf8(name)};
}

}  // namespace flim
