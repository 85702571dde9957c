// What a tab page, or a list on one, asks of the pages window that holds it:
// whether the dial pad stands over a call, popups over the pages, the
// contacts' pictures, and, through the phone window, calls placed and pages
// pushed over the pages.
#pragma once

#include "ui/Screen.h"

#include <memory>
#include <string>

class PicturePool;

class TabPageHost {
public:
    // The dial pad stands over a running call (the in-call keypad mode).
    virtual bool inCallKeypadMode() const = 0;
    // Places the call as the phone window dials; false when none was placed.
    // A service code's reply shows over owner.
    virtual bool Dial(const std::u16string& number, SkinElement* owner) = 0;
    // A page over the pages, on the phone window's stack.
    virtual void PushPage(std::unique_ptr<Screen> page) = 0;
    // A popup over the pages window, which hides under it.
    virtual void ShowPopupOverPages(std::unique_ptr<SkinElement> popup) = 0;
    // The contacts' pictures by contact id, as the contacts page keeps them
    // for its rows; null for none.
    virtual PicturePool* contactPictures() = 0;

protected:
    ~TabPageHost() = default;
};
