// The number picker's soft keys: back slides the page out, choose ends the
// picker with the selected number.
#pragma once

#include "screens/contacts/PickerCommands.h"

class NumberPickerWindow;

class NumberPickerCommands : public PickerCommands {
public:
    explicit NumberPickerCommands(NumberPickerWindow& window);
    ~NumberPickerCommands() override;

    void OnCommand(MenuItem* item) override;

private:
    NumberPickerWindow& window_;
};
