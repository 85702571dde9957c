/*
 * Stacks a caption, the list of empty fields and a command bar into one popup. The list calls
 * Choose, the bar Choose or Cancel, and both store the entry number before they close the popup,
 * so that it is already set for whoever handles the close.
 */
#include "screens/contacts/AddFieldWindow.h"

#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "platform/kernel/thread.h"
#include "screens/common/LayOutListAndBar.h"
#include "screens/contacts/AddFieldList.h"
#include "screens/contacts/ContactCardHeader.h"
#include "screens/contacts/FieldEditorWindow.h"
#include "screens/contacts/PickerCommands.h"

#include <algorithm>
#include <memory>

namespace {

class AddFieldMenuBar : public PickerCommands {
public:
    explicit AddFieldMenuBar(AddFieldWindow& window)
        : PickerCommands(AddFieldWindow::kMenuBarId), window_(window)
    {
    }

    void OnCommand(MenuItem* item) override
    {
        if (item && item->command() == Cancel)
            window_.Cancel();
        else if (item && item->command() == Choose)
            window_.Choose();
    }

private:
    AddFieldWindow& window_;
};

} // namespace

AddFieldWindow::AddFieldWindow(ContactRecord& contact) : Screen(kElementId), contact_(contact)
{
    caption_ = AddChild(
        std::make_unique<ContactCardHeader>(kCaptionId, GetLanguageString(StringId::AddFieldCaption)));
    list_ = AddChild(std::make_unique<AddFieldList>(*this));
    bar_ = AddChild(std::make_unique<AddFieldMenuBar>(*this));
}

AddFieldWindow::~AddFieldWindow() = default;

MenuBar& AddFieldWindow::menuBar() const
{
    return *bar_;
}

void AddFieldWindow::Choose()
{
    // With no row selected this stores -1 and the popup still closes as accepted, so the result
    // alone does not prove that an entry was chosen.
    chosenEntry_ = list_->SelectedEntry();
    ClosePopup(PopupResult::Accepted);
    Sleep(FieldEditorWindow::kClosePauseMs);
}

void AddFieldWindow::Cancel()
{
    chosenEntry_ = -1;
    ClosePopup(PopupResult::Cancelled);
    Sleep(FieldEditorWindow::kClosePauseMs);
}

void AddFieldWindow::OnResize(int width, int height)
{
    Screen::OnResize(width, height);
    const int top = ContactCardHeader::GetHeaderHeight();
    caption_->SetRect({0, 0, width, top});
    LayOutListAndBar(*list_, *bar_, width, height);
    // The caption's height comes off the top of the list: a height of 300 under a caption of 40
    // becomes 40 to 300. The max keeps the bottom edge from rising above the top when the list is
    // shorter than the caption.
    list_->SetRect({0, top, list_->width(), top + std::max(0, list_->height() - top)});
}
