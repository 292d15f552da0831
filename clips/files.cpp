#include "clips/files.h"

#include <algorithm>
#include <vector>

#include "devices/display.h"
#include "devices/memimage.h"
#include "devices/mouse.h"
#include "platform/dosfile.h"
#include "platform/errors.h"
#include "screen/entry.h"
#include "screen/geometry.h"
#include "screen/labels.h"

namespace flim {
namespace {

// The clip layout (formats/clip) judges frames by the places the editor
// puts them and knows the frames that Store to Frame and start-up make;
// those places are the screen's.
constexpr Box kLowestCell = stripCell(kStripCells - 1);
static_assert(kMaxFrameWidth == kScreenWidth - kLowestCell.x1 && kMaxFrameHeight == kScreenHeight - kLowestCell.y1);
static_assert(kViewerWidth == kViewer.x2 - kViewer.x1 + 1 && kViewerHeight == kViewer.y2 - kViewer.y1 + 1);
static_assert(kStripCellWidth == kLowestCell.x2 - kLowestCell.x1 + 1 &&
              kStripCellHeight == kLowestCell.y2 - kLowestCell.y1 + 1);

// File failures other than a missing file end the command with nothing
// changed but a box that says what went wrong. The pointer is hidden then,
// as for every box, and the box's closing shows it.
void reportFileFailure(ClipContext& e, const FileError& failure) { showMessage(e, messageBoxFor(failure.message())); }

// The prompt at the top left and the field for a name of up to 8
// characters; the prompt is gone afterwards and the pointer still hidden.
std::string askClipName(ClipContext& e, const char* prompt) {
    hidePointer(e);
    setTextCursor(e, 1, 1);
    printText(e, prompt);
    std::string typed = enterText(e, 45, 0, 8);
    fillBox(e, 0, 0, 200, 8, 0);
    return typed;
}

// The clip last loaded or saved, over any longer name before it; a name
// given at start may be longer than the 8 characters the list has room for.
void listClipName(ClipContext& e, const std::string& name) {
    std::string shown = name.substr(0, 8);
    setTextCursor(e, 12, 60);
    printText(e, shown + std::string(8 - shown.size(), ' '));
}

}  // namespace

void noteClipFiled(ClipContext& e, ClipStore::Filing how, const std::string& file) {
    const std::vector<uint8_t>& slot = e.store.slots[0].bytes;
    e.store.filedClip.assign(slot.begin(), slot.begin() + static_cast<long>(kClipFileData));
    if (how == ClipStore::Filing::Start) return;
    e.store.filedName = file;
    e.store.lastFiling = how;
    ++e.store.filings;
}

std::string saveRefusedText(const std::string& file) {
    // Appended in steps: GCC 12 at -O2 takes the chain of + for a write past
    // a short string's buffer (-Warray-bounds) behind the shared header.
    std::string text(messageOf(DosFailure::PathFileAccessError));
    text += ": cannot write in the folder of ";
    text += file;
    return text;
}

std::string clipBaseName(const std::string& typed) { return typed.substr(0, typed.find('.')); }

ClipPresence clipPresence(const std::optional<dos::Entry>& entry) {
    if (!entry) return ClipPresence::Missing;
    if (entry->kind != dos::EntryKind::RegularFile || entry->length > 0) return ClipPresence::Found;
    // The link is the user's, and what it points at may be a clip to come.
    return entry->link ? ClipPresence::Missing : ClipPresence::EmptyToDelete;
}

bool clipFileExists(const std::string& fileName) {
    switch (clipPresence(dos::lookUp(fileName))) {
    case ClipPresence::Found:
        return true;
    case ClipPresence::EmptyToDelete:
        try {
            dos::remove(fileName);
        } catch (const FileError&) {
            // It stays where it is, and still counts as missing.
        }
        return false;
    case ClipPresence::Missing:
        return false;
    }
    return false;
}

void loadSlot(ClipContext& e, const std::string& fileName, int slot) {
    std::vector<uint8_t>& target = e.store.slots[static_cast<size_t>(slot)].bytes;
    std::vector<uint8_t> merged = target;
    readMemoryImage(fileName, merged, 0);
    if (checkSlot(merged).refusal != ClipRefusal::None) throw FileError(DosFailure::BadFileMode, dos::hostPath(fileName));
    target = std::move(merged);
}

void loadClip(ClipContext& e) {
    std::string typed = askClipName(e, "LOAD:");
    if (e.vars.entryCancelled == 1 || typed.empty()) {
        showPointer(e);
        return;
    }
    std::string name = clipBaseName(typed);
    loadClipFile(e, name + ".CLI", name);
}

void loadClipFile(ClipContext& e, const std::string& file, const std::string& listed) {
    try {
        if (!clipFileExists(file)) {
            setTextCursor(e, 12, 60);
            printLine(e, "        ");
            showMessage(e, kFileNotFound);
            return;
        }
        loadSlot(e, file, 0);
        noteClipFiled(e, ClipStore::Filing::Load, file);
    } catch (const FileError& failure) {
        reportFileFailure(e, failure);
        return;
    }
    listClipName(e, listed);
    showPointer(e);
}

void saveClip(ClipContext& e) {
    std::string typed = askClipName(e, "SAVE:");
    showPointer(e);
    if (e.vars.entryCancelled == 1 || typed.empty()) return;
    std::string name = clipBaseName(typed);
    const std::string file = name + ".CLI";
    try {
        writeMemoryImage(file, e.store.slots[0].bytes, 0, kClipFileData);
        noteClipFiled(e, ClipStore::Filing::Save, file);
    } catch (const FileError& failure) {
        hidePointer(e);
        // A folder that takes no file (a read-only disk, an unpacked
        // archive) is named as the reason: the box alone says too little.
        if (failure.failure == DosFailure::PathFileAccessError && !dos::folderWritable(file))
            showMessage(e, messageBoxFor(saveRefusedText(file)));
        else
            reportFileFailure(e, failure);
        return;
    }
    listClipName(e, name);
}

void linkClip(ClipContext& e) {
    if (whole(e.vars.linkCount) == kClipSlots) {
        showMessage(e, kNoMoreRoom);
        return;
    }
    e.vars.linkCount += 1;
    std::string typed = askClipName(e, "LINK:");
    if (e.vars.entryCancelled == 1) {
        e.vars.linkCount -= 1;
        showPointer(e);
        return;
    }
    std::string name = clipBaseName(typed);
    std::string file = name + ".CLI";
    try {
        // A name cut to nothing names no clip.
        if (name.empty() || !clipFileExists(file)) {
            e.vars.linkCount -= 1;
            showMessage(e, kFileNotFound);
            return;
        }
        loadSlot(e, file, whole(e.vars.linkCount) - 1);
    } catch (const FileError& failure) {
        e.vars.linkCount -= 1;
        reportFileFailure(e, failure);
        return;
    }
    setTextCursor(e, whole(e.vars.linkCount) + 12, 60);
    printLine(e, upperCaseLetters(name));
    showPointer(e);
}

}  // namespace flim
