/*
 * Builds a screen for a test, feeds it pointer and key input, and paints it so that its pixels can
 * be read back. OpenScreen comes first: passes and painting go through the root and display it
 * creates, and it drops a skin loaded earlier. Input is handed over and then carried by Pass,
 * while Paint draws the tree onto the back surface that At, InkOver and Shoot read. The skin
 * pointer, redraw requests and input are shared static state, so closing and teardown clear them.
 */
#include "support/ScreenTest.h"

#include "app/LanguageTable.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "phone/Keys.h"
#include "platform/base/wstring.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/ScreenPicture.h"
#include "platform/files/files.h"
#include "ui/DirtyRegion.h"
#include "ui/InputQueue.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <cstdlib>

void ScreenTest::TearDown()
{
    CloseScreen();
    SkinElement::SetRedrawHook(nullptr);
    SetTextDrawer(nullptr);
    InputQueue::Instance().Reset();
    Keys::Reset(Keys::kAllSlots);
    DeviceTest::TearDown();
}

void ScreenTest::OpenScreen(int width, int height, SkinColor background)
{
    CloseScreen();
    width_ = width;
    height_ = height;
    background_ = background;
    device().settings().SetScreen({.width = width, .height = height});
    UpdateScreenMetrics();
    display_ = std::make_unique<Display>();
    ASSERT_TRUE(display_->Open());
    display_->CreatePrimarySurface(uint32_t(width), uint32_t(height));
    root_ = std::make_unique<SkinElement>(-1);
    root_->Resize(width, height);
}

void ScreenTest::CloseScreen()
{
    // The elements go before the skin they draw with, and the shared skin pointer is cleared
    // before its object is destroyed.
    root_.reset();
    SkinElement::SetSkin(nullptr);
    skin_.reset();
    // Redraw requests of the elements that went are not carried over.
    DirtyRegion::BeginPaint();
    SkinElement::TakeRedrawRequests();
    display_.reset();
}

void ScreenTest::UseSkin(const TestSkinOptions& options, const std::function<void(SkinContent&)>& edit)
{
    SkinContent content = MakeTestSkinContent(options);
    if (edit)
        edit(content);
    SkinElement::SetSkin(nullptr);
    skin_.reset();
    CreateDirectoryW(u"\\skins", nullptr);
    ASSERT_TRUE(SkinWriter::Write(u"\\skins\\Test.qlt", content));
    skin_ = std::make_unique<AppSkin>();
    ASSERT_TRUE(skin_->Load(u"\\skins", u"qlt", u"Test"));
    SkinElement::SetSkin(skin_.get());
}

void ScreenTest::UseTexts(std::u16string_view texts)
{
    WriteUtf16File(u"\\lang\\1033.lng", texts);
    ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
}

void ScreenTest::UseShippedSkin(const std::filesystem::path& programFolder)
{
    // The name carries the open screen's size, such as 240x320, so OpenScreen must have run. A
    // size without a shipped skin makes copy_file throw.
    const std::string name = "Quillent Default " + std::to_string(width_) + "x" + std::to_string(height_);
    CreateDirectoryW(u"\\skins", nullptr);
    std::filesystem::copy_file(programFolder / "skins" / (name + ".qlt"), Host(u"\\skins") / (name + ".qlt"),
                               std::filesystem::copy_options::overwrite_existing);
    skin_ = std::make_unique<AppSkin>();
    ASSERT_TRUE(skin_->Load(u"\\skins", u"qlt", platform::ToUtf16(name)));
    SkinElement::SetSkin(skin_.get());
    CreateDirectoryW(u"\\lang", nullptr);
    std::filesystem::copy_file(programFolder / "lang" / "1033.lng", Host(u"\\lang\\1033.lng"),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
}

void ScreenTest::Shoot(const std::string& name)
{
    Paint();
    const char* folder = std::getenv("TOLVAR_SHOTS");
    if (!folder)
        return;
    const Surface::Pixels pixels = display_->backSurface().Lock();
    ASSERT_TRUE(pixels);
    platform::ScreenImage image{.width = width_, .height = height_};
    for (int y = 0; y < height_; ++y)
        image.pixels.insert(image.pixels.end(), pixels.Row(y), pixels.Row(y) + width_);
    const std::string file = name + "-" + std::to_string(width_) + "x" + std::to_string(height_) + ".png";
    EXPECT_TRUE(platform::SaveScreenPicture(image, std::filesystem::path(folder) / file));
}

void ScreenTest::Advance(uint32_t ms)
{
    AdvanceClock(ms);
    UpdateTicks();
    InputQueue::Instance().Process();
    Keys::Tick();
}

void ScreenTest::Pass(uint32_t ms)
{
    Advance(ms);
    root_->ProcessTree();
}

void ScreenTest::Down(POINT point)
{
    InputQueue::Instance().Push({.kind = PointerKind::Down, .x = point.x, .y = point.y});
    // Pass is virtual, but its default argument comes from this class, so an override called here
    // still gets kPassMs.
    Pass();
}

void ScreenTest::Up(POINT point)
{
    InputQueue::Instance().Push({.kind = PointerKind::Up, .x = point.x, .y = point.y});
    Pass();
}

void ScreenTest::Release(POINT point)
{
    Up(point);
    Pass();
}

void ScreenTest::Tap(POINT point)
{
    Down(point);
    Release(point);
    // This is the fourth pass of a tap: one for the press, two in Release and this one, 40 ms in
    // all at kPassMs.
    Pass();
}

void ScreenTest::Key(UINT virtualKey)
{
    Keys::OnKeyDown(virtualKey);
    Pass();
    Keys::OnKeyUp(virtualKey);
    Pass();
    Pass();
}

void ScreenTest::Paint()
{
    Surface& back = display_->backSurface();
    back.FillRect(0, 0, width_, height_, background_);
    // Marking the whole root dirty first gives BeginPaint something to report, even when no
    // element has changed since the last paint.
    root_->Invalidate();
    ASSERT_TRUE(DirtyRegion::BeginPaint());
    root_->DrawTree(back, 0, 0);
}

uint16_t ScreenTest::At(int x, int y)
{
    const Surface::Pixels pixels = display_->backSurface().Lock();
    return pixels ? pixels.Row(y)[x] : uint16_t(0xDEAD);
}

std::optional<InkBox> ScreenTest::InkOver(uint16_t background, int top, int bottom)
{
    const Surface::Pixels pixels = display_->backSurface().Lock();
    // The box is inclusive on all sides and stays empty when no pixel differs or the surface
    // cannot be locked. Ink at (7, 4) and (3, 5) gives left 3, top 4, right 7, bottom 5.
    std::optional<InkBox> box;
    for (int y = top; pixels && y < bottom; ++y) {
        for (int x = 0; x < width_; ++x) {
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
