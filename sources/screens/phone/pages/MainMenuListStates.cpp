// Which of the main menu's commands can run and which options are ticked,
// by what the pages show.
#include "screens/phone/pages/MainMenuList.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "data/ContactRecord.h"
#include "phone/PhoneControl.h"
#include "screens/contacts/ContactsPage.h"
#include "screens/contacts/FavouritesPage.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "screens/phone/pages/MainPagesWindow.h"

#include <optional>

namespace {

using Cmd = MainMenuList::Command;

// The place counted across the grid's rows in grid view; only whether it is
// the first matters.
bool SelectedFavouriteIsFirst(const FavouritesPage& page)
{
    if (page.IsGridView())
        return page.gridRow() <= 0 && page.gridColumn() <= 0;
    // A page with nothing selected also counts as first here, since a negative index passes this
    // test; the caller therefore checks selectedIndex() itself.
    return page.selectedIndex() <= 0;
}

// The enabled and ticked state of a command by the pages' state; nothing for
// a command whose state the menu leaves alone.
struct CommandState {
    // A case that sets ticked alone leaves the command enabled through this default.
    bool enabled = true;
    // Three answers: true ticks the item, false removes the tick, and an empty value leaves the
    // item's tick as it was.
    std::optional<bool> ticked;
};

// Reads the pages and settings afresh on each call and keeps nothing, so the answer is as current
// as the last menu update. A command added to the menu needs a case here if its state depends on a
// page.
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
        // Without the grid the option is both disabled and unticked, even when the captions
        // setting is on. The setting itself is not touched, so the tick returns with the grid.
        return CommandState{.enabled = grid,
                            .ticked = grid && settings.GetFlag(SettingsFlag::FavouritesCaptions)};
    }
    case Cmd::OpenFavourite:
    case Cmd::RemoveFavourite:
        return CommandState{.enabled = favourites.selectedIndex() >= 0};
    case Cmd::AddFavourite:
    case Cmd::CallStatistics:
        // Not the same as returning nothing: a default state clears the Disabled flag, while
        // std::nullopt leaves the flags alone.
        return CommandState{};
    case Cmd::MoveFavouriteBack:
        // In list view index 0 gives disabled, index 1 enabled and index -1 disabled. In grid view
        // row 0, column 2 is enabled, because just row 0, column 0 counts as the first place.
        return CommandState{.enabled =
                                favourites.selectedIndex() >= 0 && !SelectedFavouriteIsFirst(favourites)};
    case Cmd::MoveFavouriteForward:
        return CommandState{.enabled = favourites.CanMoveForward()};
    case Cmd::MissedOnly:
        return CommandState{.ticked = settings.GetFlag(SettingsFlag::CallLogMissedOnly)};
    case Cmd::AddNumberToContact:
        return CommandState{.enabled = callLog.CanSaveNumber()};
    case Cmd::DeleteRowCalls:
        return CommandState{.enabled = callLog.SelectedRow() != nullptr};
    case Cmd::DeleteAllCalls:
        return CommandState{.enabled = !callLog.rows().empty()};
    case Cmd::GroupCalls:
        return CommandState{.ticked = settings.GetFlag(SettingsFlag::CallLogGroupCalls)};
    case Cmd::SplitByDay:
        return CommandState{.ticked = settings.GetFlag(SettingsFlag::CallLogSplitByDay)};
    case Cmd::CallLogSms:
        return CommandState{.enabled = callLog.HasSelectedNumber()};
    case Cmd::AddToFavourites: {
        const ContactRecord* contact = contacts.SelectedContact();
        const int32_t field = contact ? contact->defaultPhoneIndex : kNoPhoneIndex;
        // The range test also guards the pointer: with no contact, field is kNoPhoneIndex, which
        // must stay outside 0 to kPhoneIndexCount - 1 or a null contact would be read. A slot
        // other than zero means the default number is a favourite.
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
        // The flag is worded as a negative, so the command is enabled while the flag is off.
        return CommandState{.enabled = !settings.GetFlag(SettingsFlag::NoTalkKeyWait)};
    case Cmd::SpeedDial:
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
    // Commands without a tick stop here, so a Checked flag set elsewhere survives.
    if (!state.ticked)
        return;
    if (*state.ticked)
        item.SetFlags(MenuState::Checked);
    else
        item.ClearFlags(MenuState::Checked);
}

} // namespace

void MainMenuList::OnUpdateCommandUI(MenuItem* item)
{
    try {
        if (item) {
            // The call log tab bypasses StateOf, so neither its Disabled nor its Checked flag
            // changes here.
            if (item->command() == CallLog) {
                // The badge follows the platform's count.
                if (PhoneControl::GetMissedCallCount(false) != 0)
                    item->MarkDirty();
            } else if (const std::optional<CommandState> state = StateOf(pages_, item->command())) {
                Apply(*item, *state);
            }
        }
    } catch (...) {
        // The log line is the trace that remains of the failure: the exception is replaced by the
        // int 0, so callers can catch it as an int or with a catch-all.
        WriteLogWarning(u"Menu: cmdUI");
        throw 0;
    }
    // Runs after the flags are set, and also for a null item, which is handed on unchanged.
    MenuBar::OnUpdateCommandUI(item);
}
