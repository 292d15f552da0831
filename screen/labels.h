// Labels (text at any pixel position, the picture showing between the
// letters), message boxes over the screen, and the wait that ends them.
// Used by the editor screen, the frame strip, the entry field and commands.
#pragma once
#include <string_view>

#include "devices/context.h"

namespace flim {

// Callers draw labels only on a page that is not shown: the text is
// rendered in the strip of pixel rows 0-8, which is put back afterwards.
void drawLabel(DeviceContext& d, int x, int y, std::string_view text);
// Until a button is down or a key is pressed (the key is dropped).
void waitClickOrKey(DeviceContext& d);

void openMessageBox(DeviceContext& d, int left, int right, int textX, std::string_view text);
void closeMessageBox(DeviceContext& d);

// The editor's boxes, all centred on x 324.
struct MessageBox {
    int left, right, textX;
    std::string_view text;
};
inline constexpr MessageBox kFileNotFound{241, 407, 248, "File Not Found!!!!"};
inline constexpr MessageBox kNoMoreRoom{229, 419, 236, "No More Room To Link!"};
inline constexpr MessageBox kRefreshing{241, 407, 248, "Refreshing Grid..."};
// A box of the same form for any text (file failures).
MessageBox messageBoxFor(std::string_view text);

// The waiting form: open, wait for a click or a key, close.
void showMessage(DeviceContext& d, const MessageBox& box);

}  // namespace flim
