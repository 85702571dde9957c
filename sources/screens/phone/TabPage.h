// What the main pages window tells its tab pages.
#pragma once

class TabPage {
public:
    virtual ~TabPage() = default;

    // The page's tab was selected, or another one was.
    virtual void OnTabSelected(bool selected) = 0;
    // The page has come into view.
    virtual void OnPageShown() = 0;
};
