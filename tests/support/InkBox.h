// Where drawing left ink: the columns and rows, inclusive, of the pixels that
// differ from the background.
#pragma once

struct InkBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int centreX2() const { return left + right; }
};
