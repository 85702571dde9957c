#include "today/RecentCallsElement.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"
#include "data/CallLogDatabase.h"
#include "data/PhoneNumber.h"
#include "image/Image.h"
#include "phone/MainWindowMessages.h"
#include "phone/PhoneControl.h"
#include "platform/kernel/ProcessState.h"
#include "today/ShellNotifications.h"
#include "today/TodayButtonElement.h"
#include "today/TodayItemController.h"
#include "ui/BitmapImage.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr WCHAR kPhoneStateKey[] = u"System\\State\\Phone";
constexpr WCHAR kMissedCallCount[] = u"Missed Call Count";
constexpr size_t kFlagRecentCallsOnTap = 20;
constexpr size_t kFlagPictureFill = 16;

// The watch stores the count on the registry's notification thread while the
// host's thread paints and clears it.
std::atomic<DWORD> g_missedCalls = 0;
platform::ProcessState::Holder g_missedCallsReset([] { g_missedCalls = 0; });

void OnMissedCallsChanged(HREGNOTIFY, DWORD, const PBYTE data, const UINT size)
{
    DWORD count = 0;
    if (data && size == sizeof count)
        std::memcpy(&count, data, sizeof count);
    g_missedCalls = count;
    TodayItemController::Instance().Redraw();
}

void ClearPendingMissedCalls()
{
    if (g_missedCalls.exchange(0) == 0)
        return;
    PhoneControl::GetMissedCallCount(true);
    ClearShellNotifications(ShellNotificationKind::MissedCalls);
}

std::unique_ptr<BitmapImage> LoadPicture(const std::u16string& path, int size, FitMode mode)
{
    Image picture;
    if (path.empty() || size <= 0 ||
        !picture.LoadFile(path, uint32_t(size), uint32_t(size), mode, ScaleQuality::Averaging))
        return nullptr;
    picture.DitherTo565();
    return std::make_unique<BitmapImage>(picture);
}

} // namespace

RecentCallsElement::RecentCallsElement()
    : TodayTileElement(kTodayRecentCalls, SkinImageId::TodayRecentCalls, SkinImageId::TodayRecentCalls + 1,
                       kCallLogPageOffset)
{
    if (FAILED(RegistryNotifyCallback(HKEY_CURRENT_USER, kPhoneStateKey, kMissedCallCount,
                                      OnMissedCallsChanged, 0, nullptr, &watch_)))
        watch_ = 0;
}

RecentCallsElement::~RecentCallsElement()
{
    if (watch_)
        RegistryCloseNotification(watch_);
}

DWORD RecentCallsElement::MissedCalls()
{
    return g_missedCalls;
}

void RecentCallsElement::OnRefresh(UINT message)
{
    if (message != kTodayRefreshContacts)
        return;
    ClearPendingMissedCalls();
    TodayItemController::Instance().Redraw();
}

int RecentCallsElement::MeasurePanel(int spaceAbove, int spaceBelow, const RECT& panel)
{
    ClearPendingMissedCalls();
    return TodayTileElement::MeasurePanel(spaceAbove, spaceBelow, panel);
}

bool RecentCallsElement::HasPanel(PanelRequest from)
{
    const bool onTap = AppSettings::Instance().GetFlag(kFlagRecentCallsOnTap);
    return from == PanelRequest::Tap ? onTap : !onTap;
}

void RecentCallsElement::LoadTiles()
{
    tiles().clear();
    // The main program writes the file before the send returns.
    PostToMainWindow(kMessageTodayCalls, MessageDelivery::Send);
    std::vector<RecentCallRecord> calls;
    if (!CallLogDatabase::ReadTodayFile(GetAppFolder(kDataFolder), calls))
        return;
    const FitMode mode = AppSettings::Instance().GetFlag(kFlagPictureFill) ? FitMode::Cover : FitMode::Inside;
    for (RecentCallRecord& call : calls) {
        TodayTile& tile = tiles().emplace_back();
        tile.picture = LoadPicture(call.photoPath, PictureSize(), mode);
        tile.twoLines = !call.firstName.empty();
        tile.upper = std::move(call.displayText);
        // A contact of the store without names has only its number to show.
        if (tile.upper.empty() && !tile.twoLines)
            tile.upper = PhoneNumber::Format(call.number, PhoneNumber::FormatMode::Whole);
        tile.lower = std::move(call.firstName);
        tile.number = std::move(call.number);
        tile.kind = call.kind;
    }
}

DWORD RecentCallsElement::Lines() const
{
    return AppSettings::Instance().GetCallsLines();
}

void RecentCallsElement::PaintCellBadge(HDC dc)
{
    g_missedCalls = PhoneControl::GetMissedCallCount(false);
    const int badgeImage = TodayButtonElement::BadgeImage(g_missedCalls);
    if (!badgeImage)
        return;
    if (const BitmapImage* badge = TodayItemController::Instance().skin().GetImage(uint32_t(badgeImage))) {
        const RECT& cell = GetCell();
        badge->DrawToDC(dc, cell.right - int(badge->width()), cell.top, 0, 0, int(badge->width()),
                        int(badge->height()));
    }
}
