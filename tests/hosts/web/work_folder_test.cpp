// The table of file sequences the page's work folder is held to
// (fixtures/file_sequences.json, which storage_test.js runs in the page), run with
// the editor's own file services in a folder of the host: what each leaves,
// listed and looked up by name, is what the table says a POSIX folder has.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/regular_file.h"
#include "tests/support/paths.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

using Folder = std::map<std::string, std::string>;  // name: contents

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The folder as readdir lists it.
Folder listed(const std::string& folder) {
    Folder out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        out[entry.path().filename().string()] = contentsOf(entry.path().string());
    return out;
}

// The names as a lookup by path finds them.
Folder lookedUp(const std::string& folder, const std::set<std::string>& names) {
    Folder out;
    for (const std::string& name : names) {
        ReadableFile file = openRegularFile(folder + "/" + name);
        if (file.outcome == OpenOutcome::Failed && file.error == ENOENT) continue;
        EXPECT_EQ(file.outcome, OpenOutcome::Opened) << name;
        if (file.outcome == OpenOutcome::Opened) ::close(file.fd);
        out[name] = contentsOf(folder + "/" + name);
    }
    return out;
}

void run(const std::string& folder, const nlohmann::json& step) {
    const std::string what = step[1], path = folder + "/" + step[2].get<std::string>();
    const std::string text = step.size() > 3 ? step[3].get<std::string>() : "";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (what == "save") {
        Placed p = placeWholeFile(path, bytes, text.size(), 0644, Placing::Replace, Durability::Unsynced);
        EXPECT_EQ(p.outcome, PlaceOutcome::Placed) << step.dump();
    } else if (what == "claim") {
        Placed p = placeWholeFile(path, bytes, text.size(), 0644, Placing::Claim, Durability::Unsynced);
        EXPECT_TRUE(p.outcome == PlaceOutcome::Placed || p.outcome == PlaceOutcome::Taken) << step.dump();
    } else if (what == "delete") {
        EXPECT_EQ(::unlink(path.c_str()), 0) << step.dump();
    } else if (what == "rename") {
        EXPECT_EQ(::rename(path.c_str(), (folder + "/" + text).c_str()), 0) << step.dump();
    } else {
        ADD_FAILURE() << "no such step: " << step.dump();
    }
}

TEST(WorkFolder, TheTableOfFileSequencesIsWhatAPosixFolderDoes) {
    std::ifstream in(std::string(test::kFixtures) + "/file_sequences.json");
    ASSERT_TRUE(in) << test::kFixtures;
    const nlohmann::json sequences = nlohmann::json::parse(in).at("sequences");
    ASSERT_FALSE(sequences.empty());
    for (const nlohmann::json& sequence : sequences) {
        const std::string what = sequence.at("what");
        test::WorkDir dir;
        std::set<std::string> names;
        for (const nlohmann::json& step : sequence.at("steps")) {
            run(dir.path(), step);
            names.insert(step[2].get<std::string>());
            if (step[1] == "rename") names.insert(step[3].get<std::string>());
        }
        const Folder after = sequence.at("after").get<Folder>();
        EXPECT_EQ(listed(dir.path()), after) << what;
        EXPECT_EQ(lookedUp(dir.path(), names), after) << what;
    }
}

}  // namespace
}  // namespace flim
