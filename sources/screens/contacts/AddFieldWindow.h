// The list of the further fields a contact being edited can get, shown as a
// popup of the contact editor. Choosing closes it accepted with the chosen
// entry's number, which the editor opens the field's own editor for; cancel
// closes it with nothing chosen.
#pragma once

#include "ui/Screen.h"

class AddFieldList;
class ContactCardHeader;
class ContactRecord;
class MenuBar;
class PickerCommands;

class AddFieldWindow : public Screen {
public:
    static constexpr int kElementId = 8;
    static constexpr int kCaptionId = 2;
    static constexpr int kMenuBarId = 0;

    explicit AddFieldWindow(ContactRecord& contact);
    ~AddFieldWindow() override;

    ContactRecord& contact() const { return contact_; }
    // The entry number chosen; -1 for none.
    int chosenEntry() const { return chosenEntry_; }
    AddFieldList& list() const { return *list_; }
    MenuBar& menuBar() const;

    // Takes the selected entry (none without one) and closes accepted.
    void Choose();
    void Cancel();

    // The caption on top, the soft keys at the bottom and the list between.
    void OnResize(int width, int height) override;

private:
    ContactRecord& contact_;
    int chosenEntry_ = -1;
    ContactCardHeader* caption_ = nullptr;
    AddFieldList* list_ = nullptr;
    PickerCommands* bar_ = nullptr;
};
