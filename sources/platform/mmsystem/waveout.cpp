#include "platform/mmsystem/mmsystem.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/SoundService.h"
#include "platform/drivers/HardwareSettings.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/ProcessState.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {

// The tone driver's extra bytes: a 16-bit word and two 32-bit words.
constexpr WORD kToneExtraBytes = 10;

struct OpenOutput {
    // The whole format block, extra bytes included.
    std::vector<uint8_t> format;
    std::set<WAVEHDR*> queued;
};

std::mutex g_mutex;
std::map<HWAVEOUT, OpenOutput> g_outputs;
platform::ProcessState::Holder g_outputsReset([] {
    std::lock_guard guard(g_mutex);
    g_outputs.clear();
});

platform::HardwareState WaveState()
{
    auto& device = platform::Device::Current();
    return platform::ReadHardwareState(device.stateFolder(), platform::HardwarePart::WaveOutput);
}

// The output's entry, null when the handle is not an open output. The caller
// holds g_mutex.
OpenOutput* Find(HWAVEOUT output)
{
    const auto found = g_outputs.find(output);
    return found == g_outputs.end() ? nullptr : &found->second;
}

// Ends the tone of the output's queued buffers. The caller holds g_mutex.
void EndQueued(OpenOutput& open)
{
    if (open.queued.empty())
        return;
    for (WAVEHDR* header : open.queued)
        header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    open.queued.clear();
    platform::Device::Current().sounds().EndTone();
}

} // namespace

MMRESULT waveOutOpen(HWAVEOUT* output, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR, DWORD_PTR,
                     DWORD flags)
{
    if (!output || !format)
        return MMSYSERR_INVALPARAM;
    if (flags != CALLBACK_NULL)
        return MMSYSERR_INVALFLAG;
    if (deviceId != WAVE_MAPPER && deviceId != 0)
        return MMSYSERR_BADDEVICEID;
    if (WaveState() == platform::HardwareState::Absent)
        return MMSYSERR_NODRIVER;
    if (format->wFormatTag != WAVE_FORMAT_TONE || format->cbSize != kToneExtraBytes)
        return WAVERR_BADFORMAT;
    const auto* bytes = reinterpret_cast<const uint8_t*>(format);
    OpenOutput open{.format = std::vector<uint8_t>(bytes, bytes + sizeof(WAVEFORMATEX) + format->cbSize)};
    const HWAVEOUT handle = platform::HandleTable::NewValue();
    std::lock_guard guard(g_mutex);
    g_outputs.emplace(handle, std::move(open));
    *output = handle;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT output)
{
    std::lock_guard guard(g_mutex);
    OpenOutput* open = Find(output);
    if (!open)
        return MMSYSERR_INVALHANDLE;
    if (!open->queued.empty())
        return WAVERR_STILLPLAYING;
    g_outputs.erase(output);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT output, WAVEHDR* header, UINT size)
{
    std::lock_guard guard(g_mutex);
    if (!Find(output))
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR) || (!header->lpData && header->dwBufferLength != 0))
        return MMSYSERR_INVALPARAM;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT output, WAVEHDR* header, UINT size)
{
    std::lock_guard guard(g_mutex);
    OpenOutput* open = Find(output);
    if (!open)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    if (open->queued.contains(header))
        return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT output, WAVEHDR* header, UINT size)
{
    std::lock_guard guard(g_mutex);
    OpenOutput* open = Find(output);
    if (!open)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    if (!(header->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (WaveState() == platform::HardwareState::Failing)
        return MMSYSERR_ERROR;
    const auto* data = reinterpret_cast<const uint8_t*>(header->lpData);
    const std::vector<uint8_t> buffer(data, data + header->dwBufferLength);
    if (platform::Device::Current().sounds().WriteTone(open->format, buffer) != ERROR_SUCCESS)
        return MMSYSERR_ERROR;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    open->queued.insert(header);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT output)
{
    std::lock_guard guard(g_mutex);
    OpenOutput* open = Find(output);
    if (!open)
        return MMSYSERR_INVALHANDLE;
    EndQueued(*open);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT output, DWORD* volume)
{
    {
        std::lock_guard guard(g_mutex);
        if (output && !Find(output))
            return MMSYSERR_INVALHANDLE;
    }
    if (!volume)
        return MMSYSERR_INVALPARAM;
    if (WaveState() == platform::HardwareState::Failing)
        return MMSYSERR_ERROR;
    return platform::Device::Current().sounds().WaveVolume(*volume) == ERROR_SUCCESS ? MMSYSERR_NOERROR
                                                                                     : MMSYSERR_ERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT output, DWORD volume)
{
    {
        std::lock_guard guard(g_mutex);
        if (output && !Find(output))
            return MMSYSERR_INVALHANDLE;
    }
    if (WaveState() == platform::HardwareState::Failing)
        return MMSYSERR_ERROR;
    return platform::Device::Current().sounds().SetWaveVolume(volume) == ERROR_SUCCESS ? MMSYSERR_NOERROR
                                                                                       : MMSYSERR_ERROR;
}
