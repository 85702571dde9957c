#include "platform/ossvcs/eventsound.h"

#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/Device.h"
#include "platform/device/SoundService.h"
#include "platform/files/files.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/registry/regext.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr char16_t kSoundsKey[] = u"ControlPanel\\Sounds\\";
constexpr char16_t kCategoriesKey[] = u"ControlPanel\\SoundCategories\\";
constexpr DWORD kFullLevel = 5;
// Enough of a WAV file to find its format and the start of its data.
constexpr DWORD kHeaderBytes = 4096;

struct Playing {
    std::u16string event;
    UINT_PTR timer = 0;
    HWND notify = 0;
};

std::mutex g_mutex;
Playing g_playing;
platform::ProcessState::Holder g_playingReset([] {
    std::lock_guard guard(g_mutex);
    g_playing = {};
});

std::u16string ReadText(const std::u16string& key, LPCWSTR name)
{
    WCHAR text[MAX_PATH] = {};
    if (FAILED(RegistryGetString(HKEY_CURRENT_USER, key.c_str(), name, text, MAX_PATH)))
        return {};
    return text;
}

uint32_t ReadU32(const uint8_t* bytes)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// How long a WAV file lasts by its header; the default for anything else.
uint32_t SoundLength(const uint8_t* bytes, DWORD size)
{
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return kEventSoundDefaultMs;
    uint32_t bytesPerSecond = 0;
    for (DWORD at = 12; size - at >= 8;) {
        const uint32_t chunk = ReadU32(bytes + at + 4);
        if (std::memcmp(bytes + at, "fmt ", 4) == 0 && chunk >= 12 && size - at - 8 >= 12)
            bytesPerSecond = ReadU32(bytes + at + 16);
        if (std::memcmp(bytes + at, "data", 4) == 0)
            return bytesPerSecond ? uint32_t(uint64_t(chunk) * 1000 / bytesPerSecond) : kEventSoundDefaultMs;
        if (chunk > size - at - 8)
            break;
        at += 8 + chunk + (chunk & 1);
    }
    return kEventSoundDefaultMs;
}

// False when the file cannot be opened.
bool ReadLength(const std::u16string& file, uint32_t& lengthMs)
{
    const HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    uint8_t header[kHeaderBytes];
    DWORD read = 0;
    if (!ReadFile(handle, header, sizeof header, &read, nullptr))
        read = 0;
    CloseHandle(handle);
    lengthMs = SoundLength(header, read);
    return true;
}

// Forgets the process's sound and gives what it was. The caller holds
// g_mutex.
Playing TakePlaying()
{
    Playing taken = std::move(g_playing);
    g_playing = {};
    return taken;
}

void EndTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(0, id);
    HWND notify = 0;
    {
        std::lock_guard guard(g_mutex);
        if (g_playing.timer != id)
            return;
        notify = TakePlaying().notify;
    }
    if (notify)
        PostMessageW(notify, kEventSoundDoneMessage, 0, 0);
}

} // namespace

HRESULT EventSoundPlay(LPCWSTR event, LPCWSTR script, HWND notify)
{
    if (!event || !*event)
        return E_INVALIDARG;
    const std::u16string soundKey = kSoundsKey + std::u16string(event);
    const std::u16string file = ReadText(soundKey, u"Sound");
    uint32_t lengthMs = 0;
    if (file.empty() || !ReadLength(file, lengthMs))
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    DWORD level = kFullLevel;
    const std::u16string category = ReadText(soundKey, u"Category");
    if (!category.empty() &&
        FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, (kCategoriesKey + category).c_str(), u"InitVol", &level)))
        level = kFullLevel;
    EventSoundStop();
    auto& sounds = platform::Device::Current().sounds();
    const platform::SoundPlay play{.event = event,
                                   .file = file,
                                   .script = script ? script : u"",
                                   .level = level < kFullLevel ? level : kFullLevel,
                                   .lengthMs = lengthMs};
    if (sounds.Play(play) != ERROR_SUCCESS)
        return E_FAIL;
    const UINT_PTR timer = SetTimer(0, 0, lengthMs, EndTimer);
    std::lock_guard guard(g_mutex);
    g_playing = Playing{.event = event, .timer = timer, .notify = notify};
    return S_OK;
}

HRESULT EventSoundStop()
{
    Playing stopped;
    {
        std::lock_guard guard(g_mutex);
        if (g_playing.event.empty())
            return S_FALSE;
        stopped = TakePlaying();
    }
    // A timer of another thread ends itself when it fires and finds no sound.
    KillTimer(0, stopped.timer);
    platform::Device::Current().sounds().Stop(stopped.event);
    return S_OK;
}
