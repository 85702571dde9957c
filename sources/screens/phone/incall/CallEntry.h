// One call as the in-call screen shows it: the caller's text, the contact
// matched to it with the contact's photos at the screen's two sizes, the
// call's state and its times. Keyed by the line's call handle.
#pragma once

#include "phone/CallRecord.h"
#include "platform/base/types.h"
#include "ui/BitmapImage.h"

#include <memory>
#include <string>

class ContactRecord;

struct CallEntry {
    // UTC; zero while the call never connected.
    FILETIME connectTime{};
    // The length the line stored when the call ended (100-ns units); zero
    // otherwise.
    FILETIME finalDuration{};
    HCALL callHandle = 0;
    // The formatted number, or the unknown-number text as the line gave it.
    std::u16string displayText;
    // Owned by the contacts data; null for none, and once it is deleted.
    ContactRecord* contact = nullptr;
    // At the height of the one-call photo frame, and of the two-call list
    // frame; null without a photo.
    std::unique_ptr<BitmapImage> photo;
    std::unique_ptr<BitmapImage> smallPhoto;
    CallState state = CallState::Offering;
};
