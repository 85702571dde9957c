/*
 * Holds one process-wide set of screen metrics and one of layout spacings, handed out by const
 * reference, so a caller's reference shows later updates. UpdateScreenMetrics fills the first;
 * UpdateLayoutSpacings derives the second from it and so must run after it.
 */
#include "app/ScreenMetrics.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/ProcessState.h"
#include "platform/windows/metrics.h"

#include <algorithm>

namespace {

constexpr int kLowResolutionSide = 320;

ScreenMetrics g_metrics;
LayoutSpacings g_spacings;
// The spacings return to 4, 5 and 8, whatever was chosen before.
platform::ProcessState::Holder g_metricsReset([] {
    g_metrics = {};
    g_spacings = {};
});

} // namespace

const ScreenMetrics& GetScreenMetrics()
{
    return g_metrics;
}

void UpdateScreenMetrics()
{
    g_metrics.width = GetSystemMetrics(SM_CXSCREEN);
    g_metrics.height = GetSystemMetrics(SM_CYSCREEN);
    g_metrics.shorterSide = std::min(g_metrics.width, g_metrics.height);
    g_metrics.longerSide = std::max(g_metrics.width, g_metrics.height);
    // Must come before the branches below, which overwrite the orientation.
    g_metrics.previousOrientation = g_metrics.orientation;
    if (g_metrics.width == 0 || g_metrics.height == 0)
        g_metrics.orientation = ScreenOrientation::Unknown;
    else if (g_metrics.width > g_metrics.height)
        g_metrics.orientation = ScreenOrientation::Landscape;
    else
        g_metrics.orientation = ScreenOrientation::Portrait;
    // Cross-multiplying stays in whole numbers: 480 x 5 and 800 x 3 both give 2400. The zero check
    // keeps 0 x 0 from matching.
    g_metrics.isFiveByThree =
        g_metrics.shorterSide > 0 && g_metrics.shorterSide * 5 == g_metrics.longerSide * 3;
}

bool IsSquareScreen()
{
    return g_metrics.width == kLowResolutionSide && g_metrics.height == kLowResolutionSide;
}

int ScreenPixelsPerInch()
{
    const HDC screen = GetDC(0);
    const int pixels = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(0, screen);
    return pixels;
}

bool IsHighResolution()
{
    return g_metrics.shorterSide > kLowResolutionSide;
}

void UpdateLayoutSpacings()
{
    // Metrics not yet read have a side of 0 and take the smaller spacings.
    if (g_metrics.shorterSide <= kLowResolutionSide)
        g_spacings = {.small = 4, .medium = 5, .large = 8};
    else
        g_spacings = {.small = 6, .medium = 9, .large = 12};
}

const LayoutSpacings& GetLayoutSpacings()
{
    return g_spacings;
}
