/*
 * Paints the device's own additions straight into a screen image's 16-bit pixels, back to front,
 * so that what comes later covers what came before. DrawScreenOverlays chooses the parts from the
 * overlay flags and the image's size. The rectangle functions work from the screen's size alone,
 * and the drawing code calls them too, so the places they report are those painted. Panel and
 * button go through Fill, which clips to the image.
 */
#include "platform/device/ScreenOverlays.h"

#include "platform/device/CursorOverlay.h"

#include <algorithm>

namespace platform {

namespace {

constexpr uint16_t kKey = 0xFFFF;
constexpr int kKeySize = 3;
constexpr int kKeyGap = 1;

void Fill(ScreenImage& image, RECT area, uint16_t colour)
{
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min<LONG>(area.right, image.width);
    area.bottom = std::min<LONG>(area.bottom, image.height);
    for (LONG y = area.top; y < area.bottom; ++y)
        std::fill_n(image.pixels.begin() + ptrdiff_t(y * image.width + area.left), area.right - area.left,
                    colour);
}

void DrawInputPanelButton(ScreenImage& image)
{
    const RECT button = InputPanelButtonRect(image.width, image.height);
    Fill(image, button, kInputPanelButtonFrame);
    Fill(image, {button.left + 1, button.top + 1, button.right - 1, button.bottom - 1},
         kInputPanelButtonFace);
    // Three rows of keys, the last a space bar.
    const LONG keysLeft = button.left + 3;
    const LONG keysRight = button.right - 3;
    for (int row = 0; row < 2; ++row) {
        const LONG top = button.top + 3 + row * (kKeySize + kKeyGap);
        // On the 28-pixel button the keys have offsets 3 to 25: five fit, at 3, 7, 11, 15 and 19,
        // and a sixth at 23 would end at 26.
        for (LONG left = keysLeft; left + kKeySize <= keysRight; left += kKeySize + kKeyGap)
            Fill(image, {left, top, left + kKeySize, top + kKeySize}, kKey);
    }
    const LONG barTop = button.top + 3 + 2 * (kKeySize + kKeyGap);
    Fill(image, {keysLeft + 4, barTop, keysRight - 4, barTop + kKeySize}, kKey);
}

// Four rows of keys, ten to a row, the last row a space bar.
void DrawInputPanel(ScreenImage& image)
{
    const RECT panel = InputPanelRect(image.width, image.height);
    Fill(image, panel, kInputPanelFace);
    constexpr int kColumns = 10;
    constexpr int kRows = 4;
    const LONG pitchX = (panel.right - panel.left) / kColumns;
    const LONG pitchY = (panel.bottom - panel.top) / kRows;
    // A key is two pixels smaller than its pitch, so a pitch below 3 leaves nothing to draw and
    // the panel stays bare. At 240 pixels wide the pitches are 24 and 20, the keys 22 by 18.
    if (pitchX < 3 || pitchY < 3)
        return;
    for (int row = 0; row < kRows; ++row) {
        const LONG top = panel.top + row * pitchY + 1;
        if (row == kRows - 1) {
            Fill(image, {panel.left + 2 * pitchX + 1, top, panel.left + 8 * pitchX - 1, top + pitchY - 2},
                 kInputPanelKey);
            continue;
        }
        for (int column = 0; column < kColumns; ++column) {
            const LONG left = panel.left + column * pitchX + 1;
            Fill(image, {left, top, left + pitchX - 2, top + pitchY - 2}, kInputPanelKey);
        }
    }
}

} // namespace

RECT InputPanelRect(int width, int height)
{
    // Multiplied before dividing, so the integer division loses less than a pixel. A 240 by 320
    // screen gives a panel from 214 to 294, a 480 by 640 one from 428 to 588.
    const LONG bottom = height - kMenuBarHeightPer240 * width / 240;
    return {0, bottom - kInputPanelHeightPer240 * width / 240, width, bottom};
}

RECT InputPanelButtonRect(int width, int height)
{
    const LONG left = (width - kInputPanelButtonWidth) / 2;
    const LONG top = height - kInputPanelButtonHeight - 1;
    return {left, top, left + kInputPanelButtonWidth, top + kInputPanelButtonHeight};
}

void DrawScreenOverlays(ScreenImage& image, const ScreenOverlays& overlays, CursorShape cursor)
{
    if (image.width <= 0 || image.height <= 0)
        return;
    if (!overlays.powerOn) {
        std::ranges::fill(image.pixels, uint16_t(0));
        return;
    }
    if (overlays.inputPanel)
        DrawInputPanel(image);
    // The height must exceed the button's, not just equal it: one row stays free below the button,
    // so at 18 its top would be -1.
    if (overlays.inputPanelButton && image.width >= kInputPanelButtonWidth &&
        image.height > kInputPanelButtonHeight)
        DrawInputPanelButton(image);
    DrawCursor(image, cursor);
}

} // namespace platform
