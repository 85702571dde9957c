/*
 * Starts and stops tones on a test device and compares what its sound service recorded with what
 * was asked for. The tests wait for the request to show up after Start, then move the device's
 * clock by hand and read when the tone ended. Stop, and a Start that replaces a sounding tone, are
 * checked without waiting, so their cut must be done when the call returns.
 */
#include "phone/WavePlayer.h"

#include "platform/base/errors.h"
#include "platform/device/SoundService.h"
#include "platform/drivers/HardwareSettings.h"
#include "platform/mmsystem/mmsystem.h"
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tone driver's request as the target device's driver takes it.
const std::vector<uint8_t> kToneFormat{0x00, 0x30, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x00,
                                       0x00, 0x00, 0x08, 0x00, 0x10, 0x00, 0x0A, 0x00, 0x00, 0x00,
                                       0x00, 0x7C, 0x92, 0x00, 0x64, 0x00, 0x00, 0x00};

class WavePlayerTest : public DeviceTest {
protected:
    void TearDown() override
    {
        // Comes before the base teardown, so that a test left early by a failed ASSERT does not
        // leave an endless tone playing into it.
        WavePlayer::Stop();
        DeviceTest::TearDown();
    }

    std::vector<platform::ToneRequest> Tones()
    {
        std::vector<platform::ToneRequest> tones;
        EXPECT_EQ(device().sounds().Tones(tones), ERROR_SUCCESS);
        return tones;
    }
    bool AwaitTones(size_t count)
    {
        // The count must match exactly: waiting for one tone does not succeed once two are
        // recorded.
        return AwaitCondition([&] { return Tones().size() == count; });
    }
    DWORD Volume()
    {
        DWORD volume = 0;
        EXPECT_EQ(waveOutGetVolume(0, &volume), MMSYSERR_NOERROR);
        return volume;
    }
};

TEST_F(WavePlayerTest, AKeyToneIsOneBufferOfTheTwoFrequenciesAtAFifthOfTheVolumeForItsDuration)
{
    WavePlayer::Start(1336, 697, WavePlayer::kKeyToneMs);
    ASSERT_TRUE(AwaitTones(1));
    // The volume holds one 16-bit level per channel, and 0xFFFF / 5 is 0x3333 in both halves.
    EXPECT_EQ(Volume(), 0x33333333u);
    const platform::ToneRequest tone = Tones()[0];
    EXPECT_EQ(tone.format, kToneFormat);
    // The frequencies are stored low byte first: 0x0538 is 1336 and 0x02B9 is 697.
    const std::vector<uint8_t> buffer{0, 0, 0, 0, 0x38, 0x05, 0x22, 0x22, 0, 0, 0, 0, 0xB9, 0x02, 0x22, 0x22};
    EXPECT_EQ(tone.buffer, buffer);

    AdvanceClock(WavePlayer::kKeyToneMs);
    ASSERT_TRUE(AwaitCondition([&] { return Tones()[0].endedAt != 0; }));
    EXPECT_EQ(Tones()[0].endedAt, tone.writtenAt + WavePlayer::kKeyToneMs);
    ASSERT_TRUE(AwaitCondition([&] { return Volume() == 0xFFFFFFFF; })) << "the volume is given back";
}

TEST_F(WavePlayerTest, StartingWhileAToneLastsCutsTheOldToneFirst)
{
    WavePlayer::Start(1209, 941, WavePlayer::kUntilStopped);
    ASSERT_TRUE(AwaitTones(1));
    AdvanceClock(50);
    WavePlayer::Start(1477, 852, WavePlayer::kKeyToneMs);
    EXPECT_EQ(Tones()[0].endedAt, Tones()[0].writtenAt + 50) << "cut before the new tone's thread starts";
    ASSERT_TRUE(AwaitTones(2));
    // 1477 is 0x05C5, so its low byte 0xC5 at offset 4 tells the new tone from the old one's 1209
    // (0x04B9).
    EXPECT_EQ(Tones()[1].buffer[4], 0xC5);
    EXPECT_NE(WavePlayer::StartedAt(), 0u);
}

TEST_F(WavePlayerTest, AToneUntilStoppedLastsUntilStop)
{
    WavePlayer::Start(1336, 941, WavePlayer::kUntilStopped);
    ASSERT_TRUE(AwaitTones(1));
    AdvanceClock(3600000);
    // An end time of zero marks a tone that still sounds, here after an hour of device time.
    EXPECT_EQ(Tones()[0].endedAt, 0u);
    WavePlayer::Stop();
    EXPECT_EQ(Tones()[0].endedAt, Tones()[0].writtenAt + 3600000);
    EXPECT_EQ(WavePlayer::StartedAt(), 0u);
}

TEST_F(WavePlayerTest, ADeviceWithoutWaveOutputPlaysNothing)
{
    ASSERT_TRUE(WriteHardwareState(device().stateFolder(), platform::HardwarePart::WaveOutput,
                                   platform::HardwareState::Absent));
    WavePlayer::Start(1336, 697, WavePlayer::kKeyToneMs);
    AdvanceClock(WavePlayer::kKeyToneMs);
    WavePlayer::Stop();
    EXPECT_TRUE(Tones().empty());
}

} // namespace
