// The strip above the contacts list in which the contacts search is typed
// (element 15 of the main pages), shown while the contacts page searches.
// For now it only draws its field; typing into it comes with the contact
// screens.
#pragma once

#include "ui/SkinElement.h"

class ContactsSearchBar : public SkinElement {
public:
    static constexpr int kElementId = 15;

    ContactsSearchBar();

    bool pressed() const { return pressed_; }

    void Draw(Surface& surface, int x, int y) override;

private:
    bool pressed_ = false;
};
