#include "platform/device/CursorOverlay.h"

#include <array>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr int kInnerRadius = 9;
constexpr uint16_t kOutline = 0x0000;
// 5-6-5 blues from dark to light, one per segment going clockwise.
constexpr std::array<uint16_t, 8> kSegments = {0x0010, 0x0895, 0x111A, 0x19DF,
                                               0x2A5F, 0x42DF, 0x637F, 0x8C3F};

} // namespace

void DrawCursor(ScreenImage& image, CursorShape shape)
{
    if (shape != CursorShape::Wait || image.width <= 0 || image.height <= 0)
        return;
    const int centreX = image.width / 2;
    const int centreY = image.height / 2;
    constexpr int outer = kWaitCursorRadius * kWaitCursorRadius;
    constexpr int ring = (kWaitCursorRadius - 1) * (kWaitCursorRadius - 1);
    constexpr int inner = kInnerRadius * kInnerRadius;
    constexpr int hole = (kInnerRadius - 1) * (kInnerRadius - 1);
    for (int dy = -kWaitCursorRadius; dy <= kWaitCursorRadius; ++dy) {
        const int y = centreY + dy;
        if (y < 0 || y >= image.height)
            continue;
        for (int dx = -kWaitCursorRadius; dx <= kWaitCursorRadius; ++dx) {
            const int x = centreX + dx;
            const int distance = dx * dx + dy * dy;
            if (x < 0 || x >= image.width || distance > outer || distance < hole)
                continue;
            uint16_t& pixel = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
            if (distance > ring || distance < inner) {
                pixel = kOutline;
                continue;
            }
            const double turn = std::atan2(double(dy), double(dx)) / (2 * std::numbers::pi) + 0.25;
            const double clockwise = turn - std::floor(turn);
            pixel = kSegments[size_t(clockwise * double(kSegments.size())) % kSegments.size()];
        }
    }
}

} // namespace platform
