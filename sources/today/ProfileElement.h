// The Today bar's profile element (kind 6): its cell shows the sound profile
// that is set, and its panel offers the six others. Without room for the
// panel, a press steps to the next profile. It watches HKCU
// "ControlPanel\Notifications\ShellOverrides" "Mode" from construction to
// destruction, so that a mode another process sets shows at once: the watch
// runs on the registry's notification thread, reads the profile into the
// process's current profile and hands the redraw to the host's thread.
#pragma once

#include "platform/registry/regext.h"
#include "today/TodayElement.h"

#include <vector>

class ProfileElement : public TodayElement {
public:
    ProfileElement();
    ~ProfileElement() override;

    int MeasurePanel(int spaceAbove, int spaceBelow, const RECT& panel) override;
    void OnPanelPress(POINT point, const RECT& panel) override;
    void OnPanelRelease(POINT point, const RECT& panel) override;
    void Paint(HDC dc) override;
    void PaintPanel(HDC dc, const RECT& panel, COLORREF text, COLORREF highlight) override;
    void OnPanelOpened(const RECT& panel) override;
    void OnPanelClosed() override;
    void OnPanelUnavailable() override;

    // The profile last read, for the process.
    static int CurrentProfile();
    // The profile button i offers: the six other than the current one, in
    // order.
    static int OfferedProfile(int button);
    int pressed() const { return pressed_; }
    const std::vector<RECT>& buttons() const { return buttons_; }

private:
    static void ReadProfile();
    static void OnModeChanged(HREGNOTIFY notify, DWORD userData, const PBYTE data, const UINT size);

    int pressed_ = -1;
    std::vector<RECT> buttons_;
    HREGNOTIFY modeWatch_ = 0;
};
