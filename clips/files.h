// Clip files (.CLI): Load Clip, Save Clip and Link Clip, the name list at
// text column 60, and reading a file into a clip slot.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "clips/store.h"
#include "platform/dosfile.h"

namespace flim {

void loadClip(ClipContext& e);
void saveClip(ClipContext& e);
// Load Clip without its name field: loads the file into slot 0 and lists
// listed (its first 8 characters) as the clip's name, or shows the box
// Load Clip shows. Start-up opens a clip given on the command line so.
// The pointer is hidden on the call and shown again after.
void loadClipFile(ClipContext& e, const std::string& file, const std::string& listed);
// The box of a Save Clip that the folder refused: the program's
// "Path/File access error" with the reason and the file.
std::string saveRefusedText(const std::string& file);
void linkClip(ClipContext& e);

// Reads the clip file into the slot. A file that would leave the slot with a
// frame that does not fit its area or the screen is refused ("Bad file
// mode") before the slot changes.
void loadSlot(ClipContext& e, const std::string& fileName, int slot);
// What a looked-up name is to Load and Link Clip. Only an empty regular file
// of its own is deleted (and counts as missing); a link to an empty file
// counts as missing and stays. A pipe, a device or a folder is found, so
// that reading it is refused.
enum class ClipPresence : uint8_t { Found, Missing, EmptyToDelete };
ClipPresence clipPresence(const std::optional<dos::Entry>& entry);
// Looks the file up without creating anything.
bool clipFileExists(const std::string& fileName);
// Slot 0 as the files now know it: after start-up, a load into it, a save
// (of the file named; none at start).
void noteClipFiled(ClipContext& e, ClipStore::Filing how = ClipStore::Filing::Start, const std::string& file = {});
// The typed text cut before its first "." (the name the list shows).
std::string clipBaseName(const std::string& typed);

}  // namespace flim
