// Lays out one build of the contact card: its items, rows and marked fields,
// for a contact's fields or for the calls of a number.
#pragma once

#include "screens/contacts/ContactCardFields.h"
#include "screens/contacts/ContactCardScreen.h"

#include <string>
#include <vector>

class ContactCardBuilder {
public:
    using Mode = ContactCardOwner::Mode;

    // Empties the card's rows and marked fields and starts with the top
    // item.
    explicit ContactCardBuilder(ContactCardScreen& card);

    // A contact of the store: its groups in the order of their fields; while
    // the contact is made, every group's header and the rows that add its
    // next field.
    void StoreFields(const ContactRecord& contact, Mode mode);
    // A SIM contact has only a number and a ring tone.
    void SimFields(const ContactRecord& contact, Mode mode);
    // A header before each local day's calls, newest first; the item of the
    // wanted call, -1 when it is not among them.
    int Calls(const std::vector<const CallLogEntry*>& calls, const ContactRecord* contact,
              const CallLogEntry* wanted);

    std::vector<ListItem> Take() { return std::move(items_); }

private:
    using ItemKind = ContactCardScreen::ItemKind;

    void Header(CardField::Group group);
    // Measured for the card's view.
    void Row(ItemKind kind, uint32_t field, std::u16string text);
    void Row(ItemKind kind, uint32_t field, std::u16string text, int height);
    void AddRow(uint32_t field, int label);
    void Add(ItemKind kind, int value, int height, bool selectable);

    ContactCardScreen& card_;
    std::vector<ListItem> items_;
    int header_ = -1;
};
