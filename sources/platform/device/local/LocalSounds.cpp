#include "platform/device/local/LocalSounds.h"

#include "platform/base/errors.h"

namespace platform {

namespace {

template <typename Record> void Append(std::vector<Record>& records, Record record, size_t limit)
{
    if (records.size() >= limit)
        records.erase(records.begin());
    records.push_back(std::move(record));
}

} // namespace

DWORD LocalSounds::Play(const SoundPlay& play)
{
    SoundPlay stamped = play;
    stamped.startedAt = clock_->Ticks();
    stamped.stoppedAt = 0;
    std::lock_guard guard(mutex_);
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
        if (play->stoppedAt == 0 && now < play->startedAt + play->lengthMs)
            play->stoppedAt = now;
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
    Append(tones_, std::move(tone), kMaxRecords);
    return ERROR_SUCCESS;
}

DWORD LocalSounds::EndTone()
{
    const uint64_t now = clock_->Ticks();
    std::lock_guard guard(mutex_);
    if (!tones_.empty() && tones_.back().endedAt == 0)
        tones_.back().endedAt = now;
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
    return ERROR_SUCCESS;
}

} // namespace platform
