// The list under the dial pad's number field that shows the contacts the
// typed keys find. In this form it finds none: every rebuild leaves it empty,
// with no hint, and hands the keys' area back to the keys.
#pragma once

#include "ui/ListControl.h"

#include <cstdint>

class ContactRecord;
class DialPadScreen;
struct CallLogEntry;

class DialMatchList : public ListControl {
public:
    static constexpr int kElementId = 15;

    explicit DialMatchList(DialPadScreen& pad);

    uint32_t matchCount() const { return matchCount_; }

    // Rebuilds the matches of the typed number and selects the contact's
    // row; true when a row was selected.
    bool Rebuild(const ContactRecord* selectContact, const CallLogEntry* selectEntry);
    // The selected row's contact and call; both null without a selection.
    void GetSelectedMatch(ContactRecord*& contact, const CallLogEntry*& entry) const;

    void DrawItem(Surface& surface, int y, int index, int height) override;

private:
    DialPadScreen& pad_;
    uint32_t matchCount_ = 0;
};
