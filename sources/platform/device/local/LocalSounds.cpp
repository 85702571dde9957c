/*
 * Records the sounds and tones a device asks for and passes each request on to one optional
 * listener. Requests are stamped with the device's clock and kept in two bounded lists. The
 * listener is called with mutex_ held, so it must not call back into this object, and once Listen
 * has returned the previous listener is no longer in use.
 */
#include "platform/device/local/LocalSounds.h"

#include "platform/base/errors.h"

namespace platform {

namespace {

template <typename Record> void Append(std::vector<Record>& records, Record record, size_t limit)
{
    // Room is made before the push, so 256 records with a limit of 256 become 255 and then 256
    // again. limit must be at least 1.
    if (records.size() >= limit)
        records.erase(records.begin());
    records.push_back(std::move(record));
}

} // namespace

DWORD LocalSounds::Play(const SoundPlay& play)
{
    SoundPlay stamped = play;
    stamped.startedAt = clock_->Ticks();
    stamped.stoppedAt.reset();
    std::lock_guard guard(mutex_);
    // Told before Append, which moves stamped away.
    if (listener_)
        listener_->Played(stamped);
    Append(plays_, std::move(stamped), kMaxRecords);
    return ERROR_SUCCESS;
}

DWORD LocalSounds::Stop(std::u16string_view event)
{
    const uint64_t now = clock_->Ticks();
    std::lock_guard guard(mutex_);
    for (auto play = plays_.rbegin(); play != plays_.rend(); ++play) {
        if (play->event != event)
            continue;
        // Only the newest play of the event is looked at. One started at 1000 for 500 ms gets
        // stoppedAt when stopped at 1200, but not at 1500, when it had already run out.
        if (!play->stoppedAt && now < play->startedAt + play->lengthMs)
            play->stoppedAt = now;
        // The host's sound may outlast the record's end: the device's clock
        // need not run with the host's.
        if (listener_)
            listener_->Stopped(event);
        break;
    }
    return ERROR_SUCCESS;
}

DWORD LocalSounds::Plays(std::vector<SoundPlay>& plays)
{
    std::lock_guard guard(mutex_);
    plays = plays_;
    return ERROR_SUCCESS;
}

DWORD LocalSounds::WriteTone(const std::vector<uint8_t>& format, const std::vector<uint8_t>& buffer)
{
    ToneRequest tone{.format = format, .buffer = buffer, .writtenAt = clock_->Ticks()};
    std::lock_guard guard(mutex_);
    if (listener_)
        listener_->ToneWritten(tone, waveVolume_);
    Append(tones_, std::move(tone), kMaxRecords);
    return ERROR_SUCCESS;
}

DWORD LocalSounds::EndTone()
{
    const uint64_t now = clock_->Ticks();
    std::lock_guard guard(mutex_);
    // endedAt 0 marks a tone still sounding, so a second EndTone changes nothing and the listener
    // is not told again.
    if (!tones_.empty() && tones_.back().endedAt == 0) {
        tones_.back().endedAt = now;
        if (listener_)
            listener_->ToneEnded();
    }
    return ERROR_SUCCESS;
}

DWORD LocalSounds::Tones(std::vector<ToneRequest>& tones)
{
    std::lock_guard guard(mutex_);
    tones = tones_;
    return ERROR_SUCCESS;
}

DWORD LocalSounds::WaveVolume(DWORD& volume)
{
    std::lock_guard guard(mutex_);
    volume = waveVolume_;
    return ERROR_SUCCESS;
}

DWORD LocalSounds::SetWaveVolume(DWORD volume)
{
    std::lock_guard guard(mutex_);
    waveVolume_ = volume;
    if (listener_)
        listener_->WaveVolumeChanged(volume);
    return ERROR_SUCCESS;
}

void LocalSounds::Listen(SoundListener* listener)
{
    std::lock_guard guard(mutex_);
    listener_ = listener;
}

} // namespace platform
