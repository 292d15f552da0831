// The subcommands of flimmerk-clip, one function each, and the clips they
// read. clipMain (tools/clip/tool) calls them with a parsed command line; a
// bad input or a failed write throws ClipFailure (tools/clip/files).
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "formats/clip.h"
#include "tools/clip/cli.h"

namespace flim {

struct LoadedClip {
    std::string path, name;  // name: the file's name without its ending
    std::vector<IndexedImage> frames;
};
LoadedClip loadClip(const std::string& path);
std::vector<LoadedClip> loadClips(const std::vector<std::string>& paths);

int runInfo(const ClipOptions& o, std::ostream& out, std::ostream& err);
int runGif(const ClipOptions& o, std::ostream& out, std::ostream& err);
int runWebp(const ClipOptions& o, std::ostream& out, std::ostream& err);
int runSheet(const ClipOptions& o, std::ostream& out, std::ostream& err);
int runFrames(const ClipOptions& o, std::ostream& out);
int runImport(const ClipOptions& o, std::ostream& out);
int runThumbnail(const ClipOptions& o, std::ostream& out);

}  // namespace flim
