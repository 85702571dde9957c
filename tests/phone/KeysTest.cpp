/*
 * Checks which event each key slot reports after a processing pass, given the keys and characters
 * that came in before it. The sequence test writes its cases as lists of Step and Run plays them:
 * a key step goes to the platform and to the module, and a pass step moves the clock, ticks the
 * module and compares all slots. The other tests call Keys directly to check the character slot,
 * resets and the held-key list. The module's state outlives a test, so the fixture clears it
 * before and after.
 */
#include "phone/Keys.h"

#include "app/TickCounter.h"
#include "platform/windows/keyboard.h"
#include "support/DeviceTest.h"

#include <map>
#include <string>
#include <vector>

namespace {

// One step of a key sequence: a key going down or up as the main window
// passes it on (an uncaptured key: held-key list first, then the state
// machine), a character, or a processing pass after some milliseconds with
// the events it must report. Slots a pass does not name must report None.
struct Step {
    enum Kind { Down, Up, Char, Pass };
    Kind kind = Pass;
    // A virtual key for Down and Up and a character for Char; a Pass does not use it.
    UINT code = 0;
    // The milliseconds the clock moves before a Pass; like events, the other kinds ignore it.
    uint32_t after = 0;
    std::map<int, KeyEvent> events;
};

Step KeyDown(UINT virtualKey)
{
    return {.kind = Step::Down, .code = virtualKey};
}

Step KeyUp(UINT virtualKey)
{
    return {.kind = Step::Up, .code = virtualKey};
}

Step Typed(UINT character)
{
    return {.kind = Step::Char, .code = character};
}

// Without events the pass must report None in all slots, so a bare PassAfter in a sequence is a
// check too.
Step PassAfter(uint32_t milliseconds, std::map<int, KeyEvent> events = {})
{
    return {.kind = Step::Pass, .after = milliseconds, .events = std::move(events)};
}

// Lets a failed comparison show the event by name; a value outside the enum gives a question mark.
const char* Name(KeyEvent event)
{
    switch (event) {
    case KeyEvent::None:
        return "None";
    case KeyEvent::Press:
        return "Press";
    case KeyEvent::Hold:
        return "Hold";
    case KeyEvent::Release:
        return "Release";
    }
    return "?";
}

constexpr int kDigit5 = Keys::kDigit0 + 5;

class KeysTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ForgetKeys();
    }
    void TearDown() override
    {
        ForgetKeys();
        DeviceTest::TearDown();
    }

    // The module's state is the process's.
    static void ForgetKeys()
    {
        Keys::Reset(Keys::kAllSlots);
        // Removing the front key brings the next one forward, and 0 says that the list is empty.
        // Reset does not do this job, as the list is apart from the slots.
        while (const DWORD held = Keys::FrontHeldKey())
            Keys::RemoveHeldKey(held);
        UpdateTicks();
    }

    void Run(const std::vector<Step>& steps)
    {
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            switch (step.kind) {
            case Step::Down:
                // The platform's own key state is set along with the module's. Without it a pass
                // would take the listed key for one whose key-up got lost and drop it while a key
                // is active.
                keybd_event(BYTE(step.code), 0, 0, 0);
                Keys::AddHeldKey(step.code);
                Keys::OnKeyDown(step.code);
                break;
            case Step::Up:
                keybd_event(BYTE(step.code), 0, KEYEVENTF_KEYUP, 0);
                Keys::RemoveHeldKey(step.code);
                Keys::OnKeyUp(step.code);
                break;
            case Step::Char:
                Keys::OnChar(step.code);
                break;
            case Step::Pass:
                // The order matters: the tick count is taken from the clock and Keys::Tick
                // measures holds by the tick count, so a pass run before UpdateTicks would still
                // see the old time.
                AdvanceClock(step.after);
                UpdateTicks();
                Keys::Tick();
                // Going through all slots, and not just the named ones, also catches an event that
                // turns up in the wrong slot.
                for (int slot = 0; slot < Keys::kSlotCount; ++slot) {
                    const auto expected = step.events.find(slot);
                    const KeyEvent wanted = expected == step.events.end() ? KeyEvent::None : expected->second;
                    EXPECT_STREQ(Name(Keys::Event(slot)), Name(wanted)) << "slot " << slot;
                }
                break;
            }
        }
    }
};

} // namespace

TEST_F(KeysTest, KeySequencesReportTheirEventsPassByPass)
{
    using enum KeyEvent;
    // Times add up over the passes. In the second case 200 + 300 = 500 ms after the press gives
    // nothing and 1 ms more gives the hold; for repeats 100 ms is too short, while 1 more, or
    // later 50 + 51, gives one. With auto-repeat, 200 + 301 = 501 still gives the hold, so a
    // repeated key-down does not restart the wait. A character typed with no key held takes three
    // passes: the press, a silent one, then the release.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {.name = "a tap between two passes is a press, then a release, never a hold",
         .steps = {KeyDown(VK_UP), KeyUp(VK_UP), PassAfter(200, {{Keys::kUp, Press}}),
                   PassAfter(200, {{Keys::kUp, Release}}), PassAfter(600), PassAfter(600)}},
        {.name = "a key held exactly 500 ms after its press was reported gives no hold; 501 ms does",
         .steps = {KeyDown(VK_UP), PassAfter(0, {{Keys::kUp, Press}}), PassAfter(200), PassAfter(300),
                   PassAfter(1, {{Keys::kUp, Hold}})}},
        {.name = "the press is still the first pass's when the next pass comes late",
         .steps = {KeyDown(VK_DOWN), PassAfter(0, {{Keys::kDown, Press}}),
                   PassAfter(501, {{Keys::kDown, Hold}})}},
        {.name = "repeats come only after more than 100 ms",
         .steps = {KeyDown(VK_UP), PassAfter(0, {{Keys::kUp, Press}}), PassAfter(501, {{Keys::kUp, Hold}}),
                   PassAfter(100), PassAfter(1, {{Keys::kUp, Hold}}), PassAfter(50),
                   PassAfter(51, {{Keys::kUp, Hold}}), KeyUp(VK_UP), PassAfter(10, {{Keys::kUp, Release}}),
                   PassAfter(10)}},
        {.name = "a held key's auto-repeated key-down changes nothing",
         .steps = {KeyDown(VK_LEFT), PassAfter(0, {{Keys::kLeft, Press}}), KeyDown(VK_LEFT), PassAfter(200),
                   KeyDown(VK_LEFT), PassAfter(301, {{Keys::kLeft, Hold}})}},
        {.name = "a second key ends the first with a release",
         .steps = {KeyDown(VK_UP), PassAfter(0, {{Keys::kUp, Press}}), KeyDown(VK_TTALK),
                   PassAfter(10, {{Keys::kUp, Release}, {Keys::kTalk, Press}}), PassAfter(10),
                   PassAfter(600, {{Keys::kTalk, Hold}})}},
        {.name = "talk released while idle reports a release",
         .steps = {KeyUp(VK_TTALK), PassAfter(10, {{Keys::kTalk, Release}}), PassAfter(10)}},
        {.name = "end released while idle reports a release",
         .steps = {KeyUp(VK_TEND), PassAfter(10, {{Keys::kEnd, Release}}), PassAfter(10)}},
        {.name = "another key released while idle reports nothing",
         .steps = {KeyUp(VK_UP), KeyUp(VK_TVOLUMEUP), PassAfter(10), PassAfter(10)}},
        {.name = "a character typed with no key held is released once it awaits the hold",
         .steps = {Typed(u'5'), PassAfter(10, {{Keys::kCharacter, Press}, {kDigit5, Press}}), PassAfter(10),
                   PassAfter(10, {{Keys::kCharacter, Release}, {kDigit5, Release}}), PassAfter(10)}},
        {.name = "a character holds while the key that typed it is down",
         .steps = {KeyDown(VK_J), Typed(u'5'), PassAfter(10, {{Keys::kCharacter, Press}, {kDigit5, Press}}),
                   PassAfter(10), PassAfter(501, {{Keys::kCharacter, Hold}, {kDigit5, Hold}}), KeyUp(VK_J),
                   PassAfter(10, {{Keys::kCharacter, Release}, {kDigit5, Release}})}},
        {.name = "a dial character ends a key in progress but not the character slot",
         .steps = {KeyDown(VK_UP), PassAfter(0, {{Keys::kUp, Press}}), Typed(u'#'),
                   PassAfter(10, {{Keys::kUp, Release}, {Keys::kCharacter, Press}, {Keys::kPound, Press}})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.steps);
        ForgetKeys();
        // Some cases end with a key still down. ForgetKeys clears the module but not the
        // platform's key state, so the keys go up here before the next case.
        for (const BYTE key : {VK_UP, VK_DOWN, VK_LEFT, VK_TTALK, VK_J})
            keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    }
}

TEST_F(KeysTest, EveryCharacterMarksTheCharacterSlotAndKeepsItsCode)
{
    const struct {
        const char* name;
        UINT character;
        int dialSlot;
    } cases[] = {
        {.name = "a dial digit", .character = u'5', .dialSlot = kDigit5},
        {.name = "star", .character = u'*', .dialSlot = Keys::kStar},
        {.name = "a letter", .character = u'x', .dialSlot = Keys::kNoKey},
        {.name = "a character beyond ASCII", .character = u'\u00e9', .dialSlot = Keys::kNoKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Keys::OnChar(c.character);
        UpdateTicks();
        Keys::Tick();

        EXPECT_EQ(Keys::Event(Keys::kCharacter), KeyEvent::Press);
        EXPECT_EQ(Keys::VkFromIndex(Keys::kCharacter), c.character);
        // The character slot comes after the slots checked here. Of these, the dial slot alone may
        // report the press; for a letter, whose dialSlot is kNoKey, all of them must stay silent.
        for (int slot = 0; slot < Keys::kCharacter; ++slot)
            EXPECT_EQ(Keys::Event(slot), slot == c.dialSlot ? KeyEvent::Press : KeyEvent::None) << slot;
        ForgetKeys();
        EXPECT_EQ(Keys::VkFromIndex(Keys::kCharacter), 0u) << "a reset forgets the character";
    }
}

TEST_F(KeysTest, ACharacterTypedWhileTheSlotIsBusyKeepsTheFirstCode)
{
    // No pass runs between the two characters: the slot is busy from the first OnChar on, before
    // its press has even been reported.
    Keys::OnChar(u'a');
    Keys::OnChar(u'b');
    EXPECT_EQ(Keys::VkFromIndex(Keys::kCharacter), UINT(u'a'));
}

TEST_F(KeysTest, ResetOfOneSlotLeavesTheOthersAndUpdatesTheActiveFlag)
{
    Keys::OnKeyDown(VK_UP);
    // The letter x is no dial character, which matters here because a dial character would end the
    // up key in progress.
    Keys::OnChar(u'x');
    UpdateTicks();
    Keys::Tick();
    ASSERT_TRUE(Keys::AnyKeyActive());

    // The reset takes effect without another pass. The flag stays true as long as the character
    // slot is active and falls with the second reset.
    Keys::Reset(Keys::kUp);
    EXPECT_EQ(Keys::State(Keys::kUp), KeyState::Idle);
    EXPECT_EQ(Keys::Event(Keys::kCharacter), KeyEvent::Press);
    EXPECT_TRUE(Keys::AnyKeyActive());

    Keys::Reset(Keys::kCharacter);
    EXPECT_EQ(Keys::VkFromIndex(Keys::kCharacter), 0u);
    EXPECT_FALSE(Keys::AnyKeyActive());
}

TEST_F(KeysTest, HeldKeysKeepTheirOrderOnceEach)
{
    EXPECT_EQ(Keys::FrontHeldKey(), 0u);
    Keys::AddHeldKey(VK_J);
    Keys::AddHeldKey(VK_K);
    // Adding J again neither moves it nor lists it twice: the list stays J, K, so a single removal
    // of J brings K to the front.
    Keys::AddHeldKey(VK_J);
    EXPECT_EQ(Keys::FrontHeldKey(), DWORD(VK_J));
    Keys::RemoveHeldKey(VK_J);
    EXPECT_EQ(Keys::FrontHeldKey(), DWORD(VK_K));
    Keys::RemoveHeldKey(VK_K);
    EXPECT_EQ(Keys::FrontHeldKey(), 0u) << "J was listed once";
}

TEST_F(KeysTest, APassDropsOneHeldKeyThatIsUpWhileAKeyIsActive)
{
    // J and K went down and their key-ups never reached the program.
    keybd_event(VK_K, 0, 0, 0);
    // K alone is down in the platform's key state, so J and L are the entries that a pass may
    // drop.
    Keys::AddHeldKey(VK_J);
    Keys::AddHeldKey(VK_K);
    Keys::AddHeldKey(VK_L);

    UpdateTicks();
    Keys::Tick();
    EXPECT_EQ(Keys::FrontHeldKey(), DWORD(VK_J)) << "no key is active, so nothing is dropped";

    Keys::OnChar(u'x');
    Keys::Tick();
    EXPECT_EQ(Keys::FrontHeldKey(), DWORD(VK_K));
    // One pass drops at most one key. The first took J; this one passes over K, which is down, and
    // takes L, so removing K by hand leaves the list empty.
    Keys::Tick();
    Keys::RemoveHeldKey(VK_K);
    EXPECT_EQ(Keys::FrontHeldKey(), 0u) << "L went in the second pass";
    keybd_event(VK_K, 0, KEYEVENTF_KEYUP, 0);
}
