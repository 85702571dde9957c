// The popup through which a screen lets the user choose a contact and, where
// it must, one of its phone fields: a recipient, a contact and number for a
// favourite or a speed-dial key, the contact that receives a number, or
// whether a new contact goes to the phone or the SIM. Its first page lists
// the contacts the mode offers, with a search; a contact whose number cannot
// be taken without asking slides in a page of its numbers. The owner reads
// the choice in its OnMessageOk; a cancelled dialog holds nothing.
#pragma once

#include "data/ContactsListener.h"
#include "ui/ContainerPanel.h"

#include <cstdint>
#include <string>

class ContactRecord;
class ContactPickerWindow;
class PicturePool;

class ContactPickerDialog : public ContainerPanel, public ContactsListener {
public:
    enum class Mode : uint32_t { Recipient = 0, Favourite = 1, NumberTarget = 2, NewContact = 3 };
    // What a row of the contact list stands for.
    enum class RowKind : uint32_t { NewContact = 0, NewSimContact = 1, Contact = 2, Search = 3 };

    // The field a new SIM contact row gives: the SIM holds one number.
    static constexpr int kSimField = 0;

    ContactPickerDialog(int id, Mode mode, std::u16string title);
    ~ContactPickerDialog() override;

    Mode mode() const { return mode_; }
    const std::u16string& title() const { return title_; }
    // Null while none was chosen, and for the new-contact rows.
    ContactRecord* pickedContact() const { return pickedContact_; }
    // -1 while none was chosen and for the new-contact row; kSimField for
    // the new-SIM-contact row.
    int pickedField() const { return pickedField_; }
    ContactPickerWindow& window() const { return *window_; }
    // The contacts page's row pictures, reached through the phone window
    // among the dialog's owners; null when none owns it.
    PicturePool* Pictures() const;

    // The contact list's choice of a row: a new-contact row or a contact
    // whose number is clear ends the dialog, any other contact slides in its
    // numbers.
    void Choose(RowKind kind, ContactRecord* contact);
    // The number picker's choice ends the dialog.
    void Finish(ContactRecord* contact, int field);

    // A contact the dialog may hold is going: the dialog closes unaccepted,
    // so that no owner reads a choice that was never made.
    void OnContactDeleted(ContactRecord& contact) override;

private:
    std::u16string title_;
    ContactRecord* pickedContact_ = nullptr;
    Mode mode_ = Mode::Recipient;
    int pickedField_ = -1;
    ContactPickerWindow* window_ = nullptr;
};
