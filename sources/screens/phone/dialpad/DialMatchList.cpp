/*
 * Turns the dial pad's typed number into a list of contact rows under section headers. Rebuild
 * does the main work: it has MatchContacts search the name set, spreads the matches over the
 * sections, and flattens those into the list items and the parallel entries_. The other methods
 * look an item up in entries_ by its index, so the two must change together. The contact
 * notifications first bring the name set up to date and then rebuild, while drawing works out a
 * row's texts and marked range afresh from the pad's number. Taps and keys end in OnItemAction,
 * which hands the chosen contact back to the pad.
 */
#include "screens/phone/dialpad/DialMatchList.h"

#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/SettingsFlags.h"
#include "app/TextHelpers.h"
#include "data/ContactSearchTable.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/phone/dialpad/DialMatchSections.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// The section headers' titles keep the rows' text margin.
constexpr int kSectionHeaderMargin = 8;

// Where the typed keys lie in a text of the contact as it is shown: its
// search key holds it lower-cased, unit for unit.
std::optional<PhoneNumber::KeyMatch> FindInShown(std::u16string_view shown, PhoneNumber::SearchMode mode,
                                                 std::u16string_view typed)
{
    return PhoneNumber::FindInKey(mode, PhoneNumber::TypedAs::Keys, LowerCaseCopy(std::u16string(shown)),
                                  typed);
}

} // namespace

DialMatchList::DialMatchList(DialPadScreen& pad)
    : PictureListScreen(kElementId, AppSettings::Instance(), pad.pages()), pad_(pad)
{
}

DialMatchList::~DialMatchList() = default;

// An index outside the items, such as the -1 of no selection, gives 0, which belongs to no
// section.
int DialMatchList::SectionOf(int index) const
{
    return index >= 0 && size_t(index) < entries_.size() ? entries_[size_t(index)].section : 0;
}

// Null stands for a header as well as for an index outside the items; callers use that to act on
// contact rows only.
ContactRecord* DialMatchList::ContactOf(int index) const
{
    return index >= 0 && size_t(index) < entries_.size() ? entries_[size_t(index)].contact : nullptr;
}

bool DialMatchList::Rebuild(const ContactRecord* selectContact, const CallLogEntry*)
{
    const std::u16string typed = pad_.number();
    for (std::vector<ContactRecord*>& section : sections_)
        section.clear();
    matches_.clear();
    hintWords_.clear();
    AppSettings& settings = AppSettings::Instance();
    // With nothing typed the matches stay empty, so no items result and the pad's list is hidden
    // further down.
    if (typed.empty()) {
        // The next key starts a new number.
        kept_.clear();
    } else {
        MatchContacts(typed, matches_, hintWords_);
        // Told by the rows, which spares reading each matched record.
        const size_t firstHiddenRow = settings.GetFlag(SettingsFlag::SimContacts)
                                          ? std::numeric_limits<size_t>::max()
                                          : ContactsDatabase::SearchTable().FirstSimRow();
        bool numberMatched = false;
        for (const Match& match : matches_) {
            // A SIM contact's number still tells the hint that digits match.
            numberMatched |= (match.fields & kDialPhonesFieldId) != 0;
            if (match.row >= firstHiddenRow)
                continue;
            // A contact goes into each section whose field found it. With fields 3, which is 1 +
            // 2, it is listed under section 1 and again under section 2.
            for (const DialMatchField& field : kDialMatchFields) {
                if (field.section > 0 && (match.fields & field.id))
                    sections_[size_t(field.section - 1)].push_back(match.contact);
            }
        }
        // The set is sorted by character code, so typed digits come before the letter words in the
        // hint.
        if (numberMatched)
            hintWords_.insert(typed);
    }

    // Counts rows, not contacts: one found by name and by phone counts twice.
    matchCount_ =
        uint32_t(std::accumulate(sections_.begin(), sections_.end(), size_t(0),
                                 [](size_t sum, const auto& section) { return sum + section.size(); }));
    const int rowHeight = SkinImageHeight(SkinImageId::ListRow);
    const int headerHeight = SkinImageHeight(SkinImageId::GroupHeader);
    std::vector<ListItem> items;
    items.reserve(matchCount_ + kSectionCount);
    entries_.clear();
    entries_.reserve(matchCount_ + kSectionCount);
    int selectIndex = -1;
    // The settings' list gives the order of the sections. A field with section 0 is searched but
    // gets no rows, so a contact found by it alone does not appear.
    for (const SearchField& entry : settings.GetT9SearchFields()) {
        const DialMatchField* field = DialMatchFieldOf(entry.id);
        if (!entry.enabled || !field || field->section == 0)
            continue;
        const std::vector<ContactRecord*>& contacts = sections_[size_t(field->section - 1)];
        if (contacts.empty())
            continue;
        // The header's index goes into its rows as headerIndex. With sections of 2 and 3 contacts
        // the headers are items 0 and 3, and the rows 1 to 2 and 4 to 6.
        const int header = int(items.size());
        items.push_back({.value = uint32_t(field->section), .height = headerHeight, .selectable = false});
        entries_.push_back({.section = field->section, .rows = uint32_t(contacts.size())});
        for (ContactRecord* contact : contacts) {
            // A later row of the same contact overwrites an earlier one, so the last one is
            // selected.
            if (contact == selectContact)
                selectIndex = int(items.size());
            items.push_back({.value = uint32_t(field->section), .height = rowHeight, .headerIndex = header});
            entries_.push_back({.section = field->section, .contact = contact});
        }
    }
    // A hidden list starts from its top again. A list in view keeps its scroll offset, so that a
    // contact changing meanwhile does not make it jump.
    const bool reset = selectIndex == -1 && !pad_.IsListShown();
    SetItems(std::move(items), reset ? OffsetReset::Reset : OffsetReset::Keep, HeaderReserve::On);
    if (selectIndex != -1)
        SetSelection(selectIndex, Search::Forward, HeaderPull::On);
    if (itemCount() == 0)
        pad_.ShowList(false);
    // A tap armed before the rebuild meant an item index that may now hold another contact.
    ForgetTap();

    // Joins the words with two spaces. Seven words A to G give "A  B  C  D  E  ...".
    std::u16string hint;
    size_t words = 0;
    for (const std::u16string& word : hintWords_) {
        if (words == kHintWordsShown) {
            hint += u"  ...";
            break;
        }
        hint += words++ ? u"  " + word : word;
    }
    // Only the digits themselves matched, and the hint would just repeat the number field.
    if (hint == typed)
        hint.clear();
    pad_.SetHint(hint);
    return selectIndex != -1;
}

void DialMatchList::GetSelectedMatch(ContactRecord*& contact, const CallLogEntry*& entry) const
{
    contact = ContactOf(selectedIndex());
    entry = nullptr;
}

std::u16string DialMatchList::SectionTitle(int index) const
{
    const ListItem* item = GetItem(index);
    if (!item)
        return {};
    // A header titles itself, a row goes through its headerIndex. The row count is kept only in
    // the header's entry.
    const int header = item->selectable ? item->headerIndex : index;
    if (header < 0 || size_t(header) >= entries_.size())
        return {};
    const Entry& entry = entries_[size_t(header)];
    return FormatString(u"%s (%d)", GetLanguageString(StringId::DialSectionFirst + entry.section - 1).c_str(),
                        int(entry.rows));
}

// Starts from the lines the settings allow, then puts the text that matched on its section's line,
// even where the settings left that line empty. An item without a contact gives three empty lines.
DialMatchList::RowLines DialMatchList::LinesOf(int index) const
{
    RowLines row;
    const ContactRecord* contact = ContactOf(index);
    if (!contact)
        return row;
    AppSettings& settings = AppSettings::Instance();
    const std::u16string& typed = pad_.number();
    row.lines[0] = contact->DisplayName();
    if (settings.GetFlag(SettingsFlag::ShowCompany))
        row.lines[1] = contact->CompanyLine();
    if (settings.GetFlag(SettingsFlag::ShowContactNumber))
        row.lines[2] = contact->GetPhone(contact->defaultPhoneIndex);
    // Without a match the line is still replaced and becomes the marked one, with the empty range
    // 0 to 0.
    const auto mark = [&row](size_t line, std::u16string text, std::optional<PhoneNumber::KeyMatch> match) {
        row.lines[line] = std::move(text);
        row.markedLine = line;
        if (match) {
            row.start = match->start;
            row.end = match->end;
        }
    };
    // The first of the texts that matches takes the second line.
    const auto markFirst = [&](const std::vector<std::u16string>& texts) {
        // When none of the texts matches, the second line keeps what it had and the mark stays an
        // empty range on the first line.
        for (const std::u16string& text : texts) {
            if (const std::optional<PhoneNumber::KeyMatch> match =
                    FindInShown(text, PhoneNumber::SearchMode::Anywhere, typed)) {
                mark(1, text, match);
                return;
            }
        }
    };
    switch (SectionOf(index)) {
    case 1:
        mark(0, row.lines[0], FindInShown(row.lines[0], PhoneNumber::SearchMode::WordStart, typed));
        break;
    // The search names the phone that holds the digits, which need not be the default one the
    // third line showed until now.
    case 2: {
        int phone = kNoPhoneIndex;
        DWORD start = 0;
        DWORD end = 0;
        std::u16string matched;
        PhoneNumber::FindDigitsInContact(*contact, typed, phone, start, end, matched);
        mark(2, contact->GetPhone(phone), PhoneNumber::KeyMatch{start, end});
        break;
    }
    case 3: {
        const std::u16string company = contact->CompanyLine();
        mark(1, company, FindInShown(company, PhoneNumber::SearchMode::WordStart, typed));
        break;
    }
    case 4: {
        std::vector<std::u16string> texts;
        for (const auto field : kInternetFields)
            texts.push_back((contact->*field).str());
        markFirst(texts);
        break;
    }
    case 5:
        markFirst({contact->WorkAddressText(), contact->HomeAddressText(), contact->PostalAddressText()});
        break;
    case 6:
        markFirst({contact->notes.str()});
        break;
    default:
        break;
    }
    // The range comes from a search of another text than the line may be: a
    // phone found only in its stored form addresses that form, not the
    // number as the line lays it out.
    const size_t length = row.lines[row.markedLine].size();
    // A range of 8 to 12 becomes 8 to 10 on a line of 10 characters, and the empty range 6 to 6 on
    // a line of 6. The start must be cut first, as it is the lower bound for the end.
    row.start = std::min(row.start, length);
    row.end = std::clamp(row.end, row.start, length);
    return row;
}

bool DialMatchList::Notify(NotifyCode code)
{
    if (code == NotifyCode::StyleLoaded || code == NotifyCode::StyleChanged) {
        ReleasePageBuffers();
        Invalidate();
    }
    return PictureListScreen::Notify(code);
}

void DialMatchList::Draw(Surface& surface, int x, int y)
{
    PictureListScreen::Draw(surface, x, y);
    // Drawn after the rows so that it lies over those scrolled beneath it.
    DrawPinnedHeader(surface, x, y);
}

void DialMatchList::DrawItem(Surface& surface, int y, int index, int height)
{
    const ListItem* item = GetItem(index);
    if (item && !item->selectable) {
        DrawSectionHeader(surface, y, index, height);
        return;
    }
    Row painted;
    const RowLines row = LinesOf(index);
    if (item) {
        for (size_t i = 0; i < row.lines.size(); ++i)
            painted.lines[i].text = row.lines[i];
        painted.lines[row.markedLine].matchStart = row.start;
        // The row drawing takes a start and a length, while LinesOf gives a start and an end.
        painted.lines[row.markedLine].matchLength = row.end - row.start;
        painted.marker = true;
    }
    if (const ContactRecord* contact = ContactOf(index)) {
        painted.pool = tabHost().contactPictures();
        painted.pictureId = contact->id;
    }
    DrawRow(surface, y, index, height, painted);
}

void DialMatchList::DrawSectionHeader(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    DrawThreePartBackground(surface, y, {0, y, width(), y + height}, nullptr,
                            skin->GetImage(SkinImageId::GroupHeader, this), nullptr);
    const ColorSet* colours = skin->GetColorSet(uint32_t(ColorSetId::GroupHeaderText));
    if (!colours)
        return;
    // Centred by the title's own height: the vertical centring of the text
    // drawing holds only for single lines.
    const std::u16string title = SectionTitle(index);
    // The measured height centres the title: in a header 30 high, a title 18 high starts 6 below
    // y.
    RECT measured{0, 0, width(), 0};
    MeasureText(MeasuringDC(), sectionFont(), title, measured, 0);
    const int top = y + (height - int(measured.bottom - measured.top)) / 2;
    surface.DrawTextInColorSet(sectionFont(), TextFlag::Ellipsis, title,
                               {kSectionHeaderMargin, top, width() - kSectionHeaderMargin, y + height},
                               *colours);
}

// Talk and right arm the same tap parts as a touch, so both ways end in OnItemAction. They do
// nothing without a selected contact row, and moves not named here are dropped.
void DialMatchList::MoveSelection(SelectionMove move)
{
    const bool rowSelected = ContactOf(selectedIndex()) != nullptr;
    switch (move) {
    case SelectionMove::Talk:
        if (rowSelected)
            ArmTap(TapPart::Text);
        break;
    case SelectionMove::Right:
        if (rowSelected)
            ArmTap(TapPart::Picture);
        break;
    case SelectionMove::Up:
    case SelectionMove::Down:
        PictureListScreen::MoveSelection(move);
        break;
    default:
        break;
    }
}

void DialMatchList::OnItemAction(TapPart part)
{
    ContactRecord* contact = nullptr;
    const CallLogEntry* entry = nullptr;
    GetSelectedMatch(contact, entry);
    if (part == TapPart::Text) {
        // The pad must hold the match before it dials, as DialCurrent takes the number from the
        // pad's own state.
        pad_.SelectMatch(contact, entry, DialPadScreen::Relayout::No);
        pad_.DialCurrent(DialPadScreen::Redraw::Yes);
    } else if (part == TapPart::Picture && (contact || entry)) {
        pad_.pages().OpenContactDetails(contact, entry);
    }
}

void DialMatchList::OnContactsReloaded()
{
    if (!ContactsDatabase::IsReady())
        return;
    // The set is filled anew from the loaded map before Rebuild, which finds only contacts that
    // are in the set.
    contactsByName_.Clear();
    for (const auto& [id, contact] : ContactsDatabase::Contacts())
        contactsByName_.Insert(*contact);
    // The rows may point at the records of the map before.
    Rebuild(nullptr, nullptr);
}

void DialMatchList::OnContactAdded(ContactRecord& contact)
{
    // Must come before the rebuild: the search walks the name set and would miss the new contact.
    contactsByName_.Insert(contact);
    RebuildForPad();
}

void DialMatchList::OnContactChanged(ContactRecord& contact)
{
    if (contact.changeFlags == 0)
        return;
    // Its name may have moved it.
    contactsByName_.Remove(contact);
    contactsByName_.Insert(contact);
    RebuildForPad();
}

void DialMatchList::OnContactDeleted(ContactRecord& contact)
{
    // A contact that was not in the set has no rows here, so nothing needs rebuilding.
    if (contactsByName_.Remove(contact))
        RebuildForPad();
}

void DialMatchList::RebuildForPad()
{
    // The pad hears of a change before its list and rebuilds the list then,
    // from the names as they were: the match the pad shows stays selected.
    Rebuild(pad_.contact(), pad_.callEntry());
}
