/*
 * Fills the key row of a contact field window by looking at the type and state of its root item,
 * then turns key presses into calls on that window. The set is decided once, in the constructor;
 * afterwards OnUpdateCommandUI keeps the placeholder keys disabled and OnCommand passes the real
 * ones on to Close, Finish or NewEntry. A root that fits none of the constructor's cases leaves
 * the bar without items.
 */
#include "screens/contacts/ContactFieldMenuBar.h"

#include "app/Resources.h"
#include "screens/contacts/ContactFieldTrees.h"
#include "screens/contacts/ContactFieldWindow.h"
#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"

#include <memory>

namespace {

using FieldCommand = ContactFieldWindow::Command;

void AddKey(MenuItems& items, int32_t command, int32_t text, int32_t image)
{
    // The last argument is the id right after image, so a key's two images must stay adjacent in
    // the skin's ids.
    MenuBar::AddItem(items, std::make_unique<MenuItem>(command, MenuKind::Command, text, image, kNoMenuId,
                                                       kNoMenuId, image + 1));
}

void AddEmpty(MenuItems& items, int32_t command)
{
    MenuBar::AddItem(items, std::make_unique<MenuItem>(command, MenuKind::Command));
}

// Four places are filled either way, which keeps Done in the first and New, when present, in the
// fourth.
void AddDoneKeys(MenuItems& items, bool withNew)
{
    AddKey(items, FieldCommand::Done, StringId::StatisticsBack, SkinImageId::StatisticsBackKey);
    AddEmpty(items, FieldCommand::EmptyFirst);
    AddEmpty(items, FieldCommand::EmptySecond);
    if (withNew)
        AddKey(items, FieldCommand::New, StringId::OptionsAdd, SkinImageId::MenuAddFavouriteIcon);
    else
        AddEmpty(items, FieldCommand::EmptyThird);
}

} // namespace

ContactFieldMenuBar::ContactFieldMenuBar(ContactFieldWindow& window, const OptionItem& root)
    : MenuBar(kElementId), window_(window)
{
    if (const auto* action = dynamic_cast<const ActionOptionItem*>(&root)) {
        if (action->actionCode() == 0 || action->actionCode() == kCategoriesAction)
            AddDoneKeys(items(), action->actionCode() == kCategoriesAction);
    } else if (const auto* choice = dynamic_cast<const ChoiceOptionItem*>(&root)) {
        // A choice without a parent is itself the root of a popup, so it needs both outcomes:
        // Cancel and Accept end in Close with false and true.
        if (!choice->parent()) {
            AddKey(items(), FieldCommand::Cancel, StringId::TemplatesBack, SkinImageId::TemplatesBackKey);
            AddEmpty(items(), FieldCommand::EmptyFirst);
            AddEmpty(items(), FieldCommand::EmptySecond);
            AddKey(items(), FieldCommand::Accept, StringId::TemplatesSend, SkinImageId::TemplatesSendKey);
        } else if (choice->displayMode() == 0 || choice->displayMode() == ChoiceDisplay::Switched) {
            AddDoneKeys(items(), false);
        }
    }
    SetOwner(this, items());
}

void ContactFieldMenuBar::OnUpdateCommandUI(MenuItem* item)
{
    // The range test relies on the three empty commands keeping consecutive values, 0 to 2, with
    // no real command between them.
    if (item && item->command() >= FieldCommand::EmptyFirst && item->command() <= FieldCommand::EmptyThird &&
        !item->Has(MenuState::Disabled))
        item->SetFlags(MenuState::Disabled);
    MenuBar::OnUpdateCommandUI(item);
}

void ContactFieldMenuBar::OnCommand(MenuItem* item)
{
    if (!item)
        return;
    switch (item->command()) {
    case FieldCommand::Accept:
        window_.Close(true);
        break;
    case FieldCommand::Cancel:
        window_.Close(false);
        break;
    case FieldCommand::Done:
        window_.Finish();
        break;
    case FieldCommand::New:
        window_.NewEntry();
        break;
    default:
        break;
    }
}
