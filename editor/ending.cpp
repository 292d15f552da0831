/*
 * Builds the text a fatal error leaves on the terminal. Without a file it is the message alone;
 * with one, a line names the file and its folder, and advice follows. The advice depends on
 * whether the file is the logo, what is wrong with it and how the editor was started. Two launcher
 * cases are answered before the general advice is reached.
 */
#include "editor/ending.h"

#include <strings.h>

#include <filesystem>
#include <system_error>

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

// Compares the folders themselves, not their spelling, so a symbolic link matches its target. If
// the comparison fails, the answer is false.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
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
    // fatal must refer to the object as thrown: a copy made as a plain FatalError would lose the
    // path, and the note would shrink to the message.
    const auto* file = dynamic_cast<const FileError*>(&fatal);
    if (!file || file->path.empty()) return message + "\n";
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path absolute = fs::absolute(file->path, ec);
    // Normalising works on the text alone, so the file need not exist: /a/b/../flim.GFX becomes
    // /a/flim.GFX. If no absolute path can be formed, the path stays as given, and an empty folder
    // prints as a dot.
    fs::path where = ec ? fs::path(file->path) : absolute.lexically_normal();
    fs::path folder = where.parent_path();
    std::string note = where.filename().string() + ": " + message + " (in " + (folder.empty() ? "." : folder.string()) + ")\n";

    // Letter case is ignored, so FLIM.gfx is the logo too.
    const bool logo = ::strcasecmp(where.filename().c_str(), "flim.GFX") == 0;
    // Another file passes as Missing whatever its failure; for a checkout or folder start that
    // picks the advice on where to run.
    const LogoTrouble trouble = logo ? troubleOf(fatal.failure) : LogoTrouble::Missing;
    // The launcher lends its installed logo to a folder that has none.
    if (logo && startedBy == StartedBy::Launcher && !sameFolder(folder, fs::current_path(ec)))
        return note + "The installed logo " +
               (trouble == LogoTrouble::Missing   ? "is missing"
                : trouble == LogoTrouble::Damaged ? "is damaged"
                                                  : "cannot be read") +
               ": install Flimmerkin again.\n";
    // The logo was looked for in the current folder here, since other folders have returned above;
    // a damaged or unreadable one goes on to wayOut.
    if (logo && startedBy == StartedBy::Launcher && trouble == LogoTrouble::Missing)
        return note + "Start the editor with flimmerkin again: it gives the work folder the installed logo.\n";
    return note + std::string(logo ? whatIsWrong(trouble) : "") + std::string(wayOut(startedBy, trouble)) + "\n";
}

}  // namespace flim
