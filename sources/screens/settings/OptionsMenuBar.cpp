/*
 * Gives a page its soft keys and passes their presses on to it. CommandsFor picks the commands by
 * the item's kind and, for actions, by the action code; the constructor turns them into menu items
 * with the looks from kLooks and fills the sub-menus of the mask and template lists. What a
 * command does and whether it is enabled is decided by the page, in RunCommand and
 * IsCommandEnabled. The Disabled flag set from that answer is what OnCommand tests before it runs
 * anything.
 */
#include "screens/settings/OptionsMenuBar.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/OptionItem.h"
#include "screens/settings/OptionPageWindow.h"
#include "screens/settings/OptionsScreen.h"
#include "screens/settings/OrderedListOptionItem.h"

#include <memory>

namespace {

// The second image of a pair is the pressed key's background, or for the
// menu icons their disabled form.
enum class Pair { Pressed, Disabled };

// image is the first of two neighbouring ids and image + 1 the second, so the two must stay next
// to each other; pair tells what the second one is for.
struct CommandLook {
    int32_t command;
    int32_t label;
    int32_t image;
    Pair pair = Pair::Pressed;
};

constexpr CommandLook kLooks[] = {
    {OptionsMenuBar::Ok, StringId::TemplatesSend, SkinImageId::TemplatesSendKey},
    {OptionsMenuBar::Cancel, StringId::TemplatesBack, SkinImageId::TemplatesBackKey},
    {OptionsMenuBar::LoadOptions, StringId::OptionsLoad, SkinImageId::OptionsLoadKey},
    {OptionsMenuBar::SaveOptions, StringId::OptionsSave, SkinImageId::OptionsSaveKey},
    {OptionsMenuBar::Back, StringId::StatisticsBack, SkinImageId::StatisticsBackKey},
    {OptionsMenuBar::SkinPreview, StringId::OptionsShow, SkinImageId::MenuOpenIcon, Pair::Disabled},
    {OptionsMenuBar::DeleteEntry, StringId::OptionsDelete, SkinImageId::MenuRemoveFavouriteIcon,
     Pair::Disabled},
    {OptionsMenuBar::MoveUp, StringId::MenuMoveBack, SkinImageId::MenuMoveBackIcon, Pair::Disabled},
    {OptionsMenuBar::MoveDown, StringId::MenuMoveForward, SkinImageId::MenuMoveForwardIcon, Pair::Disabled},
    {OptionsMenuBar::ResetFont, StringId::OptionsReset, SkinImageId::OptionsResetKey},
    {OptionsMenuBar::ResetAllFonts, StringId::OptionsReset, SkinImageId::OptionsResetKey},
    {OptionsMenuBar::FetchNews, StringId::OptionsFetch, SkinImageId::OptionsFetchKey},
    {OptionsMenuBar::OpenLink, StringId::OptionsShow, SkinImageId::MenuOpenIcon, Pair::Disabled},
    {OptionsMenuBar::MaskMenu, StringId::MenuMore, SkinImageId::MenuMoreIcon, Pair::Disabled},
    {OptionsMenuBar::AddMask, StringId::OptionsAdd, SkinImageId::MenuAddFavouriteIcon, Pair::Disabled},
    {OptionsMenuBar::RestoreTemplates, StringId::OptionsReset, SkinImageId::OptionsResetKey},
    {OptionsMenuBar::TemplateMenu, StringId::MenuMore, SkinImageId::MenuMoreIcon, Pair::Disabled},
    {OptionsMenuBar::AddText, StringId::OptionsAdd, SkinImageId::MenuAddFavouriteIcon, Pair::Disabled},
};

std::unique_ptr<MenuItem> MakeItem(int32_t command)
{
    for (const CommandLook& look : kLooks)
        if (look.command == command) {
            const uint32_t kind =
                command == OptionsMenuBar::MaskMenu || command == OptionsMenuBar::TemplateMenu
                    ? MenuKind::SubMenu
                    : MenuKind::Command;
            // The second image goes into one of two places, as the pressed background or as the
            // disabled icon, and the other place gets kNoMenuId.
            const bool pressed = look.pair == Pair::Pressed;
            return std::make_unique<MenuItem>(command, kind, look.label, look.image,
                                              pressed ? kNoMenuId : look.image + 1, kNoMenuId,
                                              pressed ? look.image + 1 : kNoMenuId);
        }
    // Commands without a look, such as the Empty ones that fill unused places, become items with
    // neither label nor image.
    return std::make_unique<MenuItem>(command, MenuKind::Command);
}

} // namespace

// The order of the commands is the order in which the constructor adds the keys. A kind or action
// code that is not named here gives an empty list and so a bar without keys.
std::vector<int32_t> OptionsMenuBar::CommandsFor(const OptionItem& item)
{
    switch (item.kind()) {
    case OptionKind::Action:
        switch (static_cast<const ActionOptionItem&>(item).actionCode()) {
        case ActionCode::Page:
            return {Back, EmptyFirst, EmptySecond, EmptyThird};
        case ActionCode::Root:
            return {Cancel, LoadOptions, SaveOptions, Ok};
        case ActionCode::Fonts:
            return {Back, EmptyFirst, EmptySecond, ResetAllFonts};
        case ActionCode::News:
            return {Back, EmptyFirst, OpenLink, FetchNews};
        case ActionCode::DisplayMasks:
            return {Back, EmptyFirst, EmptySecond, MaskMenu};
        case ActionCode::TextTemplates:
            return {Back, EmptyFirst, RestoreTemplates, TemplateMenu};
        case ActionCode::About:
            return {Back, EmptyFirst, EmptySecond};
        default:
            return {};
        }
    case OptionKind::Choice:
        // Only a choice of skins has something to preview; other choices keep the last place
        // empty.
        if (static_cast<const ChoiceOptionItem&>(item).displayMode() == ChoiceDisplay::Skins)
            return {Back, EmptyFirst, EmptySecond, SkinPreview};
        return {Back, EmptyFirst, EmptySecond, EmptyThird};
    case OptionKind::OrderedList: {
        const uint32_t mode = static_cast<const OrderedListOptionItem&>(item).displayMode();
        // These two modes have the move commands directly on the keys, while masks and templates
        // reach them through their sub-menu.
        if (mode == OrderedListDisplay::Movable || mode == OrderedListDisplay::OnNamesInline)
            return {Back, EmptyFirst, MoveUp, MoveDown};
        return {Back, EmptyFirst, EmptySecond, EmptyThird};
    }
    case OptionKind::Font:
        return {Back, EmptyFirst, EmptySecond, ResetFont};
    case OptionKind::ListEntry:
        return {Back, EmptyFirst, EmptySecond, EmptyThird};
    default:
        return {};
    }
}

OptionsMenuBar::OptionsMenuBar(OptionPageWindow& page) : MenuBar(kElementId), page_(page)
{
    // Runs while the page is still being constructed, which works because the page sets its item
    // before it adds the bar.
    for (const int32_t command : CommandsFor(page.item())) {
        MenuItem* item = AddItem(items(), MakeItem(command));
        const bool maskMenu = command == MaskMenu;
        // The two sub-menus differ only in the command that adds an entry; deleting and moving are
        // shared.
        if (maskMenu || command == TemplateMenu)
            for (const int32_t sub : {int32_t(maskMenu ? AddMask : AddText), int32_t(DeleteEntry),
                                      int32_t(MoveUp), int32_t(MoveDown)})
                AddItem(item->subItems(), MakeItem(sub));
    }
    // Comes after the loop, when the tree of items is complete with its sub-menus.
    SetOwner(this, items());
}

void OptionsMenuBar::OnResize(int width, int height)
{
    MenuBar::OnResize(width, height);
    // The content ends where the bar begins, so a new bar size has to place the page's other parts
    // again.
    page_.LayOut();
}

void OptionsMenuBar::OnCommand(MenuItem* item)
{
    // A sub-menu's own key carries no action for the page, and a disabled item is refused here
    // even if a press gets through.
    if (item == nullptr || item->Has(MenuState::Disabled) || (item->kind() & MenuKind::SubMenu) != 0)
        return;
    try {
        // The preview is stopped before the command runs, since the command may remove the
        // selected entry or leave the page. Font and list entry pages have no list to stop.
        if (OptionsScreen* list = page_.list())
            list->StopPreview();
        page_.RunCommand(item->command());
    } catch (...) {
        // A command that throws is logged and dropped, so the exception does not pass into the
        // menu code that called.
        WriteLogWarning(u"OMB:C");
    }
}

void OptionsMenuBar::OnUpdateCommandUI(MenuItem* item)
{
    // The bar asks about each soft key itself; an open sub-menu's entries
    // are asked about through the base.
    if (item != nullptr && (item->kind() & MenuKind::SubMenu) == 0) {
        // The flag is set or cleared on each call, so a key becomes usable again as soon as the
        // selection allows its command.
        if (page_.IsCommandEnabled(item->command()))
            item->ClearFlags(MenuState::Disabled);
        else
            item->SetFlags(MenuState::Disabled);
    }
    // The base is called in every case, also for a null item and for the key of a sub-menu.
    MenuBar::OnUpdateCommandUI(item);
}
