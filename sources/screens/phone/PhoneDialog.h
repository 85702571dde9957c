// The in-call page, the frame's second child (element id 1): on every pass it
// follows the call list and shows one line per call, the number and its
// state. Once every call has ended it clears the ended calls from the list
// and hides itself. The call buttons, the caller view, the volume display
// and the page's own window come with the in-call screens.
#pragma once

#include "app/InstanceSlot.h"
#include "ui/SkinElement.h"

#include <cstdint>
#include <string>
#include <vector>

class PhoneDialog : public SkinElement, public InstanceSlot<PhoneDialog> {
public:
    static constexpr int kElementId = 1;

    enum class CallMode : uint32_t { Hidden = 0, Incoming = 1, InCall = 2 };

    PhoneDialog();
    ~PhoneDialog() override;

    CallMode callMode() const { return callMode_; }
    // Whether the platform's call screen shows an answered video call in
    // place of this page; the frame then neither paints nor hides the
    // platform's phone windows.
    bool drawsOwnWindow() const { return videoCallShown_; }
    void SetVideoCallShown(bool shown) { videoCallShown_ = shown; }
    // The program steps aside for the platform's call screen: its autohide
    // timer stops, it hides, and the phone windows are given back.
    void ShowPlatformCallScreen();
    // What the page shows, one line per call.
    const std::vector<std::u16string>& lines() const { return lines_; }
    // What the call strip of the pages says of the calls: the incoming-call
    // title while a call is offered, the first call's line during calls,
    // else nothing.
    std::u16string GetTitleText() const;

    // Takes the call-list lock.
    void Process() override;
    // Every frame timer the frame does not own.
    void OnTimer(uint32_t id);
    // The timer that closes the page a while after the calls ended. Nothing
    // starts it yet.
    bool endedTimerRunning() const { return endedTimer_ != 0; }
    void StopEndedTimer();
    // The main window's activation changed while a call is up.
    void Activate(bool active);
    // The loudspeaker (kind 2) or Bluetooth audio (kind 1) changed; may come
    // on the platform's notification thread.
    void OnAudioStateChanged(uint32_t kind, uint32_t data);

    void Draw(Surface& surface, int x, int y) override;

private:
    UINT_PTR endedTimer_ = 0;
    CallMode callMode_ = CallMode::Hidden;
    bool videoCallShown_ = false;
    std::vector<std::u16string> lines_;
};
