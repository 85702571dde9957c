// The screen's size and orientation as the program last read them, and the
// layout spacings chosen from them at start-up. Both are process-wide and
// belong to the UI thread: the main window and the incoming-call window
// re-read the metrics when the screen turns.
#pragma once

enum class ScreenOrientation { Portrait = 0, Landscape = 1, Unknown = 2 };

struct ScreenMetrics {
    int width = 0;
    int height = 0;
    int shorterSide = 0;
    int longerSide = 0;
    ScreenOrientation orientation = ScreenOrientation::Unknown;
    ScreenOrientation previousOrientation = ScreenOrientation::Unknown;
    // 480 x 800 and its multiples: shorter side x 5 equals longer side x 3.
    bool isFiveByThree = false;
};

struct LayoutSpacings {
    int small = 4;
    int medium = 5;
    int large = 8;
};

const ScreenMetrics& GetScreenMetrics();

// Reads the screen size and keeps the orientation it replaces as the previous
// one; a side of 0 makes the orientation unknown.
void UpdateScreenMetrics();

bool IsSquareScreen();
// The vertical dots per inch of the screen's device context.
int ScreenPixelsPerInch();
// The shorter side is above 320 pixels.
bool IsHighResolution();

// Chooses the spacings from the shorter side of the metrics last read; called
// once when the program starts.
void UpdateLayoutSpacings();
const LayoutSpacings& GetLayoutSpacings();
