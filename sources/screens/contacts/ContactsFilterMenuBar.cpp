/*
 * Builds the filter's menu as a row of three radio tabs and a done command, with four record
 * commands below both the companies and the categories tab. Taps are not handled here but passed
 * by number to the screen's RunCommand. The state of each record command is worked out from the
 * rows selected in the screen's two lists, so those lists must exist before the menu is updated.
 */
#include "screens/contacts/ContactsFilterMenuBar.h"

#include "app/Resources.h"
#include "data/CategoryRecord.h"
#include "data/CompanyRecord.h"
#include "screens/contacts/CategoriesList.h"
#include "screens/contacts/CompaniesList.h"
#include "screens/contacts/ContactsFilterScreen.h"
#include "screens/contacts/FilterRecordFields.h"
#include "ui/MenuItem.h"

#include <memory>

namespace {

using Cmd = ContactsFilterMenuBar::Command;

// The letters tab has no commands on a row, so it is a plain radio item; the other two tabs carry
// a sub-menu as well.
constexpr uint32_t kTabKind = MenuKind::Radio;
constexpr uint32_t kTabWithMenuKind = MenuKind::Radio | MenuKind::SubMenu;

// A command of a tab's sub-menu: its icon, then the icon's disabled form.
std::unique_ptr<MenuItem> FilterCommand(int32_t command, int32_t text, int32_t image, int32_t disabledImage)
{
    return std::make_unique<MenuItem>(command, MenuKind::Command, text, image, disabledImage);
}

// Sets or clears the bit, so a state left over from an earlier selection never survives an update.
void SetFlag(MenuItem& item, uint32_t bit, bool on)
{
    if (on)
        item.SetFlags(bit);
    else
        item.ClearFlags(bit);
}

// The picture and ring-tone commands stay tappable when the record has one,
// so that it can be removed; the mark only shows that it has.
void SetPresence(MenuItem& item, bool enabled, bool present)
{
    // The mark and the highlight need both conditions, so an item without a selected record is
    // disabled and unmarked at once.
    SetFlag(item, MenuState::Disabled, !enabled);
    SetFlag(item, MenuState::Checked, enabled && present);
    item.SetHighlight(enabled && present);
}

} // namespace

// The tabs take their texts and icons by offset: tab n, from 0, has text first + n and the icon
// pair first + 2n and first + 2n + 1. Categories, as tab 2, therefore uses text + 2 and icons + 4
// and + 5. The resource ids have to keep that order.
ContactsFilterMenuBar::ContactsFilterMenuBar(ContactsFilterScreen& screen)
    : MenuBar(ContactsFilterScreen::kMenuBarId), screen_(screen)
{
    namespace I = SkinImageId;
    namespace S = StringId;
    MenuItems& top = items();
    AddItem(top,
            std::make_unique<MenuItem>(Cmd::LettersTab, kTabKind, S::MenuContactFilterFirst,
                                       I::MenuContactFilterIconFirst, I::MenuContactFilterIconFirst + 1));
    // AddItem takes over the item and hands back a plain pointer, which is used only to fill the
    // sub-menu.
    MenuItem* companies = AddItem(top, std::make_unique<MenuItem>(Cmd::CompaniesTab, kTabWithMenuKind,
                                                                  S::MenuContactFilterFirst + 1,
                                                                  I::MenuContactFilterIconFirst + 2,
                                                                  I::MenuContactFilterIconFirst + 3));
    AddItem(companies->subItems(),
            FilterCommand(Cmd::CompanySms, S::MenuSms, I::MenuSmsIcon, I::MenuSmsIcon + 1));
    AddItem(companies->subItems(), FilterCommand(Cmd::CompanyPicture, S::MenuPicture, I::MenuPictureIcon,
                                                 I::MenuPictureIconDisabled));
    AddItem(companies->subItems(), FilterCommand(Cmd::CompanyRingTone, S::MenuRingTone, I::MenuRingToneIcon,
                                                 I::MenuRingToneIconDisabled));
    AddItem(companies->subItems(),
            FilterCommand(Cmd::DeleteCompany, S::MenuDelete, I::MenuDeleteIcon, I::MenuDeleteIcon + 1));
    MenuItem* categories = AddItem(top, std::make_unique<MenuItem>(Cmd::CategoriesTab, kTabWithMenuKind,
                                                                   S::MenuContactFilterFirst + 2,
                                                                   I::MenuContactFilterIconFirst + 4,
                                                                   I::MenuContactFilterIconFirst + 5));
    AddItem(categories->subItems(),
            FilterCommand(Cmd::CategorySms, S::MenuSms, I::MenuSmsIcon, I::MenuSmsIcon + 1));
    AddItem(categories->subItems(), FilterCommand(Cmd::CategoryPicture, S::MenuPicture, I::MenuPictureIcon,
                                                  I::MenuPictureIconDisabled));
    AddItem(categories->subItems(), FilterCommand(Cmd::CategoryRingTone, S::MenuRingTone, I::MenuRingToneIcon,
                                                  I::MenuRingToneIconDisabled));
    AddItem(categories->subItems(),
            FilterCommand(Cmd::DeleteCategory, S::MenuDelete, I::MenuDeleteIcon, I::MenuDeleteIcon + 1));
    AddItem(top,
            std::make_unique<MenuItem>(Cmd::Done, MenuKind::Command, S::TemplatesSend, I::TemplatesSendKey,
                                       kNoMenuId, kNoMenuId, I::TemplatesSendKey + 1));
    // Comes after the last AddItem, so that the whole tree, sub-menus included, is in place when
    // the owner is set.
    SetOwner(this, items());
}

void ContactsFilterMenuBar::OnResize(int width, int height)
{
    // The bar's own layout is brought up to date first and the screen's last, because the screen
    // places its lists against this bar.
    UpdateLayout(Layout::Keep);
    MenuBar::OnResize(width, height);
    screen_.LayOut();
}

void ContactsFilterMenuBar::OnCommand(MenuItem* item)
{
    if (item)
        screen_.RunCommand(item->command());
}

// Works out one item's state from the current selection. The tabs and the done key fall to the
// default case and go unchanged to the base class.
void ContactsFilterMenuBar::OnUpdateCommandUI(MenuItem* item)
{
    if (item) {
        const CompanyRecord* company = screen_.companiesList().SelectedRecord();
        const CategoryRecord* category = screen_.categoriesList().SelectedRecord();
        // Without a selected category the kind that allows neither command stands in, so the SMS
        // and delete cases below need no null test.
        const DWORD kind = category ? category->kind : kCategoryKindNoContact;
        switch (item->command()) {
        case Cmd::CompanySms:
        case Cmd::DeleteCompany:
            SetFlag(*item, MenuState::Disabled, !company);
            break;
        case Cmd::CompanyPicture:
            // The pointer serves as the enabled flag, and the test before && keeps a null record
            // from being dereferenced.
            SetPresence(*item, company, company && !FilterPictureOf(*company).empty());
            break;
        case Cmd::CompanyRingTone:
            SetPresence(*item, company, company && !FilterRingToneOf(*company).empty());
            break;
        case Cmd::CategorySms:
            // A message can go to the members of two kinds of category, but only the platform kind
            // can be deleted: for kCategoryKindAll, SMS is enabled and delete disabled.
            SetFlag(*item, MenuState::Disabled, kind != kCategoryKindAll && kind != kCategoryKindPlatform);
            break;
        case Cmd::CategoryPicture:
            SetPresence(*item, category, category && !FilterPictureOf(*category).empty());
            break;
        case Cmd::CategoryRingTone:
            SetPresence(*item, category, category && !FilterRingToneOf(*category).empty());
            break;
        case Cmd::DeleteCategory:
            SetFlag(*item, MenuState::Disabled, kind != kCategoryKindPlatform);
            break;
        default:
            break;
        }
    }
    // Called for a null item too, and after the flags are set, so the base class sees the new
    // state.
    MenuBar::OnUpdateCommandUI(item);
}
