// A window of the program: an element that can stand as a page on a
// container panel, and so hears of the pages that come and go above it.
#pragma once

#include "ui/SkinElement.h"

class Screen : public SkinElement {
public:
    explicit Screen(int id);

    // This page has become the top of its panel; below is the page it covers.
    virtual void OnShownOnTop(Screen* below);
    // The page above is closing: this page takes its result.
    virtual void OnPageClosing(Screen* above);
    // The page above has closed and is deleted once this returns.
    virtual void OnPageClosed(Screen* above);
};
