/*
 * Turns the contact database into the rows of the contacts tab in stages: the filter picks the
 * contacts of shown_, a typed search narrows those to matches_, and BuildRows lays out one of the
 * two as rows with their index bar entries. A new filter has to go through Reload, which starts
 * again from the database, while a change of the search needs just BuildRows over the standing
 * shown_. The row and contact buffers run in parallel, so a row number finds its contact directly.
 * Changes of the filter or search mode lay out the pages window before the rows are rebuilt.
 */
#include "screens/contacts/ContactsPage.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "app/TextHelpers.h"
#include "data/CategoryDatabase.h"
#include "data/CategoryRecord.h"
#include "data/CompanyRecord.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "image/Image.h"
#include "platform/base/wstring.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/CollationKey.h"
#include "screens/contacts/ContactSearchFields.h"
#include "screens/contacts/ContactsSearchBar.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "ui/BitmapImage.h"
#include "ui/EditControlManager.h"
#include "ui/IndexBar.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr size_t kReservedRows = 64;

// One matching field is enough, and without fields nothing matches. The text must come
// lower-cased, as BuildRows passes it.
bool MatchesSearch(const ContactRecord& contact, std::span<const ContactSearchField* const> fields,
                   std::u16string_view lowered)
{
    return std::ranges::any_of(fields, [&](const ContactSearchField* field) {
        return PhoneNumber::FindInKey(field->mode, PhoneNumber::TypedAs::Letters,
                                      contact.searchKeys[field->key], lowered)
            .has_value();
    });
}

// The name key is the display name lower-cased unit by unit, so its first
// unit upper-cased is the display name's initial, without composing the
// name again for every contact of a rebuild.
char16_t InitialOf(const ContactRecord& contact)
{
    const std::u16string_view name = contact.searchKeys[kNameKey];
    // A contact without a name gives 0, which equals no letter a filter can hold, so any letter
    // filter hides it.
    return name.empty() ? 0 : towupper(name.front());
}

} // namespace

ContactsPage::ContactsPage(SettingsStore& settings, TabPageHost& host)
    : PictureListScreen(kElementId, settings, host)
{
    rows_.reserve(kReservedRows);
    indexEntries_.reserve(kReservedRows);
    pictures_.Open(u"imagescon");
}

// Defined here because destroying the vector of IndexEntry needs the complete type, which the
// header just forward-declares.
ContactsPage::~ContactsPage() = default;

ContactsPage::RowKind ContactsPage::KindOf(int row) const
{
    const ListItem* item = GetItem(row);
    return item ? RowKind(item->value) : RowKind::Header;
}

ContactRecord* ContactsPage::ContactOf(int row) const
{
    return row >= 0 && size_t(row) < rowContacts_.size() && GetItem(row) ? rowContacts_[size_t(row)]
                                                                         : nullptr;
}

ContactRecord* ContactsPage::SelectedContact() const
{
    return ContactOf(selectedIndex());
}

bool ContactsPage::HasSelection() const
{
    return SelectedContact() != nullptr;
}

bool ContactsPage::SelectedHasPhone() const
{
    const ContactRecord* contact = SelectedContact();
    // The index may be unset, so its range is checked before it picks a slot; a slot of 0 means
    // the number is no favourite.
    if (!contact || contact->defaultPhoneIndex < 0 || contact->defaultPhoneIndex >= kPhoneIndexCount)
        return false;
    return contact->favouriteSlots[size_t(contact->defaultPhoneIndex)] != 0;
}

bool ContactsPage::SelectedHasDefaultNumber() const
{
    const ContactRecord* contact = SelectedContact();
    return contact && contact->defaultPhoneIndex != kNoPhoneIndex;
}

MainPagesWindow* ContactsPage::Pages() const
{
    return dynamic_cast<MainPagesWindow*>(parent());
}

IndexBar* ContactsPage::Index() const
{
    MainPagesWindow* pages = Pages();
    return pages ? &pages->indexBar() : nullptr;
}

void ContactsPage::RelayoutPages() const
{
    if (MainPagesWindow* pages = Pages()) {
        pages->UpdateChildVisibility();
        pages->Layout();
    }
}

// After the SIM setting, the first kind of filter that is set decides, in the order letter,
// companies, categories; belonging to one chosen company or category is enough. With the letter B
// and some companies both set, Bob passes even if he is a member of none of them.
bool ContactsPage::IsFilteredOut(const ContactRecord& contact) const
{
    if (contact.IsSim() && !settings().GetFlag(SettingsFlag::SimContacts))
        return true;
    if (filter_.letter != 0)
        return InitialOf(contact) != filter_.letter;
    // Chosen companies decide alone; the categories count only without them.
    if (!filter_.companies.empty())
        return std::ranges::none_of(filter_.companies, [&](const CompanyRecord* company) {
            return company->members.contains(const_cast<ContactRecord*>(&contact));
        });
    if (!filter_.categories.empty())
        return std::ranges::none_of(filter_.categories, [&](const CategoryRecord* category) {
            return category->members.contains(const_cast<ContactRecord*>(&contact));
        });
    return false;
}

void ContactsPage::BuildFilterCaption()
{
    std::u16string caption;
    if (filter_.letter != 0) {
        caption = std::u16string(u"'") + filter_.letter + u"'";
    } else if (!filter_.companies.empty()) {
        for (const CompanyRecord* company : filter_.companies) {
            if (!caption.empty())
                caption += u", ";
            caption += company->name;
        }
    } else {
        for (const CategoryRecord* category : filter_.categories) {
            // A category of kind 0 still filters but goes unnamed, so the caption can stay empty
            // under a shown header. The comma depends on the text so far, not on the position, so
            // a skipped first category leaves no stray separator.
            if (category->kind == 0)
                continue;
            if (!caption.empty())
                caption += u", ";
            caption += category->name;
        }
    }
    SetHeader(headerShown(), std::move(caption));
}

void ContactsPage::Reload(const ContactsFilter* filter)
{
    // Stored before the readiness test, so that a later Reload without a filter applies it.
    if (filter)
        filter_ = *filter;
    if (!ContactsDatabase::IsReady() || !CategoryDatabase::IsReady())
        return;
    const bool active = filter_.letter != 0 || !filter_.categories.empty() || !filter_.companies.empty();
    // The header's state is what filterActive() reports, so it is set before the pages window is
    // laid out; the caption follows once the layout is done.
    SetHeader(active, {});
    RelayoutPages();
    BuildFilterCaption();
    // Sorted first by collation keys made once per contact, then taken in
    // that order: each lands at the set's end, where the set compares it
    // once instead of at every level of its tree.
    struct Keyed {
        std::string key;
        ContactRecord* contact;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(ContactsDatabase::Contacts().size());
    for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
        if (!IsFilteredOut(*contact))
            keyed.push_back({CollationKeyOf(contact->searchKeys[kNameKey]), contact.get()});
    }
    std::ranges::sort(keyed, [](const Keyed& a, const Keyed& b) {
        if (const int order = a.key.compare(b.key); order != 0)
            return order < 0;
        // Equal keys fall back to the address, through std::less because a plain < between
        // unrelated pointers has no guaranteed order.
        return std::less<const ContactRecord*>()(a.contact, b.contact);
    });
    shown_.clear();
    // The end position is just a hint: where the collation keys and ContactNameOrder disagree, the
    // set still places the contact by its own order.
    for (const Keyed& entry : keyed)
        shown_.insert(shown_.end(), entry.contact);
    BuildRows(true, nullptr);
    SelectFirstRow();
}

std::set<char16_t> ContactsPage::InitialLetters() const
{
    const bool sim = settings().GetFlag(SettingsFlag::SimContacts);
    std::set<char16_t> letters;
    for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
        if (sim || !contact->IsSim())
            letters.insert(InitialOf(*contact));
    }
    return letters;
}

// Fills the rows, their contacts and the index entries in one pass. With group headers on, Adam,
// Anna and Bob give row 0 the search row, 1 the header A, 2 and 3 its contacts, 4 the header B and
// 5 Bob. The index entries then target rows 0, 1 and 4 with weights 1, 2 and 1, and Bob's
// headerIndex is 4. Every row needs its entry in rowContacts_, null for a header or the search
// row, or later rows would find the wrong contact.
void ContactsPage::BuildRows(bool resetScroll, ContactRecord* contactToSelect)
{
    const bool groupHeaders = settings().GetFlag(SettingsFlag::LetterHeaders) && filter_.letter == 0;
    // Search mode with nothing typed yet still lists all shown contacts.
    const bool searching = searchMode_ && !searchText_.empty();

    matches_.clear();
    if (searching) {
        const std::u16string lowered = LowerCaseCopy(searchText_);
        const std::vector<const ContactSearchField*> fields = EnabledContactSearchFields();
        for (ContactRecord* contact : shown_) {
            if (MatchesSearch(*contact, fields, lowered))
                matches_.push_back(contact);
        }
    }

    rows_.clear();
    rowContacts_.clear();
    indexEntries_.clear();
    const int rowHeight = SkinImageHeight(SkinImageId::ListRow);
    const int headerHeight = SkinImageHeight(SkinImageId::GroupHeader);
    if (!searchMode_ && !shown_.empty()) {
        indexEntries_.push_back({.weight = 1, .target = 0, .letter = kSearchLetter});
        rows_.push_back({.value = uint32_t(RowKind::Search),
                         .height = SkinImageHeight(SkinImageId::SearchField),
                         .headerIndex = -1});
        rowContacts_.push_back(nullptr);
    }
    // Rows without group headers point at the first contact row.
    int header = rows_.empty() ? 0 : 1;
    int toSelect = -1;
    const auto addRow = [&](ContactRecord* contact) {
        const char16_t letter = InitialOf(*contact);
        // Comparing with the last entry alone relies on name order keeping equal initials
        // together; an initial that came back later would open a second group.
        if (indexEntries_.empty() || indexEntries_.back().letter != letter) {
            // Taken before the header is added, so the target is the header's row, or the
            // contact's own row when headers are off.
            indexEntries_.push_back({.weight = 1, .target = int32_t(rows_.size()), .letter = letter});
            if (groupHeaders) {
                header = int(rows_.size());
                rows_.push_back(
                    {.value = uint32_t(RowKind::Header), .height = headerHeight, .selectable = false});
                rowContacts_.push_back(nullptr);
            }
        } else {
            ++indexEntries_.back().weight;
        }
        if (contact == contactToSelect)
            toSelect = int(rows_.size());
        rows_.push_back({.value = uint32_t(RowKind::Contact), .height = rowHeight, .headerIndex = header});
        rowContacts_.push_back(contact);
    };
    if (searching)
        std::ranges::for_each(matches_, addRow);
    else
        std::ranges::for_each(shown_, addRow);

    // The list takes a copy, so the buffer keeps its room for the next
    // rebuild.
    SetItems(rows_, resetScroll ? OffsetReset::Reset : OffsetReset::Keep,
             groupHeaders ? HeaderReserve::On : HeaderReserve::Off);
    // The row number counts in the new list, so selecting has to wait for SetItems.
    if (toSelect >= 0)
        SetSelection(toSelect, Search::Forward, HeaderPull::On);
    if (IndexBar* index = Index())
        index->SetEntries(indexEntries_);
}

bool ContactsPage::SelectFirstRow()
{
    if (searchMode_ || shown_.empty() || !searchText_.empty() || itemCount() == 0)
        return false;
    // Outside search mode a filled list has the search row at 0, so row 1 is the first group
    // header or, without headers, the first contact. Headers are not selectable, hence the forward
    // search.
    SetSelection(1, Search::Forward, HeaderPull::Off);
    ScrollPastFirstItem();
    return true;
}

void ContactsPage::AppendSearchChar(char16_t character)
{
    if (EditControlManager::Instance().IsEditing())
        return;
    std::u16string text(1, character);
    if (searchMode_ && !searchText_.empty())
        text = searchText_ + character;
    SetSearchMode(true, std::move(text));
}

void ContactsPage::SetSearchMode(bool on, std::u16string text)
{
    // Switching off twice does nothing, nor does switching on again without text; switching on
    // again with text goes on and replaces the search.
    if (on == searchMode_ && (!on || text.empty()))
        return;
    searchMode_ = on;
    RelayoutPages();
    searchText_ = std::move(text);
    BuildRows(true, nullptr);
    if (on) {
        if (MainPagesWindow* pages = Pages())
            pages->searchBar().BeginEdit();
    }
}

void ContactsPage::LeaveSearchMode()
{
    if (!searchMode_)
        return;
    searchMode_ = false;
    RelayoutPages();
    // Leftover text would make SelectFirstRow refuse and keep the contact rows marking matches.
    searchText_.clear();
    BuildRows(true, nullptr);
}

void ContactsPage::LoadPictures(ContactRecord* contact)
{
    const uint32_t box = uint32_t(SkinImageHeight(SkinImageId::PictureFrame));
    const PhotoBox fit = settings().GetFlag(SettingsFlag::PictureFill) ? PhotoBox::Fill : PhotoBox::Fit;
    const auto load = [&](const ContactRecord& record) {
        std::unique_ptr<Image> image;
        // When no picture can be made, the pool's entry is deleted, so a contact whose photo is
        // gone does not keep showing the old one.
        if (box > 0 && record.LoadPhotoImage(box, fit, nullptr, &image) && image)
            pictures_.SavePicture(record.id, *image);
        else
            pictures_.DeletePicture(record.id);
    };
    if (contact) {
        load(*contact);
        return;
    }
    if (!pictures_.empty())
        return;
    pictures_.Clear();
    for (const auto& [id, record] : ContactsDatabase::Contacts()) {
        if (record->HasPhoto())
            load(*record);
    }
}

bool ContactsPage::RemoveShown(ContactRecord& contact)
{
    // The picture goes even when the filter hides the contact and the result is false.
    pictures_.DeletePicture(contact.id);
    auto found = shown_.find(&contact);
    // A record whose name changed since it was put in is no longer where
    // the order looks for it.
    if (found == shown_.end())
        found = std::ranges::find(shown_, &contact);
    if (found == shown_.end())
        return false;
    // Erasing by iterator does not consult the order, so it also works for a record that no longer
    // sits where its name belongs.
    shown_.erase(found);
    return true;
}
