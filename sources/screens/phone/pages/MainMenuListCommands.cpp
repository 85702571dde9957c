// What the main menu's commands do, page by page, and the questions some
// of them ask first.
#include "screens/phone/pages/MainMenuList.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "phone/PhoneManager.h"
#include "phone/TapiLine.h"
#include "screens/ScreenHost.h"
#include "screens/contacts/ContactsPage.h"
#include "screens/contacts/FavouritesPage.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "screens/phone/calllog/CallStatisticsScreen.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "screens/phone/incall/InCallStatus.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/settings/ShowSettingsPages.h"
#include "ui/MessageDialog.h"

#include <memory>

namespace {

// The pages window's popup that asks the menu's questions, and what the quit
// question is asked for; the others are asked for by their command.
constexpr int kConfirmationId = 7;
// Shares its number range with the commands, since Confirm is otherwise given the command itself
// as the request. No command may therefore be given the value 42.
constexpr int kQuitRequest = 42;

// Does nothing while there is no screen host.
void HideProgram()
{
    if (ScreenHost* host = ScreenHost::Current())
        host->HideProgram();
}

} // namespace

// Sorts a command to the page it belongs to; a null item is ignored. The tab and dial-pad groups
// are handed the item itself because they read its press flags, the others just the number. A new
// command needs a case here as well as in its group's method, or it ends in the default and does
// nothing.
void MainMenuList::OnCommand(MenuItem* item)
{
    if (!item)
        return;
    const int32_t command = item->command();
    // The two in-call keys are dealt with first, as they act on the screen host and the phone line
    // and not on one of the pages.
    if (command == BackToCall) {
        if (ScreenHost* host = ScreenHost::Current())
            host->ActivateApp(kInCallScreen);
        return;
    }
    if (command == EndCall) {
        EndCalls();
        return;
    }
    switch (command) {
    case Favourites:
    case CallLog:
    case Contacts:
    case DialPad:
        RunTabCommand(pages_, *item);
        break;
    case FavouriteSms:
    case GridView:
    case LayoutOption:
    case OpenFavourite:
    case AddFavourite:
    case MoveFavouriteBack:
    case MoveFavouriteForward:
    case RemoveFavourite:
        RunFavouritesCommand(pages_, command);
        break;
    // Belongs to the call-log menu but needs nothing from that page, so the popup is opened from
    // here.
    case CallStatistics:
        pages_.ShowPopup(std::make_unique<CallStatisticsScreen>(), OwnerView::Hidden);
        break;
    case MissedOnly:
    case AddNumberToContact:
    case DeleteRowCalls:
    case DeleteAllCalls:
    case GroupCalls:
    case SplitByDay:
    case CallLogSms:
        RunCallLogCommand(pages_, command);
        break;
    case AddToFavourites:
    case ContactAppointment:
    case ContactSms:
    case FilterLetters:
    case FilterCompanies:
    case FilterCategories:
    case NewContact:
    case DeleteContact:
        RunContactsCommand(pages_, command);
        break;
    case CopyNumber:
    case PasteNumber:
    case DialPadSms:
    case PhoneApplication:
    case Settings:
    case SpeedDial:
    case HideOrExit:
    case DialPadAppointment:
        RunDialPadCommand(pages_, *item);
        break;
    default:
        break;
    }
}

void MainMenuList::RunTabCommand(MainPagesWindow& pages, MenuItem& item)
{
    const int32_t command = item.command();
    // Commands count from 1 and pages from 0: Contacts = 3 gives page 2.
    const int tab = command - 1;
    const bool longPress = item.Has(MenuState::LongPressed);
    DialPadScreen& dialPad = pages.dialPad();
    // All three conditions are needed: an Open flag on another tab, or on the dial pad outside
    // speed-dial mode, is left alone so that the menu opens as usual.
    if (command == DialPad && item.Has(MenuState::Open) && dialPad.speedDialMode()) {
        // The tab tapped again leaves speed-dial mode rather than opening
        // its menu over it.
        item.ClearFlags(MenuState::Open);
        dialPad.ShowList(false);
        dialPad.SetSpeedDialMode(false);
    }
    if (!longPress) {
        // A short press on the dial-pad tab while its page is current selects nothing; the other
        // three tabs call SelectTab even when they are current already.
        if (command != DialPad || pages.currentTab() != MainPagesWindow::DialPad)
            pages.SelectTab(tab);
        return;
    }
    // Showing the tab runs the tab's command again, as a short press.
    item.ClearFlags(MenuState::LongPressed);
    // Only the contacts and dial-pad tabs are made with LongPress. For another tab nothing more
    // than the clearing of the flag would happen. The filter screen opens here with the filter
    // setting as it stands, unlike the filter commands, which set it first.
    if (command == Contacts) {
        pages.ShowPage(tab);
        pages.contactsPage().OpenFilterScreen();
    } else if (command == DialPad) {
        // The page is switched before the program is hidden, so the dial pad is already the
        // current one by then.
        pages.ShowPage(tab);
        HideProgram();
    }
}

// The cases that return belong to commands that close the menu; those that break belong to the
// five that leave it open and so need their state refreshed at the end. A new stay-open command
// has to break, or the open menu would keep showing its old state.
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

// Takes effect at once, without the question that the delete commands ask: the contact itself
// stays, and only the favourite slot of the selected number is cleared.
void MainMenuList::RemoveSelectedFavourite(MainPagesWindow& pages)
{
    const FavouritesPage::Selection selected = pages.favouritesPage().GetSelected();
    ContactRecord* contact = selected.contact;
    // The field indexes favouriteSlots, so it is checked before use: a negative one would turn
    // into a huge index by the cast to size_t, and kPhoneIndexCount is already one past the last.
    if (!contact || selected.field < 0 || selected.field >= kPhoneIndexCount)
        return;
    DWORD& slot = contact->favouriteSlots[size_t(selected.field)];
    // 0 marks a number that is no favourite; leaving here avoids saving and notifying for nothing.
    if (slot == 0)
        return;
    // The slot is a reference into the contact, so this changes the record itself. It has to come
    // before the category is synchronised and the cache saved, or both would work with the old
    // slot.
    slot = 0;
    contact->SyncFavouritesCategory();
    ContactsDatabase::SaveCache();
    // Set before the notification, so that the listeners find the kind of change in the contact
    // they are handed.
    contact->changeFlags = kContactFavouritesChanged;
    ContactsListener::NotifyChanged(*contact, 0);
}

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
    // Both delete commands only ask here. Their own number, 15 or 16, goes along as the request
    // code and tells the answers apart; the caption is the same for both.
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
        // OpenFilterScreen takes no argument, so the setting has to be written before it is
        // called. The values do not follow the order of the commands: letters are 1, companies 3
        // and categories 2, so they cannot be worked out from the command number.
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
        Confirm(pages, command, GetLanguageString(StringId::ContactCaption), StringId::DeleteContactQuestion);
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
        // One command both enters and leaves the mode, by setting the opposite of the current
        // state.
        dialPad.SetSpeedDialMode(!dialPad.speedDialMode());
        break;
    case PhoneApplication:
        // The program is hidden first, so that it is out of the way when the phone application's
        // windows come back.
        HideProgram();
        PhoneManager::RestoreWindows(PhoneManager::Reopen::PhoneApplication);
        break;
    case Settings:
        ShowSettingsPages(pages, nullptr);
        break;
    case HideOrExit:
        // A short press hides the program at once, a long press asks whether to quit. The request
        // is kQuitRequest rather than the command, which also gives the question its Yes and No
        // buttons.
        if (item.Has(MenuState::LongPressed))
            Confirm(pages, kQuitRequest, kProgramDisplayName, StringId::QuitQuestion);
        else
            HideProgram();
        break;
    default:
        break;
    }
}

// Only puts the question up; the action belongs to whoever receives the answer, so callers must
// not do it after this returns. Every request but quitting gets the Delete and Cancel buttons, so
// a new question that deletes nothing needs its own choice here.
void MainMenuList::Confirm(MainPagesWindow& pages, int request, std::u16string caption, int32_t text)
{
    const int buttons = request == kQuitRequest ? MessageDialog::YesNo : MessageDialog::DeleteCancel;
    auto dialog = std::make_unique<MessageDialog>(AppSettings::Instance(), buttons, std::move(caption),
                                                  GetLanguageString(text), kConfirmationId);
    // The code has to be set before the popup is handed over, as the dialog pointer is empty after
    // the move.
    dialog->SetRequestCode(request);
    pages.ShowPopup(std::move(dialog));
}

// Handles three states in turn: a call in progress is ended on the line; with no call but the
// ended timer still running, the line is told as well and the timer stopped; with neither, only
// the host is informed.
void MainMenuList::EndCalls()
{
    if (TapiLine::IsCallInProgress(false)) {
        TapiLine::EndCalls();
        return;
    }
    // Reached only when no call is in progress, so the timer is never stopped from here during a
    // live call.
    if (calls_.endedTimerRunning()) {
        TapiLine::EndCalls();
        calls_.StopEndedTimer(true);
        return;
    }
    // Nothing is left to end, but the key can still be on show; telling the host directly keeps
    // the press from having no effect.
    if (ScreenHost* host = ScreenHost::Current())
        host->OnCallsEnded();
}
