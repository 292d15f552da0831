// Numbers as text, alike on every standard library: reading a decimal number
// the way std::from_chars reads one, and the shortest text that gives a
// single-precision value back, as std::to_chars writes it. The script host
// reads its numbers and writes its JSON with these; any host that writes the
// state can use them. Where the library lacks floating-point from_chars or
// to_chars (emscripten's), the portable versions below are used; their
// tests hold them to the library's answers.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace flim {

// The whole text as one finite number: an optional '-', digits with at most
// one '.', an optional exponent ("1e-3"). No blanks, no '+', no hex, no
// "inf"; a value beyond double range is refused too.
std::optional<double> parseNumber(std::string_view text);

// The shortest text that reads back as v ("100", "0.1", "1e+10", "-0"), or
// "inf", "-inf", "nan", "-nan".
std::string shortestText(float v);

namespace portable {
std::optional<double> parseNumber(std::string_view text);
std::string shortestText(float v);
}  // namespace portable

}  // namespace flim
