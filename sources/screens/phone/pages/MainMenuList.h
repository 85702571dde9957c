// The bar of the main pages (element 6): four tab items (favourites, call
// log, contacts, dial pad) that switch the pages and open each page's menu of
// eight commands, or during a call over the dial pad two soft keys, back to
// the call and end the call. The call-log tab carries the missed calls as a
// badge; the dial-pad tab and the settings command carry the news badge.
// Made, it gives every menu bar of the program its look: the two style
// tables.
//
// Before a menu opens, the bar enables, disables and ticks its commands by
// the state of the pages; a command acts on the page that shows it. The
// questions it asks are popups of the pages window, which hands their
// answers on by the command that asked.
#pragma once

#include "ui/MenuBar.h"

class InCallStatus;
class MainPagesWindow;

class MainMenuList : public MenuBar {
public:
    static constexpr int kElementId = 6;

    enum Command : int32_t {
        Favourites = 1,
        CallLog = 2,
        Contacts = 3,
        DialPad = 4,
        FavouriteSms = 5,
        GridView = 6,
        LayoutOption = 7,
        OpenFavourite = 8,
        AddFavourite = 9,
        MoveFavouriteBack = 10,
        MoveFavouriteForward = 11,
        RemoveFavourite = 12,
        MissedOnly = 13,
        AddNumberToContact = 14,
        DeleteRowCalls = 15,
        DeleteAllCalls = 16,
        GroupCalls = 17,
        SplitByDay = 18,
        CallStatistics = 19,
        CallLogSms = 20,
        AddToFavourites = 21,
        ContactAppointment = 22,
        ContactSms = 23,
        FilterLetters = 24,
        FilterCompanies = 25,
        FilterCategories = 26,
        NewContact = 28,
        DeleteContact = 29,
        CopyNumber = 31,
        PasteNumber = 32,
        DialPadSms = 33,
        PhoneApplication = 34,
        Settings = 35,
        SpeedDial = 38,
        HideOrExit = 39,
        DialPadAppointment = 40,
        BackToCall = 43,
        EndCall = 44,
    };

    // The pages window the bar belongs to, and the in-call page whose busy
    // time the end-call key ends.
    MainMenuList(MainPagesWindow& pages, InCallStatus& calls);
    // The skin images every bar and menu of the program is drawn with.
    static void InstallStyles();
    ~MainMenuList() override;

    // Each replaces the items and lays the bar out anew.
    void BuildMainItems();
    void BuildInCallItems();

    // Lays the bar out for the new size, then has the pages window place it.
    void OnResize(int width, int height) override;
    void OnCommand(MenuItem* item) override;
    void OnUpdateCommandUI(MenuItem* item) override;

private:
    // The frame's page of the in-call screen.
    static constexpr int kInCallScreen = 4;

    void RunTabCommand(MainPagesWindow& pages, MenuItem& item);
    void RunFavouritesCommand(MainPagesWindow& pages, int32_t command);
    void RunCallLogCommand(MainPagesWindow& pages, int32_t command);
    void RunContactsCommand(MainPagesWindow& pages, int32_t command);
    void RunDialPadCommand(MainPagesWindow& pages, MenuItem& item);
    void RemoveSelectedFavourite(MainPagesWindow& pages);
    void Confirm(MainPagesWindow& pages, int request, std::u16string caption, int32_t text);
    void EndCalls();

    MainPagesWindow& pages_;
    InCallStatus& calls_;
};
