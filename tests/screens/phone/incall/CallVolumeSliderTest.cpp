/*
 * The slider shows the level of the VolumeControl and passes the level of a touch back to it. The
 * fixture loads a skin whose pictures have known colours, queues touches in the shared InputQueue
 * and runs a pass to have them handled, then reads the painted pixels. A level set on the volume
 * control reaches the slider in a pass too, and just while the slider is shown and active. Further
 * tests cover the lock, the composed pieces kept between paints, and the volume keys, which move
 * either the slider or the volume bar.
 */
#include "screens/phone/incall/InCallTest.h"

#include "app/SettingsFlags.h"
#include "phone/VolumeControl.h"
#include "screens/phone/incall/CallVolumeSlider.h"

#include <vector>

namespace {

// The pictures of the in-call screen that tell where each of them is drawn:
// each frame of a step its own colour, and a backdrop whose every pixel
// tells its place.
constexpr uint32_t kStepFrameColour = 500;
// Frame n of a step picture is painted with this number plus n, so the active frames use 500 to
// 502 and the inactive ones 510 to 512. The two ranges must not meet, or the tests could not tell
// the looks apart.
constexpr uint32_t kInactiveStepFrameColour = 510;
// A column of the left end that lets the background show through.
constexpr int kClearColumn = 5;

// The column fills the upper five bits of red and the row the upper six of green, so nothing is
// lost when the pixel is reduced to 565. Column 3, row 5 gives 0xFF181480. The pattern repeats
// after 32 columns and 64 rows.
uint32_t BackdropPixel(int x, int y)
{
    return 0xFF000000 | uint32_t(x % 32) << 19 | uint32_t(y % 64) << 10 | 0x80;
}

// The same pixel as it arrives on the screen, to be kept in step with BackdropPixel: column 3, row
// 5 gives 0x18B0.
uint16_t BackdropPixel565(int x, int y)
{
    return uint16_t((x % 32) << 11 | (y % 64) << 5 | (0x80 >> 3));
}

// The slider is placed at a fixed spot and all positions are worked out from the piece sizes. The
// volume control is put beside the page under the root, and the slider is the one the page's view
// already has.
class CallVolumeSliderTest : public InCallTest {
protected:
    static constexpr int kEndWidth = 20;
    static constexpr int kStepWidth = 30;
    static constexpr int kPieceHeight = 24;
    // Two ends of 20 and five steps of 30 make 190 pixels.
    static constexpr int kSliderWidth = 2 * kEndWidth + CallVolumeSlider::kSteps * kStepWidth;
    static constexpr RECT kPlace{25, 260, 25 + kSliderWidth, 260 + kPieceHeight};

    void SetUp() override
    {
        InCallTest::SetUp();
        // Without the caller backdrop the view is filled with its plain colour, which most tests
        // are content with. The test of the background loads the skin again with the picture.
        LoadSliderSkin({SkinImageId::CallerBackdrop});
        volume_ = root_->AddChild(std::make_unique<VolumeControl>());
        slider_ = &page_->view().slider();
        slider_->SetRect(kPlace);
    }

    void TearDown() override
    {
        // The queue is shared by all tests, so a touch left in it would reach the next one.
        InputQueue::Instance().Reset();
        InCallTest::TearDown();
    }

    // Takes the image numbers the skin shall lack, and paints the pictures it does have so that a
    // pixel tells which piece and frame it came from.
    void LoadSliderSkin(std::set<uint32_t> missing)
    {
        const TestSkinOptions options{
            .width = kWidth,
            .height = kHeight,
            .sizes = {{SkinImageId::CallVolumePieces, {kEndWidth, kPieceHeight}},
                      {SkinImageId::CallVolumePieces + 1, {kEndWidth, kPieceHeight}},
                      {SkinImageId::CallVolumeInactivePieces, {kEndWidth, kPieceHeight}},
                      {SkinImageId::CallVolumeInactivePieces + 1, {kEndWidth, kPieceHeight}},
                      {SkinImageId::CallerBackdrop, {kWidth, kHeight}}},
            .missing = std::move(missing)};
        UseSkin(options, [&](SkinContent& content) {
            const auto steps = {
                std::pair{SkinImageId::CallVolumePieces + 2, kStepFrameColour},
                std::pair{SkinImageId::CallVolumeInactivePieces + 2, kInactiveStepFrameColour}};
            for (const auto& [number, colour] : steps) {
                // Indexing the map below would create the picture, so one that shall be missing
                // has to be skipped here.
                if (!content.images.contains(uint32_t(number)))
                    continue;
                Image step;
                // The three frames lie one below the other in a picture 30 wide and 72 high. The
                // row divided by 24 gives the frame, so rows 24 to 47 belong to frame 1.
                ASSERT_TRUE(step.SetData(kStepWidth, 3 * kPieceHeight, nullptr, false));
                for (uint32_t y = 0; y < 3 * kPieceHeight; ++y)
                    for (uint32_t x = 0; x < kStepWidth; ++x)
                        step.SetPixel(x, y, TestSkinPixel(colour + y / kPieceHeight));
                content.images[uint32_t(number)] = std::move(step);
            }
            if (content.images.contains(uint32_t(SkinImageId::CallerBackdrop))) {
                Image& backdrop = content.images[uint32_t(SkinImageId::CallerBackdrop)];
                for (uint32_t y = 0; y < uint32_t(kHeight); ++y)
                    for (uint32_t x = 0; x < uint32_t(kWidth); ++x)
                        backdrop.SetPixel(x, y, BackdropPixel(int(x), int(y)));
            }
            // The base number plus 1 is the left end, the base number itself the right end. The
            // left end is painted anew because it needs a column with no alpha for the background
            // to show through.
            Image left;
            ASSERT_TRUE(left.SetData(kEndWidth, kPieceHeight, nullptr, true));
            for (uint32_t y = 0; y < uint32_t(kPieceHeight); ++y)
                for (uint32_t x = 0; x < uint32_t(kEndWidth); ++x)
                    left.SetPixel(x, y,
                                  x == kClearColumn ? 0 : TestSkinPixel(SkinImageId::CallVolumePieces + 1));
            content.images[uint32_t(SkinImageId::CallVolumePieces + 1)] = std::move(left);
        });
    }

    // A touch at a column of the slider (0 its left edge) and its middle row,
    // or at a row given.
    void Press(int x, std::optional<int> y = {})
    {
        // x counts from the slider's left edge, but a row that is given is a row of the screen.
        InputQueue::Instance().Push({.kind = PointerKind::Down,
                                     .x = kPlace.left + x,
                                     .y = y.value_or(kPlace.top + kPieceHeight / 2)});
        Pass();
    }
    void MoveTo(int x)
    {
        // No event is queued for a move. The current point changes, and the slider reads it in the
        // next pass while the touch is held.
        InputQueue::Instance().SetCurrentPoint(kPlace.left + x, kPlace.top + kPieceHeight / 2);
        Pass();
    }
    void Lift()
    {
        const POINT at = InputQueue::Instance().currentPoint();
        InputQueue::Instance().Push({.kind = PointerKind::Up, .x = at.x, .y = at.y});
        Pass();
        Pass();
    }
    void SetVolume(uint32_t level)
    {
        // The slider does not learn of the new level until the pass.
        volume_->SetLevel(level);
        Pass();
    }

    // The colour in the middle of each piece, left to right.
    std::vector<uint16_t> PieceColours()
    {
        // Gives seven colours: the left end, the five steps and the right end, so step n stands at
        // index n + 1. The left end is read at its column 11, away from the clear column 5.
        Paint();
        std::vector<uint16_t> colours;
        const int y = kPlace.top + kPieceHeight / 2;
        colours.push_back(At(kPlace.left + kEndWidth / 2 + 1, y));
        for (int step = 0; step < CallVolumeSlider::kSteps; ++step)
            colours.push_back(At(kPlace.left + kEndWidth + step * kStepWidth + kStepWidth / 2, y));
        colours.push_back(At(kPlace.right - kEndWidth / 2, y));
        return colours;
    }

    // Both pointers only refer to elements: the root owns the volume control, and the slider
    // belongs to the page's view.
    VolumeControl* volume_ = nullptr;
    CallVolumeSlider* slider_ = nullptr;
};

TEST_F(CallVolumeSliderTest, ShowsTheVolumeControlsLevelWithEachStepInTheFrameOfItsPlace)
{
    const uint16_t left = TestSkinPixel565(SkinImageId::CallVolumePieces + 1);
    const uint16_t right = TestSkinPixel565(SkinImageId::CallVolumePieces);
    const uint16_t above = TestSkinPixel565(kStepFrameColour);
    const uint16_t at = TestSkinPixel565(kStepFrameColour + 1);
    const uint16_t below = TestSkinPixel565(kStepFrameColour + 2);
    struct Row {
        uint32_t level;
        std::vector<uint16_t> colours;
    };
    // Steps before the level show the last frame, the step at the level the middle one, and those
    // after it the first. At level 2 that is two below, one at and two above; at level 5 no step
    // is left to be at the level.
    const Row rows[] = {
        {0, {left, at, above, above, above, above, right}},
        {2, {left, below, below, at, above, above, right}},
        {4, {left, below, below, below, below, at, right}},
        {5, {left, below, below, below, below, below, right}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        SetVolume(row.level);
        EXPECT_EQ(slider_->level(), int(row.level));
        EXPECT_EQ(PieceColours(), row.colours);
    }

    SetVolume(3);
    slider_->SetActive(false);
    const uint16_t off = TestSkinPixel565(kInactiveStepFrameColour);
    const uint16_t offAt = TestSkinPixel565(kInactiveStepFrameColour + 1);
    const uint16_t offBelow = TestSkinPixel565(kInactiveStepFrameColour + 2);
    // The slider was switched off at level 3 and does not follow the change to 1, so three steps
    // still lie below the level.
    SetVolume(1);
    EXPECT_EQ(PieceColours(),
              (std::vector<uint16_t>{TestSkinPixel565(SkinImageId::CallVolumeInactivePieces + 1), offBelow,
                                     offBelow, offBelow, offAt, off,
                                     TestSkinPixel565(SkinImageId::CallVolumeInactivePieces)}))
        << "switched off, it draws the other look at the level it had";
}

TEST_F(CallVolumeSliderTest, ATouchSetsTheLevelByStepWidthsAndGivesItToTheVolumeControl)
{
    struct Row {
        const char* name;
        int x;
        int level;
    };
    // The level is the distance from the end of the left piece divided by the step width, held
    // between 0 and 5. Column 109 gives 89 / 30, so 2; column 200 gives 6, held at 5. Touches past
    // either side count as long as they are in the slider's row.
    const Row rows[] = {
        {"left of the slider", -20, 0},
        {"on the left end", kEndWidth - 1, 0},
        {"on the first step", kEndWidth, 0},
        {"at the second step's start", kEndWidth + kStepWidth, 1},
        {"at the third step's end", kEndWidth + 3 * kStepWidth - 1, 2},
        {"on the last step", kEndWidth + 5 * kStepWidth - 1, 4},
        {"on the right end", kEndWidth + 5 * kStepWidth, 5},
        {"right of the slider", kSliderWidth + 10, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Three levels further, modulo six, is a different level in every row, so the touch has to
        // change it for the checks to hold.
        SetVolume(uint32_t(row.level + 3) % 6);
        Press(row.x);
        EXPECT_EQ(slider_->level(), row.level);
        EXPECT_EQ(volume_->level(), uint32_t(row.level));
        Lift();
        EXPECT_EQ(slider_->level(), row.level) << "the level stays when the touch ends";
    }
}

TEST_F(CallVolumeSliderTest, DraggingAcrossMovesTheLevelOneStepWidthAtATime)
{
    SetVolume(5);
    Press(-5);
    std::vector<int> levels{slider_->level()};
    // Moving 10 pixels at a time, a third of a step, passes through every level. The first change
    // comes at column 50, where (50 - 20) / 30 reaches 1, and a level that was skipped would be
    // missing from the list.
    for (int x = 0; x <= kSliderWidth; x += kStepWidth / 3) {
        MoveTo(x);
        if (levels.back() != slider_->level())
            levels.push_back(slider_->level());
    }
    Lift();
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(volume_->level(), 5u);
}

TEST_F(CallVolumeSliderTest, TouchesOutsideItsRowOrOnALockedSliderLeaveTheLevel)
{
    SetVolume(1);
    // The bottom of the rectangle is the first row outside it, so these are the nearest rows above
    // and below the slider. At this column a touch inside would set level 3.
    for (const int row : {int(kPlace.top) - 1, int(kPlace.bottom)}) {
        SCOPED_TRACE(row);
        Press(kEndWidth + 3 * kStepWidth, row);
        Lift();
        EXPECT_EQ(slider_->level(), 1);
    }
    slider_->SetLocked(true);
    Press(kEndWidth + 3 * kStepWidth);
    EXPECT_EQ(slider_->level(), 1);
    EXPECT_EQ(volume_->level(), 1u);
    Lift();

    SetVolume(4);
    EXPECT_EQ(slider_->level(), 4) << "locked, it still shows the volume";
}

TEST_F(CallVolumeSliderTest, ATouchRestartsTheViewsAutoLockCountdown)
{
    AppSettings::Instance().SetFlag(SettingsFlag::CallTouchLock, true);
    page_->view().SetLock(false, false);
    // The countdown has no start yet, so the value found below must have been set by the touch.
    ASSERT_EQ(page_->view().autoLockStart(), 0u);
    Press(kEndWidth + kStepWidth);
    EXPECT_EQ(page_->view().autoLockStart(), GetTickTotal());
    Lift();
}

TEST_F(CallVolumeSliderTest, WithoutAStepImageTheSliderTakesNoTouch)
{
    // Without a step picture there is no step width to work a level out of, so touches beside the
    // slider, on a step and on the right end all leave it at 2.
    LoadSliderSkin({SkinImageId::CallerBackdrop, SkinImageId::CallVolumePieces + 2});
    SetVolume(2);
    for (const int x : {-5, kEndWidth + 10, kSliderWidth - 1}) {
        SCOPED_TRACE(x);
        Press(x);
        EXPECT_EQ(slider_->level(), 2);
        Lift();
    }
    EXPECT_EQ(volume_->level(), 2u);
    Paint();
    EXPECT_EQ(At(kPlace.left + 1, kPlace.top + 1), TestSkinPixel565(SkinImageId::CallVolumePieces + 1))
        << "the ends still draw";
}

TEST_F(CallVolumeSliderTest, PiecesAreComposedOnceAndDroppedWhenWhatTheyShowChanges)
{
    struct Row {
        const char* name;
        std::function<void()> change;
        bool dropped;
    };
    // The rows build on each other and their order matters. The new level comes before the slider
    // is switched off, as it would not follow the volume afterwards, and switching on counts as a
    // change because the row before switched it off.
    const Row rows[] = {
        {"another pass", [&] { Pass(); }, false},
        {"the same level again", [&] { SetVolume(slider_->level()); }, false},
        {"the same lock again", [&] { slider_->SetLocked(slider_->locked()); }, false},
        {"the same size again", [&] { slider_->SetRect(kPlace); }, false},
        {"the same active flag again", [&] { slider_->SetActive(true); }, false},
        {"a new level", [&] { SetVolume(uint32_t(slider_->level() + 1) % 6); }, true},
        {"the lock", [&] { slider_->SetLocked(!slider_->locked()); }, true},
        {"switched off", [&] { slider_->SetActive(false); }, true},
        {"switched on", [&] { slider_->SetActive(true); }, true},
        {"a new size", [&] { slider_->Resize(kSliderWidth + 2, kPieceHeight); }, true},
        {"hidden", [&] { slider_->SetVisible(false); }, true},
        {"its view hidden", [&] { page_->view().SetVisible(false); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The last rows hide the slider or its view, so both are shown again and painted to have
        // all seven pieces composed before the next change.
        slider_->SetVisible(true);
        page_->view().SetVisible(true);
        Paint();
        ASSERT_EQ(slider_->pieceCount(), size_t(CallVolumeSlider::kSteps + 2));
        row.change();
        EXPECT_EQ(slider_->pieceCount(), row.dropped ? 0u : size_t(CallVolumeSlider::kSteps + 2));
    }
}

TEST_F(CallVolumeSliderTest, AnEmptySizeHidesTheSliderAndASizeShowsItAgain)
{
    slider_->SetRect({0, 0, 0, 0});
    EXPECT_EQ(slider_->visibility(), Visibility::Hidden);
    SetVolume(3);
    // The level changes while the slider is hidden, so it keeps its old one until the first pass
    // after it is shown again.
    EXPECT_EQ(slider_->level(), 0) << "a hidden slider is not processed";
    slider_->SetRect(kPlace);
    EXPECT_EQ(slider_->visibility(), Visibility::Shown);
    Pass();
    EXPECT_EQ(slider_->level(), 3);
    // Index 0 is the left end, so index 4 is the step at level 3.
    EXPECT_EQ(PieceColours()[4], TestSkinPixel565(kStepFrameColour + 1));
}

TEST_F(CallVolumeSliderTest, PiecesCarryTheViewsBackgroundAndTheLockDimsOnlyTheirOwnPixels)
{
    const SkinColor plain = ElementSkinColor(SkinColorId::CallViewBackground);
    // Paints and returns one column of the slider over its full height, so that a background
    // shifted by a row is noticed too.
    const auto column = [&](int x) {
        Paint();
        std::vector<uint16_t> pixels;
        for (int y = kPlace.top; y < kPlace.bottom; ++y)
            pixels.push_back(At(kPlace.left + x, y));
        return pixels;
    };
    EXPECT_EQ(column(kClearColumn), std::vector<uint16_t>(size_t(kPieceHeight), plain.To565()))
        << "without a caller picture the view's colour";

    LoadSliderSkin({});
    // The pieces were composed with the skin before, and setting the same rectangle again would
    // keep them. Going through an empty one drops them, so the next paint uses the new pictures.
    slider_->SetRect({0, 0, 0, 0});
    slider_->SetRect(kPlace);
    int offsetX = 0;
    int offsetY = 0;
    ASSERT_NE(page_->view().GetCallerPicture(offsetX, offsetY), nullptr);
    const RECT view = page_->view().ScreenRect();
    std::vector<uint16_t> backdrop;
    // A screen position becomes a position in the caller picture by taking off the view's corner
    // and adding the offset that GetCallerPicture filled in.
    for (int y = kPlace.top; y < kPlace.bottom; ++y)
        backdrop.push_back(BackdropPixel565(int(kPlace.left + kClearColumn - view.left + offsetX),
                                            int(y - view.top + offsetY)));
    EXPECT_EQ(column(kClearColumn), backdrop) << "the caller picture at the very place";
    const uint16_t ink = TestSkinPixel565(SkinImageId::CallVolumePieces + 1);
    // The column next to the clear one is fully painted, which gives the undimmed colour to
    // compare with below.
    ASSERT_EQ(column(kClearColumn + 1)[0], ink);

    // Dimming the whole piece would set it off from the view around it as a
    // box; only what the piece itself draws fades.
    slider_->SetLocked(true);
    EXPECT_EQ(column(kClearColumn), backdrop) << "the view still shows through";
    const uint16_t dimmed = column(kClearColumn + 1)[0];
    // Each colour part of the dimmed pixel has to lie between the piece's own and the view's
    // colour. How strong the dimming is stays open, but the check before makes sure there is some.
    const auto between = [](int value, int a, int b) {
        return value >= std::min(a, b) && value <= std::max(a, b);
    };
    EXPECT_NE(dimmed, ink);
    EXPECT_TRUE(between(dimmed >> 11, ink >> 11, plain.To565() >> 11));
    EXPECT_TRUE(between((dimmed >> 5) & 0x3F, (ink >> 5) & 0x3F, (plain.To565() >> 5) & 0x3F));
    EXPECT_TRUE(between(dimmed & 0x1F, ink & 0x1F, plain.To565() & 0x1F));
}

TEST_F(CallVolumeSliderTest, WhileItShowsTheVolumeKeysMoveItAndTheVolumeBarStaysHidden)
{
    // The in-call page holds the call list, whose view holds the slider.
    std::unique_ptr<SkinElement> list = root_->RemoveChild(page_);
    // The page is moved to its new parent, not made anew, so page_ and slider_ stay valid.
    root_->AddChild(std::make_unique<SkinElement>(1))->AddChild(std::move(list));
    // The frame shows the call.
    KeyWindowHost host(keyWindow_, true);
    // The bar starts out hidden, so if it is shown later the key has brought it up.
    volume_->SetVisible(false);
    volume_->RegisterVolumeKeys();
    SetVolume(2);

    const BYTE up = BYTE(Keys::VkFromIndex(Keys::kVolumeUp));
    Key(up);
    EXPECT_EQ(volume_->level(), 3u);
    EXPECT_EQ(slider_->level(), 3);
    EXPECT_NE(volume_->visibility(), Visibility::Shown);

    // With an empty rectangle the slider is hidden, and the same key now has to bring up the
    // volume bar.
    slider_->SetRect({0, 0, 0, 0});
    // The key is pressed and released in separate steps here so that the bar is checked while the
    // key is still down.
    Keys::OnKeyDown(up);
    Pass();
    EXPECT_EQ(volume_->visibility(), Visibility::Shown) << "without room for the slider the bar shows";
    Keys::OnKeyUp(up);
    Pass();
    // Undoes the registration above before the fixture takes the elements down.
    volume_->UnregisterVolumeKeys();
}

} // namespace
