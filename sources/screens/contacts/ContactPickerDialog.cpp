#include "screens/contacts/ContactPickerDialog.h"

#include <utility>

ContactPickerDialog::ContactPickerDialog(int id, Mode mode, std::u16string title)
    : ContainerPanel(id), title_(std::move(title)), mode_(mode)
{
}

void ContactPickerDialog::Process()
{
    if (!closed_) {
        closed_ = true;
        ClosePopup(PopupResult::Cancelled);
        return;
    }
    ContainerPanel::Process();
}
