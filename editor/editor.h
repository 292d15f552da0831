// The editor's context: the clips' context with what only the editor layer
// keeps (undo's history, the held strip arrow, the recovery copy's state).
// Every procedure of editor/ takes it; the layers below take their own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "clips/store.h"
#include "history/changes.h"

namespace flim {

// The session's recovery copy (editor/recovery): the file it is in, and
// the clip as last written there.
struct RecoveryState {
    std::string path;    // host path; empty while the session has no copy
    std::string folder;  // "." for the work folder
    uint64_t inode = 0;  // of the copy written, to know it is still the session's
    std::vector<uint8_t> written;
    bool due = false;        // the machine has the next write as its due work
    int failure = 0;         // errno of the last write that kept no copy anywhere
    int workFolderFailure = 0;  // errno of the last write the work folder refused
    // A recovery copy slot 0 was last loaded from (host path; empty: none),
    // and the store's count of filings when the command loop last looked.
    std::string loadedCopy;
    unsigned filingsSeen = 0;
};

struct Editor : ClipContext {
    using ClipContext::ClipContext;
    // Undo and redo (editor/undo): the chain of changes, and whether the
    // press of the buttons going on has painted, taken a colour or stored.
    History history;
    bool pressActed = false;
    // The strip arrow a mouse button is held on (editor/loop): its step, -1,
    // +1 or 0 for none, and when it steps again.
    struct HeldArrow {
        int step = 0;
        double nextStepMs = 0;
    } heldArrow;
    RecoveryState recovery;
    // The clip given on the command line, as the file services name it in
    // the current folder (enterClipFolder); start-up opens it. Empty: none.
    std::string clipAtStart;
};

}  // namespace flim
