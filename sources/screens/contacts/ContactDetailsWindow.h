// The window that shows one contact, or the calls of a number that belongs
// to no contact, and in its other modes edits a new contact. For now it is a
// page with the contact's name, or the call's number, that a tap or the Back
// key closes: it leaves the page stack it was pushed on, or closes the panel
// that holds it alone.
#pragma once

#include "screens/contacts/ContactCardOwner.h"
#include "ui/Screen.h"

#include <memory>
#include <string>
#include <vector>

class ContactRecord;
struct CallLogEntry;

class ContactDetailsWindow : public Screen {
public:
    using View = ContactCardOwner::View;
    using Mode = ContactCardOwner::Mode;

    // Views a contact of the contacts database, or with none the calls of a
    // number; call is the call the window starts on (null for none).
    ContactDetailsWindow(ContactRecord* contact, std::vector<const CallLogEntry*> calls, View view,
                         const CallLogEntry* call);
    // Edits a record the window owns; an empty one is made when none is
    // given.
    ContactDetailsWindow(Mode mode, std::unique_ptr<ContactRecord> contact, int id);
    ~ContactDetailsWindow() override;

    // A new contact to edit, of the SIM when the contact picker's first
    // field was chosen (pickedField 0), else of the store, with the number's
    // dialable characters as its first phone: a panel of its own over the
    // owner shows it.
    static void EditNewContact(SkinElement& owner, int pickedField, std::u16string number);

    Mode mode() const { return mode_; }
    View view() const { return view_; }
    ContactRecord* contact() const { return contact_; }
    const std::vector<const CallLogEntry*>& calls() const { return calls_; }
    const CallLogEntry* call() const { return call_; }
    // What the page shows.
    std::u16string Title() const;

    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    void Leave();

    std::unique_ptr<ContactRecord> ownContact_;
    ContactRecord* contact_ = nullptr;
    std::vector<const CallLogEntry*> calls_;
    const CallLogEntry* call_ = nullptr;
    Mode mode_ = Mode::View;
    View view_ = View::Fields;
    bool pressed_ = false;
    bool leaving_ = false;
};
