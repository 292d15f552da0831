/*
 * Passes the clip's filed name and unfiled state to the host.
 */
#include "editor/title.h"

#include "editor/recovery.h"

namespace flim {

void describeClip(Editor& e) { e.pc.link.describeWork(e.store.filedName, clipUnfiled(e)); }

}  // namespace flim
