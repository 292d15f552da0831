/*
 * Builds the title in one expression; an empty name becomes "untitled" without reaching
 * dos::hostPath.
 */
#include "hosts/common/work_title.h"

#include "platform/dosfile.h"

namespace flim {

std::string workTitle(std::string_view name, bool unsaved) {
    return (unsaved ? "*" : "") + (name.empty() ? std::string("untitled") : dos::hostPath(std::string(name))) +
           " - Flimmerkin";
}

}  // namespace flim
