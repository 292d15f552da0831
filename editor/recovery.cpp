#include "editor/recovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "clips/files.h"
#include "formats/memimage.h"
#include "platform/cp437.h"
#include "platform/dosfile.h"
#include "platform/regular_file.h"

namespace flim {
namespace {

std::vector<uint8_t> clipFileBytes(const Editor& e) {
    MemoryImageHeader header;
    header.length = static_cast<uint16_t>(kClipFileData);
    auto head = memoryImageHeaderBytes(header);
    const std::vector<uint8_t>& slot = e.store.slots[0].bytes;
    std::vector<uint8_t> file(head.size() + kClipFileData);
    std::copy(head.begin(), head.end(), file.begin());
    std::copy(slot.begin(), slot.begin() + static_cast<long>(kClipFileData),
              file.begin() + static_cast<long>(head.size()));
    return file;
}

bool sameAsSlot(const Editor& e, const std::vector<uint8_t>& clip) {
    const std::vector<uint8_t>& slot = e.store.slots[0].bytes;
    return clip.size() == kClipFileData && slot.size() >= kClipFileData &&
           std::equal(clip.begin(), clip.end(), slot.begin());
}

// The folder above the state folder that is never made: the home folder,
// or the one that holds $XDG_STATE_HOME.
std::string stateRoot() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') {
        std::string path = state;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const size_t slash = path.find_last_of('/');
        return slash == 0 ? "/" : path.substr(0, slash);
    }
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

// Makes what is missing of folder below root, which must be there.
bool makeFolders(const std::string& folder, const std::string& root) {
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    for (size_t at = root.size() + 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

// Puts the copy under the session's own name in folder: the name it had, or
// the first free one, or, when all are taken, the oldest one's.
bool placeIn(Editor& e, const std::string& folder, const std::vector<uint8_t>& file, int& error) {
    RecoveryState& r = e.recovery;
    const mode_t mode = newFileMode();
    // The name is still the session's only while it holds the file the
    // session wrote there: another session that replaced it as the oldest
    // of ten, or a user who removed it, has ended the session's claim.
    struct stat own {};
    if (!r.path.empty() && (::lstat(r.path.c_str(), &own) != 0 || static_cast<uint64_t>(own.st_ino) != r.inode))
        r.path.clear();
    if (!r.path.empty() && r.folder == folder) {
        Placed p = placeWholeFile(r.path, file.data(), file.size(), mode, Placing::Replace, Durability::Synced);
        if (p.outcome == PlaceOutcome::Placed) {
            r.inode = p.inode;
            return true;
        }
        if (p.outcome == PlaceOutcome::Failed) {
            error = p.error;
            return false;
        }
        // Another session's file came right after this one: the name is theirs now.
        r.path.clear();
    }
    if (folder != "." && !makeFolders(folder, stateRoot())) {
        error = errno;
        return false;
    }
    for (int i = 0; i < kRecoveryNames; ++i) {
        const std::string path = inFolder(folder, recoveryName(i));
        Placed p = placeWholeFile(path, file.data(), file.size(), mode, Placing::Claim, Durability::Synced);
        if (p.outcome == PlaceOutcome::Taken || p.outcome == PlaceOutcome::Overtaken) continue;
        if (p.outcome != PlaceOutcome::Placed) {
            error = p.error;
            return false;
        }
        r.path = path;
        r.folder = folder;
        r.inode = p.inode;
        return true;
    }
    // Every name is taken: the oldest copy gives way, which the terminal tells.
    std::string oldest;
    struct timespec oldestTime {};
    for (int i = 0; i < kRecoveryNames; ++i) {
        const std::string path = inFolder(folder, recoveryName(i));
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (oldest.empty() || st.st_mtim.tv_sec < oldestTime.tv_sec ||
            (st.st_mtim.tv_sec == oldestTime.tv_sec && st.st_mtim.tv_nsec < oldestTime.tv_nsec)) {
            oldest = path;
            oldestTime = st.st_mtim;
        }
    }
    if (oldest.empty()) {
        error = EEXIST;
        return false;
    }
    Placed p = placeWholeFile(oldest, file.data(), file.size(), mode, Placing::Replace, Durability::Synced);
    if (p.outcome != PlaceOutcome::Placed) {
        error = p.outcome == PlaceOutcome::Failed ? p.error : EEXIST;
        return false;
    }
    r.path = oldest;
    r.folder = folder;
    r.inode = p.inode;
    e.pc.host.consoleWrite("All " + std::to_string(kRecoveryNames) +
                           " recovery copies were taken; the oldest, " + oldest +
                           ", now holds this session's unsaved clip.\n");
    return true;
}

// The file's bytes, when it is a regular file no longer than limit.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit) {
    ReadableFile f = openRegularFile(path);
    if (f.outcome != OpenOutcome::Opened) return false;
    bytes.assign(limit + 1, 0);
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(f.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(f.fd);
    bytes.resize(got);
    return got <= limit;
}

// The host path of the file slot 0 was last filed in ("" at start).
std::string filedPath(const Editor& e) {
    return e.store.filedName.empty() ? std::string() : dos::hostPath(e.store.filedName);
}

// The clip is filed again: the session's copy goes, unless another session
// has put its own there, or the clip was filed in the copy itself (Load
// Clip of it): then the copy is the clip's file, which stays, and a change
// to come takes a copy of its own.
void dropOwnCopy(Editor& e) {
    RecoveryState& r = e.recovery;
    if (r.path.empty()) return;
    struct stat st {};
    const std::string filed = filedPath(e);
    if (::lstat(r.path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_ino) == r.inode &&
        (filed.empty() || !sameFile(filed, r.path)))
        ::unlink(r.path.c_str());
    r.path.clear();
    r.written.clear();
}

bool isRecoveryName(const std::string& fileName) {
    for (int i = 0; i < kRecoveryNames; ++i)
        if (cp437EqualIgnoringCase(fileName, recoveryName(i))) return true;
    return false;
}

std::string fileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A filing since the last look: a load of a recovery copy remembers it; a
// save under another name removes it when it holds just what was saved
// (the copy has done its work), with a line that says so.
void noteFilings(Editor& e) {
    RecoveryState& r = e.recovery;
    if (e.store.filings == r.filingsSeen) return;
    r.filingsSeen = e.store.filings;
    const std::string filed = filedPath(e);
    if (e.store.lastFiling == ClipStore::Filing::Load) {
        r.loadedCopy = isRecoveryName(fileNameOf(filed)) ? filed : std::string();
        return;
    }
    if (e.store.lastFiling != ClipStore::Filing::Save || r.loadedCopy.empty()) return;
    const std::string copy = std::exchange(r.loadedCopy, std::string());
    if (sameFile(copy, filed)) return;
    std::vector<uint8_t> held;
    const std::vector<uint8_t> saved = clipFileBytes(e);
    if (!readWholeFile(copy, held, saved.size()) || held != saved) return;
    if (::unlink(copy.c_str()) != 0) return;
    e.pc.host.consoleWrite("The recovery copy " + copy + " held just what was saved as " + e.store.filedName +
                           "; it was removed.\n");
}

void cancelDue(Editor& e) {
    if (!e.recovery.due) return;
    e.recovery.due = false;
    e.pc.link.clearDueWork();
}

// The ending's line on the terminal, and in a box where nobody reads it.
void tellEnding(Editor& e, const std::string& line) {
    e.pc.host.consoleWrite(line + "\n");
    if (!e.pc.link.consoleWatched()) e.pc.link.showNotice(line);
}

}  // namespace

std::string loadAdviceOutside(const std::string& path) {
    return "To load it, copy it beside your clips, or open it with: flimmerkin " + path;
}

bool clipUnfiled(const Editor& e) {
    const std::vector<uint8_t>& filed = e.store.filedClip;
    const std::vector<uint8_t>& slot = e.store.slots[0].bytes;
    if (filed.size() != kClipFileData || slot.size() < kClipFileData) return false;
    return !std::equal(filed.begin(), filed.end(), slot.begin());
}

std::string recoveryName(int index) {
    return index == 0 ? kRecoveryFile : "RECOVER" + std::to_string(index) + ".CLI";
}

std::string recoveryStateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/flimmerkin";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/flimmerkin";
    return {};
}

void writeRecoveryCopy(Editor& e) {
    RecoveryState& r = e.recovery;
    cancelDue(e);
    if (!clipUnfiled(e) || sameAsSlot(e, r.written)) return;
    const std::vector<uint8_t> file = clipFileBytes(e);
    // The clip as tried, kept or not: the same clip is not tried again
    // until it changes, so a folder that takes nothing costs no wake-ups.
    r.written.assign(file.begin() + kMemoryImageHeader, file.end());
    const std::string before = r.path;
    const uint64_t beforeInode = r.inode;
    int error = 0;
    bool kept = placeIn(e, ".", file, error);
    if (!kept) {
        r.workFolderFailure = error;
        const std::string state = recoveryStateFolder();
        kept = !state.empty() && placeIn(e, state, file, error);
    }
    r.failure = kept ? 0 : (error ? error : ENOENT);
    // A copy that moved to the other folder leaves no older one behind.
    if (kept && !before.empty() && before != r.path) {
        struct stat st {};
        if (::lstat(before.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_ino) == beforeInode)
            ::unlink(before.c_str());
    }
}

void keepRecoveryCurrent(Editor& e) {
    RecoveryState& r = e.recovery;
    noteFilings(e);
    if (!clipUnfiled(e)) {
        cancelDue(e);
        dropOwnCopy(e);
        r.written.clear();
        return;
    }
    if (r.due || sameAsSlot(e, r.written)) return;
    r.due = true;
    e.pc.link.setDueWork(e.pc.nowMs() + kRecoveryDelayMs, [&e] { writeRecoveryCopy(e); });
}

Recovery recoverOnEnding(Editor& e) {
    RecoveryState& r = e.recovery;
    if (!clipUnfiled(e)) {
        cancelDue(e);
        dropOwnCopy(e);
        return Recovery::NotNeeded;
    }
    // Written again at the end, whatever was tried before.
    r.written.clear();
    writeRecoveryCopy(e);
    if (r.failure != 0) {
        tellEnding(e, std::string("The unsaved clip is lost: no recovery copy could be written (") +
                          std::strerror(r.failure) + ").");
        return Recovery::Failed;
    }
    if (r.folder == ".") {
        const std::string base = r.path.substr(0, r.path.size() - 4);
        tellEnding(e, "The unsaved clip was kept as " + r.path + "; Load Clip " + base + " brings it back.");
        return Recovery::Kept;
    }
    tellEnding(e, "The unsaved clip could not be kept in the work folder (" +
                      std::string(std::strerror(r.workFolderFailure)) + "); it was kept as " + r.path + ". " +
                      loadAdviceOutside(r.path));
    return Recovery::KeptElsewhere;
}

}  // namespace flim
