#include "editor/ending.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/regular_file.h"

namespace flim {
namespace {

enum class LogoTrouble : uint8_t { Missing, Damaged, Unreadable };

// BadFileMode is what readMemoryImage throws when a file's sizes do not fit, hence Damaged;
// failures not listed count as Unreadable.
LogoTrouble troubleOf(DosFailure failure) {
    switch (failure) {
    case DosFailure::FileNotFound: case DosFailure::PathNotFound: return LogoTrouble::Missing;
    case DosFailure::BadFileMode: return LogoTrouble::Damaged;
    default: return LogoTrouble::Unreadable;
    }
}

// Missing adds nothing, as the note's first line already carries the failure's message.
std::string_view whatIsWrong(LogoTrouble trouble) {
    switch (trouble) {
    case LogoTrouble::Missing: return "";
    case LogoTrouble::Damaged: return "The logo is damaged. ";
    case LogoTrouble::Unreadable: return "The logo cannot be read. ";
    }
    return "";
}

// How to get a good logo (or, for another file, how to start the editor
// where its files are).
std::string_view wayOut(StartedBy startedBy, LogoTrouble trouble) {
    switch (startedBy) {
    case StartedBy::Checkout:
        return trouble == LogoTrouble::Missing
                   ? "Start the editor with scripts/start.sh, or run it in a folder that holds flim.GFX."
                   : "Start the editor with scripts/start.sh again: it puts a good one in work/.";
    case StartedBy::Launcher:
        return "Remove it, and flimmerkin uses the installed one.";
    case StartedBy::Page:
        return "Reload the page: it puts its own logo in place.";
    case StartedBy::Folder:
        break;
    }
    return trouble == LogoTrouble::Missing
               ? "Run the editor in a folder that holds flim.GFX, or start it with flimmerkin (installed) or "
                 "scripts/start.sh (in a checkout), which bring one."
               : "Put a good flim.GFX in its place: an installed Flimmerkin keeps one in share/flimmerkin, and "
                 "a build makes one in its work/ folder.";
}

// The file's path as a note names it: from the root, without "." and ".."
// steps or doubled slashes; as given where the current folder is unknown.
// (String work rather than std::filesystem, whose library would be a
// sixteenth of the page's program for this one note.)
std::string plainPath(const std::string& path) {
    std::string whole = path;
    if (whole.empty() || whole[0] != '/') {
        char* here = ::getcwd(nullptr, 0);
        if (!here) return path;
        whole = std::string(here) + "/" + path;
        std::free(here);
    }
    std::vector<std::string> steps;
    bool folderLast = false;  // ends in a folder: "/", "/." or "/.."
    for (size_t at = 1; at <= whole.size();) {
        size_t end = std::min(whole.find('/', at), whole.size());
        std::string step = whole.substr(at, end - at);
        folderLast = step.empty() || step == "." || step == "..";
        if (step == "..") {
            if (!steps.empty()) steps.pop_back();
        } else if (!folderLast) {
            steps.push_back(step);
        }
        at = end + 1;
    }
    std::string plain;
    for (const std::string& step : steps) plain += "/" + step;
    return plain.empty() ? "/" : folderLast ? plain + "/" : plain;
}

std::string fileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The folder of a path ("/" for a file at the root, "" for a bare name).
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    size_t end = path.find_last_not_of('/', slash);
    return end == std::string::npos ? "/" : path.substr(0, end + 1);
}


}  // namespace

// The match is exact. No name gives Page, so a caller must pass that value itself.
StartedBy startedByName(std::string_view name) {
    if (name == "launcher") return StartedBy::Launcher;
    if (name == "checkout") return StartedBy::Checkout;
    return StartedBy::Folder;
}

std::string fatalErrorNote(const FatalError& fatal, StartedBy startedBy) {
    std::string message(fatal.message());
    const auto* file = dynamic_cast<const FileError*>(&fatal);
    if (!file || file->path.empty()) return message + "\n";
    const std::string where = plainPath(file->path);
    const std::string name = fileNameOf(where), folder = folderOf(where);
    std::string note = name + ": " + message + " (in " + (folder.empty() ? "." : folder) + ")\n";

    const bool logo = ::strcasecmp(name.c_str(), "flim.GFX") == 0;
    const LogoTrouble trouble = logo ? troubleOf(fatal.failure) : LogoTrouble::Missing;
    // The launcher lends its installed logo to a folder that has none.
    if (logo && startedBy == StartedBy::Launcher && !sameFile(folder, "."))
        return note + "The installed logo " +
               (trouble == LogoTrouble::Missing   ? "is missing"
                : trouble == LogoTrouble::Damaged ? "is damaged"
                                                  : "cannot be read") +
               ": install Flimmerkin again.\n";
    if (logo && startedBy == StartedBy::Launcher && trouble == LogoTrouble::Missing)
        return note + "Start the editor with flimmerkin again: it gives the work folder the installed logo.\n";
    return note + std::string(logo ? whatIsWrong(trouble) : "") + std::string(wayOut(startedBy, trouble)) + "\n";
}

}  // namespace flim
