// Code page 437 text for the hosts: what a user types (UTF-8) as the codes
// the program reads, and what the program prints in text mode as UTF-8 for a
// terminal or a page. Used by the window and the browser host; no SDL.
#pragma once
#include <string>
#include <string_view>

namespace flim {

// Text typed (UTF-8) as code page 437 codes; characters without one are dropped.
std::string utf8ToCp437(std::string_view text);
// Code page 437 bytes as UTF-8 for the terminal.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace flim
