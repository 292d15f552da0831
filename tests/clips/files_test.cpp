// Load Clip, Save Clip and Link Clip on real files: the bytes written, the
// names and where they are listed, what a load copies, and that no file
// failure costs the user anything: a box says what went wrong and the
// command ends with the slots, linkCount, the name list, the screen and the
// folder as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "clips/files.h"
#include "clips/playback.h"
#include "clips/strip.h"
#include "devices/display.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"
#include "tools/replay/replay.h"

namespace flim {
namespace {

namespace fs = std::filesystem;
using test::encodeBlock;
using test::gridTextAt;
using test::Page;
using test::readFile;
using test::samePage;
using test::WorkDir;
using test::writeFile;
using Bytes = std::vector<uint8_t>;

// --- helpers -----------------------------------------------------------------------------

// The editor as start-up leaves it, its commands called directly; the script
// types into the field and dismisses boxes.
struct Editing : test::EditorAfterStartUp {
    using EditorAfterStartUp::EditorAfterStartUp;
    // This body runs before the base and its members are destroyed, so the work folder is still
    // there to search. The error_code forms of the iterator's constructor and of remove report
    // failures without throwing, as an exception leaving a destructor would end the test program.
    ~Editing() {
        // A link to a device must go before the folder is cleaned up, which
        // would change the device's mode through it.
        std::error_code ec;
        // Removing a link takes away the link itself and leaves its target alone. Links in
        // subfolders are not looked for; the tests make theirs at the top level.
        for (auto& entry : fs::directory_iterator(dir.path(), ec))
            if (entry.is_symlink()) fs::remove(entry.path(), ec);
    }
};

// The screen of a fresh editor, for what lies around a message box.
const Page& freshScreen() {
    // Built on the first call and kept for the rest of the run. The editor made here is gone again
    // before the page is returned. Tests reach this while they put their script together, before
    // their own Editing exists, so two editors and two work folders do not overlap.
    static const Page page = [] {
        Editing ed;
        return ed.page(0);
    }();
    return page;
}

// A clip slot whose frame j is a solid 48x47 block of colour(j).
Bytes slotOf(const std::function<int(int)>& colour) {
    // Starts from zeros, so the bytes between the end of one encoded frame and the start of the
    // next are known and whole slots can be compared. Frame j starts at j * kFrameBytes: frame 3
    // at 3 * 2752 = 8256.
    Bytes slot(kSlotWords * 2, 0);
    for (int j = 0; j < 8; ++j) {
        Bytes b = encodeBlock(48, 47, [&](int, int) { return colour(j); });
        std::copy(b.begin(), b.end(), slot.begin() + static_cast<long>(j * kFrameBytes));
    }
    return slot;
}

// The header takes 7 bytes, so the data of a clip file starts at offset 7. The length is stored
// low byte first in the last two: 22000 is 0x55F0 and is written F0 55.
std::string header(uint16_t length) { return test::memoryImageHeader(0xFD, 0, 0, length); }

// A clip file as the editor writes it: the header and 22000 bytes of the slot.
std::string clipFile(const Bytes& slot) { return header(22000) + std::string(slot.begin(), slot.begin() + 22000); }

// The fixture keeps its name and lands in the current folder. copy_file throws when the target
// exists, so a fixture can be copied only once into the same folder.
void copyFixture(const std::string& name) { fs::copy_file(std::string(test::kFixtures) + "/" + name, name); }

// Every name in the folder with what it is: a file's bytes, a link's target.
std::map<std::string, std::string> folderContents() {
    // The link test has to come first, because is_fifo and is_directory follow links and would
    // list a link to a pipe as a pipe. Pipes are named without being opened, as reading one could
    // wait for a writer. Keys are paths relative to the folder, such as "ro/walk.CLI".
    std::map<std::string, std::string> m;
    for (auto& entry : fs::recursive_directory_iterator(".")) {
        std::string name = entry.path().lexically_relative(".").string();
        if (entry.is_symlink())
            m[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_fifo())
            m[name] = "pipe";
        else if (entry.is_directory())
            m[name] = "folder";
        else
            m[name] = readFile(entry.path().string());
    }
    return m;
}

// The message boxes, centred on x 324: 8n+23 pixels wide for n characters.
struct BoxShape {
    int left, right;
};
// "Disk full" has 9 characters, so its box is 8 * 9 + 23 = 95 pixels wide: 277 to 371, both
// included, whose sum 648 is twice 324. boxExpectations looks messages up with at(), which throws
// for a text without a row, so a new message needs its shape here first.
const std::map<std::string, BoxShape> kBoxes = {
    {"File Not Found!!!!", {241, 407}}, {"No More Room To Link!", {229, 419}}, {"Path not found", {257, 391}},
    {"Disk full", {277, 371}},          {"Bad file mode", {261, 387}},         {"Path/File access error", {225, 423}},
    // The box of a Save Clip the folder refused, which names the reason.
    {"Path/File access error: cannot write in the folder of walk.CLI", {65, 583}},
    {"Path/File access error: cannot write in the folder of ro\\walk.CLI", {53, 595}},
};

// Script lines that check, while the box waits, every pixel of the box and
// of the ring around it (which shows the picture under it), and the
// pointer's level.
std::string boxExpectations(const std::string& message, const Page& under, int pointerLevel) {
    // The expected picture is the page under the box with the box painted on it, its text starting
    // 7 pixels right of the left edge. The caller must pass a page that matches the screen
    // wherever the box and its ring lie.
    BoxShape b = kBoxes.at(message);
    Page shown = test::withMessageBox(under, b.left, b.right, b.left + 7, message);
    std::ostringstream s;
    s << "expect var pointerLevel " << pointerLevel << "\n";
    s << "expect var visiblePage 1\nexpect var activePage 0\n";
    // Rows 163 and 187 and the columns one outside each edge are the ring. For "Disk full" that
    // makes 97 columns by 25 rows, or 2425 expect lines, so a box drawn one pixel too large is
    // noticed.
    for (int y = 163; y <= 187; ++y)
        for (int x = b.left - 1; x <= b.right + 1; ++x)
            s << "expect pixel " << x << " " << y << " " << int(shown[y * kScreenWidth + x]) << "\n";
    return s.str();
}

// Types the name (Enter alone for an empty one), then, 50 ms later while the
// box waits, checks it and dismisses it with Esc.
std::string typeThenBox(const std::string& typed, const std::string& message, int pointerLevel = -1) {
    // The level is -1 by default because the pointer is hidden once while a box raised after the
    // entry field waits. The fresh screen serves as background even when a test has written a name
    // on row 12, since that text lies at y 88 to 95, well above the box.
    std::string s = typed.empty() ? "" : "type " + typed + "\n";
    s += "key Enter\nwait 50\n" + boxExpectations(message, freshScreen(), pointerLevel) + "key Esc\nwait 20\n";
    return s;
}

std::string typeName(const std::string& typed) { return (typed.empty() ? "" : "type " + typed + "\n") + "key Enter\n"; }

// What a command may not change when it fails.
struct Snapshot {
    // Everything is copied, so later changes in the editor do not reach it. Take it after the test
    // has set up its files, slots and row 12, or the setup itself would count as a change. The
    // page stays writable because expectRefused blanks part of it.
    explicit Snapshot(Editing& ed) : page(ed.page(0)), linkCount(ed.e().vars.linkCount), files(folderContents()) {
        for (auto& s : ed.e().store.slots) slots.push_back(s.bytes);
    }
    Page page;
    std::vector<Bytes> slots;
    float linkCount;
    std::map<std::string, std::string> files;
};

// Besides the comparison with the snapshot, this asks for fixed end values: page 0 both shown and
// drawn on, and a pointer level of 0. A command that hid the pointer without showing it again, or
// left the box's page visible, fails here even if the picture is right.
void expectUnchanged(Editing& ed, const Snapshot& before) {
    EXPECT_TRUE(samePage(ed.page(0), before.page)) << "the screen after the box";
    for (size_t s = 0; s < before.slots.size(); ++s)
        EXPECT_TRUE(ed.e().store.slots[s].bytes == before.slots[s]) << "slot " << s << " changed";
    EXPECT_EQ(ed.e().vars.linkCount, before.linkCount);
    EXPECT_EQ(folderContents(), before.files);
    EXPECT_EQ(ed.rig.pc.visiblePage(), 0);
    EXPECT_EQ(ed.rig.pc.activePage(), 0);
    EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
}

void expectScriptHeld(Editing& ed) { EXPECT_TRUE(ed.scriptHeld()); }

// This is a reference to the live slot, not a copy. A test that compares before and after must
// copy it into a Bytes first, otherwise it would compare the slot with itself.
const Bytes& slotZero(Editing& ed) { return ed.e().store.slots[0].bytes; }

// --- Save Clip -----------------------------------------------------------------------------

TEST(SaveClip, WritesTheHeaderAndTheFirst22000BytesOfSlotZero) {
    // The byte at index 22000 is the first one past what is written, so the size check of 7 +
    // 22000 = 22007 and the full comparison show where the save stops. The frames are then checked
    // one by one to show that frame j starts at 7 + 2752 * j in the file, frame 7 at 19271.
    Editing ed(typeName("walk"));
    Bytes slot = slotOf([](int j) { return j + 1; });
    slot[22000] = 0x5A;  // beyond what a clip file holds
    ed.e().store.slots[0].bytes = slot;
    saveClip(ed.e());
    std::string f = readFile("walk.CLI");
    ASSERT_EQ(f.size(), 22007u);
    EXPECT_EQ(f.substr(0, 1), "\xFD");
    EXPECT_EQ(f.substr(3, 4), std::string("\0\0\xF0\x55", 4)) << "offset 0, length 22000";
    EXPECT_EQ(f.substr(7), std::string(slot.begin(), slot.begin() + 22000));
    for (int j = 0; j < 8; ++j) {
        SCOPED_TRACE("frame " + std::to_string(j));
        size_t at = 7 + 2752 * static_cast<size_t>(j);
        Bytes b = encodeBlock(48, 47, [&](int, int) { return j + 1; });
        EXPECT_EQ(f.substr(at, b.size()), std::string(b.begin(), b.end()));
    }
    EXPECT_EQ(gridTextAt(ed.page(0), 12, 60, 8), "walk    ");
    EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
}

TEST(SaveClip, NameIsCutAtTheFirstDotAndListedOnRow12AsTyped) {
    struct Name {
        const char* typed;
        const char* file;
        const char* listed;
    };
    const Name rows[] = {
        {"walk.old", "walk.CLI", "walk    "}, {"Walk", "Walk.CLI", "Walk    "}, {"a.b.c", "a.CLI", "a       "},
        {"abcdefgh", "abcdefgh.CLI", "abcdefgh"}, {".x", ".CLI", "        "},   {"walk.CLI", "walk.CLI", "walk    "},
    };
    // A fresh editor for each row keeps the count of two files meaningful: a save under the uncut
    // name, such as "walk.old", would change it or leave walk.CLI unreadable. ".x" has nothing
    // before its dot but is still a typed name, so it saves to ".CLI" and lists eight blanks,
    // unlike Enter on an empty field.
    for (const Name& n : rows) {
        SCOPED_TRACE(n.typed);
        Editing ed(typeName(n.typed));
        saveClip(ed.e());
        EXPECT_EQ(readFile(n.file).size(), 22007u);
        std::map<std::string, std::string> files = folderContents();
        EXPECT_EQ(files.size(), 2u) << "only the logo and the clip";
        EXPECT_EQ(gridTextAt(ed.page(0), 12, 60, 8), n.listed);
        EXPECT_EQ(gridTextAt(ed.page(0), 1, 1, 25), std::string(25, ' ')) << "the prompt and the field are gone";
    }
}

TEST(SaveClip, ReplacesALongerFileWithExactly22007Bytes) {
    // The old file is 7993 bytes longer than the new one. Writing over its start without
    // shortening it would leave a tail of 'x', which the comparison of the whole content catches.
    Editing ed(typeName("walk"));
    writeFile("walk.CLI", std::string(30000, 'x'));
    saveClip(ed.e());
    EXPECT_EQ(folderContents().size(), 2u);
    EXPECT_TRUE(readFile("walk.CLI") == clipFile(slotZero(ed)));
}

TEST(SaveClip, EscOrAnEmptyNameWritesNothing) {
    for (const char* keys : {"type walk\nkey Esc\n", "key Enter\n"}) {
        SCOPED_TRACE(keys);
        // The script feeds two saves: the first takes "keep" and puts it on row 12, the second
        // takes the keys under test. Removing keep.CLI in between leaves only the logo, so a file
        // written by the second save would raise the count to 2.
        Editing ed(typeName("keep") + keys);
        saveClip(ed.e());
        fs::remove("keep.CLI");
        Page before = ed.page(0);
        saveClip(ed.e());
        EXPECT_EQ(folderContents().size(), 1u);
        EXPECT_TRUE(samePage(ed.page(0), before));
        EXPECT_EQ(gridTextAt(ed.page(0), 12, 60, 8), "keep    ");
        EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
    }
}

// --- failures end in a box with nothing changed ------------------------------------------------

struct Refusal {
    const char* name;
    // Being a plain function pointer, it can be compared with loadClip, which expectRefused needs
    // to pick out the case that blanks the name.
    void (*command)(ClipContext&);
    std::function<void()> setup;  // run in the work folder after start-up
    // What is typed into the field, empty for Enter alone. The message after it must be a key of
    // kBoxes.
    std::string typed;
    std::string message;
};

// The command, run on the row's name after its setup, shows the row's box
// and changes nothing else.
void expectRefused(const Refusal& row) {
    // The order matters: the Editing makes the work folder, then the slot and row 12 get
    // recognisable contents, then the setup puts its files in place, and only then is the snapshot
    // taken. The setup may remove the folder's write permission, so nothing of the test's own is
    // written after it.
    SCOPED_TRACE(row.name);
    Editing ed(typeThenBox(row.typed, row.message));
    // Something on row 12 and a linked clip, to see that neither changes.
    ed.e().store.slots[0].bytes = slotOf([](int j) { return 8 + j; });
    setTextCursor(ed.e(), 12, 60);
    printText(ed.e(), "before  ");
    row.setup();
    Snapshot before(ed);
    // Load Clip of a missing file blanks the name on row 12, and only that.
    bool blanksName = row.message == "File Not Found!!!!" && row.command == loadClip;
    // Text row 12 covers y 11 * 8 = 88 to 95, and eight characters from column 60 cover x 59 * 8 =
    // 472 to 535. Clearing this block in the snapshot lets expectUnchanged hold the rest of the
    // screen to its old picture.
    if (blanksName)
        for (int y = 88; y < 96; ++y)
            for (int x = 472; x < 536; ++x) before.page[y * kScreenWidth + x] = 0;
    row.command(ed.e());
    expectScriptHeld(ed);
    expectUnchanged(ed, before);
    EXPECT_EQ(gridTextAt(ed.page(0), 12, 60, 8), blanksName ? "        " : "before  ");
}

TEST(FileCommands, EveryFailureShowsItsBoxAndChangesNothing) {
    auto readOnlyClip = [] {
        writeFile("walk.CLI", clipFile(slotOf([](int j) { return j; })));
        fs::permissions("walk.CLI", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    };
    // The owner keeps read and search permission: folderContents must still list the folder and
    // open the files in it after the write permission is gone.
    auto readOnlyFolder = [] { fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec); };
    // Makes a setup that puts a w x h frame into frame 3 of an otherwise good clip, so a check of
    // the first frame alone would miss it. The copy stops at 2752 bytes to keep an oversized frame
    // out of frame 4; its width and height still tell its full size.
    auto frameOf = [](int w, int h) {
        return [w, h] {
            Bytes slot = slotOf([](int j) { return j + 2; });
            Bytes b = encodeBlock(w, h, [](int, int) { return 5; });
            std::copy(b.begin(), b.begin() + std::min<long>(static_cast<long>(b.size()), 2752),
                      slot.begin() + 3 * 2752);
            writeFile("odd.CLI", clipFile(slot));
        };
    };
    // The odd frames each miss a limit by one step. 60x86 needs 4 + 86 * 8 * 4 = 2756 bytes, 4 too
    // many; 61 columns from x 580 end at 640, past 639; 116 rows from y 235 end at 350, past 349.
    // The two Link Clip rows for a name of nothing create ".CLI" first, so the refusal comes from
    // the name and not from an absent file.
    const std::vector<Refusal> rows = {
        {"load: no such file", loadClip, [] {}, "gone", "File Not Found!!!!"},
        {"load: no such file in a read-only folder", loadClip, readOnlyFolder, "gone", "File Not Found!!!!"},
        {"load: missing folder", loadClip, [] {}, "nodir\\x", "Path not found"},
        {"load: a folder of that name", loadClip, [] { fs::create_directory("walk.CLI"); }, "walk",
         "Path/File access error"},
        {"load: shorter than its length field", loadClip, [] { copyFixture("cut.CLI"); }, "cut", "Bad file mode"},
        {"load: shorter than a header", loadClip, [] { copyFixture("stub.CLI"); }, "stub", "Bad file mode"},
        {"load: length field above 22016", loadClip, [] { copyFixture("toolong.CLI"); }, "toolong", "Bad file mode"},
        {"load: garbage frame header", loadClip, [] { copyFixture("garbage.CLI"); }, "garbage", "Bad file mode"},
        {"load: frame too big for its area", loadClip, frameOf(60, 86), "odd", "Bad file mode"},
        {"load: frame wider than a strip cell", loadClip, frameOf(61, 47), "odd", "Bad file mode"},
        {"load: frame taller than the lowest strip cell", loadClip, frameOf(8, 116), "odd", "Bad file mode"},
        {"save: read-only clip", saveClip, readOnlyClip, "walk", "Path/File access error"},
        // The folder is named as the reason, beside the program's message.
        {"save: read-only folder", saveClip, readOnlyFolder, "walk",
         "Path/File access error: cannot write in the folder of walk.CLI"},
        {"save: missing folder", saveClip, [] {}, "nodir\\x", "Path not found"},
        {"save: a folder of that name", saveClip, [] { fs::create_directory("walk.CLI"); }, "walk",
         "Path/File access error"},
        {"save: onto a device", saveClip, [] { fs::create_symlink("/dev/full", "full.CLI"); }, "full",
         "Path/File access error"},
        {"link: no such file", linkClip, [] {}, "gone", "File Not Found!!!!"},
        {"link: empty name", linkClip, [] { writeFile(".CLI", clipFile(slotOf([](int) { return 3; }))); }, "",
         "File Not Found!!!!"},
        {"link: name cut to nothing", linkClip, [] { writeFile(".CLI", clipFile(slotOf([](int) { return 3; }))); },
         ".x", "File Not Found!!!!"},
        {"link: missing folder", linkClip, [] {}, "nodir\\x", "Path not found"},
        {"link: shorter than its length field", linkClip, [] { copyFixture("cut.CLI"); }, "cut", "Bad file mode"},
        {"link: garbage frame header", linkClip, [] { copyFixture("garbage.CLI"); }, "garbage", "Bad file mode"},
        {"link: length field above 22016", linkClip, [] { copyFixture("toolong.CLI"); }, "toolong", "Bad file mode"},
    };
    for (const Refusal& row : rows) expectRefused(row);
}

// Pipes, devices and links: nothing waits on them, nothing deletes them, and
// they are refused like any file the file system refuses.
TEST(FileCommands, PipesDevicesAndLinksAreRefusedUntouchedWithoutWaiting) {
    struct Special {
        const char* name;
        void (*command)(ClipContext&);
        std::string typed;
        std::string message;
        test::PipeUse use = test::PipeUse::ProgramReads;
    };
    const std::string refused = "Path/File access error", missing = "File Not Found!!!!";
    const Special rows[] = {
        {"load: a pipe", loadClip, "pipe", refused},
        {"link: a pipe", linkClip, "pipe", refused},
        {"save: a pipe", saveClip, "pipe", refused, test::PipeUse::ProgramWrites},
        {"load: a link to a pipe", loadClip, "topipe", refused},
        {"link: a link to a pipe", linkClip, "topipe", refused},
        {"save: a link to a pipe", saveClip, "topipe", refused, test::PipeUse::ProgramWrites},
        {"load: a link to a device", loadClip, "device", refused},
        {"link: a link to a device", linkClip, "device", refused},
        {"save: a link to a device", saveClip, "device", refused},
        {"load: a link to an empty file", loadClip, "toempty", missing},
        {"link: a link to an empty file", linkClip, "toempty", missing},
    };
    for (const Special& row : rows) {
        // The watch is made inside the setup because the pipe needs the work folder, which exists
        // only once expectRefused has made its Editing. Holding it out here lets blocked() be
        // asked after the command has ended.
        std::optional<test::PipeWatch> watch;
        expectRefused({row.name, row.command,
                       [&] {
                           watch.emplace("pipe.CLI", row.use);
                           fs::create_symlink("pipe.CLI", "topipe.CLI");
                           fs::create_symlink("/dev/null", "device.CLI");
                           writeFile("empty", "");
                           // A plain empty file would be deleted by the command, but this one is
                           // reached through a link. The folder comparison in expectRefused then
                           // shows that both the link and its target are still there.
                           fs::create_symlink("empty", "toempty.CLI");
                       },
                       row.typed, row.message});
        EXPECT_FALSE(watch->blocked()) << row.name << ": the command waited for the pipe's other end";
    }
}

// The one change a missing file makes on Load Clip is the blank name.
TEST(LoadClip, MissingNameBlanksRow12LeavesNoFileAndKeepsTheSlot) {
    // The first name is for the save, which lists "walk" on row 12 so that the blanking can be
    // seen. The final count of two is the logo and walk.CLI; a gone.CLI created by trying to open
    // it would make three.
    Editing ed(typeName("walk") + typeThenBox("gone", "File Not Found!!!!"));
    saveClip(ed.e());
    ASSERT_EQ(gridTextAt(ed.page(0), 12, 60, 8), "walk    ");
    Bytes slot = slotZero(ed);
    loadClip(ed.e());
    expectScriptHeld(ed);
    EXPECT_EQ(gridTextAt(ed.page(0), 12, 60, 8), "        ");
    EXPECT_FALSE(fs::exists("gone.CLI"));
    EXPECT_EQ(folderContents().size(), 2u);
    EXPECT_EQ(slotZero(ed), slot);
}

TEST(LoadClip, EmptyFileIsDeletedAndReportedMissing) {
    // Load and Link share this rule. The link count starts at 1, for slot 0 alone, and must still
    // be 1 after a link that found only an empty file.
    for (auto command : {loadClip, linkClip}) {
        Editing ed(typeThenBox("empty", "File Not Found!!!!"));
        writeFile("empty.CLI", "");
        Bytes slot = slotZero(ed);
        command(ed.e());
        expectScriptHeld(ed);
        EXPECT_FALSE(fs::exists("empty.CLI"));
        EXPECT_EQ(slotZero(ed), slot);
        EXPECT_EQ(ed.e().vars.linkCount, 1);
    }
}

TEST(LoadClip, OnlyAnEmptyRegularFileOfItsOwnIsDeleted) {
    using dos::EntryKind;
    struct Row {
        const char* name;
        std::optional<dos::Entry> entry;
        ClipPresence presence;
    };
    // The entry fields are the kind, whether the name is a link, and the size. Size 0 leads to
    // deletion only for a regular file that is not a link; pipes and devices also report 0 here
    // and must not be taken for empty clips. They and folders count as Found, so the refusal comes
    // later, when the file is used.
    const Row rows[] = {
        {"no such name", std::nullopt, ClipPresence::Missing},
        {"a clip", dos::Entry{EntryKind::RegularFile, false, 22007}, ClipPresence::Found},
        {"a link to a clip", dos::Entry{EntryKind::RegularFile, true, 22007}, ClipPresence::Found},
        {"an empty file", dos::Entry{EntryKind::RegularFile, false, 0}, ClipPresence::EmptyToDelete},
        {"a link to an empty file", dos::Entry{EntryKind::RegularFile, true, 0}, ClipPresence::Missing},
        {"a pipe or a device", dos::Entry{EntryKind::Other, false, 0}, ClipPresence::Found},
        {"a link to a pipe or a device", dos::Entry{EntryKind::Other, true, 0}, ClipPresence::Found},
        {"a folder", dos::Entry{EntryKind::Directory, false, 0}, ClipPresence::Found},
    };
    for (const Row& r : rows) EXPECT_EQ(clipPresence(r.entry), r.presence) << r.name;
}

TEST(LoadClip, EscOrAnEmptyNameLoadsNothing) {
    for (const char* keys : {"type walk\nkey Esc\n", "key Enter\n"}) {
        SCOPED_TRACE(keys);
        Editing ed(keys);
        // A valid walk.CLI is waiting in the folder, so a load that ignored Esc would succeed and
        // change slot 0 and row 12, and the snapshot would show it.
        writeFile("walk.CLI", clipFile(slotOf([](int j) { return j; })));
        Snapshot before(ed);
        loadClip(ed.e());
        expectUnchanged(ed, before);
    }
}

TEST(LoadClip, NameIsCutAtTheDotAndListedInTheTypedCase) {
    struct Name {
        const char* typed;
        const char* file;
        const char* listed;
    };
    const Name rows[] = {
        {"walk.old", "walk.CLI", "walk    "},
        {"wALK", "walk.CLI", "wALK    "},
        {".x", ".CLI", "        "},
    };
    // Row 12 is filled with the eight letters "longname" beforehand, so a shorter name has to
    // blank the rest of the field to pass. "wALK" finds walk.CLI, as names are matched in any
    // case, but is listed as it was typed and not as the file is spelled.
    for (const Name& n : rows) {
        SCOPED_TRACE(n.typed);
        Editing ed(typeName(n.typed));
        Bytes slot = slotOf([](int j) { return 15 - j; });
        writeFile(n.file, clipFile(slot));
        setTextCursor(ed.e(), 12, 60);
        printText(ed.e(), "longname");
        loadClip(ed.e());
        EXPECT_TRUE(std::equal(slot.begin(), slot.begin() + 22000, slotZero(ed).begin()));
        EXPECT_EQ(gridTextAt(ed.page(0), 12, 60, 8), n.listed);
        EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
        EXPECT_EQ(folderContents().size(), 2u);
    }
}

TEST(LoadClip, ChangesNeitherTheViewerNorTheGridNorTheLinks) {
    Editing ed(typeName("walk"));
    writeFile("walk.CLI", clipFile(slotOf([](int j) { return j; })));
    // A count other than the starting 1, so that a load which reset it would be noticed.
    ed.e().vars.linkCount = 3;
    Bytes slot1 = ed.e().store.slots[1].bytes;
    Page before = ed.page(0);
    loadClip(ed.e());
    Page after = ed.page(0);
    for (int y = 0; y < kScreenHeight; ++y) {
        if (y >= 88 && y <= 95) continue;  // row 12, the name
        for (int x = 0; x < kScreenWidth; ++x)
            ASSERT_EQ(after[y * kScreenWidth + x], before[y * kScreenWidth + x]) << x << "," << y;
    }
    EXPECT_EQ(ed.e().vars.linkCount, 3);
    EXPECT_EQ(ed.e().store.slots[1].bytes, slot1);
}

TEST(LoadClip, ShortLengthFieldFillsOnlyThatManyBytes) {
    // One script serves two loads, each taking its own name. The ten bytes begin with the width 48
    // and height 47 of a normal frame, so the clip is accepted although most of the frame's
    // picture is not in the file; the slot's bytes from index 10 on must stay as they were.
    Editing ed(typeName("short") + typeName("zerolen"));
    Bytes data = {48, 0, 47, 0, 0xAA, 0x55, 0xAA, 0x55, 1, 2};
    writeFile("short.CLI", header(10) + std::string(data.begin(), data.end()));
    copyFixture("zerolen.CLI");
    Bytes before = slotZero(ed);
    loadClip(ed.e());
    Bytes want = before;
    std::copy(data.begin(), data.end(), want.begin());
    EXPECT_EQ(slotZero(ed), want);
    EXPECT_EQ(gridTextAt(ed.page(0), 12, 60, 8), "short   ");

    loadClip(ed.e());
    EXPECT_EQ(slotZero(ed), want) << "a length of 0 copies nothing";
    EXPECT_EQ(gridTextAt(ed.page(0), 12, 60, 8), "zerolen ");
}

TEST(LoadClip, LengthFieldOf22016FillsTheWholeSlot) {
    Editing ed(typeName("full"));
    Bytes slot = slotOf([](int j) { return j + 4; });
    // The last 16 bytes, which a 22000-byte clip leaves out, get the values 240 to 255. A load
    // that stopped at 22000 would not bring them in. 22016 is 8 * 2752, the whole slot, and so the
    // largest length that is accepted.
    for (size_t i = 22000; i < slot.size(); ++i) slot[i] = static_cast<uint8_t>(i);
    writeFile("full.CLI", header(22016) + std::string(slot.begin(), slot.end()));
    loadClip(ed.e());
    EXPECT_EQ(slotZero(ed), slot);
}

// Frames that fit their 2752-byte area and every place a frame is put (a
// strip cell at x 580 and, lowest, y 235; the viewer) are taken.
TEST(LoadClip, TakesOddFramesThatStillFitTheScreen) {
    struct Odd {
        int w, h;
    };
    // The limits are met exactly: 60x85 takes 4 + 85 * 8 * 4 = 2724 bytes and reaches x 639, and
    // 8x115 in the lowest cell reaches y 349. 50x47 fills a strip cell, and 0x0 draws nothing at
    // all.
    for (Odd o : {Odd{60, 85}, Odd{8, 115}, Odd{50, 47}, Odd{1, 1}, Odd{0, 0}}) {
        SCOPED_TRACE(std::to_string(o.w) + "x" + std::to_string(o.h));
        Editing ed(typeName("odd"));
        Bytes slot = slotOf([](int j) { return j + 2; });
        Bytes b = encodeBlock(o.w, o.h, [](int, int) { return 5; });
        std::copy(b.begin(), b.end(), slot.begin() + 7 * 2752);  // the last frame, cut short in the file
        writeFile("odd.CLI", clipFile(slot));
        loadClip(ed.e());
        EXPECT_TRUE(std::equal(slot.begin(), slot.begin() + 22000, slotZero(ed).begin()));
        ed.e().vars.stripOffset = 3;
        scrollStrip(ed.e(), +1);  // frame 8 in the lowest cell, at y 235
        // A frame without pixels leaves the cell's colour 8 showing, while the others put their
        // colour 5 at the corner. The plus sign turns the value into an int, so a failure prints a
        // number even for a character-sized type.
        EXPECT_EQ(+ed.rig.pixel(0, 580, 235), o.w > 0 ? 5 : 8);
        // The key is already waiting when playback starts, which is what ends it after one pass;
        // without it the call would go on playing with nobody to stop it.
        ed.rig.pc.keyPressed({'x', 0});
        playClip(ed.e());  // one pass of the clip, the odd frame in the viewer last
        EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
        EXPECT_EQ(+ed.rig.pixel(0, 480, 182), 7);
    }
}

TEST(LoadClip, ReadOnlyClipCanBeLoadedAndLinked) {
    Editing ed(typeName("walk") + typeName("walk"));
    Bytes slot = slotOf([](int j) { return 9 + j % 4; });
    writeFile("walk.CLI", clipFile(slot));
    // With only the owner's read permission left, both commands must open the file for reading
    // alone. The two typed names go to the load and then to the link, and the last check shows the
    // file itself unchanged.
    fs::permissions("walk.CLI", fs::perms::owner_read);
    loadClip(ed.e());
    EXPECT_TRUE(std::equal(slot.begin(), slot.begin() + 22000, slotZero(ed).begin()));
    linkClip(ed.e());
    EXPECT_EQ(ed.e().vars.linkCount, 2);
    EXPECT_TRUE(std::equal(slot.begin(), slot.begin() + 22000, ed.e().store.slots[1].bytes.begin()));
    EXPECT_EQ(readFile("walk.CLI"), clipFile(slot));
}

// --- Link Clip ------------------------------------------------------------------------------

TEST(LinkClip, LinksInOrderAndListsTheNamesInUpperCase) {
    // The count starts at 1, so clip i goes to slot i + 1, is listed on row 14 + i and brings the
    // count to i + 2. "Cat" is i = 2: slot 3, row 16, count 4. The files are spelled in other
    // cases than the typed names, and "bB.x" also has to lose its extension.
    const char* typed[] = {"a", "bB.x", "Cat", "d", "e"};
    const char* files[] = {"a.CLI", "Bb.CLI", "cat.CLI", "D.CLI", "e.CLI"};
    std::string script;
    for (const char* t : typed) script += typeName(t);
    Editing ed(script);
    for (int i = 0; i < 5; ++i) writeFile(files[i], clipFile(slotOf([i](int j) { return (i + j) % 16; })));
    Bytes slot0 = slotZero(ed);
    const char* listed[] = {"A       ", "BB      ", "CAT     ", "D       ", "E       "};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(typed[i]);
        linkClip(ed.e());
        EXPECT_EQ(ed.e().vars.linkCount, i + 2);
        Bytes want = slotOf([i](int j) { return (i + j) % 16; });
        EXPECT_TRUE(std::equal(want.begin(), want.begin() + 22000, ed.e().store.slots[i + 1].bytes.begin()));
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(gridTextAt(ed.page(0), 14 + k, 60, 8), k <= i ? listed[k] : "        ") << "row " << 14 + k;
        EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
    }
    EXPECT_EQ(slotZero(ed), slot0);
    EXPECT_EQ(gridTextAt(ed.page(0), 12, 60, 8), "        ") << "Link Clip does not list on row 12";
}

TEST(LinkClip, SixthLinkShowsNoMoreRoomWithoutAskingForAName) {
    Editing ed("wait 50\n" + boxExpectations("No More Room To Link!", freshScreen(), 0) + "key Esc\nwait 20\n");
    // Six means that slot 0 and five linked clips are in use. The script expects pointer level 0
    // instead of -1, since this box comes before the command has hidden the pointer for the entry
    // field.
    ed.e().vars.linkCount = 6;
    Snapshot before(ed);
    size_t tones = ed.rig.pc.toneLog().size();
    linkClip(ed.e());
    expectScriptHeld(ed);
    expectUnchanged(ed, before);
    EXPECT_EQ(ed.rig.pc.toneLog().size(), tones) << "the field never opened (it rings the bell)";
}

TEST(LinkClip, EscRestoresTheLinkCount) {
    Editing ed("type walk\nkey Esc\n");
    writeFile("walk.CLI", clipFile(slotOf([](int j) { return j; })));
    ed.e().vars.linkCount = 2;
    Snapshot before(ed);
    linkClip(ed.e());
    expectUnchanged(ed, before);
}

// --- across runs ------------------------------------------------------------------------------

std::string replayed(const std::string& script, int& exitCode) {
    // Runs a whole editor from start-up in the current folder, so files left by one call are there
    // for the next. Output and errors are joined to give a failed assertion the complete text.
    std::ostringstream out, err;
    ReplayOutcome o = replay(script, ReplayOptions{}, out, err);
    exitCode = o.exitCode;
    return out.str() + err.str();
}

TEST(ClipFiles, SavedClipLoadsBackInAFreshRun) {
    // One folder spans both runs, and the saved file is the only clip data that passes between
    // them. The clicks follow the grid: x 451 gives (451 - 69) / 8 = 47.75, column 47, and y 305
    // gives (305 - 25) / 6 = 46.67, row 46. The right click at y 100 gives (100 - 23) / 55 = 1.4,
    // band 1.
    WorkDir dir;
    dir.addLogo();
    int code = -1;
    std::string said = replayed(
        "key Shift\nwait 100\n"
        "click left 69 26\n"     // cell (0, 0) in colour 1
        "click right 600 30\n"   // frame 0
        "click left 30 94\n"     // colour 3 from the palette
        "click left 451 305\n"   // cell (47, 46) in colour 3
        "click right 600 100\n"  // frame 1
        "key S\nwait 50\ntype walk\nkey Enter\nwait 100\n"
        "expect running\n",
        code);
    ASSERT_EQ(code, 0) << said;
    std::string saved = readFile("walk.CLI");
    ASSERT_EQ(saved.size(), 22007u);

    // Frame 0 covers x 580 to 627 and y 23 to 69, so its first and last pixels are checked, and
    // frame 1 lies 53 rows lower. Copying frame 1 must then bring both corner colours into the
    // viewer, at (480, 182) and (527, 228), and into the grid cells that stand for them.
    said = replayed(
        "key Shift\nwait 100\n"
        "key L\nwait 50\ntype walk\nkey Enter\nwait 100\n"
        "expect pixel 580 23 1\nexpect pixel 627 69 7\n"    // frame 0 in cell 0
        "expect pixel 580 76 1\nexpect pixel 627 122 3\n"   // frame 1 in cell 1
        "expect pixel 628 100 8\nexpect pixel 580 129 8\n"  // a 48-wide frame, an untouched one
        "expect pixel 69 26 7\nexpect pixel 480 182 7\n"    // Load leaves the viewer and the grid
        "key C\nwait 1100\nclick left 600 100\nwait 100\n"
        "expect pixel 480 182 1\nexpect pixel 527 228 3\nexpect pixel 481 182 7\n"
        "expect pixel 69 26 1\nexpect pixel 451 305 3\nexpect pixel 77 26 7\n"
        "key S\nwait 50\ntype copy\nkey Enter\nwait 100\n",
        code);
    ASSERT_EQ(code, 0) << said;
    EXPECT_EQ(readFile("copy.CLI"), saved) << "loaded and saved again, byte for byte";
}

// Damaged files are refused whole, and a clip that was refused or loaded
// from them can still be played, scrolled and linked without a fatal error.
TEST(ClipFiles, DamagedFilesLeaveTheEditorRunning) {
    for (const char* name : {"cut", "toolong", "garbage", "zerolen", "stub"}) {
        SCOPED_TRACE(name);
        WorkDir dir;
        dir.addLogo();
        copyFixture(std::string(name) + ".CLI");
        std::string n = name;
        int code = -1;
        // The Esc after each name dismisses the box of a refused file; "zerolen" is accepted by
        // Load Clip, so there it arrives with no box open and must do no harm. Playing, two
        // presses of the down arrow and one of the up arrow then make use of whatever the slots
        // hold.
        std::string said = replayed(
            "key Shift\nwait 100\n"
            "key L\nwait 50\ntype " + n + "\nkey Enter\nwait 50\nkey Esc\nwait 50\n"
            "key K\nwait 50\ntype " + n + "\nkey Enter\nwait 50\nkey Esc\nwait 50\n"
            "key A\nwait 500\nkey X\nwait 1000\n"
            "click left 620 300\nclick left 620 300\nclick left 580 300\nwait 50\n"
            "expect running\nexpect var visiblePage 0\nexpect var pointerLevel 0\n"
            "expect pixel 480 182 7\nexpect pixel 580 23 8\n",
            code);
        EXPECT_EQ(code, 0) << said;
        EXPECT_NE(said.find("program still running"), std::string::npos) << said;
    }
}

// After every Load Clip, whatever its outcome, the strip shows frames 1 to 5.
TEST(CommandLoop, StripStartsAtFrameOneAfterEveryLoad) {
    // The three scripts end the load as missing, cancelled and successful. The strip is first
    // scrolled to offset 3, and the script checks that value, so the 0 expected afterwards can
    // only come from the command.
    for (const char* keys : {"type gone\nkey Enter\nwait 50\nkey Esc\n", "key Esc\n", "type walk\nkey Enter\n"}) {
        SCOPED_TRACE(keys);
        test::EditorRun run(std::string("key Shift\nwait 100\nclick left 620 300\nclick left 620 300\nclick left 620 300\nwait 100\nexpect var stripOffset 3\n"
                                        "move 300 200\n"
                                        "key L\nwait 50\n") +
                                keys + "wait 100\n",
                            [] { writeFile("walk.CLI", clipFile(slotOf([](int j) { return j + 1; }))); });
        EXPECT_TRUE(run.rig.scriptHeld());
        EXPECT_EQ(run.rig.e.vars.stripOffset, 0);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(test::labelAt(run.rig.pc.pagePixels(0), 545, 42 + 53 * k, 2), " " + std::to_string(k + 1));
        EXPECT_EQ(run.rig.pc.pointerLevel(), 0);
    }
}

TEST(SaveClip, AFullDiskIsToldInABoxAndKeepsTheOldClip) {
    Editing ed(typeThenBox("walk", "Disk full"));
    std::string old = clipFile(slotOf([](int j) { return 15 - j; }));
    writeFile("walk.CLI", old);
    Snapshot before(ed);
    {
        // 16384 bytes are fewer than the 22007 of a clip, so the write fails partway. The limit is
        // confined to this block, so it is lifted before the results are checked.
        test::FileSizeLimit limit(16384);
        saveClip(ed.e());
    }
    expectScriptHeld(ed);
    expectUnchanged(ed, before);
}

// A disk mounted read-only refuses even the super-user: the box names the
// folder as the reason, as for a folder without write bits.
TEST(SaveClip, ARefusalOfAReadOnlyDiskNamesTheFolder) {
    Editing ed(typeThenBox("ro\\walk", "Path/File access error: cannot write in the folder of ro\\walk.CLI"));
    // Declared after the editor, so it is unmounted before the work folder is removed. Without the
    // right to mount, the test is skipped and not failed.
    test::MountedDisk disk("ro", "size=16k,ro");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.failure();
    Snapshot before(ed);
    saveClip(ed.e());
    expectScriptHeld(ed);
    expectUnchanged(ed, before);
}

// --- a disk that really fills up ------------------------------------------------------------------

class SmallDisk : public ::testing::Test {
protected:
    // GTEST_SKIP returns only from this helper, not from the test that called it. Each test
    // therefore has to ask mounted() itself and return, or it would go on and write to an ordinary
    // folder path.
    void mount(const char* size) {
        disk_.emplace("sm", size);
        if (!disk_->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk_->failure();
    }
    bool mounted() const { return disk_ && disk_->mounted(); }
    // Built before the test body runs, because the disk is mounted inside the work folder this
    // object makes. The script is shared, so both tests save to sm\walk and expect the same box.
    Editing ed_{typeThenBox("sm\\walk", "Disk full")};
    std::optional<test::MountedDisk> disk_;  // unmounted before the folder goes
};

TEST_F(SmallDisk, FailedSaveKeepsTheFileItWouldReplace) {
    // Two clips would need 44014 bytes and the disk has 32768. The old clip and a complete new one
    // cannot be there together, so the save runs out of room while the old file must still be
    // kept.
    mount("size=32k");  // room for one clip file, not two
    if (!mounted()) return;
    std::string old = clipFile(slotOf([](int j) { return 15 - j; }));
    writeFile("sm/walk.CLI", old);
    ed_.e().store.slots[0].bytes = slotOf([](int j) { return j; });
    Snapshot before(ed_);
    saveClip(ed_.e());
    expectScriptHeld(ed_);
    expectUnchanged(ed_, before);
    EXPECT_EQ(readFile("sm/walk.CLI"), old);
}

TEST_F(SmallDisk, FailedSaveLeavesNoPartOfTheNewFile) {
    // Here even one clip of 22007 bytes exceeds the 16384 available, and there is no older file.
    // What was written before the disk filled has to be removed again, under any name, for the
    // folder to be empty.
    mount("size=16k");
    if (!mounted()) return;
    Snapshot before(ed_);
    saveClip(ed_.e());
    expectScriptHeld(ed_);
    expectUnchanged(ed_, before);
    EXPECT_TRUE(fs::is_empty("sm"));
}

}  // namespace
}  // namespace flim
