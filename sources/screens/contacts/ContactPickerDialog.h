// The popup through which a screen lets the user choose a contact and one of
// its phone fields. For now it has nothing to offer: on its first pass it
// closes itself unaccepted, nothing chosen.
#pragma once

#include "data/ContactsListener.h"
#include "ui/ContainerPanel.h"

#include <cstdint>
#include <string>

class ContactRecord;

class ContactPickerDialog : public ContainerPanel, public ContactsListener {
public:
    enum class Mode : uint32_t { Recipient = 0, Favourite = 1, NumberTarget = 2, NewContact = 3 };

    ContactPickerDialog(int id, Mode mode, std::u16string title);

    Mode mode() const { return mode_; }
    const std::u16string& title() const { return title_; }
    // Null while none was chosen.
    ContactRecord* pickedContact() const { return pickedContact_; }
    // -1 while none was chosen.
    int pickedField() const { return pickedField_; }

    void Process() override;

private:
    std::u16string title_;
    ContactRecord* pickedContact_ = nullptr;
    Mode mode_ = Mode::Recipient;
    int pickedField_ = -1;
    bool closed_ = false;
};
