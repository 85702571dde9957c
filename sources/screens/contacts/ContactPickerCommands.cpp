/*
 * Turns a soft key's command into a call on the window's parts: cancelling goes straight to the
 * dialog, choosing goes through the list, and other commands do nothing.
 */
#include "screens/contacts/ContactPickerCommands.h"

#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/ContactPickerList.h"
#include "screens/contacts/ContactPickerWindow.h"

ContactPickerCommands::ContactPickerCommands(ContactPickerWindow& window) : window_(window) {}

ContactPickerCommands::~ContactPickerCommands() = default;

void ContactPickerCommands::OnCommand(MenuItem* item)
{
    if (!item)
        return;
    if (item->command() == Cancel)
        window_.dialog().ClosePopup(PopupResult::Cancelled);
    else if (item->command() == Choose)
        window_.list().ChooseSelected();
}
