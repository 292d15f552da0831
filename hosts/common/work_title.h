// The title a host shows for the work, the window's and the page's alike:
// "NAME.CLI - Flimmerkin", with "*" in front while the clip is unsaved
// ("*untitled - Flimmerkin" before it has a name; "untitled - Flimmerkin"
// at start).
#pragma once
#include <string>
#include <string_view>

namespace flim {

// name: the clip's file name in code page 437 as the editor filed it (empty:
// none yet). The title shows the real name of the file it finds, as the DOS
// file services find it (hero_walk_cycle.cli for the alias HERO_W~1.CLI,
// walk.cli for WALK.CLI), or the name as given when there is none.
std::string workTitle(std::string_view name, bool unsaved);

}  // namespace flim
