/*
 * Searches two folders for recovery copies and turns the finds into one text for the host to show.
 * Copies in the work folder and copies elsewhere stay in separate lists throughout, because the
 * first can be loaded by name and the others need different advice. With no copies the text is
 * empty and nothing is shown.
 */
#include "editor/recovery_notice.h"

#include <sys/stat.h>

#include "editor/recovery.h"
#include "platform/dosfile.h"
#include "platform/errors.h"

namespace flim {
namespace {

std::string listed(const std::vector<std::string>& names, const char* joint) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : joint) + names[i];
    return text;
}

// Needs at least one name: an empty list would take the plural branch and name nothing.
// recoveryNotice checks for that before both calls.
std::string keptAs(const std::vector<std::string>& names) {
    return names.size() == 1 ? "An unsaved clip was kept as " + names[0] + ". "
                             : "Unsaved clips were kept as " + listed(names, ", ") + ". ";
}

}  // namespace

RecoveryCopies findRecoveryCopies() {
    RecoveryCopies copies;
    const std::string state = recoveryStateFolder();
    for (int i = 0; i < kRecoveryNames; ++i) {
        const std::string name = recoveryName(i);
        // The try covers this lookup alone, so when it fails the state folder is still searched
        // for the same name.
        try {
            std::optional<dos::Entry> entry = dos::lookUp(name);
            if (entry && entry->kind == dos::EntryKind::RegularFile && entry->length > 0)
                copies.here.push_back(dos::hostPath(name));
        } catch (const FileError&) {
            // A work folder that cannot be looked in holds none we could load.
        }
        struct stat st {};
        const std::string path = state + "/" + name;
        // Without a state folder the path would be /RECOVERY.CLI, in the root folder, so the empty
        // string is ruled out first.
        if (!state.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            copies.elsewhere.push_back(path);
    }
    return copies;
}

std::string recoveryNotice(const RecoveryCopies& copies) {
    std::string text;
    if (!copies.here.empty()) {
        std::vector<std::string> stems;
        // Drops the last four characters, the dot and extension: RECOVER1.CLI is typed as
        // RECOVER1.
        for (const std::string& name : copies.here) stems.push_back(name.substr(0, name.size() - 4));
        text += keptAs(copies.here) + "To load it, press L on the editor screen, type " + listed(stems, " or ") +
                " and press Enter; then save it under a name of its own.";
    }
    if (!copies.elsewhere.empty()) {
        if (!text.empty()) text += "\n\n";
        text += keptAs(copies.elsewhere) +
                (copies.elsewhere.size() == 1
                     ? loadAdviceOutside(copies.elsewhere[0])
                     : std::string("To load one, copy it beside your clips, or open it with flimmerkin and its path"));
        text += "; then save it under a name of its own.";
    }
    return text;
}

void tellRecoveryCopies(Editor& e) {
    const std::string notice = recoveryNotice(findRecoveryCopies());
    if (!notice.empty()) e.pc.link.showNotice(notice);
}

}  // namespace flim
