// Screens on a device screen of the test's size: the display over it, a
// synthetic test skin (support/TestSkin.h) and a language table of the test's
// texts, and a root element standing for the frame window. Passes run as the
// frame's processing pass runs them for the screens, on the virtual clock;
// drawing is read back from the display's back surface, where pixels differ
// from the background the paint starts from.
#pragma once

#include "support/DeviceTest.h"
#include "support/InkBox.h"
#include "support/TestSkin.h"

#include "platform/base/types.h"
#include "ui/AppSkin.h"
#include "ui/Display.h"
#include "ui/SkinColor.h"
#include "ui/SkinElement.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ScreenTest : public DeviceTest {
protected:
    static constexpr uint32_t kPassMs = 10;

    void TearDown() override;

    // A fresh screen of this size with its display and root element; Paint
    // fills the back surface with background before the tree draws.
    void OpenScreen(int width, int height, SkinColor background = {});
    // Gone with every element of the root, and the skin with them.
    void CloseScreen();
    // The test skin of the options, changed by edit when given, for every
    // element; it replaces the skin used so far.
    void UseSkin(const TestSkinOptions& options, const std::function<void(SkinContent&)>& edit = {});
    // The language table holds these "||number|text||" lines and no others.
    void UseTexts(std::u16string_view texts);
    // The skin the program ships for the open screen's size and its English
    // texts, taken from the program folder of a built device.
    void UseShippedSkin(const std::filesystem::path& programFolder);
    // Paints the tree and, when TOLVAR_SHOTS names a folder, saves the screen
    // there as NAME-WIDTHxHEIGHT.png for a person to look at.
    void Shoot(const std::string& name);

    // Puts the element into the root at the root's size.
    template <typename T> T* Place(std::unique_ptr<T> element)
    {
        T* placed = root_->AddChild(std::move(element));
        placed->SetRect(RECT{0, 0, width_, height_});
        return placed;
    }

    // The clock moved on by ms and the input state advanced: the pointer's
    // queue read and the keys ticked.
    void Advance(uint32_t ms);
    // One processing pass: the input advanced, then the root's tree
    // processed. Fixtures whose screens need more of the frame's pass add it.
    virtual void Pass(uint32_t ms = kPassMs);
    void Down(POINT point);
    void Up(POINT point);
    // The pass that reports the release.
    void Release(POINT point);
    // A press, a release and the idle pass before the next press.
    void Tap(POINT point);
    // A key message's press and release, and the pass after which the key is
    // idle again.
    void Key(UINT virtualKey);

    // Paints the whole tree onto the back surface filled with the background.
    void Paint();
    // A pixel of the back surface; 0xDEAD when it cannot be read.
    uint16_t At(int x, int y);
    // Where pixels other than the background, a 5-6-5 pixel, lie within the
    // rows [top, bottom): the text, with its blended edges.
    std::optional<InkBox> InkOver(uint16_t background, int top, int bottom);

    int width_ = 0;
    int height_ = 0;
    SkinColor background_{};
    std::unique_ptr<Display> display_;
    std::unique_ptr<AppSkin> skin_;
    std::unique_ptr<SkinElement> root_;
};
