/*
 * Paints a complete frame with the phone application running and compares single pixels of the
 * back buffer and of the screen with the colours the test skin gives for known numbers. The table
 * test reuses one frame and one call across its rows, so the order of the rows matters. The last
 * test swaps that frame for one with only a window, to see what a paint does before the frame is
 * ready.
 */
#include "FrameTest.h"

#include "phone/VolumeControl.h"
#include "screens/phone/incall/PhoneDialog.h"

namespace {

class PaintTest : public FrameTest {
protected:
    // The in-call page shows its own colour where the volume bar comes and
    // goes, rather than its controls.
    PaintTest() { missingSkinImages_ = NoInCallControls(); }

    void SetUp() override
    {
        FrameTest::SetUp();
        MakeFrame();
        MakePhoneApplication();
        PhoneManager::Start(PhoneManager::StartMode::Initial);
        ShowWindow(frame().window(), SW_SHOW);
    }

    uint16_t BackPixel(int x, int y)
    {
        // When the surface can't be locked, 0xDEAD is returned, so the comparison fails with a
        // recognisable value instead of reading through an empty lock.
        const Surface::Pixels pixels = display_->backSurface().Lock();
        return pixels ? pixels.Row(y)[x] : uint16_t(0xDEAD);
    }

    void PaintAll()
    {
        ApplicationLockGuard guard;
        frame().Invalidate();
        frame().Paint(false);
    }

    // Expected colours are converted to 16-bit 565 because that is the form in which the pixels
    // are read back.
    static uint16_t Colour(uint32_t number) { return TestSkinColor(number).To565(); }
};

struct PaintCase {
    const char* name;
    bool call = false;
    DisplayMode mode = DisplayMode::Pages;
    bool volume = false;
    // Only the rows whose mode shows the call view override this; "pages with a call" keeps the
    // default because the pages stay in front during the call.
    uint32_t page = SkinColorId::PageBackground;
};

TEST_F(PaintTest, ThePageOfTheModeAndTheShownVolumeBarReachTheBackBufferAndTheScreen)
{
    // Rows without a call must come first: the call is placed at the first row that needs one and
    // lasts until after the loop, while each row checks that the call mode matches its own flag.
    const PaintCase cases[] = {
        {.name = "pages", .mode = DisplayMode::Pages},
        {.name = "pages with the volume bar", .mode = DisplayMode::Pages, .volume = true},
        {.name = "call over the pages",
         .call = true,
         .mode = DisplayMode::CallOverPages,
         .page = SkinColorId::CallViewBackground},
        {.name = "call only, volume bar",
         .call = true,
         .mode = DisplayMode::CallOnly,
         .volume = true,
         .page = SkinColorId::CallViewBackground},
        {.name = "pages with a call", .call = true, .mode = DisplayMode::PagesWithCall},
    };
    VolumeControl& volume = *VolumeControl::Current();
    DWORD call = 0;
    for (const PaintCase& each : cases) {
        SCOPED_TRACE(each.name);
        if (each.call && call == 0) {
            call = PlaceIncomingCall();
            AnswerCall(call);
            // The call starts the in-call mode through the frame's check.
            ASSERT_TRUE(frame().CheckCallStarted());
            EXPECT_EQ(frame().displayMode(), DisplayMode::CallOverPages);
        }
        frame().SetDisplayMode(each.mode);
        volume.SetVisible(each.volume);
        display_->SetClipRect(nullptr);
        // Green marks whatever the paint fails to cover, so pixels left over from the previous row
        // can't pass. The clip is lifted first so that the fill reaches the whole buffer.
        display_->backSurface().FillRect(0, 0, kWidth, kHeight,
                                         SkinColor{.red = 0, .green = 0xFC, .blue = 0});
        PaintAll();
        ASSERT_EQ((PhoneDialog::Current())->callMode() != PhoneDialog::CallMode::Hidden, each.call);

        const RECT bar = volume.ScreenRect();
        ASSERT_GT(bar.bottom - bar.top, 0);
        // The middle of the bar is sampled in every row, even with the bar hidden, where the page
        // colour must show through instead of a segment.
        const int barX = (bar.left + bar.right) / 2;
        const int barY = (bar.top + bar.bottom) / 2;
        const uint16_t segment = TestSkinPixel565(SkinImageId::VolumeSegments);
        const uint16_t page = Colour(each.page);
        // Between the call strip at the top and the tab bar at the bottom.
        for (const auto& [x, y] : {std::pair{1, kHeight / 2}, std::pair{kWidth - 2, kHeight / 2}}) {
            EXPECT_EQ(BackPixel(x, y), page) << x << "," << y;
            EXPECT_EQ(ScreenPixel(x, y), page) << x << "," << y;
        }
        EXPECT_EQ(BackPixel(barX, barY), each.volume ? segment : page);
        EXPECT_EQ(ScreenPixel(barX, barY), each.volume ? segment : page);
    }
    if (call != 0)
        EndCall(call);
}

TEST_F(PaintTest, APaintBeforeTheFrameIsReadyLeavesTheDirtyRegionWaiting)
{
    DropFrame();
    MakeFrame(Made::WindowOnly);
    frame().Resize(kWidth, kHeight);
    DirtyRegion::BeginPaint();
    frame().Invalidate();
    // One pending rectangle is the baseline; the same count after Paint shows that the unready
    // frame consumed nothing.
    ASSERT_EQ(DirtyRegion::Pending().size(), 1u);
    frame().Paint(false);
    EXPECT_EQ(DirtyRegion::Pending().size(), 1u);
}

} // namespace
