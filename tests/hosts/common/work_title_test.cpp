// The title of the work names the file the clip was filed in by its real
// name, whatever name the editor reached it by.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/common/work_title.h"

namespace flim {
namespace {

namespace fs = std::filesystem;

TEST(WorkTitle, NamesTheFileByItsRealName) {
    char folder[] = "/tmp/flim-title-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    std::ofstream("hero_walk_cycle.cli") << "clip";
    std::ofstream("walk.cli") << "clip";

    // Before any change the title says so too.
    EXPECT_EQ(workTitle("", false), "untitled - Flimmerkin");
    EXPECT_EQ(workTitle("", true), "*untitled - Flimmerkin");
    EXPECT_EQ(workTitle("HERO_W~1.CLI", false), "hero_walk_cycle.cli - Flimmerkin");
    EXPECT_EQ(workTitle("hero_w~1.CLI", true), "*hero_walk_cycle.cli - Flimmerkin");
    EXPECT_EQ(workTitle("WALK.CLI", false), "walk.cli - Flimmerkin");
    // No such file (yet): the name as given, in UTF-8.
    EXPECT_EQ(workTitle("K\x84SE.CLI", true), "*KäSE.CLI - Flimmerkin");

    fs::current_path(before);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace flim
