/*
 * Fills a menu bar with the four items that the picker pages share and keeps the middle two
 * disabled, while a derived class acts on the commands in OnCommand. The order of the adds matches
 * the command numbers.
 */
#include "screens/contacts/PickerCommands.h"

#include "app/Resources.h"

#include <memory>

PickerCommands::PickerCommands(int id) : MenuBar(id)
{
    AddItem(items(), std::make_unique<MenuItem>(Cancel, MenuKind::Command, StringId::TemplatesBack,
                                                SkinImageId::TemplatesBackKey, kNoMenuId, kNoMenuId,
                                                SkinImageId::TemplatesBackKey + 1));
    // Has neither text nor image and only keeps its place, so that Choose comes fourth.
    AddItem(items(), std::make_unique<MenuItem>(EmptyFirst, MenuKind::Command));
    AddItem(items(), std::make_unique<MenuItem>(EmptySecond, MenuKind::Command));
    AddItem(items(), std::make_unique<MenuItem>(Choose, MenuKind::Command, StringId::TemplatesSend,
                                                SkinImageId::TemplatesSendKey, kNoMenuId, kNoMenuId,
                                                SkinImageId::TemplatesSendKey + 1));
    SetOwner(this, items());
}

PickerCommands::~PickerCommands() = default;

void PickerCommands::OnUpdateCommandUI(MenuItem* item)
{
    // Once the flag is set this is skipped, so the layout is redone once for each empty item and
    // not at every update.
    if (item && (item->command() == EmptyFirst || item->command() == EmptySecond) &&
        !item->Has(MenuState::Disabled)) {
        item->SetFlags(MenuState::Disabled);
        UpdateLayout(Layout::Keep);
    }
    MenuBar::OnUpdateCommandUI(item);
}
