// The phone window with its main pages on a device screen of the test's
// size, a test skin whose strip, header, search field, index strip and tab
// bar have chosen sizes, and a host standing in for the frame that records
// what the pages ask of it. Passes run as the frame runs them.
#pragma once

#include "TestInCallPage.h"

#include "support/DeviceTest.h"
#include "support/TestSkin.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "phone/Keys.h"
#include "platform/device/DeviceSettings.h"
#include "screens/ScreenHost.h"
#include "screens/phone/pages/MainMenuList.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "ui/AppSkin.h"
#include "ui/DirtyRegion.h"
#include "ui/Display.h"
#include "ui/InputQueue.h"
#include "ui/ListControl.h"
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

class TestHost : public ScreenHost {
public:
    bool callsActive = false;
    bool multiCall = false;
    std::vector<int> activated;
    int hidden = 0;
    int inputPanelHidden = 0;
    int callsEnded = 0;
    UINT_PTR news = 0;
    std::vector<UINT> timerPeriods;

    void OnCallsEnded() override { ++callsEnded; }
    bool callInProgress() const override { return callsActive; }
    bool multiCallState() const override { return multiCall; }
    void ActivateApp(int page) override { activated.push_back(page); }
    void HideProgram() override { ++hidden; }
    void HideInputPanelButton() override { ++inputPanelHidden; }
    HWND window() const override { return 0; }
    bool windowActive() const override { return false; }
    void SetTurnOffTimer(bool) override {}
    void TakeOverPhoneWindows() override {}
    // Each timer gets the next id; the periods are kept in order.
    UINT_PTR CreateTimer(UINT milliseconds, UINT_PTR) override
    {
        timerPeriods.push_back(milliseconds);
        return timerPeriods.size();
    }
    void DestroyTimer(UINT_PTR& slot) override { slot = 0; }
    UINT_PTR& newsTimer() override { return news; }
};

class MainPagesTest : public DeviceTest {
protected:
    static constexpr uint32_t kPassMs = 10;

    void SetUp() override
    {
        DeviceTest::SetUp();
        WriteUtf16File(u"\\lang\\1033.lng", u"||151|Others||\n||152|All||\n||153|Callers||\n"
                                            u"||614|Back to the call||\n||700|Fav||\n||701|Calls||\n"
                                            u"||702|Contacts||\n||703|Dial||\n||807|Incoming||\n");
        ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
        AdvanceClock(1000);
        UpdateTicks();
        Keys::Reset(Keys::kAllSlots);
        OpenScreen(240, 320);
    }

    void TearDown() override
    {
        CloseScreen();
        Keys::Reset(Keys::kAllSlots);
        InputQueue::Instance().Reset();
        DeviceTest::TearDown();
    }

    // A fresh phone window on a screen of this size; images of other sizes
    // may be given.
    void OpenScreen(int width, int height, int headerHeight = kHeaderHeight,
                    const std::map<uint32_t, TestImageSize>& sizes = {})
    {
        CloseScreen();
        width_ = width;
        height_ = height;
        device().settings().SetScreen({.width = width, .height = height});
        UpdateScreenMetrics();
        display_ = std::make_unique<Display>();
        ASSERT_TRUE(display_->Open());
        display_->CreatePrimarySurface(uint32_t(width), uint32_t(height));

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
        CreateDirectoryW(u"\\skins", nullptr);
        ASSERT_TRUE(WriteTestSkin(u"\\skins\\Pages.qlt", options));
        skin_ = std::make_unique<AppSkin>();
        ASSERT_TRUE(skin_->Load(u"\\skins", u"qlt", u"Pages"));
        SkinElement::SetSkin(skin_.get());

        root_ = std::make_unique<SkinElement>(-1);
        root_->Resize(width, height);
        phone_ = root_->AddChild(std::make_unique<PhoneWindow>(calls_));
        phone_->SetRect({0, 0, width, height});
        pages_ = &phone_->pages();
    }

    void CloseScreen()
    {
        root_.reset();
        phone_ = nullptr;
        pages_ = nullptr;
        SkinElement::SetSkin(nullptr);
        skin_.reset();
        DirtyRegion::BeginPaint();
        SkinElement::TakeRedrawRequests();
        display_.reset();
    }

    void Pass(uint32_t ms = kPassMs)
    {
        AdvanceClock(ms);
        UpdateTicks();
        InputQueue::Instance().Process();
        Keys::Tick();
        root_->ProcessTree();
        Paint();
    }
    void Down(POINT point)
    {
        InputQueue::Instance().Push({.kind = PointerKind::Down, .x = point.x, .y = point.y});
        Pass();
    }
    void Up(POINT point)
    {
        InputQueue::Instance().Push({.kind = PointerKind::Up, .x = point.x, .y = point.y});
        Pass();
    }
    // The pass that reports the release.
    void Release(POINT point)
    {
        Up(point);
        Pass();
    }
    // A press, a release and the idle pass before the next press.
    void Tap(POINT point)
    {
        Down(point);
        Release(point);
        Pass();
    }
    // The middle of tab item index on the bar.
    POINT TabPoint(int index) const
    {
        const int margin = (width_ - 4 * kTabWidth) / 2;
        return {margin + index * kTabWidth + kTabWidth / 2, height_ - kMenuHeight / 2};
    }

    void Paint()
    {
        Surface& back = display_->backSurface();
        back.FillRect(0, 0, width_, height_, {});
        root_->Invalidate();
        ASSERT_TRUE(DirtyRegion::BeginPaint());
        root_->DrawTree(back, 0, 0);
    }
    uint16_t At(int x, int y)
    {
        const Surface::Pixels pixels = display_->backSurface().Lock();
        return pixels ? pixels.Row(y)[x] : uint16_t(0xDEAD);
    }

    TestHost host_;
    TestInCallPage calls_;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<Display> display_;
    std::unique_ptr<AppSkin> skin_;
    std::unique_ptr<SkinElement> root_;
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
