// The soft keys of the contact picker's pages: back or cancel on the left,
// choose on the right; the two middle slots stay empty. Each page says what
// its keys do.
#pragma once

#include "ui/MenuBar.h"

class PickerCommands : public MenuBar {
public:
    enum Command : int32_t { Cancel = 0, EmptyFirst = 1, EmptySecond = 2, Choose = 3 };
    static constexpr int kElementId = 1;

    explicit PickerCommands(int id = kElementId);
    ~PickerCommands() override;

    // The middle slots are disabled.
    void OnUpdateCommandUI(MenuItem* item) override;
};
