// The contact picker's soft keys: cancel closes the dialog unaccepted,
// choose chooses the selected row.
#pragma once

#include "screens/contacts/PickerCommands.h"

class ContactPickerWindow;

class ContactPickerCommands : public PickerCommands {
public:
    explicit ContactPickerCommands(ContactPickerWindow& window);
    ~ContactPickerCommands() override;

    void OnCommand(MenuItem* item) override;

private:
    ContactPickerWindow& window_;
};
