// The reminder sounds, played one after another through the sound engine: a
// sound asked for while one of the queue's plays waits its turn. The queue
// only orders its own sounds; one that the engine drops (another client's
// sound plays) or cannot play is lost.
#pragma once

#include "phone/SoundClient.h"
#include "platform/base/types.h"

#include <deque>
#include <string>

class NotificationSoundQueue : public SoundClient {
public:
    NotificationSoundQueue() = default;
    ~NotificationSoundQueue() override;

    // An empty path does nothing. scriptFlag plays with "v0p", else "p".
    void Play(const std::u16string& path, DWORD level, bool scriptFlag);
    // Drops the queued sounds and stops the one the queue plays.
    void Clear();

    bool playing() const { return playing_; }
    size_t queued() const { return queue_.size(); }

    // Switches the display on when the ReminderDisplayOn flag says so.
    void OnPlaybackNotify() override;
    // Plays the next queued sound.
    void OnPlaybackDone() override;

private:
    struct Item {
        std::u16string path;
        DWORD level = 0;
        bool scriptFlag = false;
    };

    bool playing_ = false;
    std::deque<Item> queue_;
};
