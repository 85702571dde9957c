// The bar of the main pages (element 6): four tab items (favourites, call
// log, contacts, dial pad) that switch the pages, or during a call over the
// dial pad two soft keys, back to the call and end the call. Made, it gives
// every menu bar of the program its look: the two style tables.
//
// The tabs' own menus, their commands and states and the badges come with
// the main menu; until then a tab opens no menu.
#pragma once

#include "ui/MenuBar.h"

class MainMenuList : public MenuBar {
public:
    static constexpr int kElementId = 6;

    enum Command : int32_t {
        Favourites = 1,
        CallLog = 2,
        Contacts = 3,
        DialPad = 4,
        BackToCall = 43,
        EndCall = 44,
    };

    MainMenuList();
    ~MainMenuList() override;

    // Each replaces the items and lays the bar out anew.
    void BuildMainItems();
    void BuildInCallItems();

    // Lays the bar out for the new size, then has the pages window place it.
    void OnResize(int width, int height) override;
    void OnCommand(MenuItem* item) override;

private:
    // The frame's page of the in-call screen.
    static constexpr int kInCallScreen = 4;

    void EndCalls();
};
