// The looks of the in-call buttons: their images in portrait and in
// landscape, the colour that places their label and the label's text.
#pragma once

#include "app/Resources.h"
#include "screens/phone/incall/CallButton.h"

namespace CallButtonLooks {

// Each skin run holds normal, pressed and disabled portrait images, then the
// landscape ones; first, second and third pick from the portrait three, and
// the landscape images lie landscapeOffset further on.
constexpr CallButton::Looks Make(int run, int first, int second, int third, int landscapeOffset, int label,
                                 int place)
{
    return {
        .portrait = {.normal = run + first,
                     .pressed = run + second,
                     .disabled = run + third,
                     .textPosition = SkinColorId::CallButtonLabelPlaceFirst + place,
                     .text = StringId::CallButtonLabelFirst + label},
        .landscape = {.normal = run + first + landscapeOffset,
                      .pressed = run + second + landscapeOffset,
                      .disabled = run + third + landscapeOffset},
    };
}

// The labels, in the order of the language strings.
enum Label {
    kAudioLabel,
    kMuteLabel,
    kHoldLabel,
    kKeypadLabel,
    kContactsLabel,
    kNoteLabel,
    kSwapLabel,
    kConferenceLabel,
    kBluetoothLabel
};
// The label places, in the order of the skin colours.
enum Place { kAudioPlace, kMutePlace, kKeypadPlace, kContactsPlace, kHoldPlace, kConferencePlace };

inline constexpr CallButton::Looks kEarpiece =
    Make(SkinImageId::CallAudioButton, 0, 1, 2, 3, kAudioLabel, kAudioPlace);
inline constexpr CallButton::Looks kSpeaker =
    Make(SkinImageId::CallAudioButton, 1, 1, 2, 3, kAudioLabel, kAudioPlace);
inline constexpr CallButton::Looks kBluetooth =
    Make(SkinImageId::CallBluetoothButton, 0, 0, 1, 2, kBluetoothLabel, kAudioPlace);
inline constexpr CallButton::Looks kMute =
    Make(SkinImageId::CallMuteButton, 0, 1, 2, 3, kMuteLabel, kMutePlace);
inline constexpr CallButton::Looks kMuted =
    Make(SkinImageId::CallMuteButton, 1, 1, 2, 3, kMuteLabel, kMutePlace);
inline constexpr CallButton::Looks kHold =
    Make(SkinImageId::CallHoldButton, 0, 1, 2, 3, kHoldLabel, kHoldPlace);
inline constexpr CallButton::Looks kHeld =
    Make(SkinImageId::CallHoldButton, 1, 1, 2, 3, kHoldLabel, kHoldPlace);
// The swap images with the hold button's disabled image.
inline constexpr CallButton::Looks kSwap = {
    .portrait = {.normal = SkinImageId::CallSwapButton,
                 .pressed = SkinImageId::CallSwapButton + 1,
                 .disabled = SkinImageId::CallHoldButton + 2,
                 .textPosition = SkinColorId::CallButtonLabelPlaceFirst + kHoldPlace,
                 .text = StringId::CallButtonLabelFirst + kSwapLabel},
    .landscape = {.normal = SkinImageId::CallSwapButton + 2,
                  .pressed = SkinImageId::CallSwapButton + 3,
                  .disabled = SkinImageId::CallHoldButton + 5},
};
inline constexpr CallButton::Looks kContacts =
    Make(SkinImageId::CallContactsButton, 0, 1, 2, 3, kContactsLabel, kContactsPlace);
inline constexpr CallButton::Looks kKeypad =
    Make(SkinImageId::CallKeypadButton, 0, 1, 2, 3, kKeypadLabel, kKeypadPlace);
inline constexpr CallButton::Looks kConference =
    Make(SkinImageId::CallConferenceButton, 0, 1, 2, 3, kConferenceLabel, kConferencePlace);
inline constexpr CallButton::Looks kConferenceOn =
    Make(SkinImageId::CallConferenceButton, 1, 1, 2, 3, kConferenceLabel, kConferencePlace);
inline constexpr CallButton::Looks kNote =
    Make(SkinImageId::CallNoteButton, 0, 1, 2, 3, kNoteLabel, kConferencePlace);

} // namespace CallButtonLooks
