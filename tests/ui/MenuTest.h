// A menu bar on a test display with the menu test skin, driven pass by pass
// as the frame drives it and painted after every pass. The bar writes every OnCommand and OnUpdateCommandUI
// into a journal as the item's command and the state it had then.
#pragma once

#include "MenuTestSkin.h"
#include "UiTest.h"

#include "app/LanguageTable.h"
#include "app/TickCounter.h"
#include "platform/device/DeviceSettings.h"
#include "support/TestSkin.h"
#include "ui/DirtyRegion.h"
#include "ui/InputQueue.h"
#include "ui/MenuBar.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace menutest {

inline std::string Describe(const MenuItem& item)
{
    std::string text = std::to_string(item.command());
    static const struct {
        uint32_t bit;
        const char* name;
    } kBits[] = {{MenuState::Checked, "checked"}, {MenuState::Pressed, "pressed"},
                 {MenuState::Open, "open"},       {MenuState::Disabled, "disabled"},
                 {MenuState::Covered, "covered"}, {MenuState::LongPressed, "long"}};
    for (const auto& bit : kBits)
        if (item.Has(bit.bit))
            text += std::string(" ") + bit.name;
    return text;
}

class TestBar : public MenuBar {
public:
    explicit TestBar(Side side = Side::Bottom) : MenuBar(5, kNoMenuId, side) {}

    std::vector<std::string> journal;
    // Runs after the journal entry of each OnCommand.
    std::function<void(MenuItem&)> onCommand;

    void OnCommand(MenuItem* item) override
    {
        journal.push_back(Describe(*item));
        if (onCommand)
            onCommand(*item);
    }
    void OnUpdateCommandUI(MenuItem* item) override
    {
        if (item)
            journal.push_back("ui " + Describe(*item));
        MenuBar::OnUpdateCommandUI(item);
    }
    std::vector<std::string> TakeJournal() { return std::exchange(journal, {}); }
};

inline std::unique_ptr<MenuItem> Item(int32_t command, uint32_t kind, int32_t image = kItemImage)
{
    return std::make_unique<MenuItem>(command, kind, kLabel, image);
}

class MenuTest : public DirectDrawUiTest {
protected:
    static constexpr int kPassMs = 10;

    void SetUp() override
    {
        DirectDrawUiTest::SetUp();
        SetScreen(kScreenWidth, kScreenHeight);
        WriteUtf16File(u"\\lang\\1033.lng", u"||60|Menu||\n||61|Checked||\n");
        ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
        WriteSkin({});
        InstallMenuTestStyles();
    }
    void TearDown() override
    {
        root_.reset();
        SkinElement::SetSkin(nullptr);
        skin_.reset();
        DirectDrawUiTest::TearDown();
    }

    void SetScreen(int width, int height)
    {
        device().settings().SetScreen({.width = width, .height = height});
        UpdateScreenMetrics();
        display().CreatePrimarySurface(uint32_t(width), uint32_t(height));
    }

    // The test skin, without kAbsentImage and the numbers in missing.
    void WriteSkin(std::set<uint32_t> missing)
    {
        missing.insert(kAbsentImage);
        const ScreenMetrics& screen = GetScreenMetrics();
        TestSkinOptions options{.width = uint32_t(screen.shorterSide), .height = uint32_t(screen.longerSide)};
        options.missing = missing;
        options.imageSize = {.width = 8, .height = 8};
        for (const MenuSkinImage& image : kMenuSkinImages)
            options.sizes[uint32_t(image.id)] = {.width = image.width, .height = image.height};
        SkinElement::SetSkin(nullptr);
        skin_ = std::make_unique<Skin>(0, 0, 0);
        CreateDirectoryW(u"\\skins", nullptr);
        ASSERT_TRUE(WriteTestSkin(u"\\skins\\Menu.qlt", options));
        ASSERT_TRUE(skin_->Load(u"\\skins", u"qlt", u"Menu"));
        SkinElement::SetSkin(skin_.get());
    }

    // A bar at the bottom of a screen-sized root (at the left edge in
    // landscape side mode), with top-level items of the given kinds, each
    // with three plain sub-items.
    TestBar& MakeBar(const std::vector<uint32_t>& kinds, MenuBar::Side side = MenuBar::Side::Bottom)
    {
        root_ = std::make_unique<SkinElement>(-1);
        const ScreenMetrics& screen = GetScreenMetrics();
        root_->Resize(screen.width, screen.height);
        auto bar = std::make_unique<TestBar>(side);
        for (size_t i = 0; i < kinds.size(); ++i) {
            MenuItem* item = MenuBar::AddItem(bar->items(), Item(int32_t(10 + i), kinds[i]));
            for (int sub = 0; sub < 3; ++sub)
                MenuBar::AddItem(item->subItems(),
                                 Item(int32_t(100 + 10 * i + sub), MenuKind::Command, kNoMenuId));
        }
        MenuBar::SetOwner(bar.get(), bar->items());
        if (side == MenuBar::Side::LandscapeLeft && screen.width > screen.height)
            bar->SetRect({0, 0, 10, screen.height});
        else
            bar->SetRect({0, screen.height - 10, screen.width, screen.height});
        bar_ = root_->AddChild(std::move(bar));
        bar_->UpdateLayout(MenuBar::Layout::Keep);
        Paint();
        return *bar_;
    }
    TestBar& bar() { return *bar_; }
    MenuItem& Top(size_t index) { return *bar_->items()[index]; }

    void Paint()
    {
        if (DirtyRegion::BeginPaint())
            root_->DrawTree(display().backSurface(), 0, 0);
    }
    uint16_t ScreenAt(int x, int y) { return At(display().backSurface(), x, y); }

    // One pass of the frame after ms have gone by, and its paint.
    void Pass(uint32_t ms = kPassMs)
    {
        AdvanceClock(ms);
        UpdateTicks();
        InputQueue::Instance().Process();
        root_->ProcessTree();
        Paint();
    }
    void Passes(int count, uint32_t ms = kPassMs)
    {
        for (int i = 0; i < count; ++i)
            Pass(ms);
    }
    void Down(POINT point, uint32_t ms = kPassMs)
    {
        InputQueue::Instance().Push({.kind = PointerKind::Down, .x = point.x, .y = point.y});
        Pass(ms);
    }
    void Up(POINT point, uint32_t ms = kPassMs)
    {
        InputQueue::Instance().Push({.kind = PointerKind::Up, .x = point.x, .y = point.y});
        Pass(ms);
    }
    // A press and a release, and the idle pass before the next press.
    void Tap(POINT point)
    {
        Down(point);
        Up(point);
        Pass();
        Pass();
    }
    // Until the popup stands at its full size.
    void FinishSlide()
    {
        for (int pass = 0; pass < 100 && bar_->isSliding(); ++pass)
            Pass();
        ASSERT_FALSE(bar_->isSliding());
    }

    // The screen corner of the bar's surface, and of the popup's, which
    // stands against the bar.
    POINT BarOrigin() const
    {
        const RECT screen = bar_->ScreenRect();
        if (bar_->IsLandscapeSide())
            return {screen.left, screen.top};
        return {screen.left, screen.bottom - bar_->barThickness()};
    }
    POINT PopupOrigin() const
    {
        const POINT bar = BarOrigin();
        if (bar_->IsLandscapeSide())
            return {bar.x + bar_->barThickness(), bar.y};
        return {bar.x, bar.y - bar_->popupExtent()};
    }
    // A point of an item's cell on the screen: its centre by default.
    POINT OnCell(const MenuItem& item, POINT origin, int dx = -1, int dy = -1) const
    {
        const MenuItem::Cell& cell = item.cell();
        return {origin.x + cell.x + (dx < 0 ? cell.width / 2 : dx),
                origin.y + cell.y + (dy < 0 ? cell.height / 2 : dy)};
    }
    POINT OnTop(size_t index, int dx = -1, int dy = -1) { return OnCell(Top(index), BarOrigin(), dx, dy); }
    POINT OnSub(const MenuItem& item, int dx = -1, int dy = -1)
    {
        return OnCell(item, PopupOrigin(), dx, dy);
    }

    std::unique_ptr<Skin> skin_;
    std::unique_ptr<SkinElement> root_;
    TestBar* bar_ = nullptr;
};

} // namespace menutest
