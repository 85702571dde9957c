/*
 * Turns the contacts database into the picker's rows, and taps and keys into a choice.
 * FillContacts gathers and sorts the contacts of the mode; BuildRows then makes the rows, their
 * contacts and the index bar's entries from that set, so a new search text needs no new sort. Taps
 * and keys on a row are noted in tap_, and Process turns them into ChooseSelected, which hands the
 * row's kind and contact to the dialog. The index bar moves the list through OnPressChanged and
 * OnJump.
 */
#include "screens/contacts/ContactPickerList.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "app/TextHelpers.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "platform/locale/locale.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/CollationKey.h"
#include "screens/contacts/ContactPickerCommands.h"
#include "screens/contacts/ContactPickerWindow.h"
#include "screens/contacts/SearchBox.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"

#include <algorithm>
#include <cwctype>
#include <functional>
#include <string>

namespace {

constexpr size_t kPickerReservedRows = 64;
// How long a jump of the index bar takes the list to its row.
constexpr uint32_t kIndexJumpMs = 200;

// The sort key, or the display name for a contact without one.
std::u16string_view PickerNameText(const ContactRecord& contact, std::u16string& storage)
{
    const std::u16string_view key = contact.searchKeys[kNameKey];
    if (!key.empty())
        return key;
    // The view returned next points into storage, so storage must outlive it and must not be
    // refilled while it is in use.
    storage = contact.DisplayName();
    return storage;
}

// Gives 0 for a contact without any name. Only the first UTF-16 unit is raised to upper case, so
// that anna and Anna come under the same letter.
char16_t PickerInitialOf(const ContactRecord& contact)
{
    std::u16string storage;
    const std::u16string_view name = PickerNameText(contact, storage);
    return name.empty() ? 0 : char16_t(towupper(name.front()));
}

} // namespace

ContactPickerList::ContactPickerList(ContactPickerWindow& window) : ListControl(kElementId), window_(window)
{
    rows_.reserve(kPickerReservedRows);
    rowContacts_.reserve(kPickerReservedRows);
    indexEntries_.reserve(kPickerReservedRows);
}

ContactPickerList::~ContactPickerList() = default;

ContactPickerDialog::Mode ContactPickerList::mode() const
{
    return window_.dialog().mode();
}

// A missing row also answers Search, so a caller that acts on Search has to check GetItem first.
ContactPickerList::RowKind ContactPickerList::KindOf(int row) const
{
    const ListItem* item = GetItem(row);
    return item ? RowKind(item->value) : RowKind::Search;
}

ContactRecord* ContactPickerList::ContactOf(int row) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return row >= 0 && size_t(row) < rowContacts_.size() && GetItem(row) ? rowContacts_[size_t(row)]
                                                                         : nullptr;
}

bool ContactPickerList::NumbersSearched() const
{
    return mode() == ContactPickerDialog::Mode::Recipient || mode() == ContactPickerDialog::Mode::Favourite;
}

void ContactPickerList::FillContacts()
{
    contacts_.clear();
    if (const Skin* skin = SkinElement::skin()) {
        if (const SkinColor* colour = skin->GetColor(SkinColorId::IndexFillFirst))
            scrollBar().SetColour(*colour);
    }
    if (mode() == ContactPickerDialog::Mode::NewContact)
        return;
    // Only a number target may be a contact without a default number. The other modes leave such
    // contacts out, and SecondLine relies on that when it reads the default phone.
    const bool everyContact = mode() == ContactPickerDialog::Mode::NumberTarget;
    struct Keyed {
        std::string key;
        ContactRecord* contact;
    };
    // Each collation key is made once here instead of in every comparison of the sort.
    std::vector<Keyed> keyed;
    keyed.reserve(ContactsDatabase::Contacts().size());
    std::u16string storage;
    for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
        if (everyContact || contact->defaultPhoneIndex != kNoPhoneIndex)
            keyed.push_back({CollationKeyOf(PickerNameText(*contact, storage)), contact.get()});
    }
    // Contacts with equal keys are ordered by address, so that no two compare as equal. std::less
    // is used because a plain comparison of unrelated pointers has no guaranteed order.
    std::ranges::sort(keyed, [](const Keyed& a, const Keyed& b) {
        if (const int order = a.key.compare(b.key); order != 0)
            return order < 0;
        return std::less<const ContactRecord*>()(a.contact, b.contact);
    });
    contacts_.reserve(keyed.size());
    for (const Keyed& entry : keyed)
        contacts_.push_back(entry.contact);
}

bool ContactPickerList::Matches(const ContactRecord& contact) const
{
    using PhoneNumber::SearchMode;
    using PhoneNumber::TypedAs;
    if (PhoneNumber::FindInKey(SearchMode::WordStart, TypedAs::Letters, contact.searchKeys[kNameKey],
                               lowered_))
        return true;
    return NumbersSearched() && PhoneNumber::FindInKey(SearchMode::Number, TypedAs::Letters,
                                                       contact.searchKeys[kPhonesKey], lowered_)
                                    .has_value();
}

void ContactPickerList::BuildRows()
{
    const SearchBox& box = window_.searchBox();
    // Left empty, this lets every contact through, as it does while the box is open but nothing is
    // typed.
    lowered_.clear();
    if (box.active() && !box.text().empty())
        lowered_ = LowerCaseCopy(box.text());

    rows_.clear();
    rowContacts_.clear();
    indexEntries_.clear();
    // Rows and contacts grow only together here, because ContactOf uses the row number as the
    // index into rowContacts_. Rows that stand for no contact hold null there.
    const auto add = [&](RowKind kind, int height, ContactRecord* contact) {
        rows_.push_back({.value = uint32_t(kind), .height = height});
        rowContacts_.push_back(contact);
    };
    if (!box.active() && !contacts_.empty()) {
        indexEntries_.push_back({.weight = 1, .target = 0, .letter = kSearchLetter});
        add(RowKind::Search, SkinImageHeight(SkinImageId::SearchField), nullptr);
    }
    const int rowHeight = SkinImageHeight(SkinImageId::ListRow);
    if (mode() == ContactPickerDialog::Mode::NumberTarget ||
        mode() == ContactPickerDialog::Mode::NewContact) {
        add(RowKind::NewContact, rowHeight, nullptr);
        add(RowKind::NewSimContact, rowHeight, nullptr);
    }
    for (ContactRecord* contact : contacts_) {
        if (!lowered_.empty() && !Matches(*contact))
            continue;
        const char16_t letter = PickerInitialOf(*contact);
        // Neighbours with the same initial share one entry, whose weight counts them and whose
        // target is the first one's row. After a search row, Adam, Anna and Bert give A with
        // weight 2 and target 1, then B with weight 1 and target 3.
        if (indexEntries_.empty() || indexEntries_.back().letter != letter)
            indexEntries_.push_back({.weight = 1, .target = int32_t(rows_.size()), .letter = letter});
        else
            ++indexEntries_.back().weight;
        add(RowKind::Contact, rowHeight, contact);
    }
    // The list takes a copy, so the buffers keep their room for the next
    // rebuild.
    SetItems(rows_, OffsetReset::Reset, HeaderReserve::Off);
    window_.indexBar().SetEntries(indexEntries_);
    // Without contacts there is no search row, so row 0 is already the new-contact row and
    // scrolling past it would hide it.
    if (box.active() || !box.text().empty() || contacts_.empty() || !GetItem(1))
        return;
    SetSelection(1, Search::Forward, HeaderPull::Off);
    ScrollPastFirstItem();
}

void ContactPickerList::ChooseSelected()
{
    const int selected = selectedIndex();
    if (!GetItem(selected))
        return;
    window_.dialog().Choose(KindOf(selected), ContactOf(selected));
}

void ContactPickerList::StartSearch()
{
    window_.searchBox().SetSearch(true, {});
}

void ContactPickerList::Process()
{
    try {
        if (tap_.Process(*this))
            ChooseSelected();
        IndexBar& index = window_.indexBar();
        // The letter follows the row at the top, unless the finger on the
        // bar leads; without such a row it stays.
        if (!indexHeld_) {
            // A negative offset is read as the top of the list, so the first row still gives the
            // letter.
            if (const int top = ItemAtOffset(std::max(scrollOffset(), 0)); top >= 0)
                index.SetCurrent(top);
        }
        if (scrollOffset() != lastOffset_ || contentHeight() != lastContentHeight_) {
            lastOffset_ = scrollOffset();
            lastContentHeight_ = contentHeight();
            index.Invalidate();
        }
    } catch (...) {
        WriteLogWarning(u"CPL:P");
    }
    // Stands outside the try, so the list's own pass runs even when the choice or the index update
    // has thrown.
    ListControl::Process();
}

void ContactPickerList::MoveSelection(SelectionMove move)
{
    const int selected = selectedIndex();
    switch (move) {
    case SelectionMove::Action:
    case SelectionMove::Talk:
        if (!GetItem(selected))
            return;
        // On the search row only the action key opens the search; the talk key does nothing there.
        if (KindOf(selected) == RowKind::Search) {
            if (move == SelectionMove::Action)
                StartSearch();
            return;
        }
        tap_.OnKey(*this, IsHeld(move));
        return;
    case SelectionMove::Up:
        ListControl::MoveSelection(move);
        // The base class has already moved the selection, so this looks at the row it arrived on:
        // going up onto the search row opens the search at once.
        if (GetItem(selectedIndex()) && KindOf(selectedIndex()) == RowKind::Search &&
            !window_.searchBox().active())
            StartSearch();
        return;
    default:
        ListControl::MoveSelection(move);
        return;
    }
}

void ContactPickerList::OnItemTap(int index, int x, int yInItem)
{
    // The search row answers to the first tap and does not reach tap_, so no choice is left
    // pending for it.
    if (GetItem(index) && KindOf(index) == RowKind::Search) {
        StartSearch();
        return;
    }
    tap_.OnItemTap(*this, window_.commands(), index);
    ListControl::OnItemTap(index, x, yInItem);
}

void ContactPickerList::OnHold()
{
    Invalidate();
}

void ContactPickerList::OnPressChanged(bool pressed, uint32_t)
{
    indexHeld_ = pressed;
    // The finger on the bar moves the list; the list's own gestures wait.
    SetPointerInput(!pressed);
    // A scroll still running would carry the list away from the row the finger on the bar points
    // at.
    if (pressed)
        StopScroll();
    Invalidate();
}

void ContactPickerList::OnJump(int target, char16_t)
{
    const ListItem* item = GetItem(target);
    if (!item)
        return;
    // The row goes to the top of the view unless the list ends sooner. With 1000 pixels of content
    // in a view of 400, a row at 900 scrolls to 600; a list shorter than its view stays at 0.
    const int offset = std::clamp(item->top, 0, std::max(0, contentHeight() - height()));
    SetSelection(target, Search::Forward, HeaderPull::Off);
    ScrollBy(offset - scrollOffset(), kIndexJumpMs);
    Invalidate();
}
