// The recovery copy: while the clip in slot 0 differs from what was last
// loaded or saved, a copy of it is kept in a file of this session's own,
// brought up to date within about a second of each change, so that no
// ending (a kill, a power cut, a lost display) loses more than the last
// second of work. The copy goes when the clip is filed in another file
// (loaded from the copy, the copy is the clip's file and stays); a copy
// loaded and then saved under a name goes when it holds just what was
// saved, with a line that says so. Sessions
// never touch each other's copies: each takes the first free name of
// RECOVERY.CLI, RECOVER1.CLI ... RECOVER9.CLI, in the work folder or,
// when nothing can be written there, in the state folder
// ($XDG_STATE_HOME/flimmerkin or ~/.local/state/flimmerkin). Called by the
// command loop after each pass (keepRecoveryCurrent) and at every ending
// (recoverOnEnding: the editor's own, and a host's that loses its display).
#pragma once
#include <string>

#include "editor/editor.h"

namespace flim {

constexpr const char* kRecoveryFile = "RECOVERY.CLI";
// How long after a change the copy is written at the latest.
constexpr double kRecoveryDelayMs = 1000;

// Slot 0 differs byte for byte from what was last loaded or saved (or from
// the fresh clip); false before start-up got that far.
bool clipUnfiled(const Editor& e);

// The names a session may take for its copy, in the order it tries them.
std::string recoveryName(int index);  // 0: RECOVERY.CLI, 1..9: RECOVERn.CLI
constexpr int kRecoveryNames = 10;
// Where a copy goes when the work folder takes none. Of its path, what is
// missing below the home folder (or below the folder that holds
// $XDG_STATE_HOME) is made; a missing home folder is not.
std::string recoveryStateFolder();
// How to load a copy at path outside the work folder, which Load Clip
// cannot name: a sentence for the ending and the notice at start.
std::string loadAdviceOutside(const std::string& path);

// After a pass of the command loop: a clip that became unfiled gets its
// copy due (the machine runs it when due, whatever it waits for then); a
// clip filed again loses the session's copy at once.
void keepRecoveryCurrent(Editor& e);
// Writes the session's copy now if the clip is unfiled and the copy is
// not what the clip is. A failure is told in the state, not thrown.
void writeRecoveryCopy(Editor& e);

enum class Recovery : uint8_t { NotNeeded, Kept, KeptElsewhere, Failed };
// For an ending of any kind: brings the copy up to date and writes the one
// terminal line that names the file the clip is in, or says it is lost;
// where the terminal is not watched, the line is also shown in a notice.
// An ending that lost the clip ends with status 1.
Recovery recoverOnEnding(Editor& e);

}  // namespace flim
