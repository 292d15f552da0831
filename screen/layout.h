// The editor screen, drawn once at start: panels, edit grid, palette,
// swatches, viewer, frame strip cells, buttons and the logo.
#pragma once
#include <span>
#include <string>

#include "devices/context.h"
#include "formats/logo.h"

namespace flim {

// A raised panel with a bevel depth pixels wide.
void drawPanel(DeviceContext& d, int x1, int y1, int x2, int y2, int depth);
// Reads baseName + ".GFX" into the buffer.
void loadLogo(const std::string& baseName, std::span<uint8_t> buffer);
void drawEditorScreen(DeviceContext& d);

}  // namespace flim
