/*
 * Plays sounds through the engine on a simulated device and checks the registry, the device's list
 * of plays and what a client heard. The clock moves only when a test moves it, and a sound's end
 * reaches the engine as a window message, so a test has to advance time and then run the message
 * queue before it looks. A client made in the set-up keeps the engine alive for the length of a
 * test; when the last client goes, the engine stops its sound and removes its registry keys. A
 * play asked for while another counts as playing is dropped, so tests that play twice first let
 * the earlier sound end or stop it.
 */
#include "phone/SoundEngine.h"

#include "app/RegistryHelpers.h"
#include "app/TickCounter.h"
#include "phone/SoundClient.h"
#include "platform/device/SoundService.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/ossvcs/eventsound.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"
#include "support/TestSounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Both paths are relative to HKEY_CURRENT_USER, which the helpers below open. The sound key names
// the file, the script and the category; the category key holds the volume.
constexpr WCHAR kCategoryKey[] = u"ControlPanel\\SoundCategories\\QuillentSoundCategory";
constexpr WCHAR kSoundKey[] = u"ControlPanel\\Sounds\\QuillentSound";

// Keeps the notifications in the order they came, so one comparison shows a missing, doubled or
// misplaced one.
class RecordingClient : public SoundClient {
public:
    void OnPlaybackNotify() override { heard.push_back("start"); }
    void OnPlaybackDone() override
    {
        heard.push_back("done");
        // Kept so that the stop event's test can tell that the end was reported on the user
        // interface thread and not on the thread that watches the event.
        doneThread = GetCurrentThreadId();
    }

    std::vector<std::string> heard;
    DWORD doneThread = 0;
};

// A missing key and a missing value both give nullopt, so comparing with 0 fails when nothing was
// written instead of passing by chance.
std::optional<DWORD> ReadDword(const WCHAR* path, const WCHAR* name)
{
    HKEY key = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, path, key, false))
        return std::nullopt;
    DWORD value = 0;
    const bool read = ReadRegDword(key, name, value);
    CloseRegKey(key);
    return read ? std::optional(value) : std::nullopt;
}

std::optional<std::u16string> ReadText(const WCHAR* path, const WCHAR* name)
{
    HKEY key = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, path, key, false))
        return std::nullopt;
    std::u16string text;
    const bool read = ReadRegString(key, name, text);
    CloseRegKey(key);
    return read ? std::optional(text) : std::nullopt;
}

// A failed ASSERT_TRUE returns from this helper alone: the test is marked as failed but goes on
// running.
void WriteDword(const WCHAR* path, const WCHAR* name, DWORD value)
{
    HKEY key = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, path, key, true));
    WriteRegDword(key, name, value);
    CloseRegKey(key);
}

bool KeyExists(const WCHAR* path)
{
    HKEY key = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, path, key, false))
        return false;
    CloseRegKey(key);
    return true;
}

class SoundEngineTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The program's counter is 0 only before the device has run, which
        // the engine takes for "no start".
        AdvanceClock(1000);
        WriteHostFile(u"\\tune.wav", "no header: the device's default length");
        WriteHostFile(u"\\other.wav", "another");
        client_ = std::make_unique<RecordingClient>();
    }
    void TearDown() override
    {
        // The client goes before the base class tears down, since its end still makes the engine
        // stop the sound and delete its keys.
        client_.reset();
        DeviceTest::TearDown();
    }

    std::vector<platform::SoundPlay> Plays()
    {
        std::vector<platform::SoundPlay> plays;
        EXPECT_EQ(device().sounds().Plays(plays), ERROR_SUCCESS);
        return plays;
    }
    // Unlike a bare AdvanceClock, this also dispatches what the move has put in the queue, so the
    // engine has handled it on return.
    void Advance(uint64_t milliseconds)
    {
        AdvanceClock(milliseconds);
        RunMessages();
    }
    static void RunMessages()
    {
        MSG message{};
        // PeekMessageW does not block, so the loop ends as soon as the queue is empty.
        while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // Posts a completion by hand, which lets a test choose its moment whatever the length of the
    // sound. It has been handled by the time this returns.
    static void Complete()
    {
        PostMessageW(SoundEngine::NotificationWindow(), kEventSoundDoneMessage, 0, 0);
        RunMessages();
    }

    std::unique_ptr<RecordingClient> client_;
};

TEST_F(SoundEngineTest, TheFirstPlaySetsUpTheCategoryFromTheRingCategoryAndTheSystemVolume)
{
    WriteDword(u"ControlPanel\\SoundCategories\\Ring", u"InitVol", 2);
    WriteDword(u"ControlPanel\\SoundCategories\\Ring", u"Speaker", 1);
    WriteDword(u"ControlPanel\\SoundCategories\\Ring", u"AttenuationCategory", 7);
    // The full volume wins over the ring category's InitVol of 2. The two other values have no
    // such second source and are copied from the ring category.
    WriteDword(u"ControlPanel\\Volume", u"Volume", 0xFFFFFFFF);

    SoundEngine::Play(0, u"\\tune.wav", SoundEngine::kKeepLevel, u"p");

    EXPECT_EQ(ReadDword(kCategoryKey, u"InitVol"), 5u) << "0xFFFFFFFF / 0x33333333";
    EXPECT_EQ(ReadDword(kCategoryKey, u"Speaker"), 1u);
    EXPECT_EQ(ReadDword(kCategoryKey, u"AttenuationCategory"), 7u);
    EXPECT_EQ(ReadText(kSoundKey, u"Sound"), u"\\tune.wav");
    EXPECT_EQ(ReadText(kSoundKey, u"Category"), u"QuillentSoundCategory");
    EXPECT_EQ(ReadText(kSoundKey, u"Script"), u"p");
    WCHAR className[80] = {};
    ASSERT_GT(GetClassNameW(SoundEngine::NotificationWindow(), className, 80), 0);
    const std::u16string name(className);
    EXPECT_EQ(name.substr(0, 14), u"QuillentSound{");
    // The prefix without its brace has 13 characters, and a GUID in braces has 38: 32 hex digits,
    // 4 hyphens and 2 braces.
    EXPECT_EQ(name.size(), 13u + 38u);
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].event, u"QuillentSound");
    EXPECT_EQ(Plays()[0].level, 5u);
    EXPECT_TRUE(SoundEngine::IsPlaying());
    EXPECT_EQ(client_->heard, std::vector<std::string>{"start"});
}

TEST_F(SoundEngineTest, TheSystemLevelComesFromTheVolumeElseFromTheRingCategory)
{
    EXPECT_EQ(GetSystemVolumeLevel(), 0u) << "neither";
    WriteDword(u"ControlPanel\\SoundCategories\\Ring", u"InitVol", 4);
    EXPECT_EQ(GetSystemVolumeLevel(), 4u);
    // 0x66666666 / 0x33333333 is 2, which replaces the 4 taken from the ring category a step
    // before.
    WriteDword(u"ControlPanel\\Volume", u"Volume", 0x66666666);
    EXPECT_EQ(GetSystemVolumeLevel(), 2u);
}

TEST_F(SoundEngineTest, ASecondPlayWhileOnePlaysChangesNeitherTheRegistryNorThePlayback)
{
    SoundEngine::Play(0, u"\\tune.wav", 2, u"p");
    // File, level and script all differ from the first play's, so a write that slipped through
    // would show.
    SoundEngine::Play(0, u"\\other.wav", 4, u"v0p");
    EXPECT_EQ(ReadDword(kCategoryKey, u"InitVol"), 2u);
    EXPECT_EQ(ReadText(kSoundKey, u"Sound"), u"\\tune.wav");
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(client_->heard, std::vector<std::string>{"start"});
}

TEST_F(SoundEngineTest, ACompletionWithinHalfASecondOfTheStartEndsThePlaybackOnlyOnceThatIsUp)
{
    struct Case {
        const char* name;
        uint64_t after;
        // How long after the completion the playback ends.
        uint64_t endsAfter;
    };
    // The limit is exclusive: at 500 ms a completion is still early, at 501 ms it ends the sound
    // at once. An early one is held back until 501 ms after the start, so one at 0 ms has 501 ms
    // left and one at 500 ms has 1 ms left.
    const Case cases[] = {
        {.name = "at the start", .after = 0, .endsAfter = 501},
        {.name = "500 ms", .after = 500, .endsAfter = 1},
        {.name = "501 ms", .after = 501, .endsAfter = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client_->heard.clear();
        SoundEngine::Play(0, u"\\tune.wav", SoundEngine::kKeepLevel, u"p");
        ASSERT_TRUE(SoundEngine::IsPlaying());
        // Only the clock moves here; the messages are run by Complete, after its own has been
        // posted.
        AdvanceClock(c.after);
        Complete();
        if (c.endsAfter > 0) {
            // Stops 1 ms short of the end, then takes the last one: for the first case 500 ms and
            // 1 ms.
            Advance(c.endsAfter - 1);
            EXPECT_TRUE(SoundEngine::IsPlaying());
            EXPECT_EQ(client_->heard, std::vector<std::string>{"start"});
            Advance(1);
        }
        EXPECT_FALSE(SoundEngine::IsPlaying());
        EXPECT_EQ(client_->heard, (std::vector<std::string>{"start", "done"}));
    }
}

TEST_F(SoundEngineTest, ASoundShorterThanHalfASecondEndsHalfASecondAfterItsStartAndTheNextThenPlays)
{
    WriteHostFile(u"\\short.wav", WaveFileOf(400));
    SoundEngine::Play(0, u"\\short.wav", SoundEngine::kKeepLevel, u"p");
    Advance(400);
    SoundEngine::Play(0, u"\\other.wav", SoundEngine::kKeepLevel, u"p");
    EXPECT_EQ(Plays().size(), 1u) << "dropped while the first counts as playing";
    // 400 + 100 is 500 ms after the start, still inside the limit; the next millisecond passes it.
    Advance(100);
    EXPECT_TRUE(SoundEngine::IsPlaying());
    Advance(1);
    EXPECT_FALSE(SoundEngine::IsPlaying());
    EXPECT_EQ(client_->heard, (std::vector<std::string>{"start", "done"}));

    SoundEngine::Play(0, u"\\other.wav", SoundEngine::kKeepLevel, u"p");
    ASSERT_EQ(Plays().size(), 2u);
    EXPECT_EQ(Plays()[1].file, u"\\other.wav");
    EXPECT_TRUE(SoundEngine::IsPlaying());
}

TEST_F(SoundEngineTest, AnEarlyCompletionOfAStoppedSoundDoesNotEndTheNextOne)
{
    WriteHostFile(u"\\short.wav", WaveFileOf(400));
    SoundEngine::Play(0, u"\\short.wav", SoundEngine::kKeepLevel, u"p");
    // The 400 ms sound has completed, but its end is held back until 501 ms. The next sound starts
    // at 450 ms, so an end left pending by Stop would cut it off after 51 ms.
    Advance(450);
    SoundEngine::Stop();
    SoundEngine::Play(0, u"\\tune.wav", SoundEngine::kKeepLevel, u"p");
    Advance(kEventSoundDefaultMs - 1);
    EXPECT_TRUE(SoundEngine::IsPlaying());
    Advance(1);
    EXPECT_FALSE(SoundEngine::IsPlaying());
}

TEST_F(SoundEngineTest, LevelSixLeavesTheCategorysVolumeAndSetCategoryVolumeWritesOnlyLevelsBelowSix)
{
    SoundEngine::Play(0, u"\\tune.wav", 3, u"p");
    // The first sound has to run its full length, or the second play would be dropped and would
    // prove nothing about the level.
    Advance(kEventSoundDefaultMs);
    ASSERT_FALSE(SoundEngine::IsPlaying());
    SoundEngine::Play(0, u"\\tune.wav", SoundEngine::kKeepLevel, u"p");
    EXPECT_EQ(ReadDword(kCategoryKey, u"InitVol"), 3u);
    for (const DWORD level : {6u, 7u, 0xFFFFFFFFu}) {
        SetCategoryVolume(level);
        EXPECT_EQ(ReadDword(kCategoryKey, u"InitVol"), 3u) << level;
    }
    // Zero is a level like the others below six and is written, not taken for "no level".
    SetCategoryVolume(0);
    EXPECT_EQ(ReadDword(kCategoryKey, u"InitVol"), 0u);
}

TEST_F(SoundEngineTest, TheStopEventEndsThePlaybackOnTheUserInterfaceThreadOnlyAfterAStart)
{
    // The failed play still sets the engine up, so its window and the watch on the event exist
    // although nothing has started.
    SoundEngine::Play(0, u"\\missing.wav", 2, u"p");
    ASSERT_FALSE(SoundEngine::IsPlaying()) << "a file that cannot play tells no client";
    // The event is found by its name, so setting this handle reaches the engine's watch. Being
    // auto-reset, it can be set again below without a reset between.
    const HANDLE stop = CreateEventW(nullptr, FALSE, FALSE, SoundEngine::kStopEventName);
    ASSERT_NE(stop, 0u);
    ASSERT_TRUE(SetEvent(stop));
    // The watch thread's word to the window is there before it is run.
    ASSERT_TRUE(AwaitCondition([] {
        MSG message{};
        return PeekMessageW(&message, SoundEngine::NotificationWindow(), 0, 0, PM_NOREMOVE) != FALSE;
    }));
    RunMessages();
    EXPECT_TRUE(client_->heard.empty());

    SoundEngine::Play(0, u"\\tune.wav", 2, u"p");
    ASSERT_TRUE(SetEvent(stop));
    // The end is reported from a message handled on this thread, so waiting without pumping would
    // never see it.
    ASSERT_TRUE(PumpMessagesUntil([&] { return client_->heard.size() == 2; }));
    EXPECT_EQ(client_->heard, (std::vector<std::string>{"start", "done"}));
    EXPECT_EQ(client_->doneThread, GetCurrentThreadId());
    EXPECT_FALSE(SoundEngine::IsPlaying());
    CloseHandle(stop);
}

TEST_F(SoundEngineTest, TheLastClientGoingStopsItsSoundAndDeletesBothKeys)
{
    auto second = std::make_unique<RecordingClient>();
    AdvanceClock(10);
    SoundEngine::Play(0, u"\\tune.wav", 2, u"p");
    AdvanceClock(10);
    // The order matters: the first client goes while the second still holds the engine, and only
    // the second's end may stop the sound.
    client_.reset();
    EXPECT_TRUE(SoundEngine::IsPlaying()) << "a client is left";
    EXPECT_TRUE(KeyExists(kSoundKey));

    second.reset();
    EXPECT_FALSE(SoundEngine::IsPlaying());
    EXPECT_FALSE(KeyExists(kSoundKey));
    EXPECT_FALSE(KeyExists(kCategoryKey));
    EXPECT_EQ(SoundEngine::NotificationWindow(), 0u);
    ASSERT_EQ(Plays().size(), 1u);
    // The clock moved 10 ms between the start and the last client's end, which shows that the
    // device was told to stop then and did not play on to the sound's end.
    EXPECT_EQ(Plays()[0].stoppedAt, Plays()[0].startedAt + 10);
}

} // namespace
