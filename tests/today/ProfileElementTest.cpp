/*
 * Taps the profile element on the bar and its panel, and checks the ring script in the registry,
 * the current profile and the painted pixels. The height of the skin's profile buttons decides
 * what a tap does: with room the panel opens and offers the other profiles, without it the tap
 * steps to the next one. The skin and the script are written before the item starts. Setting a
 * profile from the panel waits on the test clock, so a second thread has to move the time
 * meanwhile.
 */
#include "TodayItemFixture.h"

#include "app/RegistryHelpers.h"
#include "platform/gdi/gdi.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "today/ProfileElement.h"
#include "today/SoundProfiles.h"
#include "today/TodaySelection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kProfileButtonSize = 72;
constexpr char16_t kProfileRingTone[] = u"ControlPanel\\Sounds\\RingTone0";

// The ring script as it stands in the registry, or an empty string when the key cannot be opened.
std::u16string Script()
{
    HKEY key = 0;
    std::u16string script;
    if (OpenRegKey(HKEY_CURRENT_USER, kProfileRingTone, key, false)) {
        ReadRegString(key, u"Script", script);
        CloseRegKey(key);
    }
    return script;
}

// The profile element alone on the bar, without a task bar: a profile set
// shows in the ring script alone.
class ProfileElementTest : public TodayItemTest {
protected:
    void SetUp() override
    {
        TodayItemTest::SetUp();
        item().SetElementFactory(nullptr);
        SaveSettings({kTodayProfile});
        WriteProfileSkin(kProfileButtonSize);
        HKEY key = 0;
        // Creates the key, so that tests can write a script and Script() can read one.
        ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, kProfileRingTone, key, true));
        CloseRegKey(key);
    }

    // The height applies to the profile buttons alone; the pressed image keeps its size. A later
    // call replaces the skin that SetUp wrote, and has to come before the item starts.
    void WriteProfileSkin(int buttonHeight)
    {
        TestSkinOptions options = SkinOptions();
        options.sizes[SkinImageId::TodayProfileFirst] = {kProfileButtonSize, uint32_t(buttonHeight)};
        options.sizes[SkinImageId::TodayButtonPressed] = {kProfileButtonSize, kProfileButtonSize};
        WriteSkin(options);
    }

    static ProfileElement& Profile()
    {
        // The settings name one element, so it is at place 0.
        return static_cast<ProfileElement&>(*TodayItemController::Instance().elements().at(0));
    }

    // The item's pixel at a point, painted afresh.
    static uint16_t PixelAt(POINT point)
    {
        // High enough for the bar and the open panel below it, with the panel's two extra pixels.
        return PaintedPixel(480, kBarHeight + kProfileButtonSize + 2, point,
                            [](HDC dc) { TodayItemController::Instance().Paint(dc); });
    }

    static POINT ButtonCentre(size_t button)
    {
        const RECT& rect = Profile().buttons().at(button);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
};

TEST_F(ProfileElementTest, WithoutRoomForItsPanelAPressStepsToTheNextProfileAndWrapsAround)
{
    // Buttons 2000 pixels high leave no room for a panel.
    WriteProfileSkin(2000);
    ASSERT_NE(StartItem(), 0u);
    // The profile is 0 at first, so seven taps go through the others and end at 0 again.
    for (const int expected : {1, 2, 3, 4, 5, 6, 0}) {
        SCOPED_TRACE(expected);
        Tap(CellCentre(0));
        Pump();
        EXPECT_EQ(ProfileElement::CurrentProfile(), expected);
        EXPECT_EQ(GetTodaySelection().state, TodayPanelState::None);
    }
    EXPECT_EQ(Script(), u"apw3r");
}

TEST_F(ProfileElementTest, ThePanelOffersTheSixOtherProfilesAndSetsTheOneReleasedOn)
{
    HKEY key = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, kProfileRingTone, key, false));
    // This script reads as profile 4. Each profile has two cell images, closed and open, so its
    // cell shows image 2 * 4 = 8 and, with the panel open, image 9.
    WriteRegString(key, u"Script", u"av0pw3r");
    CloseRegKey(key);
    ASSERT_NE(StartItem(), 0u);
    EXPECT_EQ(PixelAt(CellCentre(0)), TestSkinPixel565(SkinImageId::TodayProfileCellFirst + 2 * 4));
    Tap(CellCentre(0));
    Pump();
    ASSERT_EQ(GetTodaySelection().state, TodayPanelState::OpenBelow);
    EXPECT_EQ(PixelAt(CellCentre(0)), TestSkinPixel565(SkinImageId::TodayProfileCellFirst + 2 * 4 + 1))
        << "the cell while its panel is open";
    ASSERT_EQ(Profile().buttons().size(), 6u);
    // Profile 4 is left out, so button 4 stands for profile 5.
    const int offered[] = {0, 1, 2, 3, 5, 6};
    for (size_t button = 0; button < 6; ++button) {
        SCOPED_TRACE(button);
        EXPECT_EQ(PixelAt(ButtonCentre(button)),
                  TestSkinPixel565(SkinImageId::TodayProfileFirst + uint32_t(offered[button])));
    }

    TapDown(ButtonCentre(4));
    EXPECT_EQ(PixelAt(ButtonCentre(4)), TestSkinPixel565(SkinImageId::TodayButtonPressed));
    // The wait cursor shows for a moment before the profile is set.
    const uint64_t mark = device().clock().WaitsStarted();
    BoundedThread cursor([&] {
        ASSERT_TRUE(device().clock().AwaitWaitsStarted(mark + 1));
        AdvanceClock(100);
    });
    // The release does not return until the clock has moved, which this thread cannot do while it
    // waits; the cursor thread does it.
    TapUp(ButtonCentre(4));
    cursor.Join();
    Pump();
    EXPECT_EQ(Script(), u"v3w3apw3r") << "profile 5";
    EXPECT_EQ(ProfileElement::CurrentProfile(), 5);
    EXPECT_EQ(GetTodaySelection().state, TodayPanelState::None);
    EXPECT_EQ(ItemRect().bottom - ItemRect().top, kBarHeight) << "the item shrank back to its bar";
}

TEST_F(ProfileElementTest, AModeSetElsewhereRedrawsTheCellWithTheProfileItMeans)
{
    ASSERT_NE(StartItem(), 0u);
    EXPECT_EQ(PixelAt(CellCentre(0)), TestSkinPixel565(SkinImageId::TodayProfileCellFirst));
    HKEY key = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", key, true));
    WriteRegDword(key, u"Mode", 2);
    CloseRegKey(key);
    // The change reaches the item some time after the write, so messages are pumped on each try
    // until the profile follows.
    ASSERT_TRUE(AwaitCondition([] {
        Pump();
        return ProfileElement::CurrentProfile() == kSilentProfile;
    }));
    EXPECT_EQ(PixelAt(CellCentre(0)),
              TestSkinPixel565(SkinImageId::TodayProfileCellFirst + 2 * kSilentProfile));
}

} // namespace
