#include "platform/number_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace flim {

namespace portable {

// strtod reads more than from_chars does (blanks, '+', hex, "inf"), so the
// text is checked against from_chars' grammar first. The program never sets
// a locale, so strtod's decimal point is '.'.
std::optional<double> parseNumber(std::string_view s) {
    size_t i = 0, digits = 0;
    if (i < s.size() && s[i] == '-') ++i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponentDigits = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    std::string text(s);
    errno = 0;
    double v = std::strtod(text.c_str(), nullptr);
    // Out of range means beyond double or so small it became 0; a
    // subnormal value is a value.
    if (!std::isfinite(v) || (errno == ERANGE && v == 0)) return std::nullopt;
    return v;
}

// The fewest significant digits that read back as v (next to a power of two
// the nearest number of that many digits may not, while its neighbour does),
// then the shorter of the fixed and the scientific way of writing them (fixed
// on a tie), which is to_chars' rule.
std::string shortestText(float v) {
    std::string sign = std::signbit(v) ? "-" : "";
    if (std::isnan(v)) return sign + "nan";
    if (std::isinf(v)) return sign + "inf";
    if (v == 0) return sign + "0";
    const float magnitude = std::fabs(v);
    char buf[64];
    std::string digits;
    int exponent = 0;  // of the first digit
    for (int precision = 1; digits.empty(); ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(magnitude));
        std::string nearest;
        const char* c = buf;
        for (; *c != 'e'; ++c)
            if (*c != '.') nearest += *c;
        long long mantissa = std::atoll(nearest.c_str());
        int scale = std::atoi(c + 1) - (precision - 1);
        // The nearest first (printf rounds it correctly, a tie to even); a
        // neighbour only when the nearest does not read back, and then at
        // most one of them can.
        for (long long candidate : {mantissa, mantissa - 1, mantissa + 1}) {
            if (candidate <= 0) continue;
            std::string text = std::to_string(candidate) + "e" + std::to_string(scale);
            if (std::strtof(text.c_str(), nullptr) != magnitude) continue;
            digits = std::to_string(candidate);
            exponent = scale + static_cast<int>(digits.size()) - 1;
            break;
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    const int n = static_cast<int>(digits.size());
    std::snprintf(buf, sizeof buf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    std::string scientific = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + buf;
    std::string fixed;
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
        // A whole number is written as its exact value, not padded with zeros.
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(magnitude));
        fixed = buf;
    } else {
        fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
    }
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace portable

#if defined(__cpp_lib_to_chars)

std::optional<double> parseNumber(std::string_view s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string shortestText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

#else

std::optional<double> parseNumber(std::string_view s) { return portable::parseNumber(s); }
std::string shortestText(float v) { return portable::shortestText(v); }

#endif

}  // namespace flim
