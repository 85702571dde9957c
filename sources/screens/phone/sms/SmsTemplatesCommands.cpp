/*
 * Fills the four-slot key bar of the templates window and turns its commands into calls on that
 * window. The list calls UpdateCommandUI after a rebuild or a selection change, which keeps the
 * send key in step. OnCommand then closes the window or runs the selected row.
 */
#include "screens/phone/sms/SmsTemplatesCommands.h"

#include "app/Resources.h"
#include "platform/kernel/thread.h"
#include "screens/phone/sms/SmsTemplatesList.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"

#include <memory>

SmsTemplatesCommands::SmsTemplatesCommands(SmsTemplatesWindow& window) : MenuBar(kElementId), window_(window)
{
    AddItem(items(), std::make_unique<MenuItem>(Back, MenuKind::Command, StringId::TemplatesBack,
                                                SkinImageId::TemplatesBackKey, kNoMenuId, kNoMenuId,
                                                SkinImageId::TemplatesBackKey + 1));
    AddItem(items(), std::make_unique<MenuItem>(EmptyFirst, MenuKind::Command));
    AddItem(items(), std::make_unique<MenuItem>(EmptySecond, MenuKind::Command));
    AddItem(items(), std::make_unique<MenuItem>(Send, MenuKind::Command, StringId::TemplatesSend,
                                                SkinImageId::TemplatesSendKey, kNoMenuId, kNoMenuId,
                                                SkinImageId::TemplatesSendKey + 1));
    SetOwner(this, items());
}

void SmsTemplatesCommands::OnUpdateCommandUI(MenuItem* item)
{
    if (item != nullptr) {
        switch (item->command()) {
        case EmptyFirst:
        case EmptySecond:
            // The test lets the layout be updated only when the item is first disabled; without it
            // each refresh would lay out the bar again.
            if (!item->Has(MenuState::Disabled)) {
                item->SetFlags(MenuState::Disabled);
                UpdateLayout(Layout::Keep);
            }
            break;
        case Send:
            // No selection is a negative index, so row 0 already enables the key.
            if (window_.list().selectedIndex() < 0)
                item->SetFlags(MenuState::Disabled);
            else
                item->ClearFlags(MenuState::Disabled);
            break;
        default:
            break;
        }
    }
    MenuBar::OnUpdateCommandUI(item);
}

void SmsTemplatesCommands::OnCommand(MenuItem* item)
{
    if (item == nullptr)
        return;
    switch (item->command()) {
    case Back:
        window_.ClosePopup(PopupResult::Cancelled);
        // Holds the calling thread for the pause once the close has been asked for.
        Sleep(SmsTemplatesWindow::kActionPauseMs);
        break;
    case Send:
        window_.RunSelected();
        break;
    default:
        break;
    }
}
