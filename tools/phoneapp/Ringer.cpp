/*
 * Plays the ring tone named in the registry and watches the device's stop event on a thread of its
 * own. The watcher does not touch the sound or ringing_: it posts kStopMessage to the thread that
 * called Create, and the ring ends when that thread handles the message and calls Stop. That
 * thread therefore has to run a message loop.
 */
#include "Ringer.h"

#include "platform/device/Device.h"
#include "platform/device/SoundService.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/registry/regext.h"

#include <string>

namespace {

constexpr char16_t kStopEventName[] = u"EventSounds_GlobalStopEvent";
constexpr char16_t kRingEvent[] = u"RingTone0";
constexpr char16_t kRingToneKey[] = u"ControlPanel\\Sounds\\RingTone0";
constexpr char16_t kRingCategoryKey[] = u"ControlPanel\\SoundCategories\\Ring";
constexpr DWORD kFullLevel = 5;

} // namespace

Ringer::~Ringer()
{
    if (thread_) {
        // The watcher has to be gone before the events it waits on are closed.
        SetEvent(exitEvent_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    Stop();
    for (const HANDLE event : {stopEvent_, exitEvent_}) {
        if (event)
            CloseHandle(event);
    }
}

bool Ringer::Create()
{
    owner_ = GetCurrentThreadId();
    // Manual reset, so that one setting wakes every watcher of the device,
    // this ring and any program's sound engine alike; each resets it.
    stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, kStopEventName);
    exitEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!stopEvent_ || !exitEvent_)
        return false;
    // The owner's id and both events must be set before the thread starts, since Watch reads them
    // without further waiting.
    thread_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
    return thread_ != 0;
}

void Ringer::Start()
{
    WCHAR file[MAX_PATH] = {};
    // "*none*" and "*vibrate*" name no file.
    if (ringing_ || FAILED(RegistryGetString(HKEY_CURRENT_USER, kRingToneKey, u"Sound", file, MAX_PATH)) ||
        file[0] == u'\0' || file[0] == u'*')
        return;
    DWORD level = kFullLevel;
    // A missing level or one above 5 rings at full: 3 stays 3, 7 becomes 5.
    if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, kRingCategoryKey, u"InitVol", &level)) ||
        level > kFullLevel)
        level = kFullLevel;
    const platform::SoundPlay play{.event = kRingEvent,
                                   .file = file,
                                   .script = u"p",
                                   .level = level,
                                   .lengthMs = platform::kRingLengthMs};
    // Set only when the service took the sound, so Stop does nothing after a refusal and a later
    // Start may try again.
    ringing_ = platform::Device::Current().sounds().Play(play) == ERROR_SUCCESS;
}

void Ringer::Stop()
{
    if (!ringing_)
        return;
    ringing_ = false;
    platform::Device::Current().sounds().Stop(kRingEvent);
}

DWORD Ringer::Watch(LPVOID self)
{
    auto& ringer = *static_cast<Ringer*>(self);
    const HANDLE events[] = {ringer.stopEvent_, ringer.exitEvent_};
    // The stop event is index 0; the exit event gives index 1 and ends the loop. The stop event is
    // manual-reset, so without the reset below the wait would return at once and post again and
    // again.
    while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) {
        ResetEvent(ringer.stopEvent_);
        PostThreadMessageW(ringer.owner_, kStopMessage, 0, 0);
    }
    return 0;
}
