/*
 * Tests what PhoneControl derives from the registry and from state held in the process: the
 * missed-call count, the ring-tone override and whether a video call is active. The fixtures write
 * registry values, call PhoneControl and read the values back, because the calls change the
 * registry as well as returning results. The count of declined calls and the call list are
 * process-wide, so the fixtures reset them around the tests.
 */
#include "phone/PhoneControl.h"
#include "phone/CallList.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/registry/registry.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr char16_t kPhoneState[] = u"System\\State\\Phone";
constexpr char16_t kMissedCallCount[] = u"Missed Call Count";

class PhoneControlTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Runs after the base SetUp and, in TearDown, before the base one, since it works on the
        // device's registry.
        ForgetOwnIgnoredCalls();
    }
    void TearDown() override
    {
        ForgetOwnIgnoredCalls();
        DeviceTest::TearDown();
    }

    // The declines are process-wide and outlive a test's device; a non-zero
    // counter makes the program take them off.
    void ForgetOwnIgnoredCalls()
    {
        // Without declines the counter is left alone, so the loop in the table test still has to
        // delete it itself.
        if (PhoneControl::GetOwnIgnoredCalls() == 0)
            return;
        // Declines stay waiting while the counter is 0, so it needs a value here. The largest
        // DWORD leaves room for any number of them.
        SetCounter(0xFFFFFFFF);
        PhoneControl::UndoOwnMissedCalls();
        ASSERT_EQ(PhoneControl::GetOwnIgnoredCalls(), 0u);
        // Removes the huge counter again, so that the next test or case starts without one.
        DeleteCounter();
    }

    static void Decline(DWORD calls)
    {
        for (DWORD i = 0; i < calls; ++i)
            PhoneControl::CountOwnIgnoredCall();
    }

    static void SetCounter(DWORD count)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kPhoneState, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // A failed ASSERT leaves the function at once; EXPECT is used from here on so that the key
        // is still closed.
        EXPECT_EQ(RegSetValueExW(key, kMissedCallCount, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                                 sizeof count),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Stores the counter under its usual name but as a string, to check that the program looks at
    // the type.
    static void SetCounterText(const char16_t* text)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kPhoneState, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and includes the terminator. "5" takes 4 bytes, the same as a
        // DWORD, so the size alone cannot give the wrong type away.
        EXPECT_EQ(RegSetValueExW(key, kMissedCallCount, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                 DWORD(std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void DeleteCounter()
    {
        HKEY key = 0;
        // A key that does not exist holds no counter, so there is nothing to delete. A missing
        // value is fine too, and the result below is ignored.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kPhoneState, 0, 0, &key) != ERROR_SUCCESS)
            return;
        RegDeleteValueW(key, kMissedCallCount);
        RegCloseKey(key);
    }
    // The counter as a DWORD; nothing when it is missing, 0xdeadbeef when it
    // is of another type or size.
    static std::optional<DWORD> Counter()
    {
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kPhoneState, 0, 0, &key) != ERROR_SUCCESS)
            return std::nullopt;
        DWORD type = 0xdeadbeef, value = 0xdeadbeef, size = sizeof value;
        const LONG status =
            RegQueryValueExW(key, kMissedCallCount, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        // Only a missing value counts as no counter. Any other failure, such as data too large for
        // the DWORD, falls through to 0xdeadbeef.
        if (status == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
            return 0xdeadbeef;
        return value;
    }
};

TEST_F(PhoneControlTest, MissedCallCountTakesOffTheProgramsOwnDeclines)
{
    // An unset counter means that the registry value is missing before the call, and an unset
    // counterAfter that it must still be missing afterwards. That differs from 0, which is a
    // stored value.
    struct Case {
        const char* name;
        DWORD declined = 0;
        std::optional<DWORD> counter;
        bool reset = false;
        DWORD count = 0;
        std::optional<DWORD> counterAfter;
        DWORD declinesKept = 0;
    };
    // Two declines of five missed calls give 3 either way; the reset decides only whether 3 or 0
    // is stored. Three declines against two missed calls give 0 and are all used up, with none
    // carried over. Declines are kept only when the counter is 0 or missing.
    const Case cases[] = {
        {.name = "two declines of five missed, reset",
         .declined = 2,
         .counter = 5,
         .reset = true,
         .count = 3,
         .counterAfter = 0},
        {.name = "two declines of five missed, kept",
         .declined = 2,
         .counter = 5,
         .reset = false,
         .count = 3,
         .counterAfter = 3},
        {.name = "no declines", .counter = 4, .count = 4, .counterAfter = 4},
        {.name = "no declines, reset", .counter = 4, .reset = true, .count = 4, .counterAfter = 0},
        {.name = "more declines than missed calls stop at 0",
         .declined = 3,
         .counter = 2,
         .count = 0,
         .counterAfter = 0},
        {.name = "declines wait while the counter is 0",
         .declined = 2,
         .counter = 0,
         .count = 0,
         .counterAfter = 0,
         .declinesKept = 2},
        {.name = "declines wait while the counter is missing", .declined = 2, .declinesKept = 2},
        {.name = "a missing counter is made 0 by a reset", .reset = true, .counterAfter = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This comes first because it may itself write and delete the counter. Run later, it would
        // destroy the value the case has set.
        ForgetOwnIgnoredCalls();
        DeleteCounter();
        if (c.counter)
            SetCounter(*c.counter);
        Decline(c.declined);

        // This call does the subtracting and the reset, so the counter and the waiting declines
        // are looked at only after it.
        EXPECT_EQ(PhoneControl::GetMissedCallCount(c.reset), c.count);
        EXPECT_EQ(Counter(), c.counterAfter);
        EXPECT_EQ(PhoneControl::GetOwnIgnoredCalls(), c.declinesKept);
    }
}

TEST_F(PhoneControlTest, DeclinesAreTakenOffTheCounterOnce)
{
    SetCounter(5);
    Decline(2);
    PhoneControl::UndoOwnMissedCalls();
    EXPECT_EQ(Counter(), 3u);
    EXPECT_EQ(PhoneControl::GetOwnIgnoredCalls(), 0u);

    // No declines are left, so neither this call nor the read after it may subtract again: the
    // counter stays 3, not 1.
    PhoneControl::UndoOwnMissedCalls();
    EXPECT_EQ(PhoneControl::GetMissedCallCount(false), 3u);
    EXPECT_EQ(Counter(), 3u);

    // Declined while the system already counted the earlier ones away.
    SetCounter(0);
    Decline(1);
    // With the counter at 0 there is nothing to take the decline from, so it waits. Once the
    // counter is 4, the next read returns 4 - 1 = 3 and stores that.
    PhoneControl::UndoOwnMissedCalls();
    SetCounter(4);
    EXPECT_EQ(PhoneControl::GetMissedCallCount(false), 3u) << "the waiting decline comes off the next count";
    EXPECT_EQ(Counter(), 3u);
}

TEST_F(PhoneControlTest, ACounterOfAnotherTypeReadsAsNoMissedCalls)
{
    SetCounterText(u"5");
    Decline(1);
    // A counter of the wrong type is treated like a missing one: the count is 0, and the decline
    // is not used up.
    EXPECT_EQ(PhoneControl::GetMissedCallCount(false), 0u);
    EXPECT_EQ(Counter(), 0xdeadbeefu) << "left as it was";
    EXPECT_EQ(PhoneControl::GetOwnIgnoredCalls(), 1u);

    EXPECT_EQ(PhoneControl::GetMissedCallCount(true), 0u);
    EXPECT_EQ(Counter(), 0u) << "a reset writes a proper counter";
}

} // namespace

namespace {

constexpr char16_t kRingToneKey[] = u"ControlPanel\\Sounds\\RingTone0";

// Reads and writes the system's ring-tone value directly, so the tests see what an override really
// leaves in the registry.
class RingToneTest : public DeviceTest {
protected:
    static void SetSound(const std::u16string& sound)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRingToneKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and counts the terminator, which c_str() provides.
        EXPECT_EQ(RegSetValueExW(key, u"Sound", 0, REG_SZ, reinterpret_cast<const BYTE*>(sound.c_str()),
                                 DWORD((sound.size() + 1) * sizeof(char16_t))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // A missing key and a missing value come back as different texts in brackets, so a test can
    // compare for either like an ordinary tone.
    static std::u16string Sound()
    {
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kRingToneKey, 0, 0, &key) != ERROR_SUCCESS)
            return u"(no key)";
        char16_t text[260] = {};
        // One character of the zeroed buffer is held back, so the text ends properly even if the
        // stored string has no terminator.
        DWORD size = sizeof text - sizeof(char16_t);
        const LONG status =
            RegQueryValueExW(key, u"Sound", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? std::u16string(text) : u"(no value)";
    }
};

} // namespace

TEST_F(RingToneTest, AnOverrideKeepsTheFirstToneAndTheResetPutsItBackOnce)
{
    SetSound(u"\\Windows\\Ring.wav");
    PhoneControl::OverrideRingTone(u"\\My Documents\\Anna.wav");
    EXPECT_EQ(Sound(), u"\\My Documents\\Anna.wav");
    PhoneControl::OverrideRingTone(u"\\My Documents\\Ben.wav");
    EXPECT_EQ(Sound(), u"\\My Documents\\Ben.wav") << "a second override keeps the first kept tone";

    // An empty tone is the reset. It has to bring back Ring.wav, the tone from before the first
    // override, and not Anna.wav from before the second.
    PhoneControl::OverrideRingTone(u"");
    EXPECT_EQ(Sound(), u"\\Windows\\Ring.wav");
    // A new tone between the two resets shows whether the second one still writes: it would put
    // Ring.wav back over this one.
    SetSound(u"\\Windows\\Changed.wav");
    PhoneControl::OverrideRingTone(u"");
    EXPECT_EQ(Sound(), u"\\Windows\\Changed.wav") << "the kept tone was put back once";
}

TEST_F(RingToneTest, WhileTheSystemVibratesOrIsSilentAnOverrideChangesNothing)
{
    for (const std::u16string system : {u"*vibrate*", u"*none*"}) {
        SCOPED_TRACE(platform::ToUtf8(system));
        SetSound(system);
        PhoneControl::OverrideRingTone(u"\\My Documents\\Anna.wav");
        EXPECT_EQ(Sound(), system);
        // An ordinary tone takes the place of the system's setting before the reset. Had the
        // override kept that setting, the reset would now write it over Ring.wav.
        SetSound(u"\\Windows\\Ring.wav");
        PhoneControl::OverrideRingTone(u"");
        EXPECT_EQ(Sound(), u"\\Windows\\Ring.wav") << "the reset writes nothing back";
    }
}

// An override must not create the key, since there is no tone that it could keep and put back.
TEST_F(RingToneTest, WithoutTheRingToneKeyNothingIsWritten)
{
    PhoneControl::OverrideRingTone(u"\\My Documents\\Anna.wav");
    EXPECT_EQ(Sound(), u"(no key)");
}

namespace {

// Sets up the sources IsVideoCallActive looks at: the process-wide call list and two registry
// values.
class VideoCallTest : public DeviceTest {
protected:
    void TearDown() override
    {
        // The list outlives the device, so a record left in it would still be there for later
        // tests in this process.
        CallList::Instance() = CallList();
        DeviceTest::TearDown();
    }

    static void SetValue(HKEY root, const char16_t* path, const char16_t* name, DWORD value)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
        EXPECT_EQ(
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }
};

} // namespace

TEST_F(VideoCallTest, AVideoCallShowsInTheRingingCallOrEitherMakersValue)
{
    struct Case {
        const char* name;
        std::optional<CallState> call;
        bool video = false;
        DWORD videoMode = 0;
        DWORD videoCalls = 0;
        bool active = false;
    };
    // A call counts only while it is both a video call and still ringing; the connected video call
    // does not count by itself. Either registry value is enough without any call in the list.
    const Case cases[] = {
        {.name = "nothing"},
        {.name = "a ringing video call", .call = CallState::Offering, .video = true, .active = true},
        {.name = "a ringing voice call", .call = CallState::Offering},
        {.name = "a connected video call", .call = CallState::Connected, .video = true},
        {.name = "the video mode", .videoMode = 1, .active = true},
        {.name = "the video-call count", .videoCalls = 2, .active = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallList::Instance() = CallList();
        if (c.call) {
            CallRecord record;
            record.hCall = 0x100;
            record.state = *c.call;
            record.isVideo = c.video;
            CallList::Instance().records.push_back(record);
        }
        // Both values are written in each round, zeros included, so the 1 or 2 of an earlier case
        // cannot carry over.
        SetValue(HKEY_LOCAL_MACHINE, u"Software\\Samsung\\VT\\KeyValue", u"IS_VMODE", c.videoMode);
        SetValue(HKEY_CURRENT_USER, u"ControlPanel\\Phone\\HTCPhoneInfo", u"VTInCallCount", c.videoCalls);
        EXPECT_EQ(PhoneControl::IsVideoCallActive(), c.active);
    }
}
