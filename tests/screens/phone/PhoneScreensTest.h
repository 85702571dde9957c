// A device with a 240 x 320 screen, a display, a test skin whose page text is
// white, a language table with the texts the phone screens show, and a root
// element standing in for the frame window. Drawing is checked on the
// display's back surface by where pixels differ from the background colour.
#pragma once

#include "support/DeviceTest.h"
#include "support/TestSkin.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "phone/CallList.h"
#include "phone/TapiLine.h"
#include "platform/device/DeviceSettings.h"
#include "platform/windows.h"
#include "screens/phone/incoming/IncomingCallWindow.h"
#include "ui/AppSkin.h"
#include "ui/DirtyRegion.h"
#include "ui/Display.h"
#include "ui/SkinElement.h"
#include "ui/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The columns and rows that hold ink, inclusive.
struct InkBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left + 1; }
    int centreX2() const { return left + right; }
};

class PhoneScreensTest : public DeviceTest {
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;

protected:
    static constexpr SkinColor kInk{.red = 255, .green = 255, .blue = 255};

    void SetUp() override
    {
        DeviceTest::SetUp();
        device().settings().SetScreen({.width = kWidth, .height = kHeight});
        UpdateScreenMetrics();
        display_ = std::make_unique<Display>();
        ASSERT_TRUE(display_->Open());
        display_->CreatePrimarySurface(kWidth, kHeight);

        WriteUtf16File(u"\\lang\\1033.lng", u"||154|Unknown number||\n"
                                            u"||700|Fav||\n||701|Call log of the phone||\n"
                                            u"||702|Contacts||\n||703|Dial pad page||\n"
                                            u"||800|Dialing||\n||801|Connected||\n||802|On hold||\n"
                                            u"||803|Conference||\n||804|Call ended||\n||805|Busy||\n"
                                            u"||806|Ending||\n||807|Incoming call||\n");
        ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));

        CreateDirectoryW(u"\\skins", nullptr);
        SkinContent content = MakeTestSkinContent({.width = kWidth, .height = kHeight});
        content.colors[SkinColorId::PageText] = {
            .red = kInk.red, .green = kInk.green, .blue = kInk.blue, .alpha = 255};
        ASSERT_TRUE(SkinWriter::Write(u"\\skins\\Test.qlt", content));
        ASSERT_TRUE(skin_.Load(u"\\skins", u"qlt", u"Test"));
        SkinElement::SetSkin(&skin_);

        root_ = std::make_unique<SkinElement>(-1);
        root_->Resize(kWidth, kHeight);

        CallList::Instance() = CallList();
        PhoneNumber::SetPatterns({});
        IncomingCallWindow::State() = IncomingCallState::Idle;
    }

    void TearDown() override
    {
        root_.reset();
        TapiLine::Shutdown();
        CallList::Instance() = CallList();
        SkinElement::SetRedrawHook(nullptr);
        SkinElement::SetSkin(nullptr);
        DirtyRegion::BeginPaint();
        SkinElement::TakeRedrawRequests();
        display_.reset();
        DeviceTest::TearDown();
    }

    // Puts the element into the root at the root's size.
    template <typename T> T* Place(std::unique_ptr<T> element)
    {
        T* placed = root_->AddChild(std::move(element));
        placed->SetRect(RECT{0, 0, kWidth, kHeight});
        return placed;
    }

    // Paints the whole tree onto a back surface filled with a colour no
    // element draws.
    void Paint()
    {
        Surface& back = display_->backSurface();
        back.FillRect(0, 0, kWidth, kHeight, SkinColor{.red = 0, .green = 0xFC, .blue = 0});
        root_->Invalidate();
        ASSERT_TRUE(DirtyRegion::BeginPaint());
        root_->DrawTree(back, 0, 0);
    }

    uint16_t At(int x, int y)
    {
        const Surface::Pixels pixels = display_->backSurface().Lock();
        return pixels ? pixels.Row(y)[x] : uint16_t(0xDEAD);
    }

    // Where pixels other than the background colour lie within the rows
    // [top, bottom): the text, with its blended edges.
    std::optional<InkBox> Ink(int top, int bottom, int backgroundColour)
    {
        return InkOver(TestSkinColor(uint32_t(backgroundColour)).To565(), top, bottom);
    }
    // The same over a background given as a 5-6-5 pixel.
    std::optional<InkBox> InkOver(uint16_t background, int top, int bottom)
    {
        const Surface::Pixels pixels = display_->backSurface().Lock();
        std::optional<InkBox> box;
        for (int y = top; pixels && y < bottom; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (pixels.Row(y)[x] == background)
                    continue;
                if (!box)
                    box = InkBox{x, y, x, y};
                box->left = std::min(box->left, x);
                box->right = std::max(box->right, x);
                box->top = std::min(box->top, y);
                box->bottom = std::max(box->bottom, y);
            }
        }
        return box;
    }

    // The advance width of the text in the system font the screens draw with.
    static int TextWidth(std::u16string_view text)
    {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(SkinElement::MeasuringDC(), text.data(), int(text.size()), &size));
        return size.cx;
    }

    // The ink is the text: as wide as its advance, give or take the side
    // bearings, and centred on the screen.
    static void ExpectCentredText(const std::optional<InkBox>& ink, std::u16string_view text)
    {
        ASSERT_TRUE(ink.has_value()) << "no text drawn";
        EXPECT_NEAR(ink->width(), TextWidth(text), 4);
        EXPECT_NEAR(ink->centreX2(), kWidth, 4);
    }

    std::unique_ptr<Display> display_;
    AppSkin skin_;
    std::unique_ptr<SkinElement> root_;
};
