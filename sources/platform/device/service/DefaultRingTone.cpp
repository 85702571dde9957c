/*
 * Works out the sample count from the durations first, because the WAV header states sizes ahead
 * of the samples, then has Put append the header fields and each computed sample to one string.
 */
#include "platform/device/service/DefaultRingTone.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace platform {

namespace {

constexpr uint32_t kSampleRate = 8000;
constexpr double kLowHz = 440;
constexpr double kHighHz = 480;
// Each frequency's share of full scale: loud enough to be heard, far from
// clipping.
constexpr double kAmplitude = 0.2 * INT16_MAX;
constexpr uint32_t kBurstMs = 400;
constexpr uint32_t kGapMs = 200;
constexpr uint32_t kPauseMs = 2000;

// Appends the low size bytes of value, lowest first, as WAV wants whatever the host's byte order:
// 8000 in 4 bytes becomes 40 1F 00 00.
void Put(std::string& bytes, uint32_t value, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

} // namespace

std::string DefaultRingTone()
{
    const uint32_t burst = kSampleRate * kBurstMs / 1000;
    const uint32_t gap = kSampleRate * kGapMs / 1000;
    const uint32_t pause = kSampleRate * kPauseMs / 1000;
    const uint32_t samples = 2 * burst + gap + pause;
    std::string bytes = "RIFF";
    // This size leaves out the 8 bytes up to its own end: it counts 36 more header bytes and, for
    // 24000 samples, 48000 of data.
    Put(bytes, 36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    Put(bytes, 16, 4);
    Put(bytes, 1, 2); // PCM
    Put(bytes, 1, 2);
    Put(bytes, kSampleRate, 4);
    Put(bytes, kSampleRate * 2, 4);
    Put(bytes, 2, 2);
    Put(bytes, 16, 2);
    bytes += "data";
    Put(bytes, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        // Counts from 0 in both bursts, so each starts at phase zero; the value burst marks
        // silence, as for i from 3200 to 4799.
        const uint32_t inBurst = i < burst                                 ? i
                                 : i >= burst + gap && i < 2 * burst + gap ? i - burst - gap
                                                                           : burst;
        double value = 0;
        if (inBurst < burst) {
            const double seconds = double(inBurst) / kSampleRate;
            value = kAmplitude * (std::sin(2 * std::numbers::pi * kLowHz * seconds) +
                                  std::sin(2 * std::numbers::pi * kHighHz * seconds));
        }
        Put(bytes, uint32_t(uint16_t(int16_t(std::lround(value)))), 2);
    }
    return bytes;
}

} // namespace platform
