/*
 * Checks the controls around the caller area of the call information view: where the buttons,
 * slider and soft-key bar lie, what a set of calls enables, how the lock dims the buttons and
 * which window holds the End key. The fixture loads a skin with known image sizes, then builds a
 * phone window for the bar's style and a page under root_, and the tests reach the view through
 * page_. A new skin means a new page, so references taken from view() or button() do not outlive a
 * call to LoadControlsSkin. Two tests run tables of cases; the other two follow one view through a
 * series of changes.
 */
#include "screens/phone/incall/InCallTest.h"

#include "app/SettingsFlags.h"
#include "platform/device/Device.h"
#include "platform/windows/HotKeyService.h"
#include "screens/phone/incall/CallButtonLooks.h"
#include "screens/phone/incall/CallMenuBar.h"
#include "screens/phone/incall/InCallButton.h"
#include "screens/phone/pages/PhoneWindow.h"

#include <array>

namespace {

using CV = CallInfoView;
using enum CallState;

constexpr int kBarCellHeight = 30;
constexpr int kBarEdgeHeight = 4;
// 30 + 4 = 34, so the bar starts at 286 on a screen 320 high and at 206 on one 240 high.
constexpr int kBarHeight = kBarCellHeight + kBarEdgeHeight;

// The call information view on a skin whose buttons, slider and soft-key bar
// have chosen sizes, with the bar's style installed as the main menu
// installs it.
class CallInfoViewControlsTest : public InCallTest {
protected:
    void SetUp() override
    {
        // LoadControlsSkin uses members of the base fixture, so that one has to be set up first.
        InCallTest::SetUp();
        LoadControlsSkin(20);
    }

    void TearDown() override
    {
        // The phone window was built on calls_, so it goes while the base fixture is still up.
        phone_.reset();
        InCallTest::TearDown();
    }

    // The slider's height decides whether it has room.
    void LoadControlsSkin(uint32_t sliderHeight, uint8_t backgroundAlpha = 255)
    {
        // The old page goes before the skin it was laid out with is replaced. From here until
        // Place returns the new page, page_ must not be used.
        root_.reset();
        TestSkinOptions options{.width = kWidth,
                                .height = kHeight,
                                .sizes = {{SkinImageId::CallerArea, {kWidth, kAreaHeight}},
                                          {SkinImageId::MenuBarCell, {60, kBarCellHeight}},
                                          {SkinImageId::MenuBarBottom, {8, kBarEdgeHeight}},
                                          {SkinImageId::CallVolumePieces, {10, sliderHeight}},
                                          {SkinImageId::CallVolumePieces + 1, {10, sliderHeight}},
                                          {SkinImageId::CallVolumePieces + 2, {30, 3 * sliderHeight}}},
                                .missing = {SkinImageId::CallerBackdrop}};
        // The three widths of a row differ, so a button in the wrong place gets a wrong rectangle.
        // They add up to 210, which centres each row from 15 to 225 on a width of 240.
        const std::array<std::array<uint32_t, 3>, 6> portrait = {
            {{SkinImageId::CallAudioButton, 80, 50},
             {SkinImageId::CallMuteButton, 70, 50},
             {SkinImageId::CallHoldButton, 60, 50},
             {SkinImageId::CallKeypadButton, 80, 40},
             {SkinImageId::CallContactsButton, 70, 40},
             {SkinImageId::CallConferenceButton, 60, 40}}};
        // Listed in the order they appear from left to right. The widths add up to 225, and (320 -
        // 225) / 2 rounds down to 47, where the row begins.
        const std::array<std::array<uint32_t, 2>, 6> landscape = {{{SkinImageId::CallAudioButton, 50},
                                                                   {SkinImageId::CallMuteButton, 45},
                                                                   {SkinImageId::CallContactsButton, 40},
                                                                   {SkinImageId::CallHoldButton, 35},
                                                                   {SkinImageId::CallKeypadButton, 30},
                                                                   {SkinImageId::CallConferenceButton, 25}}};
        // Each button has three consecutive images for portrait, starting at first, and three more
        // for landscape, starting at first + 3.
        for (const auto& [first, width, height] : portrait)
            for (uint32_t image = first; image < first + 3; ++image)
                options.sizes[image] = {width, height};
        for (const auto& [first, width] : landscape)
            for (uint32_t image = first + 3; image < first + 6; ++image)
                options.sizes[image] = {width, 40};
        // Without the ink: the page text keeps the test skin's colour.
        ScreenTest::UseSkin(options, [&](SkinContent& content) {
            // At the default of 255 the colour covers what lies under it completely, so the lock
            // test can compare a dimmed pixel with the plain background colour.
            content.colors[SkinColorId::CallViewBackground].alpha = backgroundAlpha;
        });
        // Made once the skin is in place and before the page, so the bar's style is installed by
        // the time the page is built.
        phone_ = std::make_unique<PhoneWindow>(calls_);
        root_ = std::make_unique<SkinElement>(-1);
        root_->Resize(kWidth, kHeight);
        page_ = Place(std::make_unique<CallListPage>(calls_, calls_));
    }

    void TurnScreen(int width, int height)
    {
        // The device's screen changes first and the metrics are refreshed from it; then root, page
        // and view are sized from the outside in. OnResize is called directly, so it also runs
        // when the new size equals the old one, as in the portrait cases.
        device().settings().SetScreen({.width = width, .height = height});
        UpdateScreenMetrics();
        root_->Resize(width, height);
        page_->SetRect({0, 0, width, height});
        view().OnResize(width, height);
    }

    // Goes through page_ on each call, so it finds the new view after LoadControlsSkin has
    // replaced the page.
    CallInfoView& view() { return page_->view(); }
    InCallButton& button(int id) { return view().button(id); }

    // Its main menu installs the bar's style.
    std::unique_ptr<PhoneWindow> phone_;
};

using Rect = std::tuple<int, int, int, int>;

// The height left over is split evenly above and below the block of buttons and slider. Portrait:
// 76 - 20 = 56, so the first row starts at 120 + 28 = 148, the slider ends at 258 and 28 more
// reach the bar at 286. A slider of 100 does not fit into 76, so it is left out and the first row
// starts at 120 + 38 = 158. Landscape: 46 - 20 = 26, so the row starts at 120 + 13 = 133.
TEST_F(CallInfoViewControlsTest, TheLayoutPlacesTwoRowsInPortraitOneInLandscapeAndTheSliderWhereItFits)
{
    struct Case {
        const char* name;
        int width;
        int height;
        uint32_t sliderHeight;
        // Buttons by id 1 to 6, then the slider.
        std::array<Rect, 7> rects;
    };
    // Portrait: 320 - 120 - 90 - 34 leaves 76 for the gaps and the slider.
    // Landscape: 240 - 120 - 40 - 34 leaves 46.
    const Case cases[] = {
        {"portrait",
         kWidth,
         kHeight,
         20,
         {{{165, 148, 225, 198},
           {95, 148, 165, 198},
           {15, 148, 95, 198},
           {95, 198, 165, 238},
           {15, 198, 95, 238},
           {165, 198, 225, 238},
           {35, 238, 205, 258}}}},
        {"portrait without room for the slider",
         kWidth,
         kHeight,
         100,
         {{{165, 158, 225, 208},
           {95, 158, 165, 208},
           {15, 158, 95, 208},
           {95, 208, 165, 248},
           {15, 208, 95, 248},
           {165, 208, 225, 248},
           {0, 0, 0, 0}}}},
        {"landscape",
         kHeight,
         kWidth,
         20,
         {{{182, 133, 217, 173},
           {97, 133, 142, 173},
           {47, 133, 97, 173},
           {142, 133, 182, 173},
           {217, 133, 247, 173},
           {247, 133, 272, 173},
           {75, 173, 245, 193}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The slider's height is an image size of the skin, so each case needs its own skin and
        // page. The turn comes afterwards because the new page is built at portrait size.
        LoadControlsSkin(c.sliderHeight);
        TurnScreen(c.width, c.height);
        // The ids have no gaps, so id - 1 is the index into rects, and index 6 is left for the
        // slider.
        for (int id = CV::kHoldButton; id <= CV::kNoteButton; ++id) {
            SCOPED_TRACE(id);
            EXPECT_EQ(Edges(button(id).rect()), c.rects[size_t(id - 1)]);
            // Checks both directions: landscape must have no label and portrait must have one.
            EXPECT_EQ(button(id).look().text == CallButton::kNone, c.width > c.height)
                << "labels only in portrait";
        }
        // A slider without room has an empty rectangle.
        EXPECT_EQ(Edges(view().FindChild(CV::kSlider)->rect()), c.rects[6]);
        EXPECT_EQ(Edges(view().menuBar().rect()), Rect(0, c.height - kBarHeight, c.width, c.height));
        EXPECT_EQ(Edges(view().FindChild(CV::kCover)->rect()), Rect(0, 0, c.width, c.height - kBarHeight));
    }
}

// In this table a connected call beside a held one gives the swap look in either order, while held
// calls without a connected one give the held look and turn mute and keypad off. Two connected
// calls offer the conference. A conference parent with its members shows it as on, until a held
// call beside it brings back the offer.
TEST_F(CallInfoViewControlsTest, TheCallsEnableAndLabelTheButtons)
{
    using namespace CallButtonLooks;
    struct Record {
        CallState state;
        bool parent = false;
    };
    struct Case {
        const char* name;
        std::vector<Record> calls;
        bool hold;
        bool muteAndKeypad;
        // Stands for contacts, audio, the sixth button and the slider, which are enabled together.
        bool others;
        const CallButton::Looks* holdLook;
        const CallButton::Looks* sixth;
    };
    const Case cases[] = {
        {"no call", {}, false, false, false, &kHold, &kNote},
        {"one connected call", {{Connected}}, true, true, true, &kHold, &kNote},
        {"a dialing call", {{Dialing}}, false, true, true, &kHold, &kNote},
        {"a held call", {{OnHold}}, true, false, true, &kHeld, &kNote},
        {"a connected call, then a held one",
         {{Connected}, {OnHold}},
         true,
         true,
         true,
         &kSwap,
         &kConference},
        {"a held call, then a connected one",
         {{OnHold}, {Connected}},
         true,
         true,
         true,
         &kSwap,
         &kConference},
        {"two connected calls", {{Connected}, {Connected}}, true, true, true, &kHold, &kConference},
        {"two held calls", {{OnHold}, {OnHold}}, true, false, true, &kHeld, &kNote},
        {"a conference",
         {{Connected, true}, {Conferenced}, {Conferenced}},
         true,
         true,
         true,
         &kHold,
         &kConferenceOn},
        {"a held conference",
         {{OnHold, true}, {Conferenced}, {Conferenced}},
         true,
         false,
         true,
         &kHeld,
         &kConferenceOn},
        {"a conferenced call and a held one",
         {{Connected, true}, {Conferenced}, {OnHold}},
         true,
         true,
         true,
         &kSwap,
         &kConference},
        {"an ended call beside a connected one", {{Connected}, {Ended}}, false, true, false, &kHold, &kNote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is shared, so the records of the case before would otherwise count too.
        CallList::Instance() = CallList();
        HCALL handle = 10;
        // Handles count up from 10, so in the conference cases 10 is the parent and the next ones
        // are the other calls.
        for (const Record& record : c.calls)
            AddRecord(handle++, record.state, u"777").isConferenceParent = record.parent;
        view().UpdateButtons(CallList::Instance());
        EXPECT_EQ(button(CV::kHoldButton).isActive(), c.hold);
        EXPECT_EQ(button(CV::kMuteButton).isActive(), c.muteAndKeypad);
        EXPECT_EQ(button(CV::kKeypadButton).isActive(), c.muteAndKeypad);
        for (const int id : {CV::kContactsButton, CV::kAudioButton, CV::kNoteButton})
            EXPECT_EQ(button(id).isActive(), c.others) << id;
        EXPECT_EQ(view().FindChild(CV::kSlider)->isActive(), c.others);
        EXPECT_EQ(button(CV::kHoldButton).look(), CV::LookOf(*c.holdLook));
        EXPECT_EQ(button(CV::kNoteButton).look(), CV::LookOf(*c.sixth));
        // Both conference looks count as a conference; the note look does not.
        EXPECT_EQ(view().button6IsConference(), c.sixth != &kNote);
    }
}

TEST_F(CallInfoViewControlsTest, LockedButtonsAreDimmedByTheBackgroundColourAndSuspended)
{
    AppSettings::Instance().SetFlag(SettingsFlag::CallTouchLock, true);
    AddRecord(10, Connected, u"777", 3);
    page_->Rebuild(CallList::Instance());
    const RECT mute = button(CV::kMuteButton).rect();
    // Two pixels inside the lower left corner, where the button's own image shows. With the
    // portrait layout that is (97, 196).
    const auto corner = [&] { return At(mute.left + 2, mute.bottom - 2); };
    Paint();
    ASSERT_EQ(corner(), TestSkinPixel565(SkinImageId::CallMuteButton));

    view().SetLock(true, false);
    ASSERT_TRUE(view().locked());
    EXPECT_FALSE(button(CV::kMuteButton).isActive());
    // Locking suspends the button without disabling it, so unlocking can bring back the state it
    // had.
    EXPECT_TRUE(button(CV::kMuteButton).activeWhenResumed()) << "keeps its enabled look";
    Paint();
    EXPECT_EQ(corner(), TestSkinColor(SkinColorId::CallViewBackground).To565());
    // The bar has a second item while the view is locked and goes back to one afterwards.
    EXPECT_EQ(view().menuBar().items().size(), 2u);

    view().SetLock(false, false);
    EXPECT_TRUE(button(CV::kMuteButton).isActive());
    Paint();
    EXPECT_EQ(corner(), TestSkinPixel565(SkinImageId::CallMuteButton));
    EXPECT_EQ(view().menuBar().items().size(), 1u);
}

TEST_F(CallInfoViewControlsTest, TheViewHoldsTheEndKeyWhileItShowsAndThenGivesItBack)
{
    // A plain window plays the earlier owner of the End key, to which the view has to return it.
    const WNDCLASSW phoneClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"MSCprog"};
    RegisterClassW(&phoneClass);
    const HWND phone = CreateWindowExW(0, u"MSCprog", u"Phone", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_TRUE(RegisterHotKey(phone, 0, 0, VK_TEND));
    // Finds the window that has the End key registered on the device, or 0 when none has.
    const auto holder = [] {
        for (const platform::HotKey& hotKey : platform::Device::Current().hotKeys().List()) {
            if (hotKey.virtualKey == VK_TEND)
                return hotKey.window;
        }
        return HWND(0);
    };
    // Hiding the page first gives a known start, with the key at the other window.
    page_->SetVisible(false);
    ASSERT_EQ(holder(), phone);

    page_->SetVisible(true);
    EXPECT_EQ(holder(), keyWindow_);
    // Only the parent is hidden here; the page's own visibility is not touched, and the view must
    // still let go of the key.
    root_->SetVisible(false);
    EXPECT_EQ(holder(), phone) << "hidden with the page around it";
    root_->SetVisible(true);
    EXPECT_EQ(holder(), keyWindow_);
    // Destroys the page along with root_, so page_ must not be used after this.
    root_.reset();
    EXPECT_EQ(holder(), phone) << "gone while it showed";
    // Zero means that each capture was matched by a release, including the one ended by
    // destruction.
    EXPECT_EQ(Keys::CaptureCount(Keys::kEnd), 0);
    DestroyWindow(phone);
}

} // namespace
