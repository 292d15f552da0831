#include "hosts/common/work_title.h"

#include "platform/cp437.h"

namespace flim {

std::string workTitle(std::string_view name, bool unsaved) {
    return (unsaved ? "*" : "") + (name.empty() ? std::string("untitled") : cp437ToUtf8(name)) + " - Flimmerkin";
}

}  // namespace flim
