#include "SoundPlayer.h"

#include "platform/device/Clock.h"
#include "platform/device/local/LocalSounds.h"
#include "platform/device/service/DefaultRingTone.h"
#include "platform/mmsystem/mmsystem.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

using platform::SoundPlay;

void PutU16(std::string& bytes, uint16_t value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutU32(std::string& bytes, uint32_t value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A 16-bit, one-channel WAV file at the output's rate.
void WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples)
{
    const uint32_t dataBytes = uint32_t(samples.size() * sizeof(int16_t));
    std::string bytes = "RIFF";
    PutU32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    PutU32(bytes, 16);
    PutU16(bytes, 1);
    PutU16(bytes, 1);
    PutU32(bytes, SoundPlayer::kSampleRate);
    PutU32(bytes, SoundPlayer::kSampleRate * 2);
    PutU16(bytes, 2);
    PutU16(bytes, 16);
    bytes += "data";
    PutU32(bytes, dataBytes);
    bytes.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
    std::ofstream(path, std::ios::binary) << bytes;
}

// What SDL's disk output wrote so far.
std::vector<int16_t> ReadSamples(const std::filesystem::path& output)
{
    std::ifstream file(output, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return samples;
}

// Samples that never repeat within a ring and are never silent.
std::vector<int16_t> RingSamples(size_t count)
{
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = int16_t(int(i * 37 % 20000) - 10000 + (i % 2 ? 1 : 0));
    std::replace(samples.begin(), samples.end(), int16_t(0), int16_t(1));
    return samples;
}

// The amplitude of the frequency in the samples: Goertzel's filter on the
// samples under a Hann window, which keeps a neighbouring frequency out.
double Amplitude(const std::vector<int16_t>& samples, double hz)
{
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / SoundPlayer::kSampleRate);
    double previous = 0;
    double beforePrevious = 0;
    double windowSum = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(samples.size()));
        windowSum += window;
        const double current = samples[i] * window + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

// The player writing to SDL's disk output, which takes samples in real time:
// the waits are bounded, never slept.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-sound-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "Windows");
        output_ = root_ / "output.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        player_ = SoundPlayer::Open(root_, sounds_);
        ASSERT_NE(player_, nullptr);
    }

    void TearDown() override
    {
        player_.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove_all(root_);
    }

    std::vector<int16_t> Written() const { return ReadSamples(output_); }

    // The output once it holds at least count samples.
    std::vector<int16_t> AwaitWritten(size_t count) const
    {
        std::vector<int16_t> written;
        EXPECT_TRUE(AwaitCondition([&] { return (written = Written()).size() >= count; }))
            << "the output holds " << written.size() << " of " << count << " samples";
        return written;
    }

    // The output's count samples from the first that is not silent after
    // from, once it holds them; fewer when the wait gave up.
    std::vector<int16_t> AwaitSounding(size_t from, size_t count) const
    {
        std::vector<int16_t> sounding;
        EXPECT_TRUE(AwaitCondition([&] {
            const std::vector<int16_t> written = Written();
            const auto first = std::find_if(written.begin() + ptrdiff_t(std::min(from, written.size())),
                                            written.end(), [](int16_t s) { return s != 0; });
            sounding.assign(first, first + std::min<ptrdiff_t>(written.end() - first, ptrdiff_t(count)));
            return sounding.size() == count;
        })) << "the output holds "
            << sounding.size() << " of " << count << " sounding samples";
        return sounding;
    }

    // Whether the output falls silent after what it holds now, looking at
    // the samples that follow the mixer's next buffers.
    bool FallsSilent() const
    {
        const size_t from = Written().size() + kSettleSamples;
        const std::vector<int16_t> written = AwaitWritten(from + kSettleSamples);
        return std::all_of(written.begin() + ptrdiff_t(from), written.end(),
                           [](int16_t s) { return s == 0; });
    }

    // More than the output's file and the mixer hold back between them.
    static constexpr size_t kSettleSamples = 8192;

    platform::LocalSounds sounds_{std::make_shared<platform::Clock>(platform::ClockMode::Virtual, 0)};
    std::filesystem::path root_;
    std::filesystem::path output_;
    std::unique_ptr<SoundPlayer> player_;
};

TEST_F(SoundPlayerTest, ARingReachesTheOutputAtItsLevelOverAndOverUntilItIsStopped)
{
    const std::vector<int16_t> ring = RingSamples(SoundPlayer::kSampleRate / 10);
    WriteWav(root_ / "Windows" / "Ring.wav", ring);
    const struct {
        DWORD level;
        int scale;
    } cases[] = {{.level = 5, .scale = 5}, {.level = 2, .scale = 2}, {.level = 9, .scale = 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        const size_t from = Written().size();
        ASSERT_EQ(sounds_.Play(SoundPlay{.event = u"RingTone0",
                                         .file = u"\\Windows\\Ring.wav",
                                         .script = u"p",
                                         .level = c.level,
                                         .lengthMs = platform::kRingLengthMs}),
                  ERROR_SUCCESS);
        const std::vector<int16_t> heard = AwaitSounding(from, ring.size() * 2 + 1);
        std::vector<int16_t> expected;
        for (int repeat = 0; repeat < 2; ++repeat) {
            for (const int16_t sample : ring)
                expected.push_back(int16_t(sample * c.scale / 5));
        }
        expected.push_back(expected.front());
        ASSERT_EQ(heard, expected) << "the ring's samples, then the ring again";

        ASSERT_EQ(sounds_.Stop(u"RingTone0"), ERROR_SUCCESS);
        EXPECT_TRUE(FallsSilent());
    }
}

TEST_F(SoundPlayerTest, AnEventSoundPlaysOnceAndAScriptWithoutPlayIsNotHeard)
{
    const std::vector<int16_t> chime = RingSamples(SoundPlayer::kSampleRate / 20);
    WriteWav(root_ / "Windows" / "Chime.wav", chime);
    SoundPlay vibrate{.event = u"Reminder", .file = u"\\windows\\chime.wav", .script = u"v", .level = 5};
    ASSERT_EQ(sounds_.Play(vibrate), ERROR_SUCCESS);
    EXPECT_TRUE(FallsSilent()) << "a vibration only";

    SoundPlay play = vibrate;
    play.script = u"v0p";
    const size_t from = Written().size();
    ASSERT_EQ(sounds_.Play(play), ERROR_SUCCESS);
    const std::vector<int16_t> heard = AwaitSounding(from, chime.size() * 2);
    EXPECT_TRUE(std::equal(chime.begin(), chime.end(), heard.begin()));
    EXPECT_TRUE(std::all_of(heard.begin() + ptrdiff_t(chime.size()), heard.end(), [](int16_t s) {
        return s == 0;
    })) << "it is heard once";
}

TEST_F(SoundPlayerTest, AKeyToneSoundsItsTwoFrequenciesAtTheWaveVolumeUntilItEnds)
{
    // The phone's key tone request: the tone driver's format block and the
    // buffer naming the high and the low frequency.
    const std::vector<uint8_t> format = {0x00, 0x30, 1,  0, 32, 0, 0, 0,    32,   0, 0,   0, 8, 0,
                                         16,   0,    10, 0, 0,  0, 0, 0x7c, 0x92, 0, 100, 0, 0, 0};
    const struct {
        const char* key;
        uint32_t high;
        uint32_t low;
        DWORD volume;
    } keys[] = {{.key = "5", .high = 1336, .low = 770, .volume = 0x33333333},
                {.key = "#", .high = 1477, .low = 941, .volume = 0xFFFFFFFF}};
    const double others[] = {697, 852, 1209, 1633};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.key);
        const size_t from = Written().size();
        ASSERT_EQ(sounds_.SetWaveVolume(key.volume), ERROR_SUCCESS);
        std::vector<uint8_t> buffer(16);
        const uint32_t words[] = {0, key.high | 0x22220000, 0, key.low | 0x22220000};
        std::memcpy(buffer.data(), words, sizeof words);
        ASSERT_EQ(sounds_.WriteTone(format, buffer), ERROR_SUCCESS);

        const std::vector<int16_t> heard = AwaitSounding(from, SoundPlayer::kSampleRate / 5);
        // Each frequency takes half of the volume's share of full scale.
        const double expected = (key.volume & 0xFFFF) / double(0xFFFF) * INT16_MAX / 2;
        EXPECT_NEAR(Amplitude(heard, key.high), expected, expected * 0.05);
        EXPECT_NEAR(Amplitude(heard, key.low), expected, expected * 0.05);
        for (const double hz : others) {
            if (hz != key.high && hz != key.low) {
                EXPECT_LT(Amplitude(heard, hz), expected * 0.05) << hz << " Hz";
            }
        }

        ASSERT_EQ(sounds_.EndTone(), ERROR_SUCCESS);
        EXPECT_TRUE(FallsSilent());
    }
}

TEST_F(SoundPlayerTest, AFileThatIsNoSoundIsNamedAndStaysSilentWhileTheRecordKeepsIt)
{
    std::ofstream(root_ / "Windows" / "Song.mp3", std::ios::binary) << "ID3 not a wave";
    testing::internal::CaptureStderr();
    for (const char16_t* file : {u"\\Windows\\Song.mp3", u"\\Windows\\Missing.wav"})
        ASSERT_EQ(sounds_.Play(SoundPlay{.event = u"RingTone0", .file = file, .level = 5}), ERROR_SUCCESS);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("simdevice: cannot play \\Windows\\Song.mp3 ("), std::string::npos) << said;
    EXPECT_NE(said.find("simdevice: cannot play \\Windows\\Missing.wav ("), std::string::npos) << said;
    EXPECT_TRUE(FallsSilent());
    std::vector<SoundPlay> plays;
    ASSERT_EQ(sounds_.Plays(plays), ERROR_SUCCESS);
    EXPECT_EQ(plays.size(), 2u);
}

TEST_F(SoundPlayerTest, ANewDevicesRingToneIsHeardAsItsTwoTones)
{
    std::ofstream(root_ / "Windows" / "Ring.wav", std::ios::binary) << platform::DefaultRingTone();
    const size_t from = Written().size();
    ASSERT_EQ(sounds_.Play(SoundPlay{.event = u"RingTone0",
                                     .file = u"\\Windows\\Ring.wav",
                                     .script = u"p",
                                     .level = 5,
                                     .lengthMs = platform::kRingLengthMs}),
              ERROR_SUCCESS);
    // Within the first burst.
    const std::vector<int16_t> heard = AwaitSounding(from, SoundPlayer::kSampleRate * 3 / 10);
    const double expected = 0.2 * INT16_MAX;
    for (const double hz : {440.0, 480.0})
        EXPECT_NEAR(Amplitude(heard, hz), expected, expected * 0.1) << hz << " Hz";
    EXPECT_LT(Amplitude(heard, 697), expected * 0.05);
}

TEST(SoundPlayerOutputTest, WithoutAnAudioOutputTheDeviceOnlyRecordsAndSaysSoOnce)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    platform::LocalSounds sounds(std::make_shared<platform::Clock>(platform::ClockMode::Virtual, 0));
    testing::internal::CaptureStderr();
    const auto player = SoundPlayer::Open(std::filesystem::temp_directory_path(), sounds);
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(player, nullptr);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind("simdevice: no audio output on the host (", 0), 0u) << said;
    EXPECT_EQ(sounds.Play(SoundPlay{.event = u"RingTone0", .file = u"\\Windows\\Ring.wav"}), ERROR_SUCCESS);
}

// The device as simdevice serves it, with the phone application, whose
// ring an incoming call starts; SDL's disk output stands for the host's
// audio and its dummy video for the display.
class DeviceSoundTest : public LinkedDeviceTest {
protected:
    explicit DeviceSoundTest(bool headless) : LinkedDeviceTest(Shell::Installed, PhoneApp::Installed)
    {
        headless_ = headless;
    }

    void PrepareRoot() override
    {
        std::filesystem::create_directories(root_ / "Windows");
        WriteWav(root_ / "Windows" / "Ring.wav", ring_);
        output_ = root_ / "host-audio.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (!headless_)
            setenv("DISPLAY", ":tolvar-none", 1);
    }

    void TearDown() override
    {
        LinkedDeviceTest::TearDown();
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_VIDEODRIVER"})
            unsetenv(name);
        if (!headless_)
            unsetenv("DISPLAY");
    }

    std::vector<SoundPlay> Rings()
    {
        std::vector<SoundPlay> plays;
        EXPECT_EQ(device().sounds().Plays(plays), ERROR_SUCCESS);
        std::erase_if(plays, [](const SoundPlay& play) { return play.event != u"RingTone0"; });
        return plays;
    }

    std::vector<int16_t> Written() const { return ReadSamples(output_); }

    const std::vector<int16_t> ring_ = RingSamples(SoundPlayer::kSampleRate / 4);
    std::filesystem::path output_;
};

class WindowedDeviceSoundTest : public DeviceSoundTest {
protected:
    WindowedDeviceSoundTest() : DeviceSoundTest(false) {}
};

class HeadlessDeviceSoundTest : public DeviceSoundTest {
protected:
    HeadlessDeviceSoundTest() : DeviceSoundTest(true) {}
};

TEST_F(WindowedDeviceSoundTest, AnIncomingCallRingsThroughTheHostsAudioUntilTheCallerHangsUp)
{
    ASSERT_EQ(Devicectl({"call", "in", "5550123"}).first, 0);
    // At the ring category's level as the device starts: the top.
    EXPECT_TRUE(AwaitCondition([&] {
        const std::vector<int16_t> written = Written();
        return std::search(written.begin(), written.end(), ring_.begin(), ring_.begin() + 1000) !=
               written.end();
    })) << "the ring's first samples reach the output";

    // The device's clock stands still: a stop is stamped only once it moved.
    AdvanceClock(700);
    ASSERT_EQ(Devicectl({"call", "hangup"}).first, 0);
    ASSERT_TRUE(AwaitPhoneApp([&] { return !Rings().empty() && Rings().back().stoppedAt.has_value(); }));
    const size_t from = Written().size() + 8192;
    EXPECT_TRUE(AwaitCondition([&] {
        const std::vector<int16_t> written = Written();
        return written.size() >= from + 8192 && std::all_of(written.begin() + ptrdiff_t(from), written.end(),
                                                            [](int16_t s) { return s == 0; });
    })) << "the ring stops with the offer";
}

TEST_F(HeadlessDeviceSoundTest, AnIncomingCallIsRecordedAndNoAudioOutputOpens)
{
    ASSERT_EQ(Devicectl({"call", "in", "5550123"}).first, 0);
    ASSERT_TRUE(AwaitPhoneApp([&] { return Rings().size() == 1; })) << "the ring is recorded";
    EXPECT_FALSE(std::filesystem::exists(output_));
}

} // namespace
