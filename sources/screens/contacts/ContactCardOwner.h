// What the contact card reads of the window that holds it: the window's mode,
// the contact, the calls it lists, the photo it loaded and its menu bar. The
// card reaches its owner only through this, so that it stands on its own.
#pragma once

#include <string>
#include <vector>

class BitmapImage;
class ContactRecord;
class MenuBar;
struct CallLogEntry;

class ContactCardOwner {
public:
    enum class View { Fields = 0, Calls = 1 };
    enum class Mode { View = 0, NewContact = 1, EditContact = 2, ChooseFields = 3 };

    virtual Mode mode() const = 0;
    // Null for the calls of a number that belongs to no contact.
    virtual ContactRecord* contact() const = 0;
    // Newest first, as the window keeps them.
    virtual const std::vector<const CallLogEntry*>& calls() const = 0;
    // The call the calls view selects at its next build; null for none.
    virtual const CallLogEntry* callToSelect() const = 0;
    virtual void ClearCallToSelect() = 0;
    // The window's title, which the card's header strip shows too.
    virtual std::u16string Title() const = 0;
    // The contact's photo at the card's photo height; null for none.
    virtual const BitmapImage* photo() const = 0;
    // Null while the window has none.
    virtual MenuBar* menuBar() const = 0;

protected:
    ~ContactCardOwner() = default;
};
