/*
 * Plays, stops and writes sounds through the device's sound service and checks that the
 * command-line tool prints the same record. Times are taken from what the service reads back
 * rather than written into the test. The second test sets a named event from the tool and sees it
 * signalled in the process that holds it.
 */
#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/SoundService.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class DevicectlSoundsTest : public LinkedDeviceTest {};

TEST_F(DevicectlSoundsTest, ListsWhatTheDevicePlayedAsItReadsItBack)
{
    auto& sounds = platform::Device::Current().sounds();
    AdvanceClock(5);
    ASSERT_EQ(sounds.Play(
                  {.event = u"Tune", .file = u"\\tune.wav", .script = u"v0p", .level = 3, .lengthMs = 1500}),
              ERROR_SUCCESS);
    ASSERT_EQ(sounds.Stop(u"Tune"), ERROR_SUCCESS);
    ASSERT_EQ(sounds.WriteTone({0x00, 0x30}, {0x38, 0x05}), ERROR_SUCCESS);
    std::vector<platform::SoundPlay> plays;
    std::vector<platform::ToneRequest> tones;
    ASSERT_EQ(sounds.Plays(plays), ERROR_SUCCESS);
    ASSERT_EQ(sounds.Tones(tones), ERROR_SUCCESS);
    ASSERT_EQ(plays.size(), 1u);
    ASSERT_EQ(tones.size(), 1u);
    const std::string start = std::to_string(plays[0].startedAt);
    // The stop time is expected to equal the start time, as the clock is not advanced between Play
    // and Stop. The tone's bytes are printed in the order they were written: 0x38, 0x05 becomes
    // 3805.
    const std::string expected = "play " + start + " Tune \"\\tune.wav\" v0p level 3 length 1500 stopped " +
                                 start + "\ntone " + std::to_string(tones[0].writtenAt) +
                                 " format 0030 buffer 3805\n";
    EXPECT_EQ(Devicectl({"sounds"}), (std::pair<int, std::string>{0, expected}));
    EXPECT_EQ(Devicectl({"sounds", "all"}).first, 2);
}

TEST_F(DevicectlSoundsTest, SetsANamedEventThatAProcessHolds)
{
    // A manual-reset event that starts unset, so a wait of zero succeeds only if the tool has
    // already set it by the time it exits.
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, u"EventSounds_GlobalStopEvent");
    ASSERT_NE(event, 0u);
    EXPECT_EQ(Devicectl({"event", "set", "EventSounds_GlobalStopEvent"}).first, 0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // No process holds an event of this name, and the tool must fail with 1 instead of reporting
    // success.
    EXPECT_EQ(Devicectl({"event", "set", "NoSuchEvent"}).first, 1);
    EXPECT_EQ(Devicectl({"event", "set"}).first, 2);
    CloseHandle(event);
}

} // namespace
