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
        for (LONG left = keysLeft; left + kKeySize <= keysRight; left += kKeySize + kKeyGap)
            Fill(image, {left, top, left + kKeySize, top + kKeySize}, kKey);
    }
    const LONG barTop = button.top + 3 + 2 * (kKeySize + kKeyGap);
    Fill(image, {keysLeft + 4, barTop, keysRight - 4, barTop + kKeySize}, kKey);
}

} // namespace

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
    if (overlays.inputPanelButton && image.width >= kInputPanelButtonWidth &&
        image.height > kInputPanelButtonHeight)
        DrawInputPanelButton(image);
    DrawCursor(image, cursor);
}

} // namespace platform
