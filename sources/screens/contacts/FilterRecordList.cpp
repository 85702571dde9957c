/*
 * Lists categories or companies as rows that can be checked, and applies the contacts filter when
 * one is tapped or chosen by key. The entries hold pointers to records owned elsewhere, along with
 * the check state, the sort key and the id of a picture in the pool. List items are only heights
 * that run parallel to the entries, so a change of entries has to be followed by BuildItems. A tap
 * that acts goes through StartTap, and Process then applies the filter and later ends the
 * highlight. The screen's edit mode swaps the check boxes for a ring tone preview.
 */
#include "screens/contacts/FilterRecordList.h"

#include "app/AppSettings.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/SettingsFlags.h"
#include "app/TickCounter.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/CollationKey.h"
#include "screens/contacts/ContactsFilterMenuBar.h"
#include "screens/contacts/ContactsFilterScreen.h"
#include "screens/contacts/FilterRecordFields.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

constexpr int kFilterRowMargin = 6;
constexpr uint32_t kFilterRowFlags = TextFlag::Ellipsis;

// A tick count of 0 means no tap.
uint32_t FilterTapTick(uint32_t now)
{
    return now != 0 ? now : 1;
}

// The part after the last backslash.
std::u16string_view FileNamePart(std::u16string_view path)
{
    const size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// The sample has a tall letter and one that reaches below the line, so the height suits names in
// general and doesn't vary from row to row.
int TextHeight(const Surface& surface, HFONT font)
{
    RECT size{0, 0, 100, 0};
    surface.MeasureText(font, u"Ag", size, 0);
    return int(size.bottom - size.top);
}

} // namespace

template <class Record>
FilterRecordList<Record>::FilterRecordList(int id, ContactsFilterScreen& screen, int32_t frame,
                                           const char16_t* poolName)
    : ListControl(id), screen_(screen), frame_(frame)
{
    pictures_.Open(poolName);
}

template <class Record> FilterRecordList<Record>::~FilterRecordList() = default;

// Matches by address, not by content: a copy of a listed record gives -1.
template <class Record> int FilterRecordList<Record>::IndexOf(const Record& record) const
{
    const auto found = std::ranges::find(entries_, &record, &Entry::record);
    return found == entries_.end() ? -1 : int(found - entries_.begin());
}

template <class Record> Record* FilterRecordList<Record>::SelectedRecord() const
{
    const int selected = selectedIndex();
    return selected >= 0 && size_t(selected) < entries_.size() ? entries_[size_t(selected)].record : nullptr;
}

// Puts the record in order of kind, then name key, and returns its index, or -1 when a row with
// the same kind and key is already there. The items aren't rebuilt, so the caller has to do that.
template <class Record> int FilterRecordList<Record>::Insert(Record& record, bool checked, bool checkable)
{
    Entry entry{.checked = checked,
                .checkable = checkable,
                .record = &record,
                .kind = FilterKindOf(record),
                .nameKey = CollationKeyOf(record.name)};
    // The appended rows stay last.
    const auto ordered = std::ranges::find_if(entries_, [](const Entry& each) { return !each.checkable; });
    const auto key = [](const Entry& each) { return std::tie(each.kind, each.nameKey); };
    const auto place = std::lower_bound(entries_.begin(), ordered, entry,
                                        [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
    // The first test comes first for a reason: at the end of the sorted part there may be no entry
    // to compare with.
    if (place != ordered && key(*place) == key(entry))
        return -1;
    // The id is taken only for a row that goes in, and it stays with the row when its index
    // changes, so pictures don't have to be renumbered.
    entry.pictureId = nextPictureId_++;
    return int(entries_.insert(place, std::move(entry)) - entries_.begin());
}

// Adds at the end without sorting or looking for a duplicate. Insert searches only the rows before
// the first one that can't be checked, and relies on those being in order.
template <class Record> void FilterRecordList<Record>::Append(Record& record, bool checked, bool checkable)
{
    entries_.push_back({.checked = checked,
                        .checkable = checkable,
                        .record = &record,
                        .kind = FilterKindOf(record),
                        .nameKey = CollationKeyOf(record.name),
                        .pictureId = nextPictureId_++});
}

template <class Record> void FilterRecordList<Record>::Erase(const Record& record)
{
    const int index = IndexOf(record);
    if (index < 0)
        return;
    // Read before the erase, while the selected index still matches the entries. If the erased
    // record was the selected one, null is passed on and no selection is restored.
    Record* selected = SelectedRecord();
    pictures_.DeletePicture(entries_[size_t(index)].pictureId);
    entries_.erase(entries_.begin() + index);
    BuildItems(selected == &record ? nullptr : selected);
}

template <class Record> void FilterRecordList<Record>::Update(Record& record)
{
    const int index = IndexOf(record);
    if (index < 0)
        return;
    Entry& entry = entries_[size_t(index)];
    // Only a row that can be checked is moved, and only when its name now sorts differently;
    // otherwise the row keeps its place and just its picture is loaded again.
    if (entry.checkable && CollationKeyOf(record.name) != entry.nameKey) {
        Record* selected = SelectedRecord();
        // A copy, because the erase below invalidates the reference.
        const Entry moved = entry;
        entries_.erase(entries_.begin() + index);
        const int placed = Insert(record, moved.checked, moved.checkable);
        // The moved row takes back its old picture id in place of the new one Insert gave it. If
        // Insert refused it as a duplicate, the row is gone and its picture is deleted too.
        if (placed >= 0)
            entries_[size_t(placed)].pictureId = moved.pictureId;
        else
            pictures_.DeletePicture(moved.pictureId);
        BuildItems(selected);
    }
    // Looked up again, since the row may have moved or been dropped above.
    const int now = IndexOf(record);
    if (now >= 0)
        LoadPicture(entries_[size_t(now)]);
    InvalidateItem(-1);
    Invalidate();
}

template <class Record> void FilterRecordList<Record>::LoadPicture(const Entry& entry)
{
    // The old picture goes first, so a record whose picture was removed or fails to load falls
    // back to the frame image in DrawItem.
    pictures_.DeletePicture(entry.pictureId);
    if (FilterPictureOf(*entry.record).empty())
        return;
    // The square the row draws it in, so that it never spills into the next row.
    const uint32_t box = uint32_t(SkinImageHeight(frame_ + 1));
    const PictureFill fill =
        AppSettings::Instance().GetFlag(SettingsFlag::PictureFill) ? PictureFill::Cover : PictureFill::Inside;
    std::unique_ptr<Image> image;
    if (box > 0 && entry.record->LoadPictureScaled(box, fill, &image) && image)
        pictures_.SavePicture(entry.pictureId, *image);
}

template <class Record> void FilterRecordList<Record>::LoadPictures()
{
    for (const Entry& entry : entries_)
        LoadPicture(entry);
}

// Reads the selection through the present entries. After rows have moved, the index may name
// another record, so Erase and Update save the record beforehand and use the other overload.
template <class Record> void FilterRecordList<Record>::BuildItems()
{
    BuildItems(SelectedRecord());
}

template <class Record> void FilterRecordList<Record>::BuildItems(Record* selected)
{
    const int rowHeight = SkinImageHeight(SkinImageId::ListRow);
    SetItems(std::vector<ListItem>(entries_.size(), ListItem{.height = rowHeight}), OffsetReset::Keep,
             HeaderReserve::Off);
    if (selected) {
        const int index = IndexOf(*selected);
        // The selection follows the record rather than the index, and is set only if the record
        // now stands at another one.
        if (index >= 0 && index != selectedIndex())
            SetSelection(index, Search::Forward, HeaderPull::Off);
    }
    InvalidateItem(-1);
    Invalidate();
}

template <class Record> void FilterRecordList<Record>::Toggle(int index)
{
    if (index < 0 || size_t(index) >= entries_.size())
        return;
    entries_[size_t(index)].checked = !entries_[size_t(index)].checked;
    InvalidateItem(index);
}

// The result is in row order and empty when nothing is checked; the pointers remain the entries'
// own records.
template <class Record> std::vector<Record*> FilterRecordList<Record>::CollectSelection() const
{
    std::vector<Record*> chosen;
    for (const Entry& entry : entries_) {
        if (entry.checked)
            chosen.push_back(entry.record);
    }
    return chosen;
}

template <class Record> bool FilterRecordList<Record>::Notify(NotifyCode code)
{
    try {
        if (code == NotifyCode::Shown)
            BuildItems();
        else
            InvalidateItem(-1);
    } catch (...) {
        WriteLogWarning(u"FRL:N");
    }
    return ListControl::Notify(code);
}

// The index isn't checked here, so the caller must have done it, as Process does.
template <class Record> void FilterRecordList<Record>::MakeOnlyChecked(int index)
{
    for (Entry& entry : entries_)
        entry.checked = false;
    entries_[size_t(index)].checked = true;
}

// Only marks the tap: the filter is applied in the next Process, and the selected row is repainted
// with the tapped background meanwhile.
template <class Record> void FilterRecordList<Record>::StartTap(uint32_t now)
{
    tapTime_ = FilterTapTick(now);
    applied_ = false;
    InvalidateItem(selectedIndex());
}

template <class Record> void FilterRecordList<Record>::Process()
{
    if (tapTime_ != 0) {
        const int selected = selectedIndex();
        // The first pass after a tap applies the filter and later ones only wait for the highlight
        // to end. The flag is set before the call so that the same tap can't apply it twice.
        if (!applied_) {
            applied_ = true;
            if (selected >= 0 && size_t(selected) < entries_.size()) {
                MakeOnlyChecked(selected);
                screen_.ApplyFilter();
            }
        } else if (GetTickTotal() - tapTime_ > kHighlightMs) {
            tapTime_ = 0;
            InvalidateItem(selected);
        } else {
            this->RequestPassBy(tapTime_ + kHighlightMs + 1);
        }
    }
    ListControl::Process();
}

template <class Record> void FilterRecordList<Record>::MoveSelection(SelectionMove move)
{
    const int selected = selectedIndex();
    const bool checkable =
        selected >= 0 && size_t(selected) < entries_.size() && entries_[size_t(selected)].checkable;
    // Left and Right check or uncheck the row without applying the filter, while Talk applies it
    // with this row alone. A held key is ignored, so one press doesn't toggle the box repeatedly.
    switch (move) {
    case SelectionMove::Left:
    case SelectionMove::Right:
        if (checkable && !IsHeld(move))
            Toggle(selected);
        return;
    case SelectionMove::Talk:
        if (checkable && !IsHeld(move))
            StartTap(GetTickTotal());
        return;
    case SelectionMove::Up:
    case SelectionMove::Down:
        ListControl::MoveSelection(move);
        return;
    default:
        return;
    }
}

template <class Record> void FilterRecordList<Record>::OnItemTap(int index, int x, int)
{
    if (index < 0 || size_t(index) >= entries_.size())
        return;
    const Entry& entry = entries_[size_t(index)];
    const ListItem* item = GetItem(index);
    // The check area is a square as wide as the row is high: with a width of 240 and a height of
    // 40 it starts at x = 200.
    const bool inCheckArea = item && x >= width() - item->height;
    const bool selected = index == selectedIndex();
    const uint32_t now = GetTickTotal();
    if (!screen_.editMode() && inCheckArea && entry.checkable) {
        Toggle(index);
        // Cleared so that a tap on the box doesn't count as the first of a double tap on the row.
        previousTap_ = 0;
        return;
    }
    // In edit mode the same square starts or stops the ring tone, but only on the selected row,
    // the one that shows the button.
    if (screen_.editMode() && inCheckArea && selected && !FilterRingToneOf(*entry.record).empty()) {
        screen_.TogglePreview(FilterRingToneOf(*entry.record));
        return;
    }
    if (selected && entry.checkable) {
        const bool secondTapOnly = AppSettings::Instance().GetFlag(SettingsFlag::DoubleTapActs);
        // With the flag set, a single tap on the selected row only records its time; another
        // within kSecondTapMs starts the filter. Without it the first tap on a selected row is
        // enough.
        if (!secondTapOnly || now - previousTap_ <= kSecondTapMs)
            StartTap(now);
        previousTap_ = now;
        InvalidateItem(index);
        return;
    }
    // Reached by rows not yet selected and by rows that can't be checked: the tap only selects,
    // and a preview still playing is stopped because it belonged to the earlier selection.
    previousTap_ = 0;
    screen_.StopPreview();
    OnSelectionChanging(index, selectedIndex());
    SetSelection(index, Search::Forward, HeaderPull::Off);
}

template <class Record> void FilterRecordList<Record>::OnSelectionChanged()
{
    ListControl::OnSelectionChanged();
    // The menu's commands are updated after each change of selection, as they may depend on the
    // row.
    screen_.menuBar().UpdateCommandUI();
}

template <class Record>
void FilterRecordList<Record>::DrawItem(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    if (index < 0 || size_t(index) >= entries_.size()) {
        DrawListBackground(surface, y, index);
        return;
    }
    const Entry& entry = entries_[size_t(index)];
    const Record& record = *entry.record;
    const bool selected = index == selectedIndex();
    const bool edit = screen_.editMode();
    int background = SkinImageId::ListRow;
    if (selected)
        background = tapTime_ != 0 ? SkinImageId::ListRowTapped : SkinImageId::ListRowSelected;
    DrawThreePartBackground(surface, y, {0, y, width(), y + height}, nullptr,
                            skin->GetImage(uint32_t(background), this), nullptr);

    // The check box, or in edit mode the selected row's play button.
    int right = width() - kFilterRowMargin;
    // A mark of -1 means none. The second image of each pair stands for checked or playing, and
    // the play button is left out while a tap is highlighted.
    int mark = -1;
    if (!edit && entry.checkable)
        mark = SkinImageId::CheckBoxFirst + (entry.checked ? 1 : 0);
    else if (edit && selected && !FilterRingToneOf(record).empty() && tapTime_ == 0)
        mark = SkinImageId::RingTonePreviewFirst + (screen_.previewPlaying() ? 1 : 0);
    if (const BitmapImage* image = mark >= 0 ? skin->GetImage(uint32_t(mark), this) : nullptr) {
        // Centred in the square at the row's right end that takes its taps.
        const int side = std::min(height, width());
        const int left = width() - side;
        image->Draw(surface, left + (side - int(image->width())) / 2,
                    y + (height - int(image->height())) / 2);
        // The text ends where the square begins; without a mark it runs to the row's margin.
        right = left;
    }

    AppSettings& settings = AppSettings::Instance();
    int left = kFilterRowMargin;
    if (settings.GetFlag(SettingsFlag::ShowPictures)) {
        // Two pixels less than the row, as the picture is drawn one pixel down from the top and
        // must also clear the bottom.
        const int square = std::min(SkinImageHeight(frame_ + 1), height - 2);
        const BitmapImage* picture = pictures_.HasPicture(entry.pictureId)
                                         ? pictures_.LoadPicture(entry.pictureId)
                                         : skin->GetImage(uint32_t(frame_ + (selected ? 1 : 0)), this);
        if (picture && square > 0) {
            // A picture scaled to cover the square is longer on one side:
            // only its middle shows, so that it never reaches the next row.
            const int shownWidth = std::min(int(picture->width()), square);
            const int shownHeight = std::min(int(picture->height()), square);
            // A picture of 60 by 40 in a square of 40 is drawn from its column 10, 40 wide, which
            // cuts 10 from each side. A smaller picture is centred in the square instead.
            picture->Draw(surface, 1 + (square - shownWidth) / 2, y + 1 + (square - shownHeight) / 2,
                          (int(picture->width()) - shownWidth) / 2,
                          (int(picture->height()) - shownHeight) / 2, shownWidth, shownHeight);
        }
        // Moved even when no picture could be drawn, so that the names stay in line.
        left = 1 + square + kFilterRowMargin;
    }

    const ColorSet* colours = skin->GetColorSet(uint32_t(ColorSetId::RowText + (selected ? 1 : 0)));
    if (!colours)
        return;
    const HFONT nameFont = settings.GetFont(FontSlot::ContactLine);
    const HFONT lineFont = settings.GetFont(FontSlot::CallStrip);
    std::u16string second;
    // The second line is the ring tone's file name in edit mode and otherwise the member count; a
    // row that can't be checked has none outside edit mode.
    if (edit)
        second = FileNamePart(FilterRingToneOf(record));
    else if (entry.checkable)
        second = FormatString(GetLanguageString(StringId::MemberCount), int(record.members.size()));
    const int nameHeight = TextHeight(surface, nameFont);
    if (second.empty()) {
        const int top = y + (height - nameHeight) / 2;
        surface.DrawTextInColorSet(nameFont, kFilterRowFlags, record.name,
                                   {left, top, right, top + nameHeight}, *colours);
        return;
    }
    const int lineHeight = TextHeight(surface, lineFont);
    // The free height is split above, between and below the lines: a row of 60 with lines of 24
    // and 18 leaves gaps of 6, so the second line starts at 36 and ends at 54.
    const int gap = (height - nameHeight - lineHeight) / 3;
    const int nameTop = y + gap;
    const int lineTop = nameTop + nameHeight + gap;
    surface.DrawTextInColorSet(nameFont, kFilterRowFlags, record.name,
                               {left, nameTop, right, nameTop + nameHeight}, *colours);
    surface.DrawTextInColorSet(lineFont, kFilterRowFlags, second,
                               {left, lineTop, right, lineTop + lineHeight}, *colours);
}

// The member definitions are in this source file, so the list links only for record types
// instantiated here. Another type would also need its own overloads of the FilterRecordFields
// functions.
template class FilterRecordList<CategoryRecord>;
template class FilterRecordList<CompanyRecord>;
