#include "phone/SoundEngine.h"

#include "app/LibraryOrdinal.h"
#include "app/Log.h"
#include "app/RegistryHelpers.h"
#include "app/TickCounter.h"
#include "phone/SoundClient.h"
#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/loader/loader.h"
#include "platform/ossvcs/eventsound.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <string>

namespace {

constexpr WCHAR kServicesLibrary[] = u"\\windows\\ossvcs.dll";
constexpr WCHAR kCategoriesKey[] = u"ControlPanel\\SoundCategories";
constexpr WCHAR kSoundsKey[] = u"ControlPanel\\Sounds";
constexpr WCHAR kRingCategoryKey[] = u"ControlPanel\\SoundCategories\\Ring";
constexpr WCHAR kVolumeKey[] = u"ControlPanel\\Volume";
constexpr WCHAR kClassPrefix[] = u"QuillentSound";
constexpr DWORD kVolumeStep = 0x33333333;
constexpr DWORD kShutdownWaitMs = 100;
// The watch thread's word that the platform's stop event was set; the window
// ends the playback, so that clients are only ever told on its thread.
constexpr UINT kStopEventMessage = WM_USER + 1;
// The notification window's timer that ends a playback whose completion came
// before the minimum play time was up.
constexpr UINT_PTR kHeldCompletionTimer = 1;

using PlayFunction = HRESULT (*)(LPCWSTR event, LPCWSTR script, HWND notify);
using StopFunction = HRESULT (*)();

struct Engine {
    HMODULE library = 0;
    PlayFunction play = nullptr;
    StopFunction stop = nullptr;
    std::u16string className;
    HWND window = 0;
    HANDLE exitEvent = 0;
    HANDLE watchThread = 0;
    bool playing = false;
    bool clientsNotified = false;
    uint32_t playStart = 0;
    std::set<SoundClient*> clients;
};

Engine g_engine;
platform::ProcessState::Holder g_engineReset([] { g_engine = Engine{}; });

std::u16string KeyPath(const WCHAR* parent, const WCHAR* name)
{
    return std::u16string(parent) + u"\\" + name;
}

void EndPlaybackForClients()
{
    if (!g_engine.clientsNotified)
        return;
    g_engine.clientsNotified = false;
    // A client may leave the set while it is told.
    const std::set<SoundClient*> clients = g_engine.clients;
    for (SoundClient* client : clients) {
        if (g_engine.clients.contains(client))
            client->OnPlaybackDone();
    }
}

// A completion held back must not end a later sound.
void ForgetHeldCompletion()
{
    if (g_engine.window)
        KillTimer(g_engine.window, kHeldCompletionTimer);
}

void EndPlayback()
{
    ForgetHeldCompletion();
    g_engine.playing = false;
    g_engine.playStart = 0;
    EndPlaybackForClients();
}

// A sound shorter than the minimum play time still ends: its completion is
// held until that time is up, and every play asked for meanwhile is dropped.
void Complete(HWND window)
{
    if (!g_engine.playing || g_engine.playStart == 0)
        return;
    const uint32_t played = UpdateTicks() - g_engine.playStart;
    if (played > SoundEngine::kMinimumPlayMs)
        EndPlayback();
    else
        SetTimer(window, kHeldCompletionTimer, SoundEngine::kMinimumPlayMs + 1 - played, nullptr);
}

LRESULT NotificationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kEventSoundDoneMessage) {
        Complete(window);
    } else if (message == WM_TIMER && wParam == kHeldCompletionTimer) {
        KillTimer(window, kHeldCompletionTimer);
        Complete(window);
    } else if (message == kStopEventMessage) {
        EndPlayback();
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Waits for the platform's stop event until the exit event; the stop event
// is the thread's own handle, closed as it ends.
DWORD StopWatch(LPVOID parameter)
{
    const HWND window = g_engine.window;
    const HANDLE events[] = {HANDLE(reinterpret_cast<uintptr_t>(parameter)), g_engine.exitEvent};
    while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) {
        EventModify(events[0], EVENT_RESET);
        PostMessageW(window, kStopEventMessage, 0, 0);
    }
    CloseHandle(events[0]);
    return 0;
}

void StartStopWatch()
{
    if (g_engine.watchThread)
        return;
    const HANDLE stopEvent = CreateEventW(nullptr, FALSE, FALSE, SoundEngine::kStopEventName);
    g_engine.exitEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (stopEvent && g_engine.exitEvent)
        g_engine.watchThread =
            CreateThread(nullptr, 0, StopWatch, reinterpret_cast<LPVOID>(uintptr_t(stopEvent)), 0, nullptr);
    if (g_engine.watchThread)
        return;
    if (stopEvent)
        CloseHandle(stopEvent);
    if (g_engine.exitEvent)
        CloseHandle(g_engine.exitEvent);
    g_engine.exitEvent = 0;
}

void EndStopWatch()
{
    if (!g_engine.watchThread)
        return;
    SetEvent(g_engine.exitEvent);
    DWORD waited = WAIT_TIMEOUT;
    while ((waited = WaitForSingleObject(g_engine.watchThread, kShutdownWaitMs)) == WAIT_TIMEOUT) {
    }
    if (waited == WAIT_FAILED)
        TerminateThread(g_engine.watchThread, 0);
    CloseHandle(g_engine.watchThread);
    CloseHandle(g_engine.exitEvent);
    g_engine.watchThread = g_engine.exitEvent = 0;
}

bool MakeClassName()
{
    if (!g_engine.className.empty())
        return true;
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid)))
        return false;
    WCHAR text[MAX_PATH] = {};
    if (StringFromGUID2(guid, text, MAX_PATH) == 0)
        return false;
    g_engine.className = std::u16string(kClassPrefix) + text;
    return true;
}

void CopyRingCategory()
{
    HKEY category = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, KeyPath(kCategoriesKey, SoundEngine::kCategoryName), category, true))
        return;
    HKEY ring = 0;
    const bool ringOpen = OpenRegKey(HKEY_CURRENT_USER, kRingCategoryKey, ring, false);
    for (const WCHAR* name : {u"InitVol", u"Speaker", u"AttenuationCategory"}) {
        DWORD value = 0;
        if (!ringOpen || !ReadRegDword(ring, name, value))
            value = 0;
        WriteRegDword(category, name, value);
    }
    if (ringOpen)
        CloseRegKey(ring);
    CloseRegKey(category);
}

void WriteSound(const WCHAR* path)
{
    HKEY sound = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, KeyPath(kSoundsKey, SoundEngine::kEventName), sound, true))
        return;
    WriteRegString(sound, u"Sound", path);
    CloseRegKey(sound);
}

} // namespace

namespace SoundEngine {

bool Initialize(HINSTANCE instance)
{
    if (g_engine.window && IsWindow(g_engine.window))
        return true;
    g_engine.window = 0;
    g_engine.playing = false;
    if (!MakeClassName())
        return false;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = NotificationProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = g_engine.className.c_str();
    if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    g_engine.window =
        CreateWindowExW(0, g_engine.className.c_str(), nullptr, 0, -1, -1, 0, 0, 0, 0, instance, nullptr);
    if (!g_engine.window)
        return false;
    if (!g_engine.library) {
        g_engine.library = LoadLibraryW(kServicesLibrary);
        if (!g_engine.library)
            return false;
    }
    if (!g_engine.play)
        g_engine.play = LibraryOrdinal<PlayFunction>(g_engine.library, kEventSoundPlayOrdinal);
    if (!g_engine.stop)
        g_engine.stop = LibraryOrdinal<StopFunction>(g_engine.library, kEventSoundStopOrdinal);
    CopyRingCategory();
    SetCategoryVolume(GetSystemVolumeLevel());
    HKEY sound = 0;
    if (OpenRegKey(HKEY_CURRENT_USER, KeyPath(kSoundsKey, kEventName), sound, true)) {
        WriteRegString(sound, u"Sound", u"");
        WriteRegString(sound, u"Category", kCategoryName);
        WriteRegString(sound, u"Script", u"p");
        CloseRegKey(sound);
    }
    StartStopWatch();
    return true;
}

void Play(HINSTANCE instance, const WCHAR* path, DWORD level, const WCHAR* script)
{
    if (!Initialize(instance))
        WriteLogWarning(u"SE > initialize failed!");
    if (g_engine.playing)
        return;
    if (level != kKeepLevel)
        SetCategoryVolume(level);
    WriteSound(path ? path : u"");
    if (!g_engine.play || g_engine.play(kEventName, script, g_engine.window) < 0)
        return;
    g_engine.playStart = UpdateTicks();
    g_engine.playing = true;
    g_engine.clientsNotified = true;
    const std::set<SoundClient*> clients = g_engine.clients;
    for (SoundClient* client : clients) {
        if (g_engine.clients.contains(client))
            client->OnPlaybackNotify();
    }
}

void Shutdown()
{
    ForgetHeldCompletion();
    g_engine.playing = false;
    EndStopWatch();
    if (g_engine.window) {
        DestroyWindow(g_engine.window);
        g_engine.window = 0;
    }
    if (g_engine.library) {
        FreeLibrary(g_engine.library);
        g_engine.library = 0;
    }
    g_engine.play = nullptr;
    g_engine.stop = nullptr;
    DeleteRegKeyTree(HKEY_CURRENT_USER, KeyPath(kCategoriesKey, kCategoryName));
    DeleteRegKeyTree(HKEY_CURRENT_USER, KeyPath(kSoundsKey, kEventName));
}

void Stop()
{
    if (!g_engine.playing)
        return;
    if (g_engine.stop)
        g_engine.stop();
    ForgetHeldCompletion();
    g_engine.playing = false;
}

bool IsPlaying()
{
    return g_engine.playing;
}

HWND NotificationWindow()
{
    return g_engine.window;
}

std::pair<std::set<SoundClient*>::iterator, bool> RegisterClient(SoundClient* client)
{
    return g_engine.clients.insert(client);
}

void UnregisterClient(SoundClient* client)
{
    g_engine.clients.erase(client);
    if (!g_engine.clients.empty())
        return;
    if (g_engine.clientsNotified && g_engine.playing) {
        if (g_engine.stop)
            g_engine.stop();
        g_engine.playing = false;
    }
    Shutdown();
}

} // namespace SoundEngine

DWORD GetSystemVolumeLevel()
{
    HKEY key = 0;
    DWORD value = 0;
    if (OpenRegKey(HKEY_CURRENT_USER, kVolumeKey, key, false)) {
        if (!ReadRegDword(key, u"Volume", value))
            value = 0;
        CloseRegKey(key);
        return value / kVolumeStep;
    }
    if (OpenRegKey(HKEY_CURRENT_USER, kRingCategoryKey, key, false)) {
        if (!ReadRegDword(key, u"InitVol", value))
            value = 0;
        CloseRegKey(key);
    }
    return value;
}

void SetCategoryVolume(DWORD level)
{
    if (level >= SoundEngine::kKeepLevel)
        return;
    HKEY category = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, KeyPath(kCategoriesKey, SoundEngine::kCategoryName), category, true))
        return;
    WriteRegDword(category, u"InitVol", level);
    CloseRegKey(category);
}
