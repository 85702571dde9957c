// The dial pad page of the main pages (page element 3): for now it holds the
// number it is given and draws it in its lower half. The keys, the match
// list, the number editing and what the contact pickers answer come with the
// dial pad's own screens.
#pragma once

#include "screens/phone/TabPageListener.h"
#include "ui/SkinElement.h"

#include <string>

class ContactRecord;

class DialPadScreen : public SkinElement, public TabPageListener {
public:
    static constexpr int kElementId = 3;

    DialPadScreen();

    const std::u16string& number() const { return number_; }
    // Takes the text as the number.
    void SetNumber(const std::u16string& number);
    // The key (2 to 9) waiting for a speed-dial contact; 0 for none.
    int speedDialKey() const { return speedDialKey_; }
    void SetSpeedDialKey(int key);

    // The pickers' answers: the contact for the pending speed-dial key, and
    // the contact that is to take the number.
    void OnSpeedDialPicked(ContactRecord* contact, int field);
    void OnNumberTargetPicked(ContactRecord* contact, int field);

    void OnTabChanged(bool) override {}

    void Draw(Surface& surface, int x, int y) override;

private:
    std::u16string number_;
    int speedDialKey_ = 0;
};
