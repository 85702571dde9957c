// An element tree on a test display with a test skin, driven pass by pass
// as the frame drives it: the clock advances, the program's counter and the
// input queue take their step and the tree is processed. The finger is
// placed in main-window coordinates, one pass per step.
#pragma once

#include "UiTest.h"

#include "app/AppSettings.h"
#include "app/TickCounter.h"
#include "platform/files/files.h"
#include "support/TestSkin.h"
#include "ui/AppSkin.h"
#include "ui/InputQueue.h"
#include "ui/SkinElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

class GestureTest : public DirectDrawUiTest {
protected:
    static constexpr uint32_t kPassMs = 10;

    void SetUp() override
    {
        DirectDrawUiTest::SetUp();
        // The virtual clock starts at 0; the elements' times start later.
        AdvanceClock(1000);
        UpdateTicks();
        settings_ = std::make_unique<AppSettings>();
        root_ = std::make_unique<SkinElement>(-1);
        root_->SetRect({0, 0, 480, 800});
    }
    void TearDown() override
    {
        root_.reset();
        SkinElement::SetSkin(nullptr);
        DirectDrawUiTest::TearDown();
    }

    // Writes and loads a test skin for the elements to draw with.
    void UseSkin(const TestSkinOptions& options, std::u16string_view name = u"Test")
    {
        CreateDirectoryW(u"\\skins", nullptr);
        ASSERT_TRUE(WriteTestSkin(u"\\skins\\" + std::u16string(name) + u".qlt", options));
        ASSERT_TRUE(skin_.Load(u"\\skins", u"qlt", name));
        SkinElement::SetSkin(&skin_);
    }

    void Pass(uint32_t ms = kPassMs)
    {
        AdvanceClock(ms);
        UpdateTicks();
        InputQueue::Instance().Process();
        root_->ProcessTree();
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
    void MoveTo(POINT point, uint32_t ms = kPassMs)
    {
        InputQueue::Instance().SetCurrentPoint(point.x, point.y);
        Pass(ms);
    }
    // Ends with the pass that reports the release.
    void Up(POINT point, uint32_t ms = kPassMs)
    {
        InputQueue::Instance().Push({.kind = PointerKind::Up, .x = point.x, .y = point.y});
        for (int pass = 0; pass < 3; ++pass) {
            Pass(ms);
            if (InputQueue::Instance().gesture() == Gesture::Release)
                break;
        }
    }

    AppSettings& settings() { return *settings_; }

    std::unique_ptr<AppSettings> settings_;
    AppSkin skin_;
    std::unique_ptr<SkinElement> root_;
};
