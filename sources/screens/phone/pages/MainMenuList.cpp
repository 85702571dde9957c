/*
 * Turns constant tables into the bar's look and its items. The two style tables hold one resource
 * id per style slot, and kTabs pairs each tab's entry with the entries of its menu. The
 * constructor installs the styles first and then builds the main items, where Make picks the item
 * class by an entry's badge. BuildMainItems and BuildInCallItems replace each other's items, so
 * the bar holds one set at a time, and both finish by setting the owner and forcing a layout.
 */
#include "screens/phone/pages/MainMenuList.h"

#include "app/Resources.h"
#include "screens/phone/pages/FlagBadgeMenuItem.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/pages/MissedCallsMenuItem.h"

#include <array>
#include <concepts>
#include <memory>
#include <span>

namespace {

// The labels share their fonts with the Today item's lines.
constexpr int32_t kBarLabelFont = FontSlot::TodayFirst;
constexpr int32_t kPopupLabelFont = FontSlot::TodayFirst + 1;

// Listed in the order of MenuStyleSlot.
constexpr std::array<int32_t, kMenuStyleSize> kBarStyle = {
    kBarLabelFont,
    kNoMenuId,
    kNoMenuId,
    SkinImageId::MenuBarBackground,
    SkinImageId::MenuBarCell,
    kNoMenuId,
    kNoMenuId,
    kNoMenuId,
    kNoMenuId,
    SkinImageId::MenuBarLabelBox,
    SkinImageId::MenuBarImageBand,
    SkinImageId::MenuBarItemFirst,
    SkinImageId::MenuBarItemFirst + 1,
    SkinImageId::MenuBarItemFirst + 2,
    SkinImageId::MenuBarToggleFirst,
    SkinImageId::MenuBarToggleFirst + 1,
    SkinImageId::MenuBarToggleFirst + 2,
    SkinImageId::MenuBarToggleFirst + 3,
    SkinImageId::MenuBarBottom,
    SkinImageId::MenuBarSideStart,
    kNoMenuId,
    kNoMenuId,
    ColorSetId::MenuBarLabels,
    ColorSetId::MenuBarLabels + 1,
    ColorSetId::MenuBarLabels + 2,
    ColorSetId::MenuBarLabels + 3,
};

// An id's position decides its slot, so kNoMenuId has to hold the place of each slot left empty.
// Leaving a line out would shift the ids after it and still compile, with the last slot filled
// with 0 instead of kNoMenuId. Against the bar, the popup also fills slot 1 (its top) and slot 7
// (its side background).
constexpr std::array<int32_t, kMenuStyleSize> kPopupStyle = {
    kPopupLabelFont,
    SkinImageId::MenuPopupTop,
    kNoMenuId,
    SkinImageId::MenuPopupBackground,
    SkinImageId::MenuPopupCell,
    kNoMenuId,
    kNoMenuId,
    SkinImageId::MenuPopupSideBackground,
    kNoMenuId,
    SkinImageId::MenuPopupLabelBox,
    SkinImageId::MenuPopupImageBand,
    SkinImageId::MenuPopupItemFirst,
    SkinImageId::MenuPopupItemFirst + 1,
    SkinImageId::MenuPopupItemFirst + 2,
    SkinImageId::MenuPopupToggleFirst,
    SkinImageId::MenuPopupToggleFirst + 1,
    SkinImageId::MenuPopupToggleFirst + 2,
    SkinImageId::MenuPopupToggleFirst + 3,
    SkinImageId::MenuPopupBottom,
    SkinImageId::MenuPopupSideStart,
    kNoMenuId,
    kNoMenuId,
    ColorSetId::MenuPopupLabels,
    ColorSetId::MenuPopupLabels + 1,
    ColorSetId::MenuPopupLabels + 2,
    ColorSetId::MenuPopupLabels + 3,
};

void Install(MenuStyle& style, const std::array<int32_t, kMenuStyleSize>& ids)
{
    // The index itself is cast to the slot, so both tables have to follow any change to the order
    // of MenuStyleSlot. Empty slots are passed on as kNoMenuId rather than skipped, which replaces
    // whatever id was set there before.
    for (size_t slot = 0; slot < ids.size(); ++slot)
        style.Set(MenuStyleSlot(slot), ids[slot]);
}

// The tab items open their menus and switch pages as radio items; the
// contacts and dial-pad tabs also act on a long press.
constexpr uint32_t kTabKind = MenuKind::SubMenu | MenuKind::Radio;
constexpr uint32_t kLongPressTabKind = kTabKind | MenuKind::LongPress;
// Commands that change what the menu shows leave it open; options also tick
// themselves.
constexpr uint32_t kStayKind = MenuKind::Command | MenuKind::StayOpen;
constexpr uint32_t kOptionKind = kStayKind | MenuKind::Toggle;
// Unlike kOptionKind this has no StayOpen: the command can show a tick, but choosing it closes the
// menu.
constexpr uint32_t kToggleKind = MenuKind::Command | MenuKind::Toggle;
// For a command with two meanings; RunDialPadCommand tells them apart by the item's LongPressed
// flag.
constexpr uint32_t kLongPressKind = MenuKind::Command | MenuKind::LongPress;

// Which of the menu's item classes an entry is made as.
enum class Badge { None, MissedCalls, News };

// Plain data, so that the menus can be constexpr tables; Make turns an entry into a new MenuItem
// on each build. A field left at kNoMenuId means the item has no such image or text.
struct Entry {
    int32_t command;
    uint32_t kind;
    int32_t text;
    int32_t image;
    int32_t disabledImage = kNoMenuId;
    int32_t checkedImage = kNoMenuId;
    int32_t checkedText = kNoMenuId;
    Badge badge = Badge::None;
};

using Cmd = MainMenuList::Command;
namespace S = StringId;
namespace I = SkinImageId;

// Relies on the greyed image following the normal one directly: an icon of
// MenuContactFilterIconFirst + 2 gets + 3 as its disabled image. Icons without such a neighbour
// must be written as a plain Entry, or they would grey into an unrelated image. The checked image
// and text stay at kNoMenuId.
constexpr Entry Item(Cmd command, uint32_t kind, int32_t text, int32_t icon, Badge badge = Badge::None)
{
    return {.command = command,
            .kind = kind,
            .text = text,
            .image = icon,
            .disabledImage = icon + 1,
            .badge = badge};
}

// Items are added in the order of the table, whatever their command numbers are. A command given
// kStayKind or kOptionKind here also has to reach UpdateCommandUI in RunFavouritesCommand, since
// its menu is still open afterwards.
constexpr std::array kFavouritesMenu = {
    Item(Cmd::AddFavourite, MenuKind::Command, S::MenuAddFavourite, I::MenuAddFavouriteIcon),
    Item(Cmd::RemoveFavourite, kStayKind, S::MenuRemoveFavourite, I::MenuRemoveFavouriteIcon),
    Item(Cmd::MoveFavouriteBack, kStayKind, S::MenuMoveBack, I::MenuMoveBackIcon),
    Item(Cmd::MoveFavouriteForward, kStayKind, S::MenuMoveForward, I::MenuMoveForwardIcon),
    Item(Cmd::OpenFavourite, MenuKind::Command, S::MenuOpen, I::MenuOpenIcon),
    // Its icon and label change with the view instead of greying.
    Entry{.command = Cmd::GridView,
          .kind = kStayKind,
          .text = S::MenuGridView,
          .image = I::MenuGridViewIcon,
          .checkedImage = I::MenuGridViewIcon + 1,
          .checkedText = S::MenuGridView + 1},
    Item(Cmd::LayoutOption, kOptionKind, S::MenuLayoutOption, I::MenuLayoutOptionIcon),
    Item(Cmd::FavouriteSms, MenuKind::Command, S::MenuSms, I::MenuSmsIcon),
};

// Deleting the row's calls and the three options leave the menu open; the other four commands
// close it.
constexpr std::array kCallLogMenu = {
    Item(Cmd::AddNumberToContact, MenuKind::Command, S::MenuAddNumberToContact, I::MenuAddNumberIcon),
    Item(Cmd::DeleteRowCalls, kStayKind, S::MenuDelete, I::MenuDeleteIcon),
    Item(Cmd::DeleteAllCalls, MenuKind::Command, S::MenuDeleteAllCalls, I::MenuDeleteAllIcon),
    Item(Cmd::CallStatistics, MenuKind::Command, S::MenuCallStatistics, I::MenuCallStatisticsIcon),
    // Never disabled: it needs no greyed form.
    Entry{.command = Cmd::MissedOnly,
          .kind = kOptionKind,
          .text = S::MenuMissedOnly,
          .image = I::MenuMissedOnlyIcon},
    Item(Cmd::GroupCalls, kOptionKind, S::MenuGroupCalls, I::MenuGroupCallsIcon),
    Item(Cmd::SplitByDay, kOptionKind, S::MenuSplitByDay, I::MenuSplitByDayIcon),
    Item(Cmd::CallLogSms, MenuKind::Command, S::MenuSms, I::MenuSmsIcon),
};

// For the three filters the texts advance by one but the icons by two, because each icon is
// followed by its greyed form: categories take text + 2 and icon + 4, with + 5 when disabled.
constexpr std::array kContactsMenu = {
    Item(Cmd::NewContact, MenuKind::Command, S::MenuNewContact, I::MenuNewContactIcon),
    Item(Cmd::DeleteContact, MenuKind::Command, S::MenuDelete, I::MenuDeleteIcon),
    Item(Cmd::AddToFavourites, kToggleKind, S::MenuAddToFavourites, I::MenuAddToFavouritesIcon),
    Item(Cmd::ContactAppointment, MenuKind::Command, S::MenuNewAppointment, I::MenuNewAppointmentIcon),
    Item(Cmd::FilterLetters, MenuKind::Command, S::MenuContactFilterFirst, I::MenuContactFilterIconFirst),
    Item(Cmd::FilterCompanies, MenuKind::Command, S::MenuContactFilterFirst + 1,
         I::MenuContactFilterIconFirst + 2),
    Item(Cmd::FilterCategories, MenuKind::Command, S::MenuContactFilterFirst + 2,
         I::MenuContactFilterIconFirst + 4),
    Item(Cmd::ContactSms, MenuKind::Command, S::MenuSms, I::MenuSmsIcon),
};

constexpr std::array kDialPadMenu = {
    Entry{.command = Cmd::PhoneApplication,
          .kind = MenuKind::Command,
          .text = S::MenuPhoneApplication,
          .image = I::MenuPhoneApplicationIcon},
    Item(Cmd::SpeedDial, MenuKind::Command, S::MenuSpeedDial, I::MenuSpeedDialIcon),
    Item(Cmd::Settings, MenuKind::Command, S::MenuSettings, I::MenuSettingsIcon, Badge::News),
    Item(Cmd::HideOrExit, kLongPressKind, S::MenuHideOrExit, I::MenuHideOrExitIcon),
    Item(Cmd::CopyNumber, MenuKind::Command, S::MenuCopyNumber, I::MenuCopyNumberIcon),
    Item(Cmd::PasteNumber, MenuKind::Command, S::MenuPasteNumber, I::MenuPasteNumberIcon),
    Item(Cmd::DialPadAppointment, MenuKind::Command, S::MenuNewAppointment, I::MenuNewAppointmentIcon),
    Item(Cmd::DialPadSms, MenuKind::Command, S::MenuSms, I::MenuSmsIcon),
};

struct Tab {
    Entry item;
    // Only a view: the table it refers to must live as long as the tab, which the constexpr arrays
    // above do.
    std::span<const Entry> menu;
};

// The order has to match the commands Favourites = 1 to DialPad = 4, because RunTabCommand takes
// the page index as command - 1. Images come in pairs, so the fourth tab uses TabItemFirst + 6
// and, disabled, + 7.
const std::array<Tab, 4> kTabs = {{
    {Item(Cmd::Favourites, kTabKind, S::TabNameFirst, I::TabItemFirst), kFavouritesMenu},
    {Item(Cmd::CallLog, kTabKind, S::TabNameFirst + 1, I::TabItemFirst + 2, Badge::MissedCalls),
     kCallLogMenu},
    {Item(Cmd::Contacts, kLongPressTabKind, S::TabNameFirst + 2, I::TabItemFirst + 4), kContactsMenu},
    {Item(Cmd::DialPad, kLongPressTabKind, S::TabNameFirst + 3, I::TabItemFirst + 6, Badge::News),
     kDialPadMenu},
}};

// Each class made here has to take MenuItem's constructor arguments in this order. The seventh,
// the pressed background, is kNoMenuId because an Entry has no field for it.
template <std::derived_from<MenuItem> T> std::unique_ptr<MenuItem> MakeAs(const Entry& entry)
{
    return std::make_unique<T>(entry.command, entry.kind, entry.text, entry.image, entry.disabledImage,
                               entry.checkedImage, kNoMenuId, entry.checkedText);
}

// The badge is drawn by the item class, so it is fixed when the item is made; an entry without one
// becomes a plain MenuItem.
std::unique_ptr<MenuItem> Make(const Entry& entry)
{
    switch (entry.badge) {
    case Badge::MissedCalls:
        return MakeAs<MissedCallsMenuItem>(entry);
    case Badge::News:
        return MakeAs<FlagBadgeMenuItem>(entry);
    default:
        return MakeAs<MenuItem>(entry);
    }
}

} // namespace

// Both references are kept, so the pages window and the in-call page must outlive the bar. The
// styles go in first so that they are in place when BuildMainItems forces the first layout.
MainMenuList::MainMenuList(MainPagesWindow& pages, InCallStatus& calls)
    : MenuBar(kElementId), pages_(pages), calls_(calls)
{
    InstallStyles();
    BuildMainItems();
}

// Static, so the styles can be installed without a bar at hand. Calling it again only writes the
// same ids once more.
void MainMenuList::InstallStyles()
{
    Install(BarStyle(), kBarStyle);
    Install(PopupStyle(), kPopupStyle);
}

MainMenuList::~MainMenuList() = default;

// All items are made anew, so flags such as ticks from an earlier set are not carried over.
void MainMenuList::BuildMainItems()
{
    ClearItems(items());
    for (const Tab& tab : kTabs) {
        // AddItem takes over the new item and returns a plain pointer to it, which is used here to
        // fill the tab's own menu.
        MenuItem* item = AddItem(items(), Make(tab.item));
        for (const Entry& entry : tab.menu)
            AddItem(item->subItems(), Make(entry));
    }
    // Done once, after both levels are filled, rather than for each item.
    SetOwner(this, items());
    UpdateLayout(Layout::Force);
}

// The two keys have neither text nor menu. They are made directly instead of through Entry because
// they need a pressed background. The bar shows back-to-call first although its images come
// second: it uses InCallItemFirst + 3 to + 5, end-call + 0 to + 2.
void MainMenuList::BuildInCallItems()
{
    ClearItems(items());
    // Image, pressed background and disabled image follow each other.
    AddItem(items(), std::make_unique<MenuItem>(
                         BackToCall, MenuKind::Command, kNoMenuId, SkinImageId::InCallItemFirst + 3,
                         SkinImageId::InCallItemFirst + 5, kNoMenuId, SkinImageId::InCallItemFirst + 4));
    AddItem(items(), std::make_unique<MenuItem>(
                         EndCall, MenuKind::Command, kNoMenuId, SkinImageId::InCallItemFirst,
                         SkinImageId::InCallItemFirst + 2, kNoMenuId, SkinImageId::InCallItemFirst + 1));
    SetOwner(this, items());
    UpdateLayout(Layout::Force);
}

void MainMenuList::OnResize(int width, int height)
{
    // The items are the same as before, so Keep is enough here, where the build methods use Force.
    UpdateLayout(Layout::Keep);
    SkinElement::OnResize(width, height);
    // Asks the actual parent rather than pages_: with no parent, or one of another class, the cast
    // gives null and nothing is placed.
    if (auto* pages = dynamic_cast<MainPagesWindow*>(parent()))
        pages->Layout();
}
