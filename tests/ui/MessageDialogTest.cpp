/*
 * Plays the user of a message dialog, with pointer events, a key, a worker thread and a clock
 * moved by hand, and checks what the screen below it is told. The fixture prepares the screen, the
 * language table and the skin, then an Owner on which Show opens a dialog and paints it once. Pass
 * drives the rest: it moves time, lets the input queue work out its gesture and runs the element
 * tree, where taps turn into clicks and answers. Expected positions follow from the image sizes in
 * the test skin, so the two have to change together.
 */
#include "UiTest.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/TickCounter.h"
#include "platform/device/DeviceSettings.h"
#include "platform/windows/window.h"
#include "support/TestSkin.h"
#include "support/TextRecorder.h"
#include "ui/DialogButton.h"
#include "ui/DirtyRegion.h"
#include "ui/EditClient.h"
#include "ui/EditControlManager.h"
#include "ui/InputQueue.h"
#include "ui/MessageDialog.h"
#include "ui/NavigationKeys.h"
#include "ui/Skin.h"

#include <gmock/gmock.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using Box = std::array<LONG, 4>;

// RECT has no operator==, so rectangles are compared as arrays, which gtest can also print when a
// check fails.
Box BoxOf(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 800;
constexpr int kPassMs = 10;

// The dialog's box is 200 x 150 in the middle of the screen, with a 10-pixel
// margin (the edge is 20 high): its content ends at y 465, and the 40-pixel
// buttons stand on that; the button area is 160 wide.
constexpr int kBoxLeft = 140;
// Centring gives a box from y (800 - 150) / 2 = 325 to 475, and the 10-pixel margin leaves 465.
// With a 40-pixel face the buttons therefore run from 425 to 465.
constexpr int kContentBottom = 465;
constexpr int kFaceHeight = 40;

// The screen below the dialog: it records the dialog's answers and the
// presses it sees itself.
class Owner : public SkinElement {
public:
    Owner() : SkinElement(1) { SetRect({0, 0, kScreenWidth, kScreenHeight}); }

    std::vector<std::string> answers;
    int presses = 0;

    void OnMessageOk(SkinElement* popup) override { Record("ok", popup); }
    void OnMessageCancel(SkinElement* popup) override { Record("cancel", popup); }
    void Process() override
    {
        // The owner is not processed while a popup shows, so a count above 0 means that a press
        // got past the dialog.
        if (InputQueue::Instance().gesture() == Gesture::Press)
            ++presses;
    }

private:
    void Record(const char* how, SkinElement* popup)
    {
        // A popup of another type makes the cast give null and is recorded as -1, which cannot be
        // mistaken for the 0 of a lone OK button. Tapping Delete in set 4, shown with id 34, gives
        // "ok dialog 34 result 1".
        const auto* dialog = dynamic_cast<MessageDialog*>(popup);
        answers.push_back(std::string(how) + " dialog " + std::to_string(popup->id()) + " result " +
                          std::to_string(dialog ? dialog->result() : -1));
    }
};

class ActionKey : public NavigationKeys {
public:
    Event event = Event::None;
    bool AnyKeyActive() const override { return event != Event::None; }
    // Keys other than Action report None even while AnyKeyActive is true, so a dialog that asks
    // for a different key sees no press.
    Event EventOf(Key key) const override { return key == Key::Action ? event : Event::None; }
};

class MessageDialogTest : public DirectDrawUiTest {
protected:
    // A failed ASSERT leaves this method early. gtest then skips the test body but still runs
    // TearDown, which copes because resetting an empty unique_ptr does nothing.
    void SetUp() override
    {
        DirectDrawUiTest::SetUp();
        device().settings().SetScreen({.width = kScreenWidth, .height = kScreenHeight});
        UpdateScreenMetrics();
        display().CreatePrimarySurface(kScreenWidth, kScreenHeight);
        AdvanceClock(1000);
        UpdateTicks();
        // The labels expected by the tests come from these rows: 74 is the "Delete" of set 4 and
        // 71 its "Cancel". A text changed here has to change in the case tables too.
        WriteUtf16File(u"\\lang\\1033.lng", u"||70|OK||\n||71|Cancel||\n||72|Yes||\n||73|No||\n"
                                            u"||74|Delete||\n||75|Save||\n");
        ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));

        TestSkinOptions options{.width = kScreenWidth, .height = kScreenHeight};
        // The layout numbers in the tests rest on these sizes: the 200 x 150 frame is the dialog's
        // box, both button images share kFaceHeight, and the 120 x 20 progress images give the bar
        // its rectangle.
        options.sizes = {
            {SkinImageId::DialogFrame, {200, 150}},
            {SkinImageId::DialogEdge, {8, 20}},
            {SkinImageId::DialogDecoration, {16, 16}},
            {SkinImageId::DialogCaptionBand, {8, 30}},
            {SkinImageId::DialogButtonFace, {30, kFaceHeight}},
            {SkinImageId::DialogButtonFace + 1, {30, kFaceHeight}},
            {SkinImageId::DialogProgressBackground, {120, 20}},
            {SkinImageId::DialogProgressFill, {120, 20}},
        };
        CreateDirectoryW(u"\\skins", nullptr);
        ASSERT_TRUE(WriteTestSkin(u"\\skins\\Dialog.qlt", options));
        skin_ = std::make_unique<Skin>(0, 0, 0);
        ASSERT_TRUE(skin_->Load(u"\\skins", u"qlt", u"Dialog"));
        // Elements share this plain pointer while skin_ keeps the ownership, so the skin has to
        // stay alive for as long as it is set here.
        SkinElement::SetSkin(skin_.get());
        owner_ = std::make_unique<Owner>();
        target_ = MakeSurface(kScreenWidth, kScreenHeight);
    }
    void TearDown() override
    {
        // Elements go first, while their skin still exists. The shared pointer is cleared before
        // the skin is freed, so it is not left dangling for the next test.
        owner_.reset();
        SkinElement::SetSkin(nullptr);
        skin_.reset();
        target_.reset();
        DirectDrawUiTest::TearDown();
    }

    // The owner takes the dialog over, and the returned pointer goes stale once the dialog has
    // closed and a later pass has deleted it. Painting here puts the buttons in place before a
    // test measures or taps them.
    MessageDialog* Show(int set, int id = 7)
    {
        MessageDialog* dialog =
            owner_->ShowPopup(std::make_unique<MessageDialog>(settings_, set, u"Caption", u"Some text", id));
        Paint();
        return dialog;
    }
    // A full redraw is requested first, so the pixels a test reads from target_ do not depend on
    // which parts happened to be marked dirty.
    void Paint()
    {
        SkinElement::RequestFullRedraw();
        DirtyRegion::BeginPaint();
        owner_->DrawTree(*target_, 0, 0);
    }
    // Ticks are refreshed before the queue runs, and the queue runs before the tree, so elements
    // see the time and the gesture of the same pass. With the last two swapped they would act on
    // the gesture of the pass before.
    void Pass(uint32_t ms = kPassMs)
    {
        AdvanceClock(ms);
        UpdateTicks();
        InputQueue::Instance().Process();
        owner_->ProcessTree();
    }
    // Press and release go into separate passes so that the button can react to both. Two more
    // passes after that, 20 ms, give it time to click and the dialog time to close.
    void Tap(POINT point)
    {
        InputQueue::Instance().Push({.kind = PointerKind::Down, .x = point.x, .y = point.y});
        Pass();
        InputQueue::Instance().Push({.kind = PointerKind::Up, .x = point.x, .y = point.y});
        Pass();
        Pass();
        Pass();
    }
    // Pointer events carry screen coordinates, hence ScreenRect and not rect. A button at 160,
    // 425, 240, 465 gives the point 200, 445.
    static POINT CentreOf(const SkinElement& element)
    {
        const RECT rect = element.ScreenRect();
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    AppSettings settings_;
    std::unique_ptr<Skin> skin_;
    std::unique_ptr<Owner> owner_;
    std::unique_ptr<Surface> target_;
};

TEST_F(MessageDialogTest, EachSetHasItsButtonsAndATapAnswersTheOwnerWithTheTappedButton)
{
    // Of two buttons the first answers 1 and the second 2, while a lone OK answers 0. No and
    // Cancel also arrive through OnMessageOk: a tapped button counts as an accepted popup, and the
    // owner tells the choice from result().
    const struct {
        int set;
        std::vector<std::u16string> labels;
        size_t tapped;
        int result;
    } cases[] = {
        {.set = 0, .labels = {u"Yes", u"No"}, .tapped = 0, .result = 1},
        {.set = 0, .labels = {u"Yes", u"No"}, .tapped = 1, .result = 2},
        {.set = 1, .labels = {u"OK"}, .tapped = 0, .result = 0},
        {.set = 2, .labels = {u"OK"}, .tapped = 0, .result = 0},
        {.set = 3, .labels = {u"OK"}, .tapped = 0, .result = 0},
        {.set = 4, .labels = {u"Delete", u"Cancel"}, .tapped = 0, .result = 1},
        {.set = 7, .labels = {u"Save", u"Cancel"}, .tapped = 1, .result = 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("set " + std::to_string(c.set) + " button " + std::to_string(c.tapped));
        owner_->answers.clear();
        MessageDialog* dialog = Show(c.set, 30 + c.set);
        // This has to stop the test on a mismatch, because the loop below indexes the children by
        // the expected count.
        ASSERT_EQ(dialog->childCount(), c.labels.size());
        for (size_t i = 0; i < c.labels.size(); ++i)
            EXPECT_EQ(static_cast<DialogButton*>(dialog->child(i))->label(), c.labels[i]);

        Tap(CentreOf(*dialog->child(c.tapped)));
        EXPECT_THAT(owner_->answers, ElementsAre("ok dialog " + std::to_string(30 + c.set) + " result " +
                                                 std::to_string(c.result)));
        EXPECT_EQ(owner_->popup(), nullptr);
        Pass();
    }
}

TEST_F(MessageDialogTest, DrawingPlacesTheButtonsOnTheBandAtTheBottomOfTheBox)
{
    const struct {
        int set;
        std::vector<Box> buttons;
    } cases[] = {
        // 160 pixels shared by two buttons, centred on the screen.
        {.set = 0,
         .buttons = {{160, kContentBottom - kFaceHeight, 240, kContentBottom},
                     {240, kContentBottom - kFaceHeight, 320, kContentBottom}}},
        // Half the box's width.
        {.set = 1, .buttons = {{190, kContentBottom - kFaceHeight, 290, kContentBottom}}},
        {.set = 5, .buttons = {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        MessageDialog* dialog = Show(c.set);
        std::vector<Box> placed;
        for (size_t i = 0; i < dialog->childCount(); ++i)
            placed.push_back(BoxOf(dialog->child(i)->rect()));
        EXPECT_EQ(placed, c.buttons);
        // The point 240, 400 is inside the box but above the buttons, which start at y 425, so the
        // frame image must show there.
        EXPECT_EQ(At(*target_, kBoxLeft + 100, 400), TestSkinPixel565(SkinImageId::DialogFrame));
        dialog->ClosePopup(PopupResult::Cancelled);
        // ClosePopup leaves the deletion to the owner's next pass, so this pass clears the old
        // dialog away before the next case.
        Pass();
    }
}

// Yes/No answers 2 here, so its default button is the second one, No. Sets 5 and 6 give no answer
// to the key and stay open.
TEST_F(MessageDialogTest, TheActionKeyPressesTheDefaultButtonWhichThenClicksByItself)
{
    ActionKey keys;
    const struct {
        int set;
        std::vector<std::string> answers;
    } cases[] = {
        {.set = 0, .answers = {"ok dialog 7 result 2"}},
        {.set = 1, .answers = {"ok dialog 7 result 0"}},
        {.set = 5, .answers = {}},
        {.set = 6, .answers = {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        owner_->answers.clear();
        MessageDialog* dialog = Show(c.set);
        keys.event = NavigationKeys::Event::Press;
        Pass();
        // The key is active for a single pass. The button then has up to 40 passes, 400 ms, to
        // click without further input, and the loop ends early once the popup is gone.
        keys.event = NavigationKeys::Event::None;
        for (int i = 0; i < 40 && owner_->popup(); ++i)
            Pass();
        EXPECT_EQ(owner_->answers, c.answers);
        // After an answer popup() is null and dialog may already be deleted, so the pointer is
        // compared before it is used. The cancel answer this close records is cleared at the start
        // of the next case.
        if (owner_->popup() == dialog)
            dialog->ClosePopup(PopupResult::Cancelled);
        Pass();
    }
}

// The wait is 100 passes of 100 ms, ten seconds on the test clock, which would expose a dialog
// that closes by timeout. Closing it as Cancelled is what leads to OnMessageCancel.
TEST_F(MessageDialogTest, ADialogWithoutButtonsStaysUntilItsOwnerClosesIt)
{
    MessageDialog* dialog = Show(MessageDialog::NoButtons);
    for (int i = 0; i < 100; ++i)
        Pass(100);
    EXPECT_EQ(owner_->popup(), dialog);
    EXPECT_THAT(owner_->answers, IsEmpty());

    dialog->ClosePopup(PopupResult::Cancelled);
    EXPECT_THAT(owner_->answers, ElementsAre("cancel dialog 7 result 0"));
}

// Finish may be called off the UI thread because it leaves the closing and the owner's answer to
// the next pass. Joining first makes the check before that pass meaningful: the request has been
// made, yet the popup still shows.
TEST_F(MessageDialogTest, FinishFromAnotherThreadClosesTheProgressDialogOnTheNextPass)
{
    MessageDialog* dialog = Show(MessageDialog::Progress);
    ProgressSink& sink = *dialog;
    std::thread work([&sink] {
        sink.SetProgress(400);
        sink.Finish();
    });
    work.join();
    EXPECT_EQ(owner_->popup(), dialog) << "nothing happens before the pass";

    Pass();
    EXPECT_THAT(owner_->answers, ElementsAre("ok dialog 7 result 0"));
    EXPECT_EQ(owner_->popup(), nullptr);
}

TEST_F(MessageDialogTest, TheProgressBarFillsInProportionAndIsFullAbove1000)
{
    // The bar is 120 pixels wide, centred, on the band at the box's bottom.
    constexpr int kBarLeft = 180;
    constexpr int kBarY = kContentBottom - 10;
    const uint16_t fill = TestSkinPixel565(SkinImageId::DialogProgressFill);
    const uint16_t empty = TestSkinPixel565(SkinImageId::DialogProgressBackground);
    // Progress counts in thousandths: 250 fills 120 * 250 / 1000 = 30 pixels, so x 209 is the last
    // filled column and 210 the first empty one. Values above 1000 fill the bar as 1000 does, and
    // -1 counts as 0.
    const struct {
        int32_t progress;
        int filled;
    } cases[] = {{0, 0}, {250, 30}, {1000, 120}, {1500, 120}, {-1, 0}};
    MessageDialog* dialog = Show(MessageDialog::Progress);
    EXPECT_EQ(BoxOf(dialog->progressRect()),
              (Box{kBarLeft, kContentBottom - 20, kBarLeft + 120, kContentBottom}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        dialog->SetProgress(c.progress);
        Paint();
        if (c.filled > 0) {
            EXPECT_EQ(At(*target_, kBarLeft + c.filled - 1, kBarY), fill);
        }
        // A full bar has no empty column to look at; x 300 would already be outside it.
        if (c.filled < 120) {
            EXPECT_EQ(At(*target_, kBarLeft + c.filled, kBarY), empty);
        }
    }
}

TEST_F(MessageDialogTest, ShowingADialogEndsTheEditInProgress)
{
    class Field : public EditClient {
    public:
        bool ended = false;
        void OnEditEnded() override { ended = true; }
    } field;
    const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"DialogHost"};
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND host = CreateWindowExW(0, u"DialogHost", u"", WS_VISIBLE, 0, 0, 480, 800, 0, 0, 0, nullptr);
    EditControlManager& manager = EditControlManager::Instance();
    manager.SetHost(0, host);
    // The edit has to be running at this point, or IsEditing() being false after Show would prove
    // nothing.
    ASSERT_TRUE(
        manager.BeginEdit(&field, 1, u"typed", {.box = {0, 0, 200, 30}, .editArea = {0, 0, 200, 30}}));

    Show(MessageDialog::Ok);
    EXPECT_FALSE(manager.IsEditing());
    EXPECT_TRUE(field.ended);
    DestroyWindow(host);
}

// The whole second tap is queued before the pass that handles the first release, so its press is
// pending when the dialog goes away. If it were still delivered after that, the owner would be
// processed again and would count it.
TEST_F(MessageDialogTest, ATapThatFollowsTheClosingTapNeverReachesTheScreenBelow)
{
    MessageDialog* dialog = Show(MessageDialog::Ok);
    const POINT button = CentreOf(*dialog->child(0));
    InputQueue& input = InputQueue::Instance();
    input.Push({.kind = PointerKind::Down, .x = button.x, .y = button.y});
    Pass();
    input.Push({.kind = PointerKind::Up, .x = button.x, .y = button.y});
    // The second tap of a double tap comes in while the dialog closes.
    input.Push({.kind = PointerKind::Down, .x = button.x, .y = button.y});
    input.Push({.kind = PointerKind::Up, .x = button.x, .y = button.y});
    for (int i = 0; i < 10; ++i)
        Pass();
    EXPECT_THAT(owner_->answers, ElementsAre("ok dialog 7 result 0"));
    EXPECT_EQ(owner_->presses, 0);
}

} // namespace

TEST_F(MessageDialogTest, ButtonLabelsFitInsideTheirButtonsWhateverTheButtonFont)
{
    // The settings' default for the buttons is far taller than the 40-pixel
    // face on this screen; a small font is drawn as it is.
    LOGFONTW small = settings_.GetDefaultFont(FontSlot::Buttons);
    small.lfHeight = 12;
    const struct {
        const char* name;
        std::optional<LOGFONTW> font;
        int set;
    } cases[] = {
        {.name = "default font, two buttons", .font = std::nullopt, .set = 4},
        {.name = "default font, one button", .font = std::nullopt, .set = 1},
        {.name = "small font", .font = small, .set = 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // settings_ serves all the cases, so a case without a font of its own puts the default
        // back explicitly.
        settings_.SetFont(FontSlot::Buttons, c.font.value_or(settings_.GetDefaultFont(FontSlot::Buttons)));
        // Show is not used because it would paint before the recorder exists. The recorder has to
        // be in place when Paint draws the labels.
        MessageDialog* dialog =
            owner_->ShowPopup(std::make_unique<MessageDialog>(settings_, c.set, u"", u"", 7));
        const TextRecorder recorder;
        Paint();
        for (size_t i = 0; i < dialog->childCount(); ++i) {
            const auto* button = static_cast<DialogButton*>(dialog->child(i));
            const RECT box = button->ScreenRect();
            SCOPED_TRACE(testing::PrintToString(button->label()));
            int drawn = 0;
            for (const DrawnText& label : recorder.texts()) {
                if (label.text != button->label())
                    continue;
                ++drawn;
                EXPECT_LT(label.extent.cx, box.right - box.left);
                EXPECT_LT(label.extent.cy, box.bottom - box.top);
                EXPECT_GE(label.rect.top, box.top);
                EXPECT_LE(label.rect.bottom, box.bottom);
                // Half the face height separates the two outcomes: the 12-pixel font stays below
                // 20, while the default font, shrunk to fit, has to end up between 20 and 40.
                if (c.font)
                    EXPECT_LT(label.extent.cy, 20) << "a label that fits is not made larger";
                else
                    EXPECT_GT(label.extent.cy, 20) << "made smaller than it needs";
            }
            // Without this the checks above would pass unnoticed for a label that was not drawn at
            // all.
            EXPECT_GT(drawn, 0);
        }
        dialog->ClosePopup(PopupResult::Cancelled);
        Pass();
    }
}
