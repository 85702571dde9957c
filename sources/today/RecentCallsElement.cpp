/*
 * Fills the tile panel with recent calls that the main program writes to a file on request, and
 * shows missed calls as a badge on the cell. LoadTiles asks for the file, reads it and turns each
 * record into a tile. Measuring the panel or a calls-seen message clears the pending missed calls,
 * through the count shared in MissedCallWatch.
 */
#include "today/RecentCallsElement.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"
#include "companion/TodayItemMessages.h"
#include "data/CallLogDatabase.h"
#include "data/PhoneNumber.h"
#include "image/Image.h"
#include "phone/MainWindowMessages.h"
#include "today/TodayButtonElement.h"
#include "today/TodayItemController.h"
#include "ui/BitmapImage.h"

#include <memory>
#include <vector>

namespace {

// Yields null for an empty path, a size of zero or less, or a file that fails to load; the tile
// then has no picture.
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
}

RecentCallsElement::~RecentCallsElement() = default;

void RecentCallsElement::OnRefresh(UINT message)
{
    if (message != kTodayCallsSeen)
        return;
    MissedCallWatch::ClearPending();
    // Redraws even when nothing was pending.
    TodayItemController::Instance().Redraw();
}

int RecentCallsElement::MeasurePanel(int spaceAbove, int spaceBelow, const RECT& panel)
{
    // Opening the panel starts with measuring it, so the calls count as seen from here on, even if
    // the panel then finds no room.
    MissedCallWatch::ClearPending();
    return TodayTileElement::MeasurePanel(spaceAbove, spaceBelow, panel);
}

bool RecentCallsElement::HasPanel(PanelRequest from)
{
    const bool onTap = AppSettings::Instance().GetFlag(SettingsFlag::TodayRecentCallsPanelOnTap);
    // The flag gives the panel to exactly one gesture: set, a tap opens it and other requests do
    // not; unset, the reverse.
    return from == PanelRequest::Tap ? onTap : !onTap;
}

void RecentCallsElement::LoadTiles()
{
    // Emptied first, so a failed read leaves no tiles from the previous opening.
    tiles().clear();
    // The main program writes the file before the send returns.
    PostToMainWindow(kMessageTodayCalls, MessageDelivery::Send);
    std::vector<RecentCallRecord> calls;
    if (!CallLogDatabase::ReadTodayFile(GetAppFolder(kDataFolder), calls))
        return;
    const FitMode mode =
        AppSettings::Instance().GetFlag(SettingsFlag::PictureFill) ? FitMode::Cover : FitMode::Inside;
    for (RecentCallRecord& call : calls) {
        TodayTile& tile = tiles().emplace_back();
        tile.picture = LoadPicture(call.photoPath, PictureSize(), mode);
        // Tested before firstName is moved into the tile's lower line further down.
        tile.twoLines = !call.firstName.empty();
        tile.upper = std::move(call.displayText);
        // A contact of the store without names has only its number to show;
        // a caller who gave no number reads as the call log shows it.
        if (tile.upper.empty() && !tile.twoLines) {
            // Reached only when both names are empty. The number is formatted for display here,
            // while tile.number below receives it unformatted.
            tile.upper = call.number.empty()
                             ? GetLanguageString(StringId::UnknownNumber)
                             : PhoneNumber::Format(call.number, PhoneNumber::FormatMode::Whole);
        }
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
    // An image number of 0 means that there is no badge to draw for this count.
    const int badgeImage = TodayButtonElement::BadgeImage(MissedCallWatch::Refresh());
    if (!badgeImage)
        return;
    if (const BitmapImage* badge = TodayItemController::Instance().skin().GetImage(uint32_t(badgeImage))) {
        const RECT& cell = GetCell();
        // Aligned to the cell's top right corner: with the cell's right edge at 100, a 16-pixel
        // badge starts at 84.
        badge->DrawToDC(dc, cell.right - int(badge->width()), cell.top, 0, 0, int(badge->width()),
                        int(badge->height()));
    }
}
