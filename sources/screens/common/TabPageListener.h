// What the main pages window tells its tab pages.
#pragma once

class TabPageListener {
public:
    virtual ~TabPageListener() = default;

    // The current tab changed: this page is the one shown, or it went out of
    // view.
    virtual void OnTabChanged(bool visible) = 0;
    // The phone window went back to the pages: the page returns to its
    // starting state.
    virtual void Reset() {}
};
