#include "tint/tint.h"

#include <array>
#include <cstdint>

#include "platform/dosfile.h"

namespace flim::tint {
namespace {

constexpr std::array<Colour, 18> kColours{{
    {"reverse", "[7m"},   {"normal", "[0m"},   {"black", "[30m"},   {"green", "[32m"},
    {"blue", "[34m"},     {"cyan", "[36m"},    {"red", "[31m"},     {"yellow", "[33m"},
    {"magenta", "[35m"},  {"bold", "[1m"},     {"bblack", "[40m"},  {"bgreen", "[42m"},
    {"bblue", "[44m"},    {"bcyan", "[46m"},   {"bred", "[41m"},    {"byellow", "[43m"},
    {"bmagenta", "[45m"}, {"bwhite", "[47m"},
}};

}  // namespace

std::span<const Colour> colours() { return kColours; }

std::string fileBytes(const Colour& c) {
    std::string bytes = "\x1b";
    bytes += c.sequence;
    bytes += "\r\n";
    return bytes;
}

void writeAll(const std::string& folder) {
    for (const Colour& c : kColours) {
        std::string name = folder.empty() ? std::string(c.name) : folder + "\\" + std::string(c.name);
        std::string bytes = fileBytes(c);
        dos::File f = dos::create(name);
        dos::write(f, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // Closed here rather than by the destructor, so that a failing close
        // (the disk filling up) stops the run before the next file.
        f.close();
    }
}

}  // namespace flim::tint
