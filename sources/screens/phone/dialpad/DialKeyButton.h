// One of the fifteen keys of the dial pad. Its press cycle edits the dial
// pad's number: a press types the key's character, holding 0 or "*" turns
// that character into "+" or ",", delete removes one character on release or
// the whole number once held, and the call key dials on release. Holding a
// digit on an empty field dials its speed dial (key 1 the voicemail when it
// has none); holding "#" or releasing add-to-contact hands the number to a
// contact. In speed-dial mode keys 1 to 9 show and take speed dials instead. During a
// call shown with the in-call keypad, every typed character also goes out on
// the line as a DTMF digit. The hardware keys of the dial characters press
// the same keys (DialPadScreen::OnHardwareKey).
#pragma once

#include "ui/Button.h"

#include <cstdint>
#include <string>

class DialPadScreen;

class DialKeyButton : public Button {
public:
    // The element ids of the keys; 0 to 9 are the digits.
    enum KeyId : int { Hash = 10, Star = 11, Delete = 12, AddContact = 13, Call = 14, KeyCount = 15 };

    static constexpr uint32_t kFirstDelayMs = 700;
    static constexpr uint32_t kDeleteFirstDelayMs = 300;
    static constexpr uint32_t kRepeatMs = 10;

    // digit is 1 to 9 for the keys 1 to 9 and 0 for every other key.
    DialKeyButton(DialPadScreen& pad, int id, int digit, uint32_t firstDelay);

    int digit() const { return digit_; }
    int normalImage() const { return normalImage_; }
    int pressedImage() const { return pressedImage_; }
    // -1 draws nothing for that state.
    void SetImages(int normal, int pressed);

    // The character the key types, 0 for the keys that type none.
    char16_t Character() const;

    // Holding delete cleared the number, so that its release removes nothing
    // more; every press of delete clears it. Process-wide.
    static bool DeleteAllDone();

    // Acts on the press state the last pass left, then runs the press cycle.
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    void OnPressed(std::u16string& text, bool& changed);
    void OnLongPress(std::u16string& text, bool& changed);
    void OnRepeat(std::u16string& text, bool& changed);
    void OnReleased(std::u16string& text, bool& changed);
    // Held on an empty field: the key's speed dial, or for key 1 the
    // voicemail.
    void OnDigitHeld(const std::u16string& text);
    // Held "#": the number goes to a contact.
    void OnHashHeld(std::u16string& text, bool& changed);
    // Keys 1 to 9 show and take speed dials; the others do nothing.
    void OnSpeedDialMode(uint32_t flags);
    void PostDtmf() const;

    DialPadScreen& pad_;
    int digit_ = 0;
    int normalImage_ = -1;
    int pressedImage_ = -1;
    // The press typed the key's character: a long press turns only that
    // character into its replacement, never one the user typed before.
    bool pressTyped_ = false;
};
