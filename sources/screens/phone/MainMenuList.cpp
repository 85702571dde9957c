#include "screens/phone/MainMenuList.h"

#include "app/Resources.h"
#include "phone/TapiLine.h"
#include "screens/ScreenHost.h"
#include "screens/phone/CallStatisticsScreen.h"
#include "screens/phone/ContactsPage.h"
#include "screens/phone/MainPagesWindow.h"
#include "screens/phone/PhoneDialog.h"

#include <array>
#include <memory>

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
    for (size_t slot = 0; slot < ids.size(); ++slot)
        style.Set(MenuStyleSlot(slot), ids[slot]);
}

// The tab items open their menus and switch pages as radio items; the
// contacts and dial-pad tabs also act on a long press.
constexpr uint32_t kTabKind = MenuKind::SubMenu | MenuKind::Radio;
constexpr uint32_t kLongPressTabKind = kTabKind | MenuKind::LongPress;

struct TabItem {
    int32_t command;
    uint32_t kind;
    int32_t text;
    // The icon, then its disabled form.
    int32_t image;
};

constexpr TabItem kTabItems[] = {
    {MainMenuList::Favourites, kTabKind, StringId::TabNameFirst, SkinImageId::TabItemFirst},
    {MainMenuList::CallLog, kTabKind, StringId::TabNameFirst + 1, SkinImageId::TabItemFirst + 2},
    {MainMenuList::Contacts, kLongPressTabKind, StringId::TabNameFirst + 2, SkinImageId::TabItemFirst + 4},
    {MainMenuList::DialPad, kLongPressTabKind, StringId::TabNameFirst + 3, SkinImageId::TabItemFirst + 6},
};

MainPagesWindow* Pages()
{
    return *MainPagesWindow::Instance();
}

} // namespace

MainMenuList::MainMenuList() : MenuBar(kElementId)
{
    Install(BarStyle(), kBarStyle);
    Install(PopupStyle(), kPopupStyle);
    BuildMainItems();
}

MainMenuList::~MainMenuList() = default;

void MainMenuList::BuildMainItems()
{
    ClearItems(items());
    for (const TabItem& tab : kTabItems)
        AddItem(items(),
                std::make_unique<MenuItem>(tab.command, tab.kind, tab.text, tab.image, tab.image + 1));
    SetOwner(this, items());
    UpdateLayout(Layout::Force);
}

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
    if (auto* pages = dynamic_cast<MainPagesWindow*>(parent()))
        pages->Layout();
}

void MainMenuList::OnCommand(MenuItem* item)
{
    if (!item)
        return;
    MainPagesWindow* pages = Pages();
    const bool longPress = item->Has(MenuState::LongPressed);
    const int32_t command = item->command();
    if (command >= Favourites && command <= DialPad && item->Has(MenuState::Open) &&
        item->subItems().empty()) {
        // A tab without a menu of its own opens none.
        item->ClearFlags(MenuState::Open);
    }
    switch (command) {
    case Favourites:
    case CallLog:
        if (pages)
            pages->SelectTab(command - 1);
        break;
    case Contacts:
        if (!pages)
            break;
        if (!longPress) {
            pages->SelectTab(MainPagesWindow::Contacts);
            break;
        }
        pages->ShowPage(MainPagesWindow::Contacts);
        pages->contactsPage().OpenFilterScreen();
        break;
    case DialPad:
        if (!pages)
            break;
        if (!longPress) {
            if (pages->currentTab() != MainPagesWindow::DialPad)
                pages->SelectTab(MainPagesWindow::DialPad);
            break;
        }
        pages->ShowPage(MainPagesWindow::DialPad);
        if (ScreenHost* host = *ScreenHost::Instance())
            host->HideProgram();
        break;
    case 19: // the call statistics
        if (pages)
            pages->ShowPopup(std::make_unique<CallStatisticsScreen>(), OwnerView::Hidden);
        break;
    case BackToCall:
        if (ScreenHost* host = *ScreenHost::Instance())
            host->ActivateApp(kInCallScreen);
        break;
    case EndCall:
        EndCalls();
        break;
    default:
        break;
    }
}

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
    if (ScreenHost* host = *ScreenHost::Instance())
        host->OnCallsEnded();
}
