// The base of every object that plays through the sound engine: it is told
// when a sound of the engine starts and when it ends, on the user-interface
// thread. Making one enters it in the engine's client set; destroying the
// last one while its sound plays stops the sound and takes the engine down.
#pragma once

class SoundClient {
public:
    virtual ~SoundClient();

    virtual void OnPlaybackNotify() = 0;
    virtual void OnPlaybackDone() = 0;

protected:
    SoundClient();
    SoundClient(const SoundClient&) = delete;
    SoundClient& operator=(const SoundClient&) = delete;
};
