// The soft keys of a contact field window, chosen by the window's root:
// Done for a page (and New where categories are listed), cancel and accept
// for a popup list.
#pragma once

#include "ui/MenuBar.h"

class ContactFieldWindow;
class OptionItem;

class ContactFieldMenuBar : public MenuBar {
public:
    static constexpr int kElementId = 1;

    ContactFieldMenuBar(ContactFieldWindow& window, const OptionItem& root);

    void OnCommand(MenuItem* item) override;
    void OnUpdateCommandUI(MenuItem* item) override;

private:
    ContactFieldWindow& window_;
};
