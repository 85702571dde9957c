/*
 * Shows the call history as rows that point into the call and contact databases, which own the
 * entries and records. Reload gathers the rows from the history under the filter, grouping and day
 * settings, and RebuildItems turns them into list items with optional day headers. Added and
 * deleted calls are worked into the present rows, while most contact changes lead to a full
 * Reload, at once or on the next Process. Two orders must hold throughout: rows stand newest
 * first, and so do the calls within a row, because sorting, headers and texts go by a row's newest
 * call.
 */
#include "screens/phone/calllog/CallLogPage.h"

#include "app/AppSettings.h"
#include "app/DateBuckets.h"
#include "app/DateTime.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/TickCounter.h"
#include "data/CallLogDatabase.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "phone/PhoneControl.h"
#include "platform/kernel/time.h"
#include "screens/common/DayHeaderTexts.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"
#include "ui/BitmapImage.h"
#include "ui/MenuBar.h"
#include "ui/NavigationKeys.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

namespace {

// DrawRowItem picks from this table with the number of the call's kind, so the order has to follow
// CallKind.
constexpr int kKindIcons[] = {SkinImageId::CallKindMissed, SkinImageId::CallKindIncoming,
                              SkinImageId::CallKindOutgoing};

// The day headers' texts keep the rows' text margin.
constexpr int kDayHeaderMargin = 8;
// The day check asks only about today.
constexpr uint32_t kDayBuckets = 0x7F;

// Strict on purpose: equal times give false both ways, as the sorts and the binary search in
// InsertRow require of their comparison.
bool IsLater(const CallLogEntry& a, const CallLogEntry& b)
{
    return CompareFileTime(&a.StartTime, &b.StartTime) > 0;
}

bool RowIsLater(const std::unique_ptr<CallLogRow>& a, const std::unique_ptr<CallLogRow>& b)
{
    return IsLater(a->newest(), b->newest());
}

// The local calendar day as one number; -1 when the time cannot be
// converted.
int32_t LocalDay(const FILETIME& time)
{
    const std::optional<SYSTEMTIME> local = ToLocalSystemTime(time);
    // Month and day together reach at most 12 * 32 + 31 = 415, below 512, so two days never share
    // a number. 15 March 2024 gives 2024 * 512 + 3 * 32 + 15 = 1036399.
    return local ? int32_t(local->wYear) * 512 + local->wMonth * 32 + local->wDay : -1;
}

bool HasDialable(std::u16string_view number)
{
    return std::ranges::any_of(number, PhoneNumber::IsDialable);
}

// Numbers that PhoneNumber::Equal takes for one share this key: their
// dialable characters, with an empty number kept apart from a non-empty one
// that has none.
std::u16string NumberKey(std::u16string_view number)
{
    if (number.empty())
        return {};
    // The leading dash is what sets the two cases apart: an empty number gives an empty key, one
    // without dialable characters gives "-" alone.
    std::u16string key(1, u'-');
    for (const char16_t unit : number) {
        if (PhoneNumber::IsDialable(unit))
            key.push_back(unit);
    }
    return key;
}

// The calls a row is being gathered from, and the day of its first one.
struct Group {
    // Borrowed from the call database. Reload empties the list when it closes a day's row, and the
    // same group then gathers the next day.
    std::vector<const CallLogEntry*> calls;
    // Means something only while calls is not empty; stays 0 when the history is not split by day.
    int32_t day = 0;
};

} // namespace

CallLogPage::CallLogPage(SettingsStore& settings, TabPageHost& host)
    : PictureListScreen(kElementId, settings, host)
{
}

CallLogPage::~CallLogPage() = default;

// Rebuilds the rows from scratch in one pass over the history. It also settles a pending reload
// and refreshes missedOnly_, the copy of the filter setting that OnCallAdded goes by.
void CallLogPage::Reload()
{
    reloadPending_ = false;
    missedOnly_ = settings().GetFlag(SettingsFlag::CallLogMissedOnly);
    rows_.clear();
    const bool grouping = settings().GetFlag(SettingsFlag::CallLogGroupCalls);
    const bool split = settings().GetFlag(SettingsFlag::CallLogSplitByDay);

    // One look-up per distinct number: a long history repeats few numbers.
    std::unordered_map<std::u16string_view, ContactRecord*> contactOf;
    const auto lookUp = [&contactOf](const CallLogEntry& call) {
        // The null goes in first, so a number without a contact is remembered too and not searched
        // for again. The keys are views into the entries' own numbers, which stay in place during
        // the pass.
        const auto [found, added] = contactOf.try_emplace(call.Number, nullptr);
        if (added)
            found->second = ContactsDatabase::FindByNumber(call.Number);
        return found->second;
    };
    std::vector<std::unique_ptr<CallLogRow>> made;
    const auto emit = [&made](ContactRecord* contact, std::vector<const CallLogEntry*>& calls) {
        made.push_back(
            std::make_unique<CallLogRow>(CallLogRow{.contact = contact, .calls = std::move(calls)}));
        // A moved-from vector has no promised content; clearing it makes the group surely empty,
        // which the tests below rely on.
        calls.clear();
    };
    std::map<ContactRecord*, Group> contactGroups;
    std::vector<Group> numberGroups;
    std::unordered_map<std::u16string, size_t> numberGroupOf;

    for (const auto& owned : CallLogDatabase::Calls()) {
        const CallLogEntry& call = *owned;
        if (missedOnly_ && call.Kind != CallKind::Missed)
            continue;
        ContactRecord* contact = lookUp(call);
        if (!grouping) {
            made.push_back(std::make_unique<CallLogRow>(CallLogRow{.contact = contact, .calls = {&call}}));
            continue;
        }
        Group* group = nullptr;
        if (contact) {
            group = &contactGroups[contact];
        } else {
            // The map holds positions and not pointers, since numberGroups may move its elements
            // as it grows. The size before the insertion is the position of the group added next:
            // the first unknown number gets 0, the second 1.
            const auto [found, added] =
                numberGroupOf.try_emplace(NumberKey(call.Number), numberGroups.size());
            if (added)
                numberGroups.emplace_back();
            // Taken after emplace_back, which could have moved the groups; good for this one call
            // of the loop.
            group = &numberGroups[found->second];
        }
        const int32_t day = split ? LocalDay(call.StartTime) : 0;
        // A change of day closes the row gathered so far. Calls of one number on days 5, 5 and 4
        // give a row of two at the third call, and the group starts over with day 4. Calls of one
        // day therefore share a row only if no call of the same group from another day stands
        // between them.
        if (split && !group->calls.empty() && group->day != day)
            emit(contact, group->calls);
        if (group->calls.empty())
            group->day = day;
        group->calls.push_back(&call);
    }
    // What is left in the groups is the last row of each, which no change of day has closed.
    for (auto& [contact, group] : contactGroups) {
        if (!group.calls.empty())
            emit(contact, group.calls);
    }
    for (Group& group : numberGroups) {
        if (!group.calls.empty())
            emit(nullptr, group.calls);
    }
    // Rows were made in the order their groups closed, contacts before bare numbers, so the order
    // by time has to be restored here. Rows with equal times keep their relative order.
    std::ranges::stable_sort(made, RowIsLater);
    rows_ = std::move(made);
    RebuildItems(OffsetReset::Reset, nullptr);
}

// An item's value is an index into rows_; a header carries the index of the first row below it,
// from which its date is read. With days split, two rows of one day and one of the next give
// header 0, row 0, row 1, header 2, row 2, and the rows' headerIndex values are 0, 0 and 3.
// Without headers it stays -1.
void CallLogPage::RebuildItems(OffsetReset reset, const CallLogRow* rowToSelect)
{
    const Skin* skin = SkinElement::skin();
    const int rowHeight = skin ? int(skin->GetImageHeight(SkinImageId::ListRow)) : 0;
    const int headerHeight = skin ? int(skin->GetImageHeight(SkinImageId::GroupHeader)) : 0;
    const bool split = settings().GetFlag(SettingsFlag::CallLogSplitByDay);
    std::vector<ListItem> items;
    items.reserve(rows_.size() * (split ? 2 : 1));
    int header = -1;
    int32_t headerDay = 0;
    int toSelect = -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const CallLogRow& row = *rows_[i];
        if (split) {
            const int32_t day = LocalDay(row.newest().StartTime);
            // The first row gets a header whatever its day. After that comparing with the previous
            // day is enough, because sorted rows keep the same day together.
            if (header < 0 || day != headerDay) {
                header = int(items.size());
                headerDay = day;
                items.push_back({.value = uint32_t(i), .height = headerHeight, .selectable = false});
            }
        }
        if (&row == rowToSelect)
            toSelect = int(items.size());
        items.push_back({.value = uint32_t(i), .height = rowHeight, .headerIndex = header});
    }
    SetItems(std::move(items), reset, split ? HeaderReserve::On : HeaderReserve::Off);
    // Done after SetItems, since the index counts in the new list. A null rowToSelect matches no
    // row and leaves the selection to SetItems.
    if (toSelect >= 0)
        SetSelection(toSelect, Search::Forward, HeaderPull::On);
    // Process compares this time with today to find out whether the headers have gone stale.
    lastRebuild_ = GetCurrentFileTime(TimeBase::Utc);
}

// Needs rows_ sorted newest first and keeps it so; a row with the same time as others goes behind
// them. The returned pointer outlasts later insertions, because the vector moves the unique_ptrs
// and not the rows. It ends when the row is removed or the list reloaded.
CallLogRow* CallLogPage::InsertRow(std::unique_ptr<CallLogRow> row)
{
    const auto place = std::upper_bound(rows_.begin(), rows_.end(), row, RowIsLater);
    return rows_.insert(place, std::move(row))->get();
}

// Null without a selection, on a day header, or when the item's index lies beyond the rows, so
// callers need just the one test.
const CallLogRow* CallLogPage::SelectedRow() const
{
    const ListItem* item = GetItem(selectedIndex());
    if (!item || !item->selectable || item->value >= rows_.size())
        return nullptr;
    return rows_[item->value].get();
}

CallLogPage::RowTexts CallLogPage::TextsOf(const CallLogRow& row) const
{
    RowTexts texts;
    const CallLogEntry& newest = row.newest();
    texts.name = row.contact ? row.contact->DisplayName() : GetLanguageString(StringId::UnknownNumber);
    if (row.contact && settings().GetFlag(SettingsFlag::ShowCompany))
        texts.company = row.contact->CompanyLine();
    // Falls back in steps: the formatted number, then the name stored with the call, then the text
    // for an unknown number.
    if (HasDialable(newest.Number))
        texts.number = PhoneNumber::Format(newest.Number, PhoneNumber::FormatMode::Whole);
    else if (!newest.Name.empty())
        texts.number = newest.Name;
    else
        texts.number = GetLanguageString(StringId::UnknownNumber);

    if (newest.Kind == CallKind::Missed) {
        // Finds the first call that was not missed; the distance to it is the run of missed calls
        // since. Missed, missed, incoming, missed counts 2 and shows "(2)", while a single missed
        // call shows no count.
        const auto missed = std::ranges::find_if(
            row.calls, [](const CallLogEntry* call) { return call->Kind != CallKind::Missed; });
        const auto count = missed - row.calls.begin();
        if (count >= 2)
            texts.time = FormatString(u"  (%d)", int(count));
    }
    // Without day headers the day has to show in the row itself.
    const bool dated = !settings().GetFlag(SettingsFlag::CallLogSplitByDay) &&
                       GetDateBucket(newest.StartTime, kAllDateBuckets) != kDateToday;
    texts.time += u" ";
    texts.time += dated ? FormatLocalDate(newest.StartTime, DateStyle::Short, TimeBase::Utc)
                        : FormatLocalTime(newest.StartTime);
    return texts;
}

std::pair<std::u16string, std::u16string> CallLogPage::DayHeaderTexts(int index) const
{
    const ListItem* item = GetItem(index);
    // Rows are selectable and headers are not, so this turns away anything but a header and gives
    // two empty texts.
    if (!item || item->selectable || item->value >= rows_.size())
        return {};
    return ::DayHeaderTexts(rows_[item->value]->newest().StartTime,
                            settings().GetFlag(SettingsFlag::LongDateHeaders));
}

// Gathers from the rows and not from the database: calls hidden by the missed-only filter are left
// out. Contacts are compared by address.
void CallLogPage::CollectCallsOfContact(const ContactRecord* contact,
                                        std::vector<const CallLogEntry*>& calls) const
{
    calls.clear();
    for (const auto& row : rows_) {
        if (row->contact == contact)
            calls.insert(calls.end(), row->calls.begin(), row->calls.end());
    }
}

void CallLogPage::CollectCallsOfNumber(const CallLogEntry& entry,
                                       std::vector<const CallLogEntry*>& calls) const
{
    calls.clear();
    for (const auto& row : rows_) {
        if (PhoneNumber::Equal(row->newest().Number, entry.Number))
            calls.insert(calls.end(), row->calls.begin(), row->calls.end());
    }
}

void CallLogPage::GetSelectedCall(ContactRecord*& contact, const CallLogEntry*& entry) const
{
    const CallLogRow* row = SelectedRow();
    contact = row ? row->contact : nullptr;
    entry = row ? &row->newest() : nullptr;
}

bool CallLogPage::HasSelectedNumber() const
{
    const CallLogRow* row = SelectedRow();
    return row && !row->newest().Number.empty();
}

bool CallLogPage::CanSaveNumber() const
{
    const CallLogRow* row = SelectedRow();
    return row && !row->contact && !row->newest().Number.empty();
}

// Reads the setting as it is now, whereas missedOnly_ keeps the value the present rows were built
// with.
bool CallLogPage::IsMissedOnly() const
{
    return settings().GetFlag(SettingsFlag::CallLogMissedOnly);
}

void CallLogPage::ToggleFlag(size_t flag)
{
    // Stored before the Reload, which reads the flags from the settings again.
    settings().SetFlag(flag, !settings().GetFlag(flag));
    Reload();
}

void CallLogPage::ToggleMissedOnly()
{
    ToggleFlag(SettingsFlag::CallLogMissedOnly);
}

void CallLogPage::ToggleGrouping()
{
    ToggleFlag(SettingsFlag::CallLogGroupCalls);
}

void CallLogPage::ToggleDaySplit()
{
    ToggleFlag(SettingsFlag::CallLogSplitByDay);
}

void CallLogPage::PickContactForNumber()
{
    const CallLogRow* row = SelectedRow();
    if (!row || !parent())
        return;
    parent()->ShowPopup(std::make_unique<ContactPickerDialog>(
                            kNumberTargetPopupId, ContactPickerDialog::Mode::NumberTarget,
                            PhoneNumber::Format(row->newest().Number, PhoneNumber::FormatMode::Whole)),
                        OwnerView::Hidden);
}

void CallLogPage::SaveNumberToContact(ContactRecord* contact, int field)
{
    if (!CanSaveNumber())
        return;
    // A copy, so that moving it into the new-contact editor leaves the log entry's own number
    // intact.
    std::u16string number = SelectedRow()->newest().Number;
    if (contact) {
        contact->SavePhoneNumber(field, number);
        return;
    }
    if (SkinElement* pages = parent())
        ContactDetailsWindow::EditNewContact(*pages, field, std::move(number));
}

void CallLogPage::DeleteSelectedRow()
{
    const CallLogRow* row = SelectedRow();
    if (!row)
        return;
    // The rows change under the deletion's notifications: the list it walks
    // must be a copy.
    const std::vector<const CallLogEntry*> calls = row->calls;
    CallLogDatabase::DeleteCalls(calls);
}

// Covers what the rows hold, so under the missed-only filter the other calls stay in the history.
// The list is a separate one for the same reason as in DeleteSelectedRow.
void CallLogPage::DeleteAllShown()
{
    std::vector<const CallLogEntry*> calls;
    for (const auto& row : rows_)
        calls.insert(calls.end(), row->calls.begin(), row->calls.end());
    if (!calls.empty())
        CallLogDatabase::DeleteCalls(calls);
}

bool CallLogPage::Notify(NotifyCode code)
{
    // A new style matters here because the item heights are taken from the skin's images.
    if (code == NotifyCode::Shown || code == NotifyCode::StyleChanged)
        Reload();
    return PictureListScreen::Notify(code);
}

void CallLogPage::Process()
{
    // Contacts added since the last pass are answered by one Reload together, however many there
    // were.
    if (reloadPending_)
        Reload();
    const uint32_t now = GetTickTotal();
    // The first pass just starts the clock. The unsigned difference stays right when the counter
    // wraps: from 0xFFFFFFF0 to 5 it is 21.
    if (!lastDayCheck_) {
        lastDayCheck_ = now;
    } else if (now - *lastDayCheck_ >= kDayCheckMs) {
        lastDayCheck_ = now;
        // Past midnight the headers and times speak of another day.
        if (GetDateBucket(lastRebuild_, kDayBuckets) != kDateToday)
            RebuildItems(OffsetReset::Keep, nullptr);
    }
    PictureListScreen::Process();
}

void CallLogPage::Draw(Surface& surface, int x, int y)
{
    PictureListScreen::Draw(surface, x, y);
    // Drawn after the list so that it lies over the rows that scroll beneath it.
    DrawPinnedHeader(surface, x, y);
}

void CallLogPage::MoveSelection(SelectionMove move)
{
    using Key = NavigationKeys::Key;
    static constexpr Key kKeys[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Action, Key::Talk};
    // A held key does nothing here: its repeats would run the row's action
    // again and again.
    const NavigationKeys* keys = NavigationKeys::Current();
    // The table is indexed by the move's number, so its order must follow SelectionMove.
    if (keys && keys->EventOf(kKeys[size_t(move)]) == NavigationKeys::Event::Hold)
        return;
    switch (move) {
    case SelectionMove::Talk:
        if (SelectedRow())
            ArmTap(TapPart::Text);
        break;
    case SelectionMove::Right:
        if (SelectedRow())
            ArmTap(TapPart::Picture);
        break;
    // Works one way: it leaves the missed-only view but does not enter it.
    case SelectionMove::Action:
        if (IsMissedOnly())
            ToggleMissedOnly();
        break;
    case SelectionMove::Up:
    case SelectionMove::Down:
        PictureListScreen::MoveSelection(move);
        break;
    case SelectionMove::Left:
        break;
    }
}

// The item's kind decides the painter. An index without an item, or one whose row is gone, is
// painted as an empty row.
void CallLogPage::DrawItem(Surface& surface, int y, int index, int height)
{
    const ListItem* item = GetItem(index);
    if (item && !item->selectable)
        DrawDayHeader(surface, y, index, height);
    else if (item && item->value < rows_.size())
        DrawRowItem(surface, y, index, height, *rows_[item->value]);
    else
        DrawRow(surface, y, index, height, {});
}

void CallLogPage::DrawDayHeader(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    DrawThreePartBackground(surface, y, {0, y, width(), y + height}, nullptr,
                            skin->GetImage(SkinImageId::GroupHeader, this), nullptr);
    const auto [bucket, date] = DayHeaderTexts(index);
    const ColorSet& colours = *skin->GetColorSet(uint32_t(ColorSetId::GroupHeaderText));
    const RECT area{kDayHeaderMargin, y, width() - kDayHeaderMargin, y + height};
    surface.DrawTextInColorSet(sectionFont(), 0, bucket,
                               CentreLineVertically(MeasuringDC(), sectionFont(), bucket, area), colours);
    // The date shares the bucket's area and is set against its right edge; it may be empty,
    // depending on the day and the header setting.
    if (!date.empty())
        surface.DrawTextInColorSet(sectionFont(), TextFlag::Right, date,
                                   CentreLineVertically(MeasuringDC(), sectionFont(), date, area), colours);
}

void CallLogPage::DrawRowItem(Surface& surface, int y, int index, int height, const CallLogRow& row)
{
    const RowTexts texts = TextsOf(row);
    const int kind = int(row.newest().Kind);
    Row painted;
    painted.lines[0].text = texts.name;
    painted.lines[1].text = texts.company;
    painted.lines[2].text = texts.number;
    painted.lines[2].kind = kind;
    painted.marker = true;
    painted.trailing = texts.time;
    if (row.contact) {
        painted.pool = tabHost().contactPictures();
        painted.pictureId = row.contact->id;
    }
    DrawRow(surface, y, index, height, painted);

    // With pictures the kind marks the picture's corner instead of the line.
    Skin* skin = SkinElement::skin();
    // The range test guards the table against a kind it has no icon for.
    if (!skin || !settings().GetFlag(SettingsFlag::ShowPictures) || kind < 0 ||
        kind >= int(std::size(kKindIcons)))
        return;
    // The picture is taken as a square as wide as the row is high, and the icon sits one pixel
    // inside its lower right corner. In a row 48 high at y 100, a 12 by 12 icon goes to x 35, y
    // 135.
    if (const BitmapImage* icon = skin->GetImage(uint32_t(kKindIcons[kind]), this))
        icon->Draw(surface, height - 1 - int(icon->width()), y + height - 1 - int(icon->height()));
}

void CallLogPage::OnHeaderTap()
{
    // Set to off and not toggled, so a tap while the filter is off cannot switch it on.
    settings().SetFlag(SettingsFlag::CallLogMissedOnly, false);
    Reload();
}

void CallLogPage::OnItemAction(TapPart part)
{
    const CallLogRow* row = SelectedRow();
    if (!row)
        return;
    if (part == TapPart::Text) {
        // Dialling may change the call history, and the rows with it.
        const std::u16string number = row->newest().Number;
        tabHost().Dial(number, this);
    } else if (part == TapPart::Picture) {
        // One contact's or number's calls may be spread over several rows, without grouping or
        // with days split, so they are collected from the whole list and not just from the
        // selected row.
        std::vector<const CallLogEntry*> calls;
        if (row->contact)
            CollectCallsOfContact(row->contact, calls);
        else
            CollectCallsOfNumber(row->newest(), calls);
        tabHost().PushPage(std::make_unique<ContactDetailsWindow>(
            row->contact, std::move(calls), ContactDetailsWindow::View::Calls, &row->newest()));
    }
}

void CallLogPage::OpenSmsTemplates()
{
    const CallLogRow* row = SelectedRow();
    if (!row)
        return;
    tabHost().ShowPopupOverPages(std::make_unique<SmsTemplatesWindow>(
        SmsTemplatesWindow::Mode::General, row->contact ? row->contact->DisplayName() : std::u16string(),
        row->newest().Number));
}

void CallLogPage::OnContactsReloaded()
{
    // Every contact may have been made anew: the rows' contacts are gone.
    Reload();
}

void CallLogPage::OnContactAdded(ContactRecord&)
{
    // Left to the next Process, so that a series of added contacts does not rebuild the list for
    // each one.
    reloadPending_ = true;
}

void CallLogPage::OnContactChanged(ContactRecord& contact)
{
    // Which contact a call belongs to depends on the phone numbers. Names are read from the
    // contact whenever a row is drawn and need no Reload.
    if (contact.changeFlags & kContactPhonesChanged)
        Reload();
}

void CallLogPage::OnContactDeleted(ContactRecord&)
{
    Reload();
}

void CallLogPage::OnCallsReloaded()
{
    Reload();
}

// Works one new call into the rows without a Reload: it joins a matching row or makes its own, and
// the row is put back at the place its newest call gives it.
void CallLogPage::OnCallAdded(const CallLogEntry& entry)
{
    PhoneControl::UndoOwnMissedCalls();
    if (entry.Kind == CallKind::Missed) {
        // The menu's missed-calls badge.
        if (MenuBar* bar = PageMenuBar())
            bar->UpdateCommandUI();
    }
    if (missedOnly_ && entry.Kind != CallKind::Missed)
        return;
    auto row = std::make_unique<CallLogRow>();
    row->contact = ContactsDatabase::FindByNumber(entry.Number);
    if (settings().GetFlag(SettingsFlag::CallLogGroupCalls)) {
        const auto joined = std::ranges::find_if(rows_, [&](const std::unique_ptr<CallLogRow>& present) {
            // If either side has a contact, the contacts must be the same; numbers are compared
            // just between two rows without one. The search finds the newest matching row, and
            // with days split the call joins it only on the same day.
            if (row->contact || present->contact)
                return present->contact == row->contact;
            return PhoneNumber::Equal(present->newest().Number, entry.Number);
        });
        if (joined != rows_.end() && (!settings().GetFlag(SettingsFlag::CallLogSplitByDay) ||
                                      IsSameLocalDay((*joined)->newest().StartTime, entry.StartTime))) {
            // The calls are moved out before the old row is erased, which would destroy them. The
            // row cannot stay where it was, since its newest call may change.
            row->calls = std::move((*joined)->calls);
            rows_.erase(joined);
        }
    }
    std::vector<const CallLogEntry*>& calls = row->calls;
    // Keeps the newest call in front. To a row with calls at 10:00 and 9:00, one at 11:00 is put
    // first, while one at 9:30 is appended and sorted in between.
    if (calls.empty() || IsLater(entry, *calls.front())) {
        calls.insert(calls.begin(), &entry);
    } else {
        calls.push_back(&entry);
        std::ranges::stable_sort(
            calls, [](const CallLogEntry* a, const CallLogEntry* b) { return IsLater(*a, *b); });
    }
    const CallLogRow* placed = InsertRow(std::move(row));
    RebuildItems(OffsetReset::Keep, placed);
}

void CallLogPage::OnCallDeleted(const CallLogEntry& entry)
{
    for (auto it = rows_.begin(); it != rows_.end(); ++it) {
        std::vector<const CallLogEntry*>& calls = (*it)->calls;
        // Entries are matched by address, not by content, so a different call with the same number
        // and time is left alone.
        const auto found = std::ranges::find(calls, &entry);
        if (found == calls.end())
            continue;
        calls.erase(found);
        // Taken out and put back, the row goes to the place of its next call.
        std::unique_ptr<CallLogRow> row = std::move(*it);
        // The erase invalidates the iterator, hence the break below; a call stands in one row, so
        // nothing more is to be found. If a row loses its 11:00 call and keeps one at 8:00, it
        // moves behind a 10:00 row; a row left without calls is dropped.
        rows_.erase(it);
        if (!row->calls.empty())
            InsertRow(std::move(row));
        break;
    }
    // Needed even when the row survives, because the items refer to rows by index and the indices
    // may have shifted.
    RebuildItems(OffsetReset::Keep, nullptr);
    ReleasePageBuffers();
    Invalidate();
}
