// The title a host shows for the work, the window's and the page's alike:
// "NAME.CLI - Flimmerkin", with "*" in front while the clip is unsaved
// ("*untitled - Flimmerkin" before it has a name; "untitled - Flimmerkin"
// at start).
#pragma once
#include <string>
#include <string_view>

namespace flim {

// name: the clip's file name in code page 437 (empty: none yet).
std::string workTitle(std::string_view name, bool unsaved);

}  // namespace flim
