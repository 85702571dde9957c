// The phone window with its main pages on a device screen of the test's
// size, a test skin whose strip, header, search field, index strip and tab
// bar have chosen sizes, and a host standing in for the frame that records
// what the pages ask of it. Passes run as the frame runs them, painting
// included; the main menu's commands run as its bar runs them.
#pragma once

#include "screens/TestHost.h"
#include "screens/TestInCallPage.h"
#include "screens/phone/calllog/CallHistory.h"
#include "support/ScreenTest.h"
#include "support/TestSkin.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "phone/Keys.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/PimService.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "screens/phone/pages/MainMenuList.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "ui/DirtyRegion.h"
#include "ui/InputQueue.h"
#include "ui/ListControl.h"
#include "ui/MenuBar.h"
#include "ui/MenuItem.h"
#include "ui/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace mainpages {

inline constexpr int kStripHeight = 30;
inline constexpr int kHeaderHeight = 24;
inline constexpr int kSearchHeight = 20;
inline constexpr int kIndexStripWidth = 16;
inline constexpr int kTabWidth = 60;
inline constexpr int kMenuHeight = 40 + 4;

// The middle of a list row's text part, or of its rightmost square, on the
// screen.
inline POINT ListRowPoint(const ListControl& list, int index, bool square)
{
    const ListItem& item = list.items()[size_t(index)];
    const RECT rect = list.ScreenRect();
    return {square ? rect.right - item.height / 2 : rect.left + 20,
            rect.top + item.top - list.scrollOffset() + item.height / 2};
}

class MainPagesTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        UseTexts(u"||151|Others||\n||152|All||\n||153|Callers||\n"
                 u"||614|Back to the call||\n||700|Fav||\n||701|Calls||\n"
                 u"||702|Contacts||\n||703|Dial||\n||807|Incoming||\n");
        AdvanceClock(1000);
        UpdateTicks();
        Keys::Reset(Keys::kAllSlots);
        OpenScreen(240, 320);
    }

    void CloseScreen()
    {
        phone_ = nullptr;
        pages_ = nullptr;
        ScreenTest::CloseScreen();
    }

    // A fresh phone window on a screen of this size; images of other sizes
    // may be given.
    void OpenScreen(int width, int height, int headerHeight = kHeaderHeight,
                    const std::map<uint32_t, TestImageSize>& sizes = {})
    {
        CloseScreen();
        ScreenTest::OpenScreen(width, height);
        TestSkinOptions options{.width = uint32_t(width), .height = uint32_t(height), .imageSize = {8, 8}};
        options.sizes = {
            {SkinImageId::ListRowTapped, {8, kStripHeight}},
            {SkinImageId::HeaderBarFirst, {8, uint32_t(headerHeight)}},
            {SkinImageId::HeaderBarFirst + 1, {8, uint32_t(headerHeight)}},
            {SkinImageId::SearchField, {24, kSearchHeight}},
            {SkinImageId::IndexStripFirst + 1, {kIndexStripWidth, 8}},
            {SkinImageId::MenuBarCell, {kTabWidth, 40}},
            {SkinImageId::MenuBarBottom, {8, 4}},
            {SkinImageId::MenuBarImageBand, {4, 20}},
            {SkinImageId::MenuBarLabelBox, {56, 12}},
        };
        for (int i = 0; i < 8; ++i)
            options.sizes[uint32_t(SkinImageId::TabItemFirst + i)] = {kTabWidth, 20};
        for (int i = 0; i < 6; ++i)
            options.sizes[uint32_t(SkinImageId::InCallItemFirst + i)] = {120, 40};
        for (const auto& [number, size] : sizes)
            options.sizes[number] = size;
        UseSkin(options);
        phone_ = Place(std::make_unique<PhoneWindow>(calls_));
        pages_ = &phone_->pages();
    }

    // A pass paints the tree as well, as the frame's does.
    void Pass(uint32_t ms = kPassMs) override
    {
        ScreenTest::Pass(ms);
        Paint();
    }
    // The middle of tab item index on the bar.
    POINT TabPoint(int index) const
    {
        const int margin = (width_ - 4 * kTabWidth) / 2;
        return {margin + index * kTabWidth + kTabWidth / 2, height_ - kMenuHeight / 2};
    }

    MainMenuList& menu() const { return pages_->menu(); }
    CallLogPage& callLog() const { return pages_->callLogPage(); }
    DialPadScreen& dialPad() const { return pages_->dialPad(); }
    MenuItem& Item(int32_t command) const
    {
        MenuItem* item = MenuBar::FindItem(menu().items(), command);
        EXPECT_NE(item, nullptr) << "command " << command;
        return *item;
    }

    // The tab shows, its menu open and refreshed.
    void OpenMenu(int tab)
    {
        pages_->ShowPage(tab);
        MenuItem& item = Item(tab + 1);
        menu().SetOpenItem(MenuBar::Opening::Open, &item, menu().items());
    }

    // The command as the bar runs a chosen item, long-pressed or not.
    void Run(int32_t command, bool longPress = false)
    {
        MenuItem& item = Item(command);
        if (longPress)
            item.SetFlags(MenuState::LongPressed);
        menu().OnCommand(&item);
        item.ClearFlags(MenuState::LongPressed);
    }

    // The middle of a command of the open menu, once it has slid out.
    POINT MenuPoint(const MenuItem& item) const
    {
        const RECT control = menu().ScreenRect();
        const MenuItem::Cell& cell = item.cell();
        return {control.left + cell.x + cell.width / 2, control.top + cell.y + cell.height / 2};
    }
    // A pixel near a cell's top right corner, where a badge shows: a tab's
    // on the bar, or a command's on the open menu.
    uint16_t CornerPixel(const MenuItem& item, bool onBar)
    {
        const RECT control = menu().ScreenRect();
        const MenuItem::Cell& cell = item.cell();
        const int top = onBar ? control.bottom - menu().barThickness() : control.top;
        return At(control.left + cell.x + cell.width - 4, top + cell.y + 4);
    }

    // The calls go into the platform's log and the call-log page shows them.
    void LoadCalls(const std::vector<callhistory::Call>& calls)
    {
        callhistory::LoadHistory(*device().sharedPim(), calls);
        callLog().Reload();
    }
    void SelectCall(int index)
    {
        callLog().SetSelection(index, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    }

    TestHost host_;
    TestInCallPage calls_;
    PhoneWindow* phone_ = nullptr;
    MainPagesWindow* pages_ = nullptr;
};

// A search field list of the settings: the fields given, enabled, in that
// order, then every other field id, disabled.
inline std::vector<SearchField> EnabledFirst(const std::vector<DWORD>& enabled)
{
    std::vector<SearchField> fields;
    for (const DWORD id : enabled)
        fields.push_back({id, true});
    for (const DWORD id : {1u, 2u, 4u, 8u, 16u, 32u, 64u})
        if (std::ranges::find(enabled, id) == enabled.end())
            fields.push_back({id, false});
    return fields;
}

} // namespace mainpages
