// Short names for host files: which names are DOS names as they are, the
// alias every other file of a folder gets, and that a folder's aliases
// depend on what it holds, never on the order the host lists it in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/short_names.h"

namespace flim {
namespace {

struct Named {
    std::string host;
    std::string dos;  // UTF-8 of the codes, for reading
};

std::vector<std::string> hostNamesOf(const std::vector<Named>& folder) {
    std::vector<std::string> names;
    for (const Named& n : folder) names.push_back(n.host);
    return names;
}

void expectDosNames(const std::vector<Named>& folder) {
    std::vector<std::string> hosts = hostNamesOf(folder);
    for (int order = 0; order < 2; ++order) {
        std::vector<std::string> got = dosNamesIn(hosts);
        ASSERT_EQ(got.size(), hosts.size());
        for (size_t i = 0; i < hosts.size(); ++i) {
            auto want = std::find_if(folder.begin(), folder.end(), [&](const Named& n) { return n.host == hosts[i]; });
            EXPECT_EQ(cp437ToUtf8(got[i]), want->dos) << hosts[i] << (order ? " (listed backwards)" : "");
        }
        std::reverse(hosts.begin(), hosts.end());
    }
}

TEST(ShortNames, EveryFileOfAFolderHasADosName) {
    expectDosNames({
        // DOS names as they are, in any case.
        {"WALK.CLI", "WALK.CLI"},
        {"Käse.cli", "Käse.cli"},
        {"README", "README"},
        {"A.B", "A.B"},
        // A typeable name that is an alias's first choice keeps it; the long
        // names with those letters take the next numbers, in sorted order.
        {"HERO_W~1.CLI", "HERO_W~1.CLI"},
        {"hero_walk_cycle.cli", "HERO_W~3.CLI"},
        {"hero_walk_about.cli", "HERO_W~2.CLI"},
        // Too long, spaces and dots left out, forbidden characters as "_".
        {"walk cycle.cli", "WALKCY~1.CLI"},
        {"my.walk.cli", "MYWALK~1.CLI"},
        {"WEB (1).CLI", "WEB(1)~1.CLI"},
        {"a+b.cli", "A_B~1.CLI"},
        {"■.cli", "_~1.CLI"},
        {"Kätzchen Leben.cli", "KÄTZCH~1.CLI"},
        // Letters outside the code page are left out; none left is CLIP.
        {"Łódź.cli", "óD~1.CLI"},
        {"日本語.cli", "CLIP~1.CLI"},
        {"🎞.cli", "CLIP~2.CLI"},
        // Extensions: the first three letters of the last one, or none.
        {"notes.markdown", "NOTES~1.MAR"},
        {"walk.clip", "WALK~1.CLI"},
        {"walk.", "WALK~1"},
        {"Makefile", "Makefile"},
        {"configure.ac.in", "CONFIG~1.IN"},
        {"walk.日本", "WALK~2"},
        // Leading dots are left out, as on FAT.
        {".hidden", "HIDDEN~1"},
        {".CLI", "CLI~1"},
        {".", ""},
        {"..", ""},
    });
}

TEST(ShortNames, NumbersBeyondNineShortenTheLetters) {
    std::vector<Named> folder;
    for (int i = 0; i < 11; ++i) {
        std::string n = std::to_string(i);
        folder.push_back({"longname_" + std::string(n.size() < 2 ? "0" : "") + n + ".cli", ""});
    }
    for (int i = 0; i < 9; ++i) folder[static_cast<size_t>(i)].dos = "LONGNA~" + std::to_string(i + 1) + ".CLI";
    folder[9].dos = "LONGN~10.CLI";
    folder[10].dos = "LONGN~11.CLI";
    // A DOS name that one of them would have takes it first.
    folder.push_back({"longn~10.cli", "longn~10.cli"});
    folder[9].dos = "LONGN~11.CLI";
    folder[10].dos = "LONGN~12.CLI";
    expectDosNames(folder);
}

TEST(ShortNames, NameLettersAndNumberedNames) {
    EXPECT_EQ(cp437ToUtf8(shortNameLetters("Łódź und mehr")), "óDUNDMEHR");
    EXPECT_EQ(shortNameLetters("a=b;c,d"), "A_B_C_D");
    EXPECT_EQ(shortName("HEROWALK", "CLI", 1), "HEROWA~1.CLI");
    EXPECT_EQ(shortName("AB", "", 7), "AB~7");
    EXPECT_EQ(shortName("", "CLI", 12), "CLIP~12.CLI");
    EXPECT_EQ(shortName("LONGNAMES", "CLIP", 123456), "L~123456.CLI");
}

}  // namespace
}  // namespace flim
