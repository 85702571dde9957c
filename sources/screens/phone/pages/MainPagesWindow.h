// The page area of the phone window: the four tab pages (favourites, call
// log, contacts, dial pad), the tab bar at the bottom, the contacts index
// bar and search bar, and a strip across the top while calls are up. It
// decides which page shows, lays the children out by the skin's image
// sizes, hands the answers of the popups it owns to the page that asked,
// and turns phone keys on a list tab into the dial pad or the contacts
// search.
//
// During a call the dial pad can be shown over it with the two in-call soft
// keys in place of the tabs (the in-call keypad mode); the mode ends as soon
// as another tab is asked for or the dial pad no longer stands over calls.
#pragma once

#include "app/InstanceSlot.h"
#include "screens/common/TabPageHost.h"
#include "ui/Screen.h"

#include <string>

class CallLogPage;
class ContactRecord;
class ContactsPage;
class ContactsSearchBar;
class DialPadScreen;
class FavouritesPage;
class InCallStatus;
class IndexBar;
class MainMenuList;
class PhoneWindow;
class PictureListScreen;
struct CallLogEntry;

class MainPagesWindow : public Screen, public InstanceSlot<MainPagesWindow>, public TabPageHost {
public:
    enum Tab { Favourites = 0, CallLog = 1, Contacts = 2, DialPad = 3, TabCount = 4 };
    // The tab before any page was shown; as a page to show, it changes no tab.
    static constexpr int kNoTab = TabCount;
    static constexpr int kIndexBarId = 13;

    // The phone window that holds the pages, and the in-call page whose
    // calls the strip shows.
    MainPagesWindow(PhoneWindow& phone, InCallStatus& calls);
    ~MainPagesWindow() override;

    int currentTab() const { return currentTab_; }
    bool inCallKeypadMode() const override { return inCallKeypadMode_; }
    bool stripShown() const { return stripShown_; }
    bool headerPressed() const { return headerPressed_; }

    FavouritesPage& favouritesPage() const { return *favourites_; }
    CallLogPage& callLogPage() const { return *callLog_; }
    ContactsPage& contactsPage() const { return *contacts_; }
    DialPadScreen& dialPad() const { return *dialPad_; }
    IndexBar& indexBar() const { return *indexBar_; }
    MainMenuList& menu() const { return *menu_; }
    ContactsSearchBar& searchBar() const { return *searchBar_; }

    // Closes the popup and the open menus, then selects the tab through its
    // tab item; the current tab and kNoTab only close them.
    void ShowPage(int tab);
    // Shows and activates the tab's page alone.
    void SelectTab(int tab);
    // The dial pad over the running call, with the in-call soft keys and an
    // empty field.
    void EnterInCallKeypadMode();
    void UpdateChildVisibility();
    void Layout();
    // Pushes the details of the contact, or of the entry's number, on the
    // phone window.
    void OpenContactDetails(ContactRecord* contact, const CallLogEntry* entry);

    // Dials and pushes pages through the phone window.
    bool Dial(const std::u16string& number, SkinElement* owner) override;
    void PushPage(std::unique_ptr<Screen> page) override;
    void ShowPopupOverPages(std::unique_ptr<SkinElement> popup) override;
    PicturePool* contactPictures() override;

    // Shown, it hands the name order and the number patterns to the data
    // before the children hear of it; restyled, it also lays itself out.
    bool Notify(NotifyCode code) override;
    void OnResize(int width, int height) override;
    void SetActive(bool active) override;
    void OnMessageOk(SkinElement* popup) override;
    void OnMessageCancel(SkinElement* popup) override;
    void Process() override;
    void DrawForeground(Surface& surface, int x, int y) override;

private:
    void EndInCallKeypadMode();
    // The list page whose header the current tab shows; null for none.
    PictureListScreen* HeaderPage() const;
    RECT StripRect() const;
    RECT HeaderRect() const;
    void ProcessStrip(bool tapAllowed);
    void ProcessHeader();
    void ProcessKeys();
    void DrawStrip(Surface& surface, int x, int y);
    void DrawHeader(Surface& surface, int x, int y, const PictureListScreen& page);

    PhoneWindow& phone_;
    InCallStatus& calls_;
    FavouritesPage* favourites_ = nullptr;
    CallLogPage* callLog_ = nullptr;
    ContactsPage* contacts_ = nullptr;
    DialPadScreen* dialPad_ = nullptr;
    IndexBar* indexBar_ = nullptr;
    MainMenuList* menu_ = nullptr;
    ContactsSearchBar* searchBar_ = nullptr;
    int currentTab_ = kNoTab;
    bool inCallKeypadMode_ = false;
    bool stripShown_ = false;
    bool headerPressed_ = false;
};
