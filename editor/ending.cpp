#include "editor/ending.h"

#include <filesystem>
#include <system_error>

namespace flim {

std::string fatalErrorNote(const FatalError& fatal) {
    std::string message(fatal.message());
    const auto* file = dynamic_cast<const FileError*>(&fatal);
    if (!file || file->path.empty()) return message + "\n";
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path absolute = fs::absolute(file->path, ec);
    fs::path where = ec ? fs::path(file->path) : absolute.lexically_normal();
    fs::path folder = where.parent_path();
    return where.filename().string() + ": " + message + " (in " + (folder.empty() ? "." : folder.string()) +
           ")\nStart the editor with scripts/start.sh, or run it in a folder that holds flim.GFX.\n";
}

}  // namespace flim
