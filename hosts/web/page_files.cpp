/*
 * Judges a file brought into the page in two steps that share no state: its bytes and its name.
 * The bytes pass tests of size and signature before the clip reader sees them. The name is turned
 * character by character into code page 437 bytes, mended wherever it breaks a rule, and turned
 * back into UTF-8; the first rule broken is reported along with the mended name.
 */
#include "hosts/web/page_files.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace flim {
namespace {

constexpr size_t kNameLetters = 8;  // what the name field holds
// Has to stay in capitals: endsWithClipExtension raises only the name's letters before it
// compares.
constexpr std::string_view kClipExtension = ".CLI";

// The characters of a UTF-8 text, each as its own UTF-8 piece.
std::vector<std::string_view> charactersOf(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        // Starting one past i keeps the loop moving even when the text begins with a stray
        // continuation byte; "Ä", two bytes, comes out as one piece.
        size_t j = i + 1;
        while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// What DOS refuses in a name, and what the field cannot take: a dot ends
// the name the editor reads, and 254 is the field's empty place.
bool forbidden(unsigned char code) {
    return code <= ' ' || code == 254 || std::string_view(".\"/\\[]:|<>+=;,*?").find(static_cast<char>(code)) !=
                                              std::string_view::npos;
}

bool endsWithClipExtension(std::string_view name) {
    if (name.size() < kClipExtension.size()) return false;
    std::string_view tail = name.substr(name.size() - kClipExtension.size());
    for (size_t k = 0; k < tail.size(); ++k)
        if (static_cast<char>(std::toupper(static_cast<unsigned char>(tail[k]))) != kClipExtension[k]) return false;
    return true;
}

}  // namespace

// The signature is looked at before the reader runs, so a foreign file is called no clip rather
// than a damaged one.
ClipCheck checkBroughtIn(uint64_t fileBytes, std::span<const uint8_t> bytes) {
    if (fileBytes == 0) return {BroughtIn::Empty, "the file is empty"};
    if (fileBytes > kLargestClipFile)
        return {BroughtIn::TooLarge, "it is " + std::to_string(fileBytes) + " bytes, more than the " +
                                         std::to_string(kLargestClipFile) + " a clip can be"};
    // A span shorter than the file is emptied and so ends as NotAClip; the next test asks for
    // empty before it touches bytes[0].
    if (bytes.size() < fileBytes) bytes = {};  // only the whole file is judged
    if (bytes.empty() || bytes[0] != kMemoryImageSignature)
        return {BroughtIn::NotAClip, "it is no clip: a clip file starts otherwise"};
    ClipFile clip = readClipFile(bytes.first(static_cast<size_t>(fileBytes)));
    if (clip.verdict.refusal != ClipRefusal::None)
        return {BroughtIn::Damaged, "the clip is damaged: " + clipRefusalDetail(clip)};
    return {};
}

// The 8 and the .CLI are written out in these texts, so they have to change along with
// kNameLetters and kClipExtension.
std::string_view nameTroubleText(NameTrouble trouble) {
    switch (trouble) {
    case NameTrouble::None: return "";
    case NameTrouble::NotInCodePage: return "it has a letter the editor cannot type";
    case NameTrouble::Forbidden: return "it has a character that names cannot hold";
    case NameTrouble::TooLong: return "it is longer than the 8 characters a name can have";
    case NameTrouble::NoName: return "it has no name before .CLI";
    case NameTrouble::NotClipExtension: return "it does not end in .CLI";
    }
    return "";
}

BroughtInName nameForBroughtIn(std::string_view fileName, int variant) {
    NameTrouble trouble = NameTrouble::None;
    // Keeps the first trouble only; later ones still mend the name. "my cat.png" becomes
    // MY_CAT.CLI with Forbidden, not NotClipExtension.
    auto note = [&](NameTrouble t) {
        if (trouble == NameTrouble::None) trouble = t;
    };
    std::string_view stem = fileName;
    bool clipExtension = endsWithClipExtension(fileName);
    if (clipExtension) {
        stem.remove_suffix(kClipExtension.size());
    } else {
        auto dot = stem.find_last_of('.');
        // A dot in front starts no extension: ".gif" stays whole and becomes _GIF, where cutting
        // would leave no name.
        if (dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
    }
    std::string codes;
    for (std::string_view c : charactersOf(stem)) {
        std::string code = utf8ToCp437(c);
        unsigned char byte = code.size() == 1 ? static_cast<unsigned char>(code[0]) : 0;
        if (code.size() != 1) {
            note(NameTrouble::NotInCodePage);
            codes += '_';
        } else if (forbidden(byte)) {
            note(NameTrouble::Forbidden);
            codes += '_';
        } else {
            codes += static_cast<char>(cp437Upper(byte));  // the capitals DOS writes
        }
    }
    // Each character gave exactly one byte above, so bytes count as letters here and the cut
    // cannot split one.
    if (codes.size() > kNameLetters) {
        note(NameTrouble::TooLong);
        codes.resize(kNameLetters);
    }
    if (codes.empty()) {
        note(NameTrouble::NoName);
        codes = "CLIP";
    }
    if (!clipExtension) note(NameTrouble::NotClipExtension);
    // The mark takes its room from the end of the name: "~1" leaves 6 places, so KÄTZCHEN becomes
    // KÄTZCH~1, while CAT is short enough to become CAT~1.
    if (variant > 0) {
        std::string mark = "~" + std::to_string(variant);
        codes.resize(std::min(codes.size(), kNameLetters - mark.size()));
        codes += mark;
    }
    return {trouble, cp437ToUtf8(codes) + std::string(kClipExtension)};
}

}  // namespace flim
