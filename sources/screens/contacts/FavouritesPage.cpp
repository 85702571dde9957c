/*
 * Shows the favourite numbers in rank order, as a list or as a grid of tiles. favourites_ holds
 * one entry for each favourite phone, so a contact can appear several times; a place is an index
 * into it, and in the grid it splits into a row and gridColumn_. Contact events update the entries
 * first, then Layout rebuilds the rows, then the tile pictures are made. After a reload of the
 * categories, members without a favourite number are given one.
 */
#include "screens/contacts/FavouritesPage.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/TextHelpers.h"
#include "data/CategoryDatabase.h"
#include "data/CategoryRecord.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "ui/BitmapImage.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

// Equal ranks, as a damaged cache may hold, still give every favourite a
// place of its own.
bool ShownBefore(const FavouritesPage::Entry& a, const FavouritesPage::Entry& b)
{
    // The rank decides first, then the contact's id, then the phone. Ranks 3 and 3 on contacts 7
    // and 9 put contact 7 in front.
    return std::tuple(a.rank, a.contact->id, a.field) < std::tuple(b.rank, b.contact->id, b.field);
}

bool IsPhoneIndex(int field)
{
    return field >= 0 && field < kPhoneIndexCount;
}

// A phone that still counts as a favourite: ranked and with a number.
bool Qualifies(const ContactRecord& contact, int field)
{
    // The field indexes the slots unchecked, so it must be a valid phone index.
    return contact.favouriteSlots[size_t(field)] != 0 && !contact.GetPhone(field).empty();
}

// Frame, picture overlay, picture mask and empty picture of cover styles 1 to
// 3, as offsets from the first cover image.
constexpr int kCoverSetSize = 4;
constexpr int kCoverEmpty = 0;
constexpr int kCoverMask = 1;
constexpr int kCoverFrame = 2;
constexpr int kCoverOverlay = 3;

} // namespace

FavouritesPage::FavouritesPage(SettingsStore& settings, TabPageHost& host)
    : PictureListScreen(kElementId, settings, host)
{
    pictures_.Open(u"imagesfav");
}

FavouritesPage::~FavouritesPage() = default;

MainPagesWindow* FavouritesPage::Pages() const
{
    return dynamic_cast<MainPagesWindow*>(parent());
}

bool FavouritesPage::IsGridView() const
{
    return settings().GetFlag(SettingsFlag::FavouritesGrid);
}

bool FavouritesPage::IsCoverStyle() const
{
    const DWORD style = AppSettings::Instance().GetCoverStyle();
    // Styles outside 1 to 3 get the plain tiles, and in the list view no cover style applies.
    return IsGridView() && style >= 1 && style <= 3;
}

bool FavouritesPage::HasCaptions() const
{
    return settings().GetFlag(SettingsFlag::FavouritesCaptions);
}

// Gives -1 for a row or column with no favourite. In a grid of 3 columns, row 2 and column 1 make
// place 7, which exists only from 8 favourites on. The list takes the row as the place.
int FavouritesPage::PlaceAt(int row, int column) const
{
    if (!GetItem(row))
        return -1;
    const int place = IsGridView() ? row * gridColumns_ + column : row;
    if (column < 0 || (IsGridView() && column >= gridColumns_) || place >= int(favourites_.size()))
        return -1;
    return place;
}

int FavouritesPage::SelectedPlace() const
{
    return PlaceAt(selectedIndex(), IsGridView() ? gridColumn_ : 0);
}

FavouritesPage::Selection FavouritesPage::GetSelected() const
{
    const int place = SelectedPlace();
    if (place < 0)
        return {};
    const Entry& entry = favourites_[size_t(place)];
    return {entry.contact, entry.field};
}

bool FavouritesPage::CanMoveForward() const
{
    const int place = SelectedPlace();
    return place >= 0 && place + 1 < int(favourites_.size());
}

bool FavouritesPage::SelectedHasNumber() const
{
    const Selection selected = GetSelected();
    return selected.contact && !selected.contact->GetPhone(selected.field).empty();
}

void FavouritesPage::Insert(const Entry& entry)
{
    // Inserting at the upper bound keeps the entries sorted without sorting them again.
    favourites_.insert(std::ranges::upper_bound(favourites_, entry, ShownBefore), entry);
}

bool FavouritesPage::RemoveEntriesOf(const ContactRecord& contact)
{
    return std::erase_if(favourites_, [&](const Entry& entry) { return entry.contact == &contact; }) > 0;
}

bool FavouritesPage::Contains(const ContactRecord& contact, int field) const
{
    return std::ranges::any_of(
        favourites_, [&](const Entry& entry) { return entry.contact == &contact && entry.field == field; });
}

// Adds entries only for phones that have none yet. An entry already there keeps its old rank,
// which is why OnContactChanged removes the contact's entries first.
bool FavouritesPage::InsertMissing(ContactRecord& contact)
{
    bool inserted = false;
    for (int field = 0; field < kPhoneIndexCount; ++field) {
        if (Qualifies(contact, field) && !Contains(contact, field)) {
            Insert({contact.favouriteSlots[size_t(field)], &contact, field});
            inserted = true;
        }
    }
    return inserted;
}

void FavouritesPage::SelectPlace(int place)
{
    if (place < 0)
        return;
    if (IsGridView()) {
        // Place 7 in 3 columns becomes column 1 of row 2. Layout never sets gridColumns_ below 1,
        // so the division holds.
        gridColumn_ = place % gridColumns_;
        SetSelection(place / gridColumns_, Search::Forward, HeaderPull::Off);
        ClampColumn();
    } else {
        SetSelection(place, Search::Forward, HeaderPull::Off);
    }
}

// Moves the column back onto a favourite when the selected row is shorter. With 7 favourites in 3
// columns, row 2 holds only place 6, so column 2 becomes column 0.
void FavouritesPage::ClampColumn()
{
    const int row = selectedIndex();
    if (row < 0) {
        gridColumn_ = 0;
        return;
    }
    gridColumn_ = std::min(gridColumn_, gridColumns_ - 1);
    const int count = int(favourites_.size());
    if (row * gridColumns_ + gridColumn_ >= count)
        gridColumn_ = std::max(count - 1 - row * gridColumns_, 0);
}

void FavouritesPage::Layout(bool resetScroll)
{
    const int count = int(favourites_.size());
    std::vector<ListItem> rows;
    if (!IsGridView()) {
        rows.assign(size_t(count), ListItem{.value = 1, .height = SkinImageHeight(SkinImageId::ListRow)});
    } else {
        const int pageWidth = width();
        const DWORD style = AppSettings::Instance().GetCoverStyle();
        // Reset at each layout, because only plain tiles with captions switched on set it again.
        captionHeight_ = 0;
        if (style >= 1 && style <= 3) {
            // Each style owns four images in a row, so style 2 starts four after the first cover
            // image.
            const int first = SkinImageId::CoverFirst + int(style - 1) * kCoverSetSize;
            coverImages_ = {first + kCoverFrame, first + kCoverOverlay, first + kCoverMask,
                            first + kCoverEmpty};
            // The picture is as wide as the mask, while the tile is as wide as the frame around
            // it.
            pictureSize_ = SkinImageWidth(coverImages_[2]);
            tileSize_ = SkinImageWidth(coverImages_[0]);
        } else {
            tileSize_ = pictureSize_ = IsHighResolution() ? kLargeTile : kSmallTile;
            if (HasCaptions())
                captionHeight_ = SkinImageHeight(SkinImageId::FavouriteCaption);
        }
        // A skin without the frame, or with one wider than the page, still
        // gets a column of tiles at least a pixel wide.
        gridColumns_ = tileSize_ > 0 ? std::max(pageWidth / tileSize_, 1) : 1;
        tileSize_ = std::max(tileSize_, 1);
        const int spare = std::max(pageWidth - gridColumns_ * tileSize_, 0);
        // The spare width is shared among the gaps between the tiles and at both edges. A page 480
        // wide with tiles of 151 has 3 columns and 27 to spare over 4 gaps: plain tiles get 6,
        // cover styles round 6.75 to 7.
        tileGap_ = style >= 1 && style <= 3 ? RoundToInt(float(spare / (gridColumns_ + 1.0)))
                                            : spare / (gridColumns_ + 1);
        // Rounded up, so that 7 favourites in 3 columns take 3 lines; no favourites give no lines.
        const int lines = (count + gridColumns_ - 1) / gridColumns_;
        for (int line = 0; line < lines; ++line) {
            int height = tileSize_ + captionHeight_;
            // The rows carry the vertical gaps. The first and last get half a gap extra for the
            // outer edge, and a single line gets both. With a gap of 8, three lines add 12, 8 and
            // 12, together four gaps.
            if (lines == 1)
                height += 2 * tileGap_;
            else if (line == 0 || line == lines - 1)
                height += tileGap_ + tileGap_ / 2;
            else
                height += tileGap_;
            rows.push_back({.value = 1, .height = height});
        }
    }
    SetItems(std::move(rows), resetScroll ? OffsetReset::Reset : OffsetReset::Keep, HeaderReserve::Off);
    if (resetScroll)
        gridColumn_ = 0;
    else if (IsGridView())
        ClampColumn();
}

void FavouritesPage::OnResize(int width, int height)
{
    ListControl::OnResize(width, height);
    Layout(false);
}

void FavouritesPage::OnContactsReloaded()
{
    // The entries point at the database's records, so after a reload the old ones are dropped
    // before the new ones are gathered.
    favourites_.clear();
    for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
        bool any = false;
        for (int field = 0; field < kPhoneIndexCount; ++field) {
            if (const DWORD rank = contact->favouriteSlots[size_t(field)]; rank != 0) {
                favourites_.push_back({rank, contact.get(), field});
                any = true;
            }
        }
        if (any)
            contact->SyncFavouritesCategory();
    }
    // One sort after gathering is enough here; later additions go through Insert, which keeps the
    // order.
    std::ranges::sort(favourites_, ShownBefore);
    Layout(true);
    MakeTilePictures(nullptr);
}

void FavouritesPage::OnContactAdded(ContactRecord& contact)
{
    if (!InsertMissing(contact))
        return;
    Layout(false);
    MakeTilePictures(&contact);
}

void FavouritesPage::OnContactChanged(ContactRecord& contact)
{
    // Slots may have changed in place since the entries went in: the
    // contact's entries go back at the ranks it holds now.
    const auto ofContact = [&] {
        std::vector<std::pair<int, uint32_t>> held;
        for (const Entry& entry : favourites_)
            if (entry.contact == &contact)
                held.emplace_back(entry.field, entry.rank);
        // Sorted by phone, so the comparison sees only which phones are held and at what rank, not
        // where they stand in the page.
        std::ranges::sort(held);
        return held;
    };
    // Must be taken before the entries are removed, or there would be nothing to compare the new
    // ones with.
    const std::vector<std::pair<int, uint32_t>> before = ofContact();
    RemoveEntriesOf(contact);
    InsertMissing(contact);
    const bool changed = ofContact() != before;
    if (changed)
        Layout(false);
    // A change that leaves the ranks alone may still alter what a tile shows, so a contact with
    // favourites gets its pictures made again without a new layout.
    if (changed || contact.FavouriteCount() > 0)
        MakeTilePictures(&contact);
}

void FavouritesPage::OnContactDeleted(ContactRecord& contact)
{
    // The entries hold bare pointers to the contact, so none may stay behind once it is deleted.
    RemoveEntriesOf(contact);
    pictures_.DeletePicture(contact.id);
    Layout(false);
}

void FavouritesPage::OnCategoriesReloaded()
{
    const std::u16string name = GetLanguageString(StringId::FavouritesCategory);
    const CategoryRecord* category = name.empty() ? nullptr : CategoryDatabase::FindByName(name);
    if (!category)
        return;
    // Telling a change may touch the category's members.
    const std::vector<ContactRecord*> members(category->members.begin(), category->members.end());
    for (ContactRecord* contact : members) {
        // A contact that already has a favourite keeps its own choice, and one without a valid
        // default phone has no slot to fill.
        if (contact->FavouriteCount() > 0 || !IsPhoneIndex(contact->defaultPhoneIndex))
            continue;
        // The raised counter gives each contact a rank of its own, in the order of the members.
        contact->favouriteSlots[size_t(contact->defaultPhoneIndex)] = ++ContactsDatabase::FavouriteOrder();
        contact->SyncFavouritesCategory();
        ContactsDatabase::SaveCache();
        contact->changeFlags = kContactFavouritesChanged;
        ContactsListener::NotifyChanged(*contact, 0);
    }
}

void FavouritesPage::OnSelectionChanged()
{
    // The new row may be shorter than the last one, so the column is put right before the base
    // class acts on the selection.
    ClampColumn();
    PictureListScreen::OnSelectionChanged();
}
