// The soft keys and menus of a contact's details: for the calls, for the
// contact's fields, or the editor's cancel and save. Each command's state
// comes from the window as the bar updates it.
#pragma once

#include "screens/contacts/ContactCardOwner.h"
#include "ui/MenuBar.h"

class ContactDetailsWindow;

class ContactDetailsMenuBar : public MenuBar {
public:
    static constexpr int kElementId = 2;

    explicit ContactDetailsMenuBar(ContactDetailsWindow& window);

    // The items of the view in the window's mode, in place of those shown.
    void BuildItems(ContactCardOwner::View view, ContactCardOwner::Mode mode);

    // A new size lays the window out again.
    void OnResize(int width, int height) override;
    void OnCommand(MenuItem* item) override;
    void OnUpdateCommandUI(MenuItem* item) override;

private:
    ContactDetailsWindow& window_;
};
