// Code page 437, the characters the programs read, print and name files
// in: what a user types (UTF-8) as the codes the program reads, what the
// program prints as UTF-8 for a terminal or a page, and the case of its
// letters. Used by the DOS file services (names on the host's file system
// are the UTF-8 of the typed codes), the hosts and the replay runner.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flim {

// Text typed (UTF-8) as code page 437 codes; characters without one are dropped.
std::string utf8ToCp437(std::string_view text);
// The same, or nothing when a character has no code (or the text is no UTF-8).
std::optional<std::string> utf8ToCp437Exactly(std::string_view text);
// Code page 437 bytes as UTF-8 for the terminal.
std::string cp437ToUtf8(std::string_view bytes);

// The upper case of a letter of the code page that has one in it (a to Z,
// and the accented and Greek letters with a partner); any other code as it is.
uint8_t cp437Upper(uint8_t code);
// Two texts of codes alike but for the case of their letters.
bool cp437EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace flim
