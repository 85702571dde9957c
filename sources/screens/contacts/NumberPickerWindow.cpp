/*
 * Joins the list of phone fields and the soft keys into one page and shares the height between
 * them at each resize.
 */
#include "screens/contacts/NumberPickerWindow.h"

#include "screens/common/LayOutListAndBar.h"
#include "screens/contacts/NumberPickerCommands.h"
#include "screens/contacts/NumberPickerList.h"

#include <memory>

NumberPickerWindow::NumberPickerWindow(ContactPickerDialog& dialog, ContactRecord& contact)
    : Screen(-1), dialog_(dialog), contact_(contact)
{
    // The children get this window while it is still being built; list_ and commands_ are null
    // until the AddChild calls return, so their constructors must not use them.
    list_ = AddChild(std::make_unique<NumberPickerList>(*this));
    commands_ = AddChild(std::make_unique<NumberPickerCommands>(*this));
}

NumberPickerWindow::~NumberPickerWindow() = default;

void NumberPickerWindow::OnResize(int width, int height)
{
    Screen::OnResize(width, height);
    LayOutListAndBar(*list_, *commands_, width, height);
}
