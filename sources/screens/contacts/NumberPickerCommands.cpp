/*
 * Carries out the number picker's soft keys: Cancel pops the page from the dialog with its
 * animation, and Choose has the list end the picker, which does nothing while no row is selected.
 */
#include "screens/contacts/NumberPickerCommands.h"

#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/NumberPickerList.h"
#include "screens/contacts/NumberPickerWindow.h"

NumberPickerCommands::NumberPickerCommands(NumberPickerWindow& window) : window_(window) {}

NumberPickerCommands::~NumberPickerCommands() = default;

void NumberPickerCommands::OnCommand(MenuItem* item)
{
    if (!item)
        return;
    if (item->command() == Cancel)
        window_.dialog().PopPage(ContainerPanel::Animation::On);
    else if (item->command() == Choose)
        window_.list().ChooseSelected();
}
