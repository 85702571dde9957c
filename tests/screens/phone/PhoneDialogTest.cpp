/*
 * Orders simulated calls and checks what a PhoneDialog makes of them. An order goes to the
 * device's telephony, its line callbacks reach the shared call list, and the dialog's Process
 * turns that list into a mode, text lines and a title. Each check therefore needs Act first and
 * Process second. The drawing test adds Paint and measures the ink on the back surface.
 */
#include "PhoneScreensTest.h"

#include "platform/device/TelephonyService.h"
#include "platform/tapi/TapiControl.h"
#include "screens/phone/PhoneDialog.h"

#include <vector>

using namespace platform;

namespace {

// The line wrapper initialised on the test device; the calls are made by the
// network and the device as the line simulation orders them.
class PhoneDialogTest : public PhoneScreensTest {
protected:
    void SetUp() override
    {
        PhoneScreensTest::SetUp();
        // Needs the device the base SetUp prepares; the base TearDown shuts the line down. The
        // callbacks do nothing because the tests read the dialog and the call list directly.
        ASSERT_TRUE(TapiLine::Initialize(0, {.callListRefreshed = [] {},
                                             .callerNumber = [](const std::u16string&) {},
                                             .incomingCall = [](bool) {}}));
        // The root owns the dialog, so this pointer is valid only until TearDown resets the root.
        dialog_ = Place(std::make_unique<PhoneDialog>());
    }

    void Act(const CallOrder& order)
    {
        CallOutcome outcome;
        ASSERT_EQ(device().telephony().Act(order, outcome), ERROR_SUCCESS);
        // Without this wait Process could run before the call list reflects the order.
        ASSERT_TRUE(control::WaitForLineCallbacks());
    }

    // Reads the count under the list's lock; an early return between lock and unlock would leave
    // the list locked.
    size_t Records()
    {
        TapiLine::LockCallList();
        const size_t count = CallList::Instance().records.size();
        TapiLine::UnlockCallList();
        return count;
    }

    PhoneDialog* dialog_ = nullptr;
};

TEST_F(PhoneDialogTest, ProcessFollowsTheCallsAndClearsThemOnceEveryOneHasEnded)
{
    struct Step {
        CallOrder order;
        PhoneDialog::CallMode mode;
        std::vector<std::u16string> lines;
        // Records left in the call list after the pass.
        size_t records;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    using enum PhoneDialog::CallMode;
    // The cases share one fixture with no reset between them, so each must end Hidden with 0
    // records or it would upset the next one's counts. In the last case the first Hangup ends 222
    // but keeps both records; the second ends 111 and the count falls from 2 to 0.
    const Case cases[] = {
        {.name = "incoming call answered and hung up",
         .steps = {{{.action = CallAction::Incoming, .text = u"+4930123"}, Incoming, {u"+4930123"}, 1},
                   {{.action = CallAction::Answer}, InCall, {u"+4930123  Connected"}, 1},
                   {{.action = CallAction::Hangup}, Hidden, {}, 0}}},
        {.name = "outgoing call meeting a busy line",
         .steps = {{{.action = CallAction::Dial, .text = u"0301234"}, InCall, {u"0301234  Dialing"}, 1},
                   {{.action = CallAction::Busy}, Hidden, {}, 0}}},
        {.name = "an incoming call nobody answers",
         .steps = {{{.action = CallAction::Incoming, .text = u"+4930123"}, Incoming, {u"+4930123"}, 1},
                   {{.action = CallAction::Hangup}, Hidden, {}, 0}}},
        {.name = "the ended call stays listed while the other is up",
         .steps =
             {{{.action = CallAction::Dial, .text = u"111"}, InCall, {u"111  Dialing"}, 1},
              {{.action = CallAction::Answer}, InCall, {u"111  Connected"}, 1},
              {{.action = CallAction::Incoming, .text = u"222"}, Incoming, {u"111  Connected", u"222"}, 2},
              {{.action = CallAction::Answer}, InCall, {u"111  On hold", u"222  Connected"}, 2},
              {{.action = CallAction::Hangup}, InCall, {u"111  On hold", u"222  Call ended"}, 2},
              {{.action = CallAction::Hangup}, Hidden, {}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            const Step& step = c.steps[i];
            Act(step.order);
            dialog_->Process();
            EXPECT_EQ(dialog_->callMode(), step.mode);
            EXPECT_EQ(dialog_->lines(), step.lines);
            EXPECT_EQ(Records(), step.records);
            // What the call strip of the pages shows.
            std::u16string title;
            if (step.mode == Incoming)
                title = u"Incoming call";
            else if (step.mode == InCall)
                title = step.lines.front();
            // An incoming call gives the fixed text even beside a connected one, and Hidden gives
            // an empty title. front() relies on every InCall step listing a line.
            EXPECT_EQ(dialog_->GetTitleText(), title);
        }
    }
    EXPECT_FALSE(dialog_->drawsOwnWindow());
    EXPECT_EQ(dialog_->FindChild(2), nullptr) << "no volume display yet";
}

TEST_F(PhoneDialogTest, APassWithNothingChangedAsksForNoRedraw)
{
    Act({.action = CallAction::Incoming, .text = u"+4930123"});
    dialog_->Process();
    // Drains what the first pass requested, so the checks below see only what the second pass
    // adds.
    ASSERT_TRUE(DirtyRegion::BeginPaint());
    SkinElement::TakeRedrawRequests();

    dialog_->Process();
    EXPECT_FALSE(SkinElement::IsRedrawRequested());
    EXPECT_TRUE(DirtyRegion::Pending().empty());

    Act({.action = CallAction::Answer});
    dialog_->Process();
    EXPECT_FALSE(DirtyRegion::Pending().empty());
}

TEST_F(PhoneDialogTest, DrawsOneLinePerCallOnTheCallViewColour)
{
    Act({.action = CallAction::Dial, .text = u"111"});
    Act({.action = CallAction::Answer});
    Act({.action = CallAction::Incoming, .text = u"222"});
    // One pass after three orders is enough, as the lines come from the list's current state.
    dialog_->Process();
    ASSERT_EQ(dialog_->lines().size(), 2u);
    Paint();
    // The corner lies outside both lines, so it shows that the background covers Paint's green
    // fill.
    EXPECT_EQ(At(kWidth - 1, kHeight - 1), TestSkinColor(SkinColorId::CallViewBackground).To565());
    // Row ranges exclude their end: the first line has rows 0 to 31, the second 32 to 55, and
    // nothing may be drawn from 56 down.
    const std::optional<InkBox> first = Ink(0, 32, SkinColorId::CallViewBackground);
    const std::optional<InkBox> second = Ink(32, 56, SkinColorId::CallViewBackground);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_NEAR(first->width(), TextWidth(u"111  Connected"), 4);
    EXPECT_NEAR(second->width(), TextWidth(u"222"), 4);
    EXPECT_FALSE(Ink(56, kHeight, SkinColorId::CallViewBackground).has_value());
}

} // namespace
