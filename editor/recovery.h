// The recovery copy: when the editor ends (Exit to DOS, the window closed, a
// fatal error) with a clip in slot 0 that no file holds, it is kept as
// RECOVERY.CLI in the work folder, written as Save Clip writes a clip, and
// the terminal says so. Called from the editor's ending (editor/flimmerk).
#pragma once
#include <string>

#include "clips/store.h"

namespace flim {

constexpr const char* kRecoveryFile = "RECOVERY.CLI";

enum class Recovery : uint8_t { NotNeeded, Kept, Failed };

// Slot 0 differs byte for byte from what was last loaded or saved (or from
// the fresh clip); false before start-up got that far.
bool clipUnfiled(const Editor& e);
// Writes RECOVERY.CLI when the clip is unfiled. A file failure is told, not
// thrown: the program is ending anyway.
Recovery keepRecoveryCopy(Editor& e, std::string& failure);
// Keeps the copy and writes the one terminal line about it, if any.
void recoverOnEnding(Editor& e);

}  // namespace flim
