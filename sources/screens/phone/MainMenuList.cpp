/*
 * Holds the main menu as constant tables and turns them into the items of the phone's menu bar,
 * then connects those items to the pages. The constructor installs the two style tables and builds
 * four tabs with their menus; during a call the items can be swapped for two soft keys. A chosen
 * item arrives in OnCommand, which passes it to the handler for its page, and a deletion or
 * quitting first goes through a question popup. In the other direction, OnUpdateCommandUI reads
 * the pages and settings through StateOf and writes the result onto the item as its disabled and
 * ticked flags.
 */
#include "screens/phone/MainMenuList.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "phone/PhoneControl.h"
#include "phone/PhoneManager.h"
#include "phone/TapiLine.h"
#include "screens/ScreenHost.h"
#include "screens/phone/CallLogPage.h"
#include "screens/phone/CallStatisticsScreen.h"
#include "screens/phone/ContactsPage.h"
#include "screens/phone/DialPadScreen.h"
#include "screens/phone/FavouritesPage.h"
#include "screens/phone/FlagBadgeMenuItem.h"
#include "screens/phone/MainPagesWindow.h"
#include "screens/phone/MissedCallsMenuItem.h"
#include "screens/phone/PhoneDialog.h"
#include "screens/phone/ShowSettingsPages.h"
#include "ui/MessageDialog.h"

#include <array>
#include <concepts>
#include <memory>
#include <optional>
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

// Slot for slot this follows the bar's table, and leaves the same slots empty except two: counted
// from 0, slot 1 (the top image) and slot 7 (the side background) are filled here and are
// kNoMenuId for the bar.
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

// The position in the array is the slot number, so ids[3] goes to MenuStyleSlot(3), the background
// image in both tables. An entry inserted or dropped in the middle of a table shifts every later
// id to the wrong slot, and a table with too few entries still compiles, with zeros at its end.
void Install(MenuStyle& style, const std::array<int32_t, kMenuStyleSize>& ids)
{
    for (size_t slot = 0; slot < ids.size(); ++slot)
        style.Set(MenuStyleSlot(slot), ids[slot]);
}

// The tab items open their menus and switch pages as radio items; the
// contacts and dial-pad tabs also act on a long press.
constexpr uint32_t kTabKind = MenuKind::SubMenu | MenuKind::Radio;
// RunTabCommand acts on a long press for just the two tabs made with this kind; a further tab
// needs both this kind and a branch there.
constexpr uint32_t kLongPressTabKind = kTabKind | MenuKind::LongPress;
// Commands that change what the menu shows leave it open; options also tick
// themselves.
constexpr uint32_t kStayKind = MenuKind::Command | MenuKind::StayOpen;
constexpr uint32_t kOptionKind = kStayKind | MenuKind::Toggle;
// Ticks like an option but lacks StayOpen, so choosing the item closes the menu.
constexpr uint32_t kToggleKind = MenuKind::Command | MenuKind::Toggle;
constexpr uint32_t kLongPressKind = MenuKind::Command | MenuKind::LongPress;

// Which of the menu's item classes an entry is made as.
enum class Badge { None, MissedCalls, News };

// One menu item as constant data. The defaults stand for "none", so an entry names just the images
// and texts it has; Make turns it into a live item of the class its badge asks for.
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

// Relies on the skin images lying in pairs, the normal icon followed by its greyed form. The
// companies filter, for example, passes MenuContactFilterIconFirst + 2 and so gets + 3 as its
// disabled image. An icon without a greyed form next to it has to be written as a plain Entry
// instead.
constexpr Entry Item(Cmd command, uint32_t kind, int32_t text, int32_t icon, Badge badge = Badge::None)
{
    return {.command = command,
            .kind = kind,
            .text = text,
            .image = icon,
            .disabledImage = icon + 1,
            .badge = badge};
}

// The kinds here go together with RunFavouritesCommand: the entries that keep the menu open are
// the ones after which it refreshes the command states. When an entry's kind changes, its exit
// there, return or break, has to change too.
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

// The three filter entries use consecutive texts (+ 0, + 1, + 2) but every second icon (+ 0, + 2,
// + 4), because Item takes the icon in between as the greyed one.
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

// The span only points at its menu table and copies nothing, so the table must outlive the tab;
// the namespace-level arrays above do.
struct Tab {
    Entry item;
    std::span<const Entry> menu;
};

// The order is the order of the tabs on the bar. RunTabCommand derives the page from the command
// number and not from the position here, so reordering this table alone moves the buttons without
// changing which page each one opens.
const std::array<Tab, 4> kTabs = {{
    {Item(Cmd::Favourites, kTabKind, S::TabNameFirst, I::TabItemFirst), kFavouritesMenu},
    {Item(Cmd::CallLog, kTabKind, S::TabNameFirst + 1, I::TabItemFirst + 2, Badge::MissedCalls),
     kCallLogMenu},
    {Item(Cmd::Contacts, kLongPressTabKind, S::TabNameFirst + 2, I::TabItemFirst + 4), kContactsMenu},
    {Item(Cmd::DialPad, kLongPressTabKind, S::TabNameFirst + 3, I::TabItemFirst + 6, Badge::News),
     kDialPadMenu},
}};

// Every item class used here must offer the same constructor as MenuItem. The seventh argument,
// the pressed background that the in-call keys set, is passed as none because no entry has one.
template <std::derived_from<MenuItem> T> std::unique_ptr<MenuItem> MakeAs(const Entry& entry)
{
    return std::make_unique<T>(entry.command, entry.kind, entry.text, entry.image, entry.disabledImage,
                               entry.checkedImage, kNoMenuId, entry.checkedText);
}

// The badge chooses the class and nothing else; an entry without one, or with a value not listed,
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

// The pages window's popup that asks the menu's questions, and what the quit
// question is asked for; the others are asked for by their command.
constexpr int kConfirmationId = 7;
// Shares one number space with the commands, since Confirm stores either as the dialog's request
// code. It must therefore stay different from the commands that ask a question, or the answer
// could not be told apart.
constexpr int kQuitRequest = 42;
constexpr char16_t kProgramCaption[] = u"Quillent Tolvar";

// Null while there is no pages window, so the result has to be tested before use.
MainPagesWindow* Pages()
{
    return *MainPagesWindow::Instance();
}

ScreenHost* Host()
{
    return *ScreenHost::Instance();
}

void HideProgram()
{
    if (ScreenHost* host = Host())
        host->HideProgram();
}

// The place counted across the grid's rows in grid view; only whether it is
// the first matters.
bool SelectedFavouriteIsFirst(const FavouritesPage& page)
{
    // Both coordinates must be at the start: row 0, column 0 is the first place, while row 1,
    // column 0 is not, although its column is 0. Negative values count as first as well, which is
    // why the caller checks separately that something is selected.
    if (page.IsGridView())
        return page.gridRow() <= 0 && page.gridColumn() <= 0;
    return page.selectedIndex() <= 0;
}

// The enabled and ticked state of a command by the pages' state; nothing for
// a command whose state the menu leaves alone.
struct CommandState {
    bool enabled = true;
    std::optional<bool> ticked;
};

// Only reads the pages and settings; Apply does the writing. A result of nullopt leaves both flags
// of the item as they are, which is the case for the tabs, the contact filters, New contact,
// Settings and the hide-or-exit item. A command that should grey or tick itself needs a case here.
std::optional<CommandState> StateOf(const MainPagesWindow& pages, int32_t command)
{
    const AppSettings& settings = AppSettings::Instance();
    const FavouritesPage& favourites = pages.favouritesPage();
    const CallLogPage& callLog = pages.callLogPage();
    const ContactsPage& contacts = pages.contactsPage();
    const DialPadScreen& dialPad = pages.dialPad();
    switch (command) {
    case Cmd::FavouriteSms:
        return CommandState{.enabled = favourites.SelectedHasNumber()};
    case Cmd::GridView:
        return CommandState{.ticked = favourites.IsGridView()};
    case Cmd::LayoutOption: {
        const bool grid = favourites.IsGridView();
        // The option applies to the grid alone, so in list view it is greyed and unticked even
        // when the setting is on. The setting itself is kept and shows again on return to the
        // grid.
        return CommandState{.enabled = grid, .ticked = grid && settings.GetFlag(kFlagFavouritesLayout)};
    }
    case Cmd::OpenFavourite:
    case Cmd::RemoveFavourite:
        return CommandState{.enabled = favourites.selectedIndex() >= 0};
    case Cmd::AddFavourite:
    case Cmd::CallStatistics:
        // Not the same as nullopt: this actively clears the Disabled flag and leaves the tick
        // untouched.
        return CommandState{};
    case Cmd::MoveFavouriteBack:
        return CommandState{.enabled =
                                favourites.selectedIndex() >= 0 && !SelectedFavouriteIsFirst(favourites)};
    case Cmd::MoveFavouriteForward:
        return CommandState{.enabled = favourites.CanMoveForward()};
    case Cmd::MissedOnly:
        return CommandState{.ticked = settings.GetFlag(kFlagMissedOnly)};
    case Cmd::AddNumberToContact:
        return CommandState{.enabled = callLog.CanSaveNumber()};
    case Cmd::DeleteRowCalls:
        return CommandState{.enabled = callLog.SelectedRow() != nullptr};
    case Cmd::DeleteAllCalls:
        return CommandState{.enabled = !callLog.rows().empty()};
    case Cmd::GroupCalls:
        return CommandState{.ticked = settings.GetFlag(kFlagGroupCalls)};
    case Cmd::SplitByDay:
        return CommandState{.ticked = settings.GetFlag(kFlagSplitByDay)};
    case Cmd::CallLogSms:
        return CommandState{.enabled = callLog.HasSelectedNumber()};
    case Cmd::AddToFavourites: {
        const ContactRecord* contact = contacts.SelectedContact();
        const int32_t field = contact ? contact->defaultPhoneIndex : kNoPhoneIndex;
        // The range test comes first because it also guards the pointer: without a contact, field
        // is kNoPhoneIndex, which must lie outside 0 to kPhoneIndexCount - 1 so that neither the
        // contact nor its slots are read. A nonzero slot means that this number of the contact is
        // a favourite.
        const bool favourite =
            field >= 0 && field < kPhoneIndexCount && contact->favouriteSlots[size_t(field)] != 0;
        return CommandState{.enabled = contacts.SelectedHasDefaultNumber(), .ticked = favourite};
    }
    case Cmd::ContactAppointment:
    case Cmd::DeleteContact:
        return CommandState{.enabled = contacts.HasSelection()};
    case Cmd::ContactSms:
        return CommandState{.enabled = contacts.SelectedHasDefaultNumber()};
    case Cmd::CopyNumber:
    case Cmd::DialPadSms:
    case Cmd::DialPadAppointment:
        return CommandState{.enabled = dialPad.HasNumber()};
    case Cmd::PasteNumber:
        return CommandState{.enabled = dialPad.CanPaste()};
    case Cmd::PhoneApplication:
        return CommandState{.enabled = !settings.GetFlag(kFlagNoTalkKeyWait)};
    case Cmd::SpeedDial:
        // The tick follows the dial pad's mode and the item has no Toggle kind, because the mode
        // can also end without the menu, as when the dial-pad tab is tapped again.
        return CommandState{.ticked = dialPad.speedDialMode()};
    default:
        return std::nullopt;
    }
}

void Apply(MenuItem& item, const CommandState& state)
{
    // SetFlags and ClearFlags mark the item and lay the bar out only when
    // the state changes.
    if (state.enabled)
        item.ClearFlags(MenuState::Disabled);
    else
        item.SetFlags(MenuState::Disabled);
    // Tests whether a tick state was given at all, while the next test reads its value. Items that
    // are never ticked leave here with their Checked flag unchanged.
    if (!state.ticked)
        return;
    if (*state.ticked)
        item.SetFlags(MenuState::Checked);
    else
        item.ClearFlags(MenuState::Checked);
}

} // namespace

// The styles have to be installed before the items are built, because BuildMainItems ends by
// laying the bar out.
MainMenuList::MainMenuList() : MenuBar(kElementId)
{
    Install(BarStyle(), kBarStyle);
    Install(PopupStyle(), kPopupStyle);
    BuildMainItems();
}

MainMenuList::~MainMenuList() = default;

// AddItem takes ownership and hands back a plain pointer, which is used to hang the tab's menu
// below it. The pointers from an earlier build are invalid once ClearItems has run. Owner and
// layout are set once, after the whole tree stands, and not for each item.
void MainMenuList::BuildMainItems()
{
    ClearItems(items());
    for (const Tab& tab : kTabs) {
        MenuItem* item = AddItem(items(), Make(tab.item));
        for (const Entry& entry : tab.menu)
            AddItem(item->subItems(), Make(entry));
    }
    SetOwner(this, items());
    UpdateLayout(Layout::Force);
}

// Both keys are pictures without text. The skin holds the three end-call images first and the
// three back-to-call images after them, so the key on the left uses + 3 to + 5 and the second one
// + 0 to + 2.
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
    UpdateLayout(Layout::Keep);
    SkinElement::OnResize(width, height);
    // With no parent, or with one that is not the pages window, the cast gives null and the bar is
    // laid out without being placed.
    if (auto* pages = dynamic_cast<MainPagesWindow*>(parent()))
        pages->Layout();
}

// Sends a chosen item to the handler of its page. A new command needs its number in this switch as
// well as in its handler, since a number that is not listed here is dropped without a message.
void MainMenuList::OnCommand(MenuItem* item)
{
    if (!item)
        return;
    const int32_t command = item->command();
    // The two in-call keys are handled before the pages window is looked up, so they work even
    // when there is none.
    if (command == BackToCall) {
        if (ScreenHost* host = Host())
            host->ActivateApp(kInCallScreen);
        return;
    }
    if (command == EndCall) {
        EndCalls();
        return;
    }
    MainPagesWindow* pages = Pages();
    if (!pages)
        return;
    switch (command) {
    case Favourites:
    case CallLog:
    case Contacts:
    case DialPad:
        // The tab and dial-pad handlers get the item and not just its number, because they also
        // read its LongPressed or Open flag.
        RunTabCommand(*pages, *item);
        break;
    case FavouriteSms:
    case GridView:
    case LayoutOption:
    case OpenFavourite:
    case AddFavourite:
    case MoveFavouriteBack:
    case MoveFavouriteForward:
    case RemoveFavourite:
        RunFavouritesCommand(*pages, command);
        break;
    case CallStatistics:
        pages->ShowPopup(std::make_unique<CallStatisticsScreen>(), OwnerView::Hidden);
        break;
    case MissedOnly:
    case AddNumberToContact:
    case DeleteRowCalls:
    case DeleteAllCalls:
    case GroupCalls:
    case SplitByDay:
    case CallLogSms:
        RunCallLogCommand(*pages, command);
        break;
    case AddToFavourites:
    case ContactAppointment:
    case ContactSms:
    case FilterLetters:
    case FilterCompanies:
    case FilterCategories:
    case NewContact:
    case DeleteContact:
        RunContactsCommand(*pages, command);
        break;
    case CopyNumber:
    case PasteNumber:
    case DialPadSms:
    case PhoneApplication:
    case Settings:
    case SpeedDial:
    case HideOrExit:
    case DialPadAppointment:
        RunDialPadCommand(*pages, *item);
        break;
    default:
        break;
    }
}

void MainMenuList::RunTabCommand(MainPagesWindow& pages, MenuItem& item)
{
    const int32_t command = item.command();
    // Commands count from 1 and tabs from 0: Contacts is command 3 and tab 2. This holds only
    // while the four tab commands keep the order of MainPagesWindow::Tab.
    const int tab = command - 1;
    const bool longPress = item.Has(MenuState::LongPressed);
    DialPadScreen& dialPad = pages.dialPad();
    if (command == DialPad && item.Has(MenuState::Open) && dialPad.speedDialMode()) {
        // The tab tapped again leaves speed-dial mode rather than opening
        // its menu over it.
        item.ClearFlags(MenuState::Open);
        dialPad.ShowList(false);
        dialPad.SetSpeedDialMode(false);
    }
    if (!longPress) {
        // A short press selects the tab even when it is already the current one, except on the
        // dial pad, where a repeated tap selects nothing.
        if (command != DialPad || pages.currentTab() != MainPagesWindow::DialPad)
            pages.SelectTab(tab);
        return;
    }
    // Showing the tab runs the tab's command again, as a short press.
    item.ClearFlags(MenuState::LongPressed);
    // The flag is cleared above before ShowPage because that runs this method again for the same
    // item; still set, it would take the long-press path a second time.
    if (command == Contacts) {
        pages.ShowPage(tab);
        pages.contactsPage().OpenFilterScreen();
    } else if (command == DialPad) {
        // The page changes first, so the program is hidden with the dial pad as its current page.
        pages.ShowPage(tab);
        HideProgram();
    }
}

// Commands that return have closed the menu; those that break leave it open and fall through to
// the refresh at the end, so that its ticks and greyed items match the new state.
void MainMenuList::RunFavouritesCommand(MainPagesWindow& pages, int32_t command)
{
    FavouritesPage& favourites = pages.favouritesPage();
    switch (command) {
    case FavouriteSms:
        favourites.SendSmsToSelected();
        return;
    case OpenFavourite:
        favourites.OpenSelected();
        return;
    case AddFavourite:
        favourites.AddFavourite();
        return;
    case GridView:
        favourites.ToggleGridView();
        break;
    case LayoutOption:
        favourites.ToggleLayoutOption();
        break;
    case MoveFavouriteBack:
        favourites.MoveSelectedBack();
        break;
    case MoveFavouriteForward:
        favourites.MoveSelectedForward();
        break;
    case RemoveFavourite:
        RemoveSelectedFavourite(pages);
        break;
    default:
        return;
    }
    // The menu stays open over the page whose state the command changed.
    UpdateCommandUI();
}

void MainMenuList::RemoveSelectedFavourite(MainPagesWindow& pages)
{
    const FavouritesPage::Selection selected = pages.favouritesPage().GetSelected();
    ContactRecord* contact = selected.contact;
    // The field indexes favouriteSlots below, so a selection without a contact or with a field
    // outside 0 to kPhoneIndexCount - 1 ends here.
    if (!contact || selected.field < 0 || selected.field >= kPhoneIndexCount)
        return;
    // A reference into the record, so that zeroing it changes the contact itself. A slot of 0
    // means the number is no favourite, and then nothing is saved or announced.
    DWORD& slot = contact->favouriteSlots[size_t(selected.field)];
    if (slot == 0)
        return;
    slot = 0;
    // The steps build on each other: the category is synced from the slots already changed, the
    // cache is saved after both, and changeFlags is set before the listeners are told, so that
    // they can see what kind of change it was.
    contact->SyncFavouritesCategory();
    ContactsDatabase::SaveCache();
    contact->changeFlags = kContactFavouritesChanged;
    ContactsListener::NotifyChanged(*contact, 0);
}

// The two deletions only raise a question here. Nothing is removed in this method; the command
// number travels with the dialog as its request code and identifies the answer.
void MainMenuList::RunCallLogCommand(MainPagesWindow& pages, int32_t command)
{
    CallLogPage& callLog = pages.callLogPage();
    switch (command) {
    case MissedOnly:
        callLog.ToggleMissedOnly();
        break;
    case GroupCalls:
        callLog.ToggleGrouping();
        break;
    case SplitByDay:
        callLog.ToggleDaySplit();
        break;
    case AddNumberToContact:
        callLog.PickContactForNumber();
        break;
    case DeleteRowCalls:
        Confirm(pages, command, GetLanguageString(StringId::DeleteCallsCaption),
                StringId::DeleteRowCallsQuestion);
        break;
    case DeleteAllCalls:
        Confirm(pages, command, GetLanguageString(StringId::DeleteCallsCaption),
                StringId::DeleteAllCallsQuestion);
        break;
    case CallLogSms:
        callLog.OpenSmsTemplates();
        break;
    default:
        break;
    }
}

void MainMenuList::RunContactsCommand(MainPagesWindow& pages, int32_t command)
{
    ContactsPage& contacts = pages.contactsPage();
    AppSettings& settings = AppSettings::Instance();
    switch (command) {
    case AddToFavourites:
        contacts.AddSelectedToFavourites();
        break;
    case ContactAppointment:
        contacts.CreateAppointmentForSelected();
        break;
    case ContactSms:
        contacts.SendSmsToSelected();
        break;
    // The filter screen opens on the tab the command names.
    case FilterLetters:
        // The stored values do not follow the menu's order: letters are 1, categories 2 and
        // companies 3. They cannot be computed from the command, and each is stored before the
        // filter screen opens because the screen starts from it.
        settings.SetContactsFilter(1);
        contacts.OpenFilterScreen();
        break;
    case FilterCompanies:
        settings.SetContactsFilter(3);
        contacts.OpenFilterScreen();
        break;
    case FilterCategories:
        settings.SetContactsFilter(2);
        contacts.OpenFilterScreen();
        break;
    case NewContact:
        contacts.NewContact();
        break;
    case DeleteContact:
        Confirm(pages, command, GetLanguageString(StringId::DeleteContactCaption),
                StringId::DeleteContactQuestion);
        break;
    default:
        break;
    }
}

void MainMenuList::RunDialPadCommand(MainPagesWindow& pages, MenuItem& item)
{
    DialPadScreen& dialPad = pages.dialPad();
    switch (item.command()) {
    case CopyNumber:
        dialPad.CopyNumber();
        break;
    case PasteNumber:
        dialPad.PasteNumber();
        break;
    case DialPadSms:
        dialPad.OpenSmsTemplates();
        break;
    case DialPadAppointment:
        dialPad.CreateAppointment();
        break;
    case SpeedDial:
        dialPad.SetSpeedDialMode(!dialPad.speedDialMode());
        break;
    case PhoneApplication:
        // The program is hidden before the phone application is restored, the same order as in
        // PhoneDialog::ShowPlatformCallScreen.
        HideProgram();
        PhoneManager::RestoreWindows(PhoneManager::Reopen::PhoneApplication);
        break;
    case Settings:
        ShowSettingsPages(pages, nullptr);
        break;
    case HideOrExit:
        // One item with two meanings: a tap hides the program at once, while a long press asks
        // whether to quit.
        if (item.Has(MenuState::LongPressed))
            Confirm(pages, kQuitRequest, kProgramCaption, StringId::QuitQuestion);
        else
            HideProgram();
        break;
    default:
        break;
    }
}

// Raises the question and returns without waiting for the answer. The request is either a command
// number or kQuitRequest; it selects the buttons, Yes and No for quitting and Delete and Cancel
// for the rest, and is stored in the dialog. A new question that deletes nothing needs its own
// choice of buttons here.
void MainMenuList::Confirm(MainPagesWindow& pages, int request, std::u16string caption, int32_t text)
{
    const int buttons = request == kQuitRequest ? MessageDialog::YesNo : MessageDialog::DeleteCancel;
    auto dialog = std::make_unique<MessageDialog>(AppSettings::Instance(), buttons, std::move(caption),
                                                  GetLanguageString(text), kConfirmationId);
    dialog->SetRequestCode(request);
    pages.ShowPopup(std::move(dialog));
}

void MainMenuList::OnUpdateCommandUI(MenuItem* item)
{
    try {
        const MainPagesWindow* pages = Pages();
        if (item && pages) {
            // The call-log tab has no enabled or ticked state, so it is handled apart from StateOf
            // and just marked for repainting while calls are missed.
            if (item->command() == CallLog) {
                // The badge follows the platform's count.
                if (PhoneControl::GetMissedCallCount(false) != 0)
                    item->MarkDirty();
            } else if (const std::optional<CommandState> state = StateOf(*pages, item->command())) {
                Apply(*item, *state);
            }
        }
    } catch (...) {
        WriteLogWarning(u"Menu: cmdUI");
        // The original exception ends here: callers receive an int, whatever was thrown, and the
        // base class's update is skipped.
        throw 0;
    }
    MenuBar::OnUpdateCommandUI(item);
}

// Three cases in a fixed order. A call in progress is ended. Otherwise, while the dialog's ended
// timer still runs, the remaining calls are ended and the timer is stopped. With neither, no call
// is left to end and the frame is only told to leave its in-call display.
void MainMenuList::EndCalls()
{
    if (TapiLine::IsCallInProgress(false)) {
        TapiLine::EndCalls();
        return;
    }
    PhoneDialog* dialog = *PhoneDialog::Instance();
    if (dialog && dialog->endedTimerRunning()) {
        TapiLine::EndCalls();
        dialog->StopEndedTimer(true);
        return;
    }
    if (ScreenHost* host = Host())
        host->OnCallsEnded();
}
