/*
 * Paints the whole editor screen on page 0 while page 1 is shown, then switches to the finished
 * page. Within an area, fills come before the rivets and labels that lie on them, since a later
 * fill would erase those. Some positions come from geometry.h, which the hit tests share; others
 * are literals here and have to be changed along with it.
 */
#include "screen/layout.h"

#include "devices/blocks.h"
#include "devices/display.h"
#include "devices/memimage.h"
#include "devices/mouse.h"
#include "screen/geometry.h"
#include "screen/labels.h"

namespace flim {
namespace {

// The ring must be closed first: the fill spreads from the centre until it meets colour 8.
void rivet(DeviceContext& d, int x, int y) {
    drawCircle(d, x, y, 3, 8);
    floodFill(d, x, y, 0, 8);
}

struct Caption {
    int x, y;
    const char* text;
};
// Placed by hand, not from commandPanel, so a new command origin or pitch leaves them behind.
// "Load Clip" at (80, 320) lies in the panel from (61, 314) to (177, 332).
constexpr Caption kCaptions[] = {
    {80, 320, "Load Clip"},  {80, 338, "Save Clip"},   {200, 320, "Play Clip"}, {190, 338, "Frame Delay"},
    {312, 320, "Copy Frame"}, {310, 338, "Link Clip"}, {438, 320, "Pick Up"},   {425, 338, "Exit to DOS"},
};

}  // namespace

// Colour 8 stays visible as the right and lower bevel; the face in 7 is inset by depth + 1, so
// (61, 18)-(459, 313) at depth 4 has its face at (66, 23)-(454, 308).
void drawPanel(DeviceContext& d, int x1, int y1, int x2, int y2, int depth) {
    const int k = depth;
    fillBox(d, x1, y1, x2, y2, 8);
    drawLine(d, x2, y1, x1, y1, 15);
    drawLine(d, x1, y1, x1, y2, 15);
    drawLine(d, x1, y2, x1 + k, y2 - k, 15);
    drawLine(d, x1 + k, y2 - k, x1 + k, y1 + k, 15);
    drawLine(d, x1 + k, y1 + k, x2 - k, y1 + k, 15);
    drawLine(d, x2 - k, y1 + k, x2, y1, 15);
    drawLine(d, x1, y1, x1 + k, y1 + k, 15);
    fillBox(d, x1 + k + 1, y1 + k + 1, x2 - k - 1, y2 - k - 1, 7);
    drawLine(d, x2 - k, y1 + k + 1, x2 - k, y2 - k, 0);
    drawLine(d, x2 - k, y2 - k, x2, y2, 0);
    drawLine(d, x1 + k + 1, y2 - k, x2 - k, y2 - k, 0);
}

void loadLogo(const std::string& baseName, std::span<uint8_t> buffer) {
    readMemoryImage(baseName + ".GFX", buffer, 0);
}

void drawEditorScreen(DeviceContext& d) {
    WordBuffer logo(kLogoWords);
    hidePointer(d);
    setPages(d, 0, 1);

    setTextCursor(d, kReadoutRow, kReadoutXColumn);
    printText(d, "X: 0");
    setTextCursor(d, kReadoutRow, kReadoutYColumn);
    printText(d, "Y: 0");

    drawPanel(d, kUpArrow.x1, kUpArrow.y1, kUpArrow.x2, kUpArrow.y2, kArrowBevel);
    drawPanel(d, kDownArrow.x1, kDownArrow.y1, kDownArrow.x2, kDownArrow.y2, kArrowBevel);
    drawLabel(d, kUpArrowLabelX, kArrowLabelY, "\x18");
    drawLabel(d, kDownArrowLabelX, kArrowLabelY, "\x19");

    drawBox(d, 569, 18, 639, 288, 8);
    fillBox(d, 570, 19, 638, 287, 15);

    drawBox(d, 460, 50, 500, 80, 15);
    drawLabel(d, 464, 40, "Left");
    drawLabel(d, 505, 40, "Right");
    drawLabel(d, 482, 30, "Color");
    drawBox(d, 505, 50, 546, 80, 15);

    for (int i = 0; i < kStripCells; ++i) {
        const Box cell = stripCell(i);
        drawBox(d, 579, 22 + 53 * i, 628, 70 + 53 * i, 0);
        // Comes after the frame and covers its right side: the cell runs to x 629, the frame to
        // 628.
        fillBox(d, cell.x1, cell.y1, cell.x2, cell.y2, 8);
        drawLabel(d, kStripLabelX, stripLabelY(i), numberText(static_cast<float>(i + 1)));
    }
    for (int i = 1; i <= 26; ++i) {
        // At radius 3 the two columns span x 571-577 and 631-637, clear of the cells between them.
        rivet(d, 574, 18 + 10 * i);
        rivet(d, 634, 18 + 10 * i);
    }

    drawBox(d, 469, 178, 538, 233, 8);
    fillBox(d, 470, 179, 537, 232, 15);
    drawBox(d, 479, 181, 528, 229, 0);
    fillBox(d, kViewer.x1, kViewer.y1, kViewer.x2, kViewer.y2, 7);
    drawLabel(d, 481, 234, "Viewer");
    for (int i = 17; i <= 21; ++i) {
        rivet(d, 474, 16 + 10 * i);
        rivet(d, 533, 16 + 10 * i);
    }

    drawPanel(d, 61, 18, 459, 313, 4);
    for (int i = 0; i < kGridLines; ++i) {
        const int x = kGridLineX + kGridPitchX * i, y = kGridLineY + kGridPitchY * i;
        drawLine(d, x, kGridLineY, x, kGridBottom, 8);
        drawLine(d, kGridLineX, y, kGridRightLine, y, 8);
    }

    drawPanel(d, 0, 18, 60, 349, 4);
    for (int i = 0; i < 16; ++i) {
        drawBox(d, 8, 26 + 20 * i, 52, 42 + 20 * i, 0);
        fillBox(d, 9, 27 + 20 * i, 51, 41 + 20 * i, i);
    }

    for (int column = 0; column < kCommandColumns; ++column)
        for (int row = 0; row < kCommandRows; ++row) {
            // Neighbours share an edge (column 0 ends at x 177, where column 1 begins), so the
            // panel drawn later, to the right or below, decides how it looks.
            const Box b = commandPanel(column, row);
            drawPanel(d, b.x1, b.y1, b.x2, b.y2, kCommandBevel);
        }
    for (const Caption& c : kCaptions) drawLabel(d, c.x, c.y, c.text);

    loadLogo("flim", logo);
    putBlock(d, 250, 0, logo.bytes, 0, PutAction::Replace);

    setPages(d, 0, 0);
    showPointer(d);
}

}  // namespace flim
