// Memory-image files on the real file system: the header and data written,
// how much a read fills, and the DOS messages of every way a file can fail.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices/memimage.h"
#include "platform/errors.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

namespace fs = std::filesystem;
using test::failureOf;
using test::fileFailure;
using test::memoryImageHeader;
using test::readFile;
using test::WorkDir;
using test::writeFile;
using Bytes = std::vector<uint8_t>;

// Byte i is i * 7 + seed + (i >> 8), cut to eight bits. The i * 7 part alone repeats every 256
// bytes, so the shifted term moves each block on by one: with seed 1, byte 0 is 1 and byte 256 is
// 1792 + 1 + 1, which is 2. Data displaced by a whole block therefore does not compare equal.
Bytes pattern(size_t n, unsigned seed = 1) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + seed + (i >> 8));
    return b;
}

// Copies by iterators, so zero bytes inside the data do not end the string and it compares in full
// with what readFile returns.
std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// --- writing ----------------------------------------------------------------------

TEST(WriteMemoryImage, ClipOf22000BytesGivesA22007ByteFile) {
    WorkDir dir;
    // The slot is 22016 bytes, 16 more than are asked for, so the file size shows that the length
    // argument decides and not the size of the buffer.
    Bytes slot = pattern(2 * 11008);
    writeMemoryImage("CLIP.CLI", slot, 0, 22000);
    std::string f = readFile("CLIP.CLI");
    ASSERT_EQ(f.size(), 22007u);
    // The cast matters where char is signed: there 0xFD held in a char is -3 and would never equal
    // 253.
    EXPECT_EQ(static_cast<uint8_t>(f[0]), 0xFD);
    EXPECT_EQ(static_cast<uint8_t>(f[3]), 0);  // offset word
    EXPECT_EQ(static_cast<uint8_t>(f[4]), 0);
    // The length word stands low byte first: 22000 is 0x55F0, so F0 comes before 55. Seven header
    // bytes and the data make 22007.
    EXPECT_EQ(static_cast<uint8_t>(f[5]), 0xF0);
    EXPECT_EQ(static_cast<uint8_t>(f[6]), 0x55);
    EXPECT_EQ(f.substr(7), text(Bytes(slot.begin(), slot.begin() + 22000)));
}

TEST(WriteMemoryImage, DataComesFromTheFirstByteOn) {
    WorkDir dir;
    Bytes buffer = pattern(400, 5);
    // Takes bytes 100 to 149 of the buffer. The first byte is an index into the caller's memory
    // and moves nothing in the file, where the data still starts right after the header.
    writeMemoryImage("PART.BIN", buffer, 100, 50);
    std::string f = readFile("PART.BIN");
    ASSERT_EQ(f.size(), 57u);
    EXPECT_EQ(static_cast<uint8_t>(f[5]), 50);
    EXPECT_EQ(static_cast<uint8_t>(f[6]), 0);
    EXPECT_EQ(f.substr(7), text(Bytes(buffer.begin() + 100, buffer.begin() + 150)));
}

TEST(WriteMemoryImage, OverALongerFileLeavesExactlyHeaderAndData) {
    WorkDir dir;
    // The old file is far longer than the 17 bytes that replace it, so overwriting it in place
    // without cutting it off would show in the size.
    writeFile("OLD.CLI", std::string(30000, 'x'));
    Bytes buffer = pattern(10);
    writeMemoryImage("OLD.CLI", buffer, 0, 10);
    std::string f = readFile("OLD.CLI");
    ASSERT_EQ(f.size(), 17u);
    EXPECT_EQ(f.substr(7), text(buffer));
}

TEST(WriteMemoryImage, ZeroLengthWritesTheHeaderAlone) {
    WorkDir dir;
    Bytes buffer(4, 1);
    writeMemoryImage("EMPTY", buffer, 0, 0);
    std::string f = readFile("EMPTY");
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[5], 0);
    EXPECT_EQ(f[6], 0);
}

TEST(WriteMemoryImage, WritesTheFileInTheDirectoryTheNameHolds) {
    WorkDir dir;
    fs::create_directory("clips");
    Bytes buffer = pattern(20);
    writeMemoryImage("clips\\WALK.CLI", buffer, 0, 20);
    EXPECT_EQ(readFile("clips/WALK.CLI").size(), 27u);
    // A backslash is an ordinary character in a POSIX file name, so a name passed on unchanged
    // could have made a file called this in the work folder itself.
    EXPECT_FALSE(fs::exists("clips\\WALK.CLI"));
}

TEST(WriteMemoryImage, ReadsBackThroughANameInAnotherCase) {
    WorkDir dir;
    Bytes buffer = pattern(3);
    writeMemoryImage("walk.CLI", buffer, 0, 3);
    Bytes back(3, 0);
    EXPECT_EQ(readMemoryImage("WALK.CLI", back, 0), 3u);
    EXPECT_EQ(back, buffer);
}

// --- reading --------------------------------------------------------------------

TEST(ReadMemoryImage, WhatWasWrittenReadsBackByteForByte) {
    WorkDir dir;
    Bytes slot = pattern(22016, 3);
    writeMemoryImage("A.CLI", slot, 0, 22000);
    Bytes back(22016, 0);
    EXPECT_EQ(readMemoryImage("A.CLI", back, 0), 22000u);
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + 22000, slot.begin()));
    // The 16 bytes past the stored length keep the zeros they were created with, since a read
    // fills no more than the header's length.
    EXPECT_EQ(std::count(back.begin() + 22000, back.end(), 0), 16);
}

TEST(ReadMemoryImage, FillsOnlyLengthBytesFromTheFirstByte) {
    WorkDir dir;
    writeFile("TEN", memoryImageHeader(0xFD, 0x1234, 0, 10) + "0123456789");
    Bytes buffer(40, 0xEE);
    // The caller's first byte places the data, not the segment 0x1234 in the header. Of the 40
    // bytes, 4 before and 26 after the ten read must keep their filler.
    EXPECT_EQ(readMemoryImage("TEN", buffer, 4), 10u);
    EXPECT_EQ(std::count(buffer.begin(), buffer.begin() + 4, 0xEE), 4);
    EXPECT_EQ(std::string(buffer.begin() + 4, buffer.begin() + 14), "0123456789");
    EXPECT_EQ(std::count(buffer.begin() + 14, buffer.end(), 0xEE), 26);
}

TEST(ReadMemoryImage, SignatureSegmentAndOffsetAreNotLookedAt) {
    // The first element spells out std::tuple so that the list's type can be deduced; the bare
    // braces after it convert to that type. Its members are ints, hence the casts below.
    for (auto [signature, segment, offset] : {std::tuple{0xFD, 0, 0}, {0x00, 0xB800, 0}, {0x41, 0xFFFF, 0x1234}}) {
        SCOPED_TRACE("signature " + std::to_string(signature));
        WorkDir dir;
        writeFile("ODD", memoryImageHeader(static_cast<uint8_t>(signature), static_cast<uint16_t>(segment),
                                           static_cast<uint16_t>(offset), 3) +
                             "abc");
        Bytes buffer(8, '.');
        EXPECT_EQ(readMemoryImage("ODD", buffer, 0), 3u);
        EXPECT_EQ(text(buffer), "abc.....");
    }
}

TEST(ReadMemoryImage, BytesAfterTheDataAreNotRead) {
    WorkDir dir;
    writeFile("LONG", memoryImageHeader(0xFD, 0, 0, 2) + "xy" + "trailing junk");
    Bytes buffer(10, '.');
    EXPECT_EQ(readMemoryImage("LONG", buffer, 0), 2u);
    EXPECT_EQ(text(buffer), "xy........");
}

TEST(ReadMemoryImage, ShortFileIsBadFileModeAndLeavesTheBufferAlone) {
    struct Case {
        const char* name;
        std::string file;
    };
    // The files break off at successive points: before the header, one byte short of its seven,
    // right after it, and one byte before the end of the data. The last has 21999 of 22000 bytes.
    const Case cases[] = {
        {"empty file", ""},
        {"six header bytes", memoryImageHeader(0xFD, 0, 0, 10).substr(0, 6)},
        {"header only", memoryImageHeader(0xFD, 0, 0, 10)},
        {"one data byte short", memoryImageHeader(0xFD, 0, 0, 10) + "123456789"},
        {"a clip cut short", memoryImageHeader(0xFD, 0, 0, 22000) + std::string(21999, 'c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDir dir;
        writeFile("short.CLI", c.file);
        // There is room for the full 22000 bytes, so only the missing data can cause the refusal.
        // The buffer must stay untouched even where nearly all the data is present.
        Bytes buffer(22016, 0x5A);
        std::optional<FileError> failure = test::fileErrorOf([&] { readMemoryImage("SHORT.CLI", buffer, 0); });
        // Stops here when nothing was thrown, because the lines below dereference the optional.
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->failure, DosFailure::BadFileMode);
        // The error carries the name as it stands on the disk, not the upper-case spelling the
        // caller asked for.
        EXPECT_EQ(failure->path, "short.CLI");
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0x5A), 22016);
    }
}

TEST(ReadMemoryImage, LengthBeyondTheBufferIsBadFileModeAndWritesNothing) {
    struct Case {
        size_t bufferBytes, firstByte;
        uint16_t length;
    };
    // Room is the buffer size less the first byte. With 16 bytes and a start at 8, nine bytes are
    // one too many; a start at 16 leaves none. A start at 20 lies past the end, where an unsigned
    // 16 - 20 would wrap round to a huge room. 65535 is the largest length the header word can
    // hold.
    for (Case c : {Case{8, 0, 10}, {16, 8, 9}, {16, 16, 1}, {16, 20, 1}, {1882, 0, 65535}}) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes into " + std::to_string(c.bufferBytes) + " from " +
                     std::to_string(c.firstByte));
        WorkDir dir;
        // The file holds all the data its header promises, so the failure comes from the lack of
        // room and not from a short file.
        writeFile("BIG", memoryImageHeader(0xFD, 0, 0, c.length) + std::string(c.length, 'd'));
        Bytes buffer(c.bufferBytes, 0x33);
        EXPECT_EQ(failureOf([&] { readMemoryImage("BIG", buffer, c.firstByte); }), fileFailure(DosFailure::BadFileMode));
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0x33), static_cast<long>(c.bufferBytes));
    }
}

TEST(ReadMemoryImage, LengthThatExactlyFillsTheRoomIsRead) {
    WorkDir dir;
    writeFile("FIT", memoryImageHeader(0xFD, 0, 0, 8) + "ABCDEFGH");
    Bytes buffer(16, '.');
    EXPECT_EQ(readMemoryImage("FIT", buffer, 8), 8u);
    EXPECT_EQ(text(buffer), "........ABCDEFGH");
}

TEST(ReadMemoryImage, FindsTheFileWhateverTheCaseAndTakesBackslashes) {
    WorkDir dir;
    writeFile("walk.CLI", memoryImageHeader(0xFD, 0, 0, 2) + "ok");
    fs::create_directory("sub");
    writeFile("sub/Run.cli", memoryImageHeader(0xFD, 0, 0, 2) + "go");
    Bytes buffer(2);
    readMemoryImage("WALK.CLI", buffer, 0);
    EXPECT_EQ(text(buffer), "ok");
    readMemoryImage("sub\\RUN.CLI", buffer, 0);
    EXPECT_EQ(text(buffer), "go");
}

// --- failures ---------------------------------------------------------------------

TEST(MemoryImageFailures, EachEndsWithItsDosMessage) {
    struct Case {
        const char* name;
        // Sets up the files a case needs. It works on relative names, so it has to run after the
        // case's WorkDir is made.
        std::function<void()> prepare;
        bool write;
        std::string file;
        DosFailure failure;
    };
    // A missing last part of the name is FileNotFound, while a missing or non-directory part
    // before it is PathNotFound. A directory or device standing at the name itself is
    // PathFileAccessError. For /dev/full that means the kind of target decides, not the
    // out-of-space error that writing to it would give.
    const Case cases[] = {
        {"reading a missing file", [] {}, false, "NONE.CLI", DosFailure::FileNotFound},
        {"reading in a missing directory", [] {}, false, "nodir\\NONE.CLI", DosFailure::PathNotFound},
        {"writing in a missing directory", [] {}, true, "nodir\\NEW.CLI", DosFailure::PathNotFound},
        {"reading through a file as a directory", [] { writeFile("plain", "x"); }, false, "plain\\X.CLI",
         DosFailure::PathNotFound},
        {"writing through a file as a directory", [] { writeFile("plain", "x"); }, true, "plain\\X.CLI",
         DosFailure::PathNotFound},
        {"writing onto a device", [] {}, true, "/dev/full", DosFailure::PathFileAccessError},
        {"writing over a directory", [] { fs::create_directory("A.CLI"); }, true, "A.CLI", DosFailure::PathFileAccessError},
        {"reading a directory", [] { fs::create_directory("A.CLI"); }, false, "A.CLI", DosFailure::PathFileAccessError},
        {"writing over a read-only file",
         [] {
             writeFile("RO.CLI", "old");
             fs::permissions("RO.CLI", static_cast<fs::perms>(0444));
         },
         true, "RO.CLI", DosFailure::PathFileAccessError},
        {"writing a new file in a read-only directory",
         [] {
             fs::create_directory("locked");
             fs::permissions("locked", static_cast<fs::perms>(0555));
         },
         true, "locked/NEW.CLI", DosFailure::PathFileAccessError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDir dir;
        c.prepare();
        Bytes buffer = pattern(100);
        // The copy proves that a refused call, reading or writing, leaves the caller's memory as
        // it was.
        Bytes before = buffer;
        auto failure = failureOf([&] {
            if (c.write)
                writeMemoryImage(c.file, buffer, 0, 100);
            else
                readMemoryImage(c.file, buffer, 0);
        });
        EXPECT_EQ(failure, fileFailure(c.failure));
        EXPECT_EQ(buffer, before);
    }
}

TEST(MemoryImageFailures, ReadOnlyFileIsRefusedAndKeepsItsBytes) {
    WorkDir dir;
    writeFile("RO.CLI", "the old clip");
    fs::permissions("RO.CLI", static_cast<fs::perms>(0444));
    Bytes buffer = pattern(22000);
    EXPECT_EQ(failureOf([&] { writeMemoryImage("RO.CLI", buffer, 0, 22000); }), fileFailure(DosFailure::PathFileAccessError));
    EXPECT_EQ(readFile("RO.CLI"), "the old clip");
}

TEST(MemoryImageFailures, NothingIsLeftBehindByARefusedWrite) {
    WorkDir dir;
    fs::create_directory("locked");
    fs::permissions("locked", static_cast<fs::perms>(0555));
    Bytes buffer = pattern(10);
    EXPECT_TRUE(failureOf([&] { writeMemoryImage("locked/NEW.CLI", buffer, 0, 10); }).has_value());
    // Gives back write permission, without which a file left inside could not be deleted along
    // with the work folder.
    fs::permissions("locked", static_cast<fs::perms>(0755));
    EXPECT_TRUE(fs::is_empty("locked"));
}

TEST(MemoryImageFailures, AWriteTheDiskCannotTakeIsDiskFullAndKeepsTheOldFile) {
    WorkDir dir;
    std::string old = memoryImageHeader(0xFD, 0, 0, 5) + "small";
    writeFile("WALK.CLI", old);
    Bytes clip = pattern(22000);
    {
        // The limit lies between the 12-byte old file and the 22007 bytes of the new one, so the
        // write fails on size. It is lifted at the closing brace, before the results are checked.
        test::FileSizeLimit limit(16384);
        EXPECT_EQ(failureOf([&] { writeMemoryImage("WALK.CLI", clip, 0, 22000); }),
                  fileFailure(DosFailure::DiskFull));
    }
    EXPECT_EQ(readFile("WALK.CLI"), old);
    // The directory iterator skips the dot entries, so a count of one means WALK.CLI alone; a
    // leftover temporary file would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator{}), 1)
        << "a part-written file was left behind";
}

// A real disk that fills up: a tiny tmpfs, when this process may mount one.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so no test writes to an ordinary
        // folder in place of the small disk.
        if (!disk_.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk_.failure();
    }
    // The order of these members matters: each is built from the one before, and they are
    // destroyed in reverse, so the disk goes before the folder that holds its mount point.
    WorkDir dir_;
    std::string mountPoint_ = dir_.path() + "/small";
    test::MountedDisk disk_{mountPoint_, "size=16k"};
};

TEST_F(FullDisk, WriteThatDoesNotFitIsDiskFullAndLeavesTheOldFileWhole) {
    std::string old = memoryImageHeader(0xFD, 0, 0, 5) + "small";
    writeFile(mountPoint_ + "/WALK.CLI", old);
    // Makes sure the old file really fitted on the disk before its survival is used as evidence.
    ASSERT_EQ(readFile(mountPoint_ + "/WALK.CLI"), old);
    Bytes clip = pattern(22000);
    // The relative name with a backslash reaches the same file as mountPoint_, as the work folder
    // is the current directory. The 22007 bytes exceed the 16 KB disk.
    EXPECT_EQ(failureOf([&] { writeMemoryImage("small\\WALK.CLI", clip, 0, 22000); }), fileFailure(DosFailure::DiskFull));
    EXPECT_EQ(readFile(mountPoint_ + "/WALK.CLI"), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(mountPoint_), fs::directory_iterator{}), 1)
        << "a part-written file was left behind";
}

TEST_F(FullDisk, NewFileThatDoesNotFitLeavesNothing) {
    Bytes clip = pattern(22000);
    EXPECT_EQ(failureOf([&] { writeMemoryImage("small/NEW.CLI", clip, 0, 22000); }), fileFailure(DosFailure::DiskFull));
    EXPECT_TRUE(fs::is_empty(mountPoint_));
}

// The counterpart of the two tests above: 107 bytes go onto the same kind of disk without an
// error, so the refusals there come from the size and not from the mount.
TEST_F(FullDisk, SmallFileStillFits) {
    Bytes data = pattern(100);
    EXPECT_EQ(failureOf([&] { writeMemoryImage("small/TINY", data, 0, 100); }), std::nullopt);
    EXPECT_EQ(readFile(mountPoint_ + "/TINY").size(), 107u);
}

}  // namespace
}  // namespace flim
