/*
 * Fits host file names into eight letters, a dot and three more, in code page 437. A name that
 * already fits is only recoded and keeps its case; another gets an alias in capitals such as
 * ARCHIV~1.GZ, made of its usable letters and a number. dosNamesIn goes over the list twice, since
 * the names already there must be known before an alias is picked. An alias therefore depends on
 * the whole list: adding or removing a file can change another's.
 */
#include "platform/short_names.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "platform/cp437.h"

namespace flim {
namespace {

constexpr size_t kStemLetters = 8, kExtensionLetters = 3;
constexpr unsigned kLastNumber = 999999;  // "~999999" leaves one letter

// Each character of a UTF-8 text, as its own piece of the text.
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit) {
    size_t i = 0;
    while (i < text.size()) {
        // At least one byte is taken, so malformed text that starts with a continuation byte still
        // moves the loop on.
        size_t j = i + 1;
        while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
        visit(text.substr(i, j - i));
        i = j;
    }
}

std::string capitals(std::string codes) {
    for (char& c : codes) c = static_cast<char>(cp437Upper(static_cast<uint8_t>(c)));
    return codes;
}

bool holdsForbidden(std::string_view codes) {
    return std::any_of(codes.begin(), codes.end(), [](char c) { return forbiddenInDosName(static_cast<uint8_t>(c)); });
}

}  // namespace

bool forbiddenInDosName(uint8_t code) {
    return code <= ' ' || code == 254 ||
           std::string_view(".\"/\\[]:|<>+=;,*?").find(static_cast<char>(code)) != std::string_view::npos;
}

bool isDosName(std::string_view hostName) {
    std::optional<std::string> codes = utf8ToCp437Exactly(hostName);
    if (!codes) return false;
    std::string_view name = *codes;
    // The split is at the first dot: "a.b.c" gives the extension "b.c", which is refused below
    // because a dot is itself forbidden.
    size_t dot = name.find('.');
    std::string_view stem = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (stem.empty() || stem.size() > kStemLetters || extension.size() > kExtensionLetters) return false;
    if (dot != std::string_view::npos && extension.empty()) return false;
    return !holdsForbidden(stem) && !holdsForbidden(extension);
}

std::string shortNameLetters(std::string_view part) {
    std::string letters;
    forEachCharacter(part, [&](std::string_view character) {
        std::optional<std::string> code = utf8ToCp437Exactly(character);
        // A character without a single code is dropped, not replaced, so a name made only of such
        // characters yields no letters and shortName falls back on CLIP.
        if (!code || code->size() != 1) return;
        auto c = static_cast<uint8_t>((*code)[0]);
        if (c == ' ' || c == '.') return;
        letters += forbiddenInDosName(c) ? '_' : static_cast<char>(cp437Upper(c));
    });
    return letters;
}

std::string shortName(std::string_view stemLetters, std::string_view extensionLetters, unsigned n) {
    const std::string tail = "~" + std::to_string(n);
    std::string_view stem = stemLetters.empty() ? std::string_view("CLIP") : stemLetters;
    // The number takes its room from the stem: "~1" leaves six letters, "~10" five.
    std::string name(stem.substr(0, tail.size() < kStemLetters ? kStemLetters - tail.size() : 1));
    name += tail;
    if (!extensionLetters.empty()) name += "." + std::string(extensionLetters.substr(0, kExtensionLetters));
    return name;
}

std::vector<std::string> dosNamesIn(const std::vector<std::string>& hostNames) {
    std::vector<std::string> names(hostNames.size());
    // Every name a typed one finds as it is (its codes, or its bytes when it
    // has none), in capitals: no alias may be one of them.
    std::set<std::string> taken;
    std::vector<size_t> aliased;
    for (size_t i = 0; i < hostNames.size(); ++i) {
        const std::string& host = hostNames[i];
        if (host == "." || host == "..") continue;
        std::optional<std::string> codes = utf8ToCp437Exactly(host);
        taken.insert(capitals(codes.value_or(host)));
        if (isDosName(host))
            names[i] = *codes;
        else
            aliased.push_back(i);
    }
    // Numbers go out in byte order of the host names, so the order in which the folder was listed
    // does not matter.
    std::sort(aliased.begin(), aliased.end(), [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });

    // The lowest number not yet tried for the aliases that share their
    // letters: any lower one is taken, by a name or an earlier alias.
    std::map<std::string, unsigned> nextNumber;
    for (size_t i : aliased) {
        std::string_view host = hostNames[i];
        // Without this, ".bashrc" would be an empty stem with the extension BAS; now it becomes
        // BASHRC~1.
        host.remove_prefix(std::min(host.find_first_not_of('.'), host.size()));
        size_t dot = host.rfind('.');
        std::string stem = shortNameLetters(host.substr(0, dot));
        std::string extension = dot == std::string_view::npos ? std::string() : shortNameLetters(host.substr(dot + 1));
        extension.resize(std::min(extension.size(), kExtensionLetters));
        // Stems alike in their first six letters share a counter. Longer numbers can still make
        // different counters meet, as ABCDEFG and ABCDEXY do at ABCDE~10, so each candidate is
        // also looked up in taken.
        std::string shared = shortName(stem, extension, 1);
        unsigned& n = nextNumber.try_emplace(shared, 1).first->second;
        while (n <= kLastNumber && taken.count(shortName(stem, extension, n))) ++n;
        if (n > kLastNumber) continue;  // a million of one kind: the rest go without
        names[i] = shortName(stem, extension, n);
        taken.insert(names[i]);
        ++n;
    }
    return names;
}

}  // namespace flim
