// What the contact card reads of the window that holds it: the window's mode,
// the contact, the calls it lists, the photo it loaded and its menu bar. The
// card reaches its owner only through this, so that it stands on its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

class BitmapImage;
class ContainerPanel;
class SkinElement;
class ContactRecord;
class MenuBar;
struct CallLogEntry;

class ContactCardOwner {
public:
    enum class View { Fields = 0, Calls = 1 };
    enum class Mode { View = 0, NewContact = 1, EditContact = 2, ChooseFields = 3 };
    // The commands of the window's menu; the card runs some of them too.
    enum Command : int {
        // Places of the soft-key bar that stay empty.
        EmptyFirst = 0,
        EmptySecond = 1,
        Close = 2,
        Message = 3,
        ShowCalls = 4,
        ShowFields = 5,
        CallsMore = 6,
        SaveNumber = 7,
        DeleteCall = 8,
        DeleteAllCalls = 9,
        CallAppointment = 10,
        CopyNewestNumber = 11,
        SendCardFromCalls = 12,
        FieldsMore = 13,
        Edit = 14,
        Photo = 15,
        RingTone = 16,
        DefaultNumber = 17,
        CopyValue = 18,
        Favourite = 19,
        DeleteContact = 20,
        ContactAppointment = 21,
        SendCard = 22,
        Separator = 23,
        Cancel = 24,
        AddField = 25,
        RemoveField = 26,
        Save = 27,
    };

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
    // The panel the window stands on, which the field windows are pushed
    // on; null for none.
    virtual ContainerPanel* panel() const = 0;
    // The categories a contact can be put in; new ones are added to it.
    virtual std::vector<std::u16string>& categoryNames() = 0;

    // Calls the number through the phone window.
    virtual void Dial(const std::u16string& number) = 0;
    // Shows the element over the window, which stays shown below it.
    virtual void ShowOverWindow(std::unique_ptr<SkinElement> popup) = 0;
    // The contact's photo at full size.
    virtual void ShowPhoto() = 0;
    // As the window's menu bar runs it.
    virtual void RunCommand(int command) = 0;

protected:
    ~ContactCardOwner() = default;
};
