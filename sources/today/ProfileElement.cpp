/*
 * Shows the current sound profile in the cell and lets the panel's buttons, or a press when the
 * panel has no room, change it. OnPanelOpened lays out the buttons that painting, press and
 * release then use. The current profile is one atomic value for the process, read back through
 * ReadProfile after each change made here and whenever the registry watch fires.
 */
#include "today/ProfileElement.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "platform/kernel/ProcessState.h"
#include "platform/registry/regext.h"
#include "today/PanelButtons.h"
#include "today/SoundProfiles.h"
#include "today/TodayItemController.h"
#include "today/TodaySelection.h"
#include "ui/WaitCursor.h"

#include <atomic>
#include <utility>

namespace {

// One button fewer than there are profiles, as the current one is not offered.
constexpr int kProfileButtons = kSoundProfileCount - 1;

// Written by the host's thread and the registry's notification thread.
std::atomic<int> g_currentProfile = 0;
platform::ProcessState::Holder g_currentProfileReset([] { g_currentProfile = 0; });

} // namespace

ProfileElement::ProfileElement() : TodayElement(kTodayProfile)
{
    ReadProfile();
    if (RegistryNotifyCallback(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode",
                               OnModeChanged, 0, nullptr, &modeWatch_) != S_OK) {
        modeWatch_ = 0;
        WriteLogWarning(u"EP: RNC");
    }
}

ProfileElement::~ProfileElement()
{
    // Once closed, the watch's callback is not running and never runs again.
    if (modeWatch_)
        RegistryCloseNotification(modeWatch_);
}

int ProfileElement::CurrentProfile()
{
    return g_currentProfile;
}

int ProfileElement::OfferedProfile(int button)
{
    // Skips the current profile: with profile 2 set, buttons 0 and 1 offer 0 and 1, while button 2
    // offers 3 and button 3 offers 4.
    return button < g_currentProfile ? button : button + 1;
}

void ProfileElement::ReadProfile()
{
    g_currentProfile = GetSoundProfile();
}

void ProfileElement::OnModeChanged(HREGNOTIFY, DWORD, const PBYTE, const UINT)
{
    ReadProfile();
    TodayItemController::Instance().Redraw();
}

int ProfileElement::MeasurePanel(int spaceAbove, int spaceBelow, const RECT&)
{
    const int height =
        int(TodayItemController::Instance().skin().GetImageHeight(SkinImageId::TodayProfileFirst));
    // Two pixels more than the image; PanelButtons::Layout leaves the topmost one free.
    return PanelButtons::Measure(height + 2, spaceAbove, spaceBelow);
}

void ProfileElement::OnPanelPress(POINT point, const RECT& panel)
{
    pressed_ = -1;
    // The panel is tested first because a row of wide images can reach beyond the panel's right
    // edge.
    if (PanelButtons::Contains(panel, point))
        pressed_ = PanelButtons::HitTest(buttons_, point);
}

void ProfileElement::OnPanelRelease(POINT point, const RECT&)
{
    // The press is used up whatever follows, and it counts only if the release falls within the
    // same button; sliding off cancels it.
    const int pressed = std::exchange(pressed_, -1);
    if (pressed < 0 || size_t(pressed) >= buttons_.size() ||
        !PanelButtons::Contains(buttons_[size_t(pressed)], point))
        return;
    WaitCursor::Begin();
    // OfferedProfile depends on the current profile, so it is worked out before ReadProfile moves
    // that on. Reading back shows what was really set, should the change not have taken.
    SetSoundProfile(OfferedProfile(pressed));
    ReadProfile();
    WaitCursor::End();
    TodayItemController& item = TodayItemController::Instance();
    item.OnLostSelection();
    item.SetRedrawTimer(true);
}

void ProfileElement::Paint(HDC dc)
{
    const TodaySelection& selection = GetTodaySelection();
    const bool open = selection.kind == GetKind() && selection.state != TodayPanelState::None;
    // Images come in pairs per profile, closed then open: profile 3 with its panel open uses the
    // first cell image plus 7.
    const uint32_t cell =
        SkinImageId::TodayProfileCellFirst + 2 * uint32_t(CurrentProfile()) + (open ? 1 : 0);
    PanelButtons::DrawCentred(dc, TodayItemController::Instance().skin().GetImage(cell), GetCell());
    TodayElement::Paint(dc);
}

void ProfileElement::PaintPanel(HDC dc, const RECT& panel, COLORREF text, COLORREF highlight)
{
    Skin& skin = TodayItemController::Instance().skin();
    for (size_t place = 0; place < buttons_.size(); ++place) {
        const int button = int(place);
        PanelButtons::DrawCentred(
            dc, skin.GetImage(SkinImageId::TodayProfileFirst + uint32_t(OfferedProfile(button))),
            buttons_[place]);
        // Drawn after the profile's image so that the pressed mark lies over it.
        if (button == pressed_)
            PanelButtons::DrawCentred(dc, skin.GetImage(SkinImageId::TodayButtonPressed), buttons_[place]);
    }
    TodayElement::PaintPanel(dc, panel, text, highlight);
}

void ProfileElement::OnPanelOpened(const RECT& panel)
{
    const int imageWidth =
        int(TodayItemController::Instance().skin().GetImageWidth(SkinImageId::TodayProfileFirst));
    buttons_ = PanelButtons::Layout(panel, kProfileButtons, imageWidth);
    // Read again so that the buttons offer the profiles other than the one set at this moment.
    ReadProfile();
}

void ProfileElement::OnPanelClosed()
{
    Skin& skin = TodayItemController::Instance().skin();
    skin.ReleaseImage(SkinImageId::TodayButtonPressed);
    // Covers the whole range of profiles, since the set of offered ones may have changed while the
    // panel was open.
    for (int profile = 0; profile < kSoundProfileCount; ++profile)
        skin.ReleaseImage(SkinImageId::TodayProfileFirst + uint32_t(profile));
}

void ProfileElement::OnPanelUnavailable()
{
    // The modulo brings the last profile round to 0.
    SetSoundProfile((CurrentProfile() + 1) % kSoundProfileCount);
    ReadProfile();
    TodayItemController::Instance().Redraw();
}
