/*
 * Drives the wave output functions with a tone format and compares the calls with what the
 * device's sound service recorded. A buffer goes through open, prepare, write, reset, unprepare
 * and close in that order, and the first test also tries steps too early to see them refused. The
 * others cover the arguments open accepts, the volume, and hardware that fails or is absent.
 */
#include "platform/mmsystem/mmsystem.h"

#include "platform/base/errors.h"
#include "platform/device/SoundService.h"
#include "platform/drivers/HardwareSettings.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

#pragma pack(push, 1)
// Packed so that the extra bytes follow the header directly and no padding enters the byte
// comparison with the recorded format.
struct ToneFormat {
    WAVEFORMATEX format;
    uint8_t extra[10];
};
#pragma pack(pop)

// cbSize must equal the size of extra. The bytes run from 0xA0 to 0xA9, all different, so a cut or
// shifted copy would show.
ToneFormat MakeToneFormat()
{
    ToneFormat tone{};
    tone.format = {.wFormatTag = WAVE_FORMAT_TONE,
                   .nChannels = 1,
                   .nSamplesPerSec = 32,
                   .nAvgBytesPerSec = 32,
                   .nBlockAlign = 8,
                   .wBitsPerSample = 16,
                   .cbSize = 10};
    for (uint8_t at = 0; at < 10; ++at)
        tone.extra[at] = uint8_t(0xA0 + at);
    return tone;
}

class WaveOutTest : public DeviceTest {
protected:
    std::vector<platform::ToneRequest> Tones()
    {
        std::vector<platform::ToneRequest> tones;
        EXPECT_EQ(device().sounds().Tones(tones), ERROR_SUCCESS);
        return tones;
    }
};

TEST_F(WaveOutTest, AToneBufferIsRecordedWithTheWholeFormatBlockUntilTheOutputIsReset)
{
    const ToneFormat tone = MakeToneFormat();
    HWAVEOUT output = HWAVEOUT(0xdeadbeef);
    ASSERT_EQ(waveOutOpen(&output, WAVE_MAPPER, &tone.format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    DWORD words[4] = {0, 0x222204B9, 0, 0x222202B9};
    WAVEHDR header{.lpData = reinterpret_cast<LPSTR>(words), .dwBufferLength = sizeof words};
    // A header has to be prepared before it is written.
    EXPECT_EQ(waveOutWrite(output, &header, sizeof header), WAVERR_UNPREPARED);
    ASSERT_EQ(waveOutPrepareHeader(output, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(output, &header, sizeof header), MMSYSERR_NOERROR);
    AdvanceClock(200);
    // The tone does not end by itself as the clock advances. While it sounds the output still
    // holds the buffer, so neither unpreparing nor closing may succeed.
    EXPECT_EQ(waveOutUnprepareHeader(output, &header, sizeof header), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(output), WAVERR_STILLPLAYING);
    ASSERT_EQ(Tones().size(), 1u);
    // An end time of 0 marks a tone that is still sounding.
    EXPECT_EQ(Tones()[0].endedAt, 0u);

    // Reset ends the tone and marks the header done, which is what lets the unprepare and the
    // close below succeed.
    ASSERT_EQ(waveOutReset(output), MMSYSERR_NOERROR);
    EXPECT_TRUE(header.dwFlags & WHDR_DONE);
    EXPECT_EQ(waveOutUnprepareHeader(output, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(output), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(output), MMSYSERR_INVALHANDLE);

    const std::vector<platform::ToneRequest> tones = Tones();
    ASSERT_EQ(tones.size(), 1u);
    const auto* formatBytes = reinterpret_cast<const uint8_t*>(&tone);
    // The record must cover the header and its ten extra bytes, not the header alone.
    EXPECT_EQ(tones[0].format, std::vector<uint8_t>(formatBytes, formatBytes + sizeof tone));
    const auto* bufferBytes = reinterpret_cast<const uint8_t*>(words);
    EXPECT_EQ(tones[0].buffer, std::vector<uint8_t>(bufferBytes, bufferBytes + sizeof words));
    // The clock moved by 200 between write and reset, and the tone's length must be exactly that.
    EXPECT_EQ(tones[0].endedAt, tones[0].writtenAt + 200);
}

TEST_F(WaveOutTest, OnlyTheToneFormatOpensAndOnlyOnTheMapperOrTheFirstDevice)
{
    ToneFormat tone = MakeToneFormat();
    HWAVEOUT output = 0;
    EXPECT_EQ(waveOutOpen(&output, 1, &tone.format, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveOutOpen(&output, WAVE_MAPPER, &tone.format, 0, 0, 0x00030000), MMSYSERR_INVALFLAG);
    tone.format.wFormatTag = 1;
    EXPECT_EQ(waveOutOpen(&output, WAVE_MAPPER, &tone.format, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    // The format is rebuilt so that each refused call has a single thing wrong with it.
    tone = MakeToneFormat();
    tone.format.cbSize = 0;
    EXPECT_EQ(waveOutOpen(&output, WAVE_MAPPER, &tone.format, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    tone = MakeToneFormat();
    ASSERT_EQ(waveOutOpen(&output, 0, &tone.format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(output), MMSYSERR_NOERROR);
}

TEST_F(WaveOutTest, TheVolumeIsTheDevicesAndAMissingOrFailingOutputSaysSo)
{
    const ToneFormat tone = MakeToneFormat();
    HWAVEOUT output = 0;
    ASSERT_EQ(waveOutOpen(&output, WAVE_MAPPER, &tone.format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    DWORD volume = 0;
    ASSERT_EQ(waveOutGetVolume(output, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0xFFFFFFFFu);
    // The low and high words are the left and right volume; 0x3333 of 0xFFFF is 20 percent. It is
    // set through the handle and read back through 0, which shows that it belongs to the device
    // and not to one open output.
    ASSERT_EQ(waveOutSetVolume(output, 0x33333333), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutGetVolume(0, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x33333333u);
    EXPECT_EQ(waveOutGetVolume(HWAVEOUT(0x1234), &volume), MMSYSERR_INVALHANDLE);

    ASSERT_TRUE(WriteHardwareState(device().stateFolder(), platform::HardwarePart::WaveOutput,
                                   platform::HardwareState::Failing));
    EXPECT_EQ(waveOutGetVolume(output, &volume), MMSYSERR_ERROR);
    // Closing still works on failing hardware, so a program can give its handle back.
    EXPECT_EQ(waveOutClose(output), MMSYSERR_NOERROR);
    ASSERT_TRUE(WriteHardwareState(device().stateFolder(), platform::HardwarePart::WaveOutput,
                                   platform::HardwareState::Absent));
    // A recognisable value shows that a failed open leaves the caller's handle variable alone.
    output = HWAVEOUT(0xdeadbeef);
    EXPECT_EQ(waveOutOpen(&output, WAVE_MAPPER, &tone.format, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
    EXPECT_EQ(output, HWAVEOUT(0xdeadbeef));
    // Opening an output and changing its volume record no tone; that takes a write.
    EXPECT_TRUE(Tones().empty());
}

} // namespace
