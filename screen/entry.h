// The text entry field: placeholders, typing, Backspace, Esc and Enter, each
// key redrawn off screen; the screen under the field comes back on closing.
// Used by Load, Save and Link Clip and by Frame Delay.
#pragma once
#include <string>
#include <string_view>

#include "devices/context.h"

namespace flim {

constexpr char kPlaceholder = static_cast<char>(254);

// Returns the typed text (up to the first placeholder); sets entryCancelled
// to 1 and returns "" when the field is left with Esc.
std::string enterText(DeviceContext& d, int x, int y, int n);
// Shows the text at (x, y) by way of the scratch page.
void drawEntryField(DeviceContext& d, int x, int y, std::string_view text);

}  // namespace flim
