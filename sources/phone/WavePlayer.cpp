#include "phone/WavePlayer.h"

#include "app/TickCounter.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/thread.h"
#include "platform/mmsystem/mmsystem.h"

#include <cstring>
#include <mutex>

namespace {

// The tone driver's request: the format block and its 10 extra bytes.
#pragma pack(push, 1)
struct ToneFormat {
    WAVEFORMATEX format;
    WORD reserved;
    DWORD clock;
    DWORD scale;
};
#pragma pack(pop)
static_assert(sizeof(ToneFormat) == 28);

constexpr ToneFormat kToneFormat{.format = {.wFormatTag = WAVE_FORMAT_TONE,
                                            .nChannels = 1,
                                            .nSamplesPerSec = 32,
                                            .nAvgBytesPerSec = 32,
                                            .nBlockAlign = 8,
                                            .wBitsPerSample = 16,
                                            .cbSize = 10},
                                 .reserved = 0,
                                 .clock = 9600000,
                                 .scale = 100};
constexpr DWORD kToneVolume = 0x33333333;
constexpr DWORD kToneMark = 0x22220000;
// How long a tone "until stopped" holds the device.
constexpr DWORD kLongestToneMs = 10000000;

struct Player {
    // Guards the handles between the tone thread and the thread that cuts it.
    std::mutex lock;
    HANDLE thread = 0;
    HWAVEOUT output = 0;
    WAVEHDR header{};
    DWORD words[4] = {};
    DWORD highHz = 0;
    DWORD lowHz = 0;
    DWORD durationMs = 0;
    uint32_t startedAt = 0;
    // Counts the tone threads made: a thread that was cut finds a newer
    // number and leaves the device alone, even when the cut came before its
    // first wait.
    uintptr_t generation = 0;
};

Player& State()
{
    static Player* const player = new Player;
    return *player;
}

platform::ProcessState::Holder g_playerReset([] {
    Player& player = State();
    std::lock_guard guard(player.lock);
    player.thread = 0;
    player.output = 0;
    player.header = {};
    player.highHz = player.lowHz = player.durationMs = player.startedAt = 0;
});

// Closes the device and ends the tone thread. The caller holds the lock.
void Cut(Player& player)
{
    if (!player.thread)
        return;
    if (player.output) {
        waveOutReset(player.output);
        waveOutUnprepareHeader(player.output, &player.header, sizeof player.header);
        waveOutClose(player.output);
    }
    player.output = 0;
    player.durationMs = 0;
    ++player.generation;
    TerminateThread(player.thread, 0);
    CloseHandle(player.thread);
    player.thread = 0;
}

DWORD ToneThread(LPVOID parameter)
{
    Player& player = State();
    const uintptr_t generation = uintptr_t(parameter);
    DWORD duration = 0;
    DWORD saved = 0;
    {
        std::lock_guard guard(player.lock);
        if (player.generation != generation)
            return 0;
        HWAVEOUT output = 0;
        if (waveOutOpen(&output, WAVE_MAPPER, &kToneFormat.format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
            return DWORD(-1);
        player.output = output;
        if (waveOutGetVolume(output, &saved) != MMSYSERR_NOERROR ||
            waveOutSetVolume(output, kToneVolume) != MMSYSERR_NOERROR)
            return DWORD(-1);
        player.words[0] = 0;
        player.words[1] = player.highHz | kToneMark;
        player.words[2] = 0;
        player.words[3] = player.lowHz | kToneMark;
        player.header = {};
        player.header.lpData = reinterpret_cast<LPSTR>(player.words);
        player.header.dwBufferLength = sizeof player.words;
        waveOutPrepareHeader(output, &player.header, sizeof player.header);
        waveOutWrite(output, &player.header, sizeof player.header);
        duration = player.durationMs == WavePlayer::kUntilStopped ? kLongestToneMs : player.durationMs;
    }
    Sleep(duration);
    std::lock_guard guard(player.lock);
    if (player.generation != generation)
        return 0;
    const HWAVEOUT output = player.output;
    waveOutReset(output);
    waveOutUnprepareHeader(output, &player.header, sizeof player.header);
    // A volume that cannot be restored leaves the device open for the next
    // start or stop to close.
    if (waveOutSetVolume(output, saved) != MMSYSERR_NOERROR)
        return 0;
    waveOutClose(output);
    player.output = 0;
    player.durationMs = 0;
    return 0;
}

} // namespace

namespace WavePlayer {

void Start(DWORD highHz, DWORD lowHz, DWORD durationMs)
{
    Player& player = State();
    std::lock_guard guard(player.lock);
    player.startedAt = 0;
    Cut(player);
    player.durationMs = durationMs;
    player.highHz = highHz;
    player.lowHz = lowHz;
    player.thread =
        CreateThread(nullptr, 0, ToneThread, reinterpret_cast<LPVOID>(++player.generation), 0, nullptr);
    player.startedAt = UpdateTicks();
}

void Stop()
{
    Player& player = State();
    std::lock_guard guard(player.lock);
    player.startedAt = 0;
    Cut(player);
}

uint32_t StartedAt()
{
    Player& player = State();
    std::lock_guard guard(player.lock);
    return player.startedAt;
}

} // namespace WavePlayer
