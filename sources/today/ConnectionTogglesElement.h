// The Today bar's connection toggles (kind 5): a panel of buttons that switch
// the phone radio, the packet data connection, Bluetooth and Wi-Fi, switch
// every radio off and back on, and, when no profile element is listed, offer
// the sound profiles. Each switch runs on a worker thread of its own, so the
// host's thread never waits for a radio; the workers touch only the device
// states and the item's Redraw and SetPanelTimer, which hand over to the
// host's thread. The element reads the states back on the host's thread
// (ReadStates), once a worker has ended. A switch whose worker still runs
// takes no press, nor do switches 1 to 4 while the all-off worker is held.
//
// Its destructor ends the workers still running (they leave at their next
// wait) and waits for each, so none outlives the element or its library.
#pragma once

#include "today/TodayElement.h"

#include <array>
#include <vector>

// The switches by number: Wi-Fi, phone radio, Bluetooth and data (each its
// device type), and all radios off or back on.
enum ToggleSwitch : DWORD {
    kSwitchWiFi = 1,
    kSwitchRadio = 2,
    kSwitchBluetooth = 3,
    kSwitchData = 4,
    kSwitchAllOff = 5,
};

// The buttons in panel order.
enum ToggleButton : int {
    kButtonRadio = 0,
    kButtonData = 1,
    kButtonBluetooth = 2,
    kButtonWiFi = 3,
    kButtonAllOff = 4,
    kButtonProfile = 5,
};

// How long a worker lets the switched device settle before the panel reads
// the states again.
inline constexpr DWORD kSwitchSettleMs = 300;

class ConnectionTogglesElement : public TodayElement {
public:
    // With carriesProfile the panel has the sixth button, for the sound
    // profile.
    explicit ConnectionTogglesElement(bool carriesProfile);
    ~ConnectionTogglesElement() override;

    int MeasurePanel(int spaceAbove, int spaceBelow, const RECT& panel) override;
    void OnPanelPress(POINT point, const RECT& panel) override;
    void OnPanelRelease(POINT point, const RECT& panel) override;
    void Paint(HDC dc) override;
    void PaintPanel(HDC dc, const RECT& panel, COLORREF text, COLORREF highlight) override;
    void OnPanelOpened(const RECT& panel) override;
    void OnPanelClosed() override;
    void OnPanelTimer() override;

    void OnButton(int button);
    // Takes the states of the switches whose workers have ended, and the
    // sound profile.
    void ReadStates();
    // Nothing when the switch's worker still runs, or for switches 1 to 4
    // while the all-off worker is held; a worker that cannot be made is
    // logged and the press is lost.
    void StartSwitchThread(DWORD switchNumber);
    // A worker's body; the parameter is the switch number.
    static DWORD SwitchThreadProc(LPVOID parameter);

    // The state last read of a switch's device (0 to 3), the sound profile,
    // and what the panel shows.
    DWORD state(DWORD switchNumber) const;
    int profile() const { return profile_; }
    bool allOff() const { return allOff_; }
    bool choosingProfile() const { return choosingProfile_; }
    int pressed() const { return pressed_; }
    const std::vector<RECT>& buttons() const { return buttons_; }
    // The worker's handle, held until ReadStates finds it ended; 0 for none.
    HANDLE worker(DWORD switchNumber) const;
    // The worker is held and has not ended.
    bool IsBusy(int button) const;
    // The skin image the button shows now; 0 for none.
    uint32_t ButtonImage(int button) const;

private:
    int ButtonCount() const { return carriesProfile_ ? 6 : 5; }
    // The profile button i offers in profile-choice mode: the six other
    // than the current one, in order.
    int OfferedProfile(int button) const;
    bool IsRunning(DWORD switchNumber) const;
    // The worker's handle when it has ended, closed and cleared: true; false
    // while it runs.
    bool TakeEnded(DWORD switchNumber);
    // Whether the button's device state is known, for the pressed look.
    bool IsKnown(int button) const;

    const bool carriesProfile_;
    int pressed_ = -1;
    std::vector<RECT> buttons_;
    // By switch number; 0 unused.
    std::array<HANDLE, 6> workers_{};
    std::array<DWORD, 5> states_{3, 3, 3, 3, 3};
    int profile_ = 0;
    bool allOff_ = false;
    bool choosingProfile_ = false;
};
