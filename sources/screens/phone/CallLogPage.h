// The call-log tab of the main pages (page element 1). For now it has no
// rows: the list shows its empty background, no call belongs to a contact
// or a number yet, and its commands do nothing.
#pragma once

#include "screens/phone/PictureListScreen.h"

#include <vector>

class ContactRecord;
struct CallLogEntry;

class CallLogPage : public PictureListScreen {
public:
    static constexpr int kElementId = 1;

    explicit CallLogPage(SettingsStore& settings);

    // Each empties calls first, then adds the calls of every row of the
    // contact, or of the entry's number, in row order.
    void CollectCallsOfContact(const ContactRecord* contact, std::vector<const CallLogEntry*>& calls) const;
    void CollectCallsOfNumber(const CallLogEntry& entry, std::vector<const CallLogEntry*>& calls) const;
    // The selected row's number goes to the contact's phone field, or to a
    // new contact without one.
    void SaveNumberToContact(ContactRecord* contact, int field);
    void DeleteSelectedRow();
    void DeleteAllShown();

    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemAction(TapPart part) override;
};
