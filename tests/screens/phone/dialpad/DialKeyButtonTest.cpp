/*
 * Presses the dial pad's keys by touch and by hardware key and checks the typed number and what
 * goes with it: tones, vibration, DTMF digits on the line and the talk key's call. Time moves in
 * passes, so a hold is a row of passes with the key down. Tones and digits are handed over from
 * other threads, so tests wait for them with AwaitCondition before they compare or let time go on.
 * Tones pile up in the simulated device during a test, and counts are therefore taken relative to
 * an earlier one where a test has several cases.
 */
#include "screens/phone/dialpad/DialPadTest.h"

#include "app/AppSettings.h"
#include "phone/KeyNavigation.h"
#include "phone/TapiLine.h"
#include "platform/device/Clock.h"
#include "platform/device/SoundService.h"
#include "platform/device/TelephonyService.h"
#include "platform/kernel/sync.h"
#include "platform/nled/VibratorTimeline.h"
#include "platform/tapi/TapiControl.h"
#include "platform/windows/keyboard.h"
#include "support/BoundedWait.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace mainpages {
namespace {

using enum DialKeyButton::KeyId;

class DialKeyButtonTest : public DialPadTest {
protected:
    std::vector<ToneRequest> Tones()
    {
        // The list holds each tone recorded so far, not just the new ones. The check inside does
        // not stop the test, as a function that returns a value cannot use a fatal assertion.
        std::vector<ToneRequest> tones;
        EXPECT_EQ(device().sounds().Tones(tones), ERROR_SUCCESS);
        return tones;
    }
    // Puts two bytes of the tone's buffer together, the low one first: 0x38 and 0x05 give 0x0538,
    // which is 1336. Low does the same eight bytes further on.
    static DWORD High(const ToneRequest& tone) { return tone.buffer[4] | (tone.buffer[5] << 8); }
    static DWORD Low(const ToneRequest& tone) { return tone.buffer[12] | (tone.buffer[13] << 8); }
    size_t Pulses()
    {
        // Counts the steps that switch the vibrator on; the steps that switch it off are passed
        // over, so each pulse counts once.
        return std::ranges::count(ReadVibratorTimeline(device().stateFolder()), true, &VibratorStep::on);
    }
};

TEST_F(DialKeyButtonTest, PressesTypeHoldsReplaceAndDeleteRemovesOneOrAll)
{
    struct Step {
        // A key tapped, or held this long before it is let go.
        int key;
        // Zero means a tap. The number in a step is the whole field expected after it, not just
        // what the step adds.
        uint32_t holdMs = 0;
        std::u16string number;
    };
    struct Case {
        const char* name;
        std::u16string start;
        std::vector<Step> steps;
    };
    // A number at the cap, to which nothing more can be added.
    const std::u16string full(DialPadScreen::kMaxNumberLength, u'9');
    const Case cases[] = {
        {.name = "short presses type",
         .steps = {{1, 0, u"1"}, {Hash, 0, u"1#"}, {Star, 0, u"1#*"}, {0, 0, u"1#*0"}}},
        {.name = "held 0 turns into +", .steps = {{0, 750, u"+"}, {4, 0, u"+4"}}},
        {.name = "held * turns into a pause", .start = u"12", .steps = {{Star, 750, u"12,"}}},
        {.name = "a held 0 shorter than the delay stays", .steps = {{0, 600, u"0"}}},
        {.name = "a short delete removes one", .start = u"123", .steps = {{Delete, 0, u"12"}}},
        {.name = "a held delete clears all and its release nothing more",
         .start = u"123",
         .steps = {{Delete, 400, u""}, {5, 0, u"5"}}},
        {.name = "the 51st character is dropped", .start = full, .steps = {{7, 0, full}}},
        {.name = "at the cap a held 0 changes none of the digits", .start = full, .steps = {{0, 750, full}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialPad().SetNumber(c.start);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.key);
            if (step.holdMs == 0) {
                TapKey(step.key);
            } else {
                // The number is compared after the release and one more pass, so a release that
                // typed or deleted something on top of the hold would show.
                HoldKey(step.key, step.holdMs);
                LetGo(step.key);
                Pass();
            }
            EXPECT_EQ(dialPad().number(), step.number);
        }
        dialPad().SetNumber(u"");
    }
}

TEST_F(DialKeyButtonTest, HoldingDeleteClearsTheNumberAfterItsShorterFirstDelay)
{
    dialPad().SetNumber(u"123");
    // The key stays down to the end of the test, so the clearing comes from the hold and not from
    // a release.
    Down(KeyPoint(Delete));
    Pass();
    // Checks the number after each pass up to the delay, so that clearing too early fails at the
    // exact time it happened.
    for (uint32_t held = kPassMs; held <= DialKeyButton::kDeleteFirstDelayMs; held += kPassMs) {
        Pass();
        ASSERT_EQ(dialPad().number(), u"123") << held << " ms";
    }
    // The first repeat firing, then the next one.
    for (int pass = 0; pass < 4; ++pass)
        Pass();
    EXPECT_EQ(dialPad().number(), u"");
    EXPECT_TRUE(DialKeyButton::DeleteAllDone());
}

TEST_F(DialKeyButtonTest, FeedbackFollowsTheVolumeSetting)
{
    struct Case {
        const char* name;
        DWORD volume;
        size_t tones;
        // Just whether this is zero matters below: nonzero expects a short tone whatever the key
        // does, zero one that lasts while the key is down.
        uint64_t toneMs;
        size_t pulses;
    };
    // Key 5 tapped, then 0 held into its long press.
    const Case cases[] = {
        {.name = "short tone", .volume = 0, .tones = 2, .toneMs = WavePlayer::kKeyToneMs, .pulses = 0},
        {.name = "held tone", .volume = 1, .tones = 2, .toneMs = 0, .pulses = 0},
        {.name = "vibration", .volume = 2, .tones = 0, .pulses = 3},
        {.name = "none", .volume = 7, .tones = 0, .pulses = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases leave their tones in the list, so this case's tones start at this index.
        // The vibrator's record is cleared instead, and its pulses are counted from zero.
        const size_t before = Tones().size();
        ASSERT_TRUE(ClearVibratorTimeline(device().stateFolder()));
        AppSettings::Instance().SetVolume(c.volume);
        TapKey(5);
        // The tone's own thread writes it. The passes below run the device's
        // time on at once, and its stop (or the next key's tone) would cut it
        // before it was written, as a person's next key never comes that
        // soon.
        if (c.tones != 0) {
            ASSERT_TRUE(AwaitCondition([&] { return Tones().size() == before + 1; }));
        }
        for (int i = 0; i < 30; ++i)
            Pass();
        // Likewise the held key's tone, before the hold's long press can
        // stop it.
        Down(KeyPoint(0));
        Pass();
        if (c.tones != 0) {
            ASSERT_TRUE(AwaitCondition([&] { return Tones().size() == before + c.tones; }));
        }
        // Starts at one pass, because the pass after the key went down already counts towards the
        // hold.
        for (uint32_t held = kPassMs; held < 750; held += kPassMs)
            Pass();
        // Taken before the release, so a held tone must have ended at or after this moment.
        const uint64_t letGo = device().clock().Ticks();
        LetGo(0);
        for (int i = 0; i < 30; ++i)
            Pass();
        ASSERT_TRUE(AwaitCondition([&] { return Tones().size() == before + c.tones; }));
        const std::vector<ToneRequest> all = Tones();
        const std::vector<ToneRequest> tones(all.begin() + ptrdiff_t(before), all.end());
        if (c.tones == 2) {
            // The standard DTMF pairs in hertz: key 5 is 1336 with 770, and key 0 is 1336 with
            // 941. They share the high tone, so the low one tells the keys apart.
            EXPECT_EQ(High(tones[0]), 1336u);
            EXPECT_EQ(Low(tones[0]), 770u);
            EXPECT_EQ(High(tones[1]), 1336u);
            EXPECT_EQ(Low(tones[1]), 941u);
            // A tone still sounding has the end time 0, and subtracting from that would give a
            // meaningless length.
            ASSERT_TRUE(AwaitCondition([&] { return Tones()[before + 1].endedAt != 0; }));
            const uint64_t lasted = Tones()[before + 1].endedAt - Tones()[before + 1].writtenAt;
            if (c.toneMs != 0)
                EXPECT_LE(lasted, DialPadScreen::kToneMinimumMs + kPassMs);
            else
                EXPECT_GE(Tones()[before + 1].endedAt, letGo) << "held while the key was down";
        }
        ASSERT_TRUE(AwaitCondition([&] { return Pulses() == c.pulses; })) << Pulses();
        dialPad().SetNumber(u"");
    }
}

TEST_F(DialKeyButtonTest, AHeldToneLastsAtLeastItsMinimumAndNoFeedbackComesWithSeveralCalls)
{
    AppSettings::Instance().SetVolume(1);
    // The sound thread records the tone's start when it gets to it, which
    // may be a pass late; the tap is the earliest the tone can have started.
    const uint64_t tapped = device().clock().Ticks();
    TapKey(3);
    ASSERT_TRUE(AwaitCondition([&] { return Tones().size() == 1; }));
    // The device's time moves with the passes, so they are what brings the tone to its end.
    while (Tones()[0].endedAt == 0)
        Pass();
    EXPECT_GE(Tones()[0].endedAt - tapped, DialPadScreen::kToneMinimumMs);

    host_.callsActive = true;
    // From here the same tap must stay silent although the volume setting still asks for a tone:
    // the count below stays at one.
    host_.multiCall = true;
    TapKey(4);
    for (int i = 0; i < 30; ++i)
        Pass();
    EXPECT_EQ(Tones().size(), 1u);
}

TEST_F(DialKeyButtonTest, TypedKeysQueueTheirDtmfDigitsInOrderOnTheLineInTheInCallKeypad)
{
    ASSERT_TRUE(TapiLine::Initialize(0, {.callListRefreshed = [] {},
                                         .callerNumber = [](const std::u16string&) {},
                                         .incomingCall = [](bool) {}}));
    CallOutcome outcome;
    // The digits need a call to go to, so one is dialled and answered, and its line callbacks are
    // awaited before the keypad opens.
    ASSERT_EQ(device().telephony().Act({.action = CallAction::Dial, .text = u"111"}, outcome), ERROR_SUCCESS);
    ASSERT_EQ(device().telephony().Act({.action = CallAction::Answer}, outcome), ERROR_SUCCESS);
    ASSERT_TRUE(control::WaitForLineCallbacks());
    host_.callsActive = true;
    host_.multiCall = true;
    pages_->EnterInCallKeypadMode();
    Pass();
    // An order that is not the pad's own, so digits sent out of turn cannot match by chance.
    for (const int id : {1, int(Hash), 0, int(Star)})
        TapKey(id);
    EXPECT_EQ(dialPad().number(), u"1#0*");
    // The orders are fetched afresh on each try and the digits joined, so it makes no difference
    // whether they come in one order or in several. The dial and answer orders are skipped.
    ASSERT_TRUE(AwaitCondition([&] {
        std::vector<CallOrder> orders;
        device().telephony().Requests(orders);
        std::u16string digits;
        for (const CallOrder& order : orders)
            if (order.action == CallAction::Digits)
                digits += order.text;
        return digits == u"1#0*";
    }));
    // Lets the worker finish its commands before the line they use is shut down.
    AwaitObject(TapiLine::CommandWorker());
    TapiLine::Shutdown();
}

TEST_F(DialKeyButtonTest, HardwareKeysRunTheKeysPressCycleAndTheTalkKeyDialsOnceTheCallKeyIsReleased)
{
    // A hardware key has to show in three places: the keyboard state, the list of held keys and
    // the character message. The first two keep the press going; the third starts it.
    const auto pressChar = [](char16_t c) {
        keybd_event(BYTE(c), 0, 0, 0);
        Keys::AddHeldKey(c);
        Keys::OnChar(c);
    };
    // The frame's view of the keys: a key's press lasts while the key is down.
    const KeyNavigation navigation;
    const auto releaseChar = [](char16_t c) {
        keybd_event(BYTE(c), 0, KEYEVENTF_KEYUP, 0);
        Keys::RemoveHeldKey(c);
    };
    pressChar(u'0');
    Pass();
    EXPECT_EQ(dialPad().number(), u"0");
    EXPECT_EQ(dialPad().inputSource(), DialPadScreen::InputSource::HardwareKey);
    for (int i = 0; i < 75; ++i)
        Pass();
    EXPECT_EQ(dialPad().number(), u"+") << "held like the key on the screen";
    releaseChar(u'0');
    for (int i = 0; i < 5; ++i)
        Pass();
    // The press cycle has run out after the release, so the next key starts clean.
    EXPECT_EQ(dialPad().key(0).pressFlags(), 0u);

    // The next key's press in the pass of the last one's release.
    Keys::OnChar(u'2');
    Pass();
    Keys::OnChar(u'4');
    Pass();
    Pass();
    EXPECT_EQ(dialPad().number(), u"+24");

    dialPad().SetNumber(u"5551234");

    Key(VK_TTALK);
    NetworkState network;
    device().telephony().State(network);
    EXPECT_TRUE(network.calls.empty()) << "not before the call key's release";
    // The call goes out some passes after the key's release, so the empty list just above and the
    // one call below together show when it is dialled.
    for (int i = 0; i < 35; ++i)
        Pass();
    device().telephony().State(network);
    ASSERT_EQ(network.calls.size(), 1u);
    EXPECT_EQ(network.calls[0].calledNumber, u"5551234");
}

} // namespace
} // namespace mainpages
