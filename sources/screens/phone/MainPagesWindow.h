// The page area of the phone window: the four tab pages (favourites, call
// log, contacts, dial pad) and which of them shows. For now only the dial
// pad is an element of its own; the tab bar, the menu and the list pages come
// with their screens.
#pragma once

#include "app/InstanceSlot.h"
#include "ui/SkinElement.h"

class DialPadScreen;

class MainPagesWindow : public SkinElement, public InstanceSlot<MainPagesWindow> {
public:
    enum Tab { Favourites = 0, CallLog = 1, Contacts = 2, DialPad = 3, TabCount = 4 };
    // The tab before any page was shown; as a page to show, it changes no tab.
    static constexpr int kNoTab = TabCount;

    MainPagesWindow();
    ~MainPagesWindow() override;

    int currentTab() const { return currentTab_; }
    DialPadScreen& dialPad() const { return *dialPad_; }
    // While set, a chosen contact opens no details window and the picture
    // lists ignore taps on their selected row.
    bool pickMode() const { return pickMode_; }
    void SetPickMode(bool on) { pickMode_ = on; }

    // Tabs 0 to 3 switch the page; anything else leaves it.
    void ShowPage(int tab);

    // On Shown and StyleChanged, number formatting and contact names take
    // the settings' number patterns and name order before the pages hear of
    // it.
    bool Notify(NotifyCode code) override;

private:
    DialPadScreen* dialPad_ = nullptr;
    int currentTab_ = kNoTab;
    bool pickMode_ = false;
};
