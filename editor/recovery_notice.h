// The word at start on recovery copies that ended sessions left, in the
// work folder or in the state folder: which copies, and how to load them,
// in the words of the page's own notice. Called by start-up before the
// title screen; the host shows it in a box of the desktop's.
#pragma once
#include <string>
#include <vector>

#include "editor/editor.h"

namespace flim {

// The recovery copies there are: in the work folder by their names there,
// in the state folder by their paths.
struct RecoveryCopies {
    std::vector<std::string> here;
    std::vector<std::string> elsewhere;
};
RecoveryCopies findRecoveryCopies();

// The notice for them; empty when there are none.
std::string recoveryNotice(const RecoveryCopies& copies);

// Shows the notice (Host::showNotice) when there is one.
void tellRecoveryCopies(Editor& e);

}  // namespace flim
