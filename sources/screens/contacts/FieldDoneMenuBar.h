// The soft keys of the contact editor's date and notes windows: Done on the
// left, which ends the window as the left key does; the other places stay
// empty.
#pragma once

#include "ui/MenuBar.h"

class FieldEditorWindow;

class FieldDoneMenuBar : public MenuBar {
public:
    enum Command : int32_t { Done = 0, EmptyFirst = 1, EmptySecond = 2, EmptyThird = 3 };

    FieldDoneMenuBar(int id, FieldEditorWindow& window);

    void OnCommand(MenuItem* item) override;
    void OnUpdateCommandUI(MenuItem* item) override;

private:
    FieldEditorWindow& window_;
};
