/*
 * Serialises sounds with one flag and a deque: Play starts a sound or stores it, and
 * OnPlaybackDone clears the flag and feeds the oldest stored item back through Play. Clear and the
 * destructor empty the deque before they stop the running sound.
 */
#include "phone/NotificationSoundQueue.h"

#include "app/AppSettings.h"
#include "app/SystemUtils.h"
#include "phone/PhoneHost.h"
#include "phone/SoundEngine.h"

namespace {

HINSTANCE Instance()
{
    const PhoneHost* host = PhoneHost::Current();
    return host ? host->appInstance() : HINSTANCE(0);
}

} // namespace

NotificationSoundQueue::~NotificationSoundQueue()
{
    Clear();
}

void NotificationSoundQueue::Play(const std::u16string& path, DWORD level, bool scriptFlag)
{
    if (path.empty())
        return;
    if (playing_) {
        queue_.push_back({path, level, scriptFlag});
        return;
    }
    playing_ = true;
    SoundEngine::Play(Instance(), path.c_str(), level, scriptFlag ? u"v0p" : u"p");
    // A sound that did not start never ends: waiting for its end would hold
    // every later reminder in the queue.
    if (!SoundEngine::IsPlaying())
        playing_ = false;
}

void NotificationSoundQueue::Clear()
{
    queue_.clear();
    if (!playing_)
        return;
    SoundEngine::Stop();
    playing_ = false;
}

void NotificationSoundQueue::OnPlaybackNotify()
{
    if (playing_ && AppSettings::Instance().GetFlag(SettingsFlag::ReminderDisplayOn))
        SystemUtils::SetDisplayPower(DisplayPower::On);
}

void NotificationSoundQueue::OnPlaybackDone()
{
    // After Clear the flag is down, so a late end notice starts nothing.
    if (!playing_)
        return;
    // Must come before Play, which would otherwise put the item back in the queue.
    playing_ = false;
    if (queue_.empty())
        return;
    const Item next = std::move(queue_.front());
    queue_.pop_front();
    Play(next.path, next.level, next.scriptFlag);
}
