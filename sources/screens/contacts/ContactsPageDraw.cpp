/*
 * Paints the contacts tab from the row data the page holds, picking a drawing method by the kind
 * of each row. A contact row gathers up to three lines of text and marks the typed search in them;
 * if no visible line matches, the second line gives way to the first other enabled field that
 * does. The line buffers are members shared from row to row, so each contact row has to refill
 * them before use. The letter bubble is painted last, over the rows and the pinned header.
 */
#include "screens/contacts/ContactsPage.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "app/TextHelpers.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "screens/common/IndexLetterOverlay.h"
#include "screens/contacts/ContactSearchFields.h"
#include "screens/contacts/ContactsSearchBar.h"
#include "ui/BitmapImage.h"
#include "ui/IndexBar.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <ranges>

namespace {

// Between the row's edges and a group header's letter.
constexpr int kLetterHeaderMargin = 8;

using PhoneNumber::SearchMode;

// Marks the search's match in the line, whose lower-cased text is lowered.
bool Highlight(PictureListScreen::Line& line, std::u16string_view lowered, SearchMode mode,
               std::u16string_view search)
{
    const auto match = PhoneNumber::FindInKey(mode, PhoneNumber::TypedAs::Letters, lowered, search);
    if (!match)
        return false;
    // The match's end is exclusive: a match from 3 to 7 marks 4 units.
    line.matchStart = match->start;
    line.matchLength = match->end - match->start;
    return true;
}

// A row line is a single line: the breaks of an address or a note become
// blanks, which keeps every match where it was.
void Flatten(std::u16string& text)
{
    std::ranges::replace_if(
        text, [](char16_t unit) { return unit == u'\n' || unit == u'\r' || unit == u'\t'; }, u' ');
}

} // namespace

void ContactsPage::Draw(Surface& surface, int x, int y)
{
    PictureListScreen::Draw(surface, x, y);
    DrawPinnedHeader(surface, x, y);
    DrawIndexOverlay(surface, x, y);
}

void ContactsPage::DrawItem(Surface& surface, int y, int index, int height)
{
    // KindOf answers Header for a missing item, so that case is sent to the contact branch
    // instead, which draws an empty row.
    switch (GetItem(index) ? KindOf(index) : RowKind::Contact) {
    case RowKind::Header:
        DrawHeaderRow(surface, y, index, height);
        break;
    case RowKind::Search:
        DrawSearchRow(surface, y, index, height);
        break;
    case RowKind::Contact:
        DrawContactRow(surface, y, index, height);
        break;
    }
}

// Finds the last index entry whose target is not beyond the row, which needs the targets
// ascending, as BuildRows adds them. With targets 0, 1 and 4, row 3 belongs to the entry at 1 and
// row 4 to the one at 4; an empty index gives 0.
char16_t ContactsPage::LetterOfRow(int row) const
{
    const auto after = std::ranges::upper_bound(indexEntries_, row, {}, &IndexEntry::target);
    return after == indexEntries_.begin() ? 0 : std::prev(after)->letter;
}

void ContactsPage::DrawHeaderRow(Surface& surface, int y, int index, int height)
{
    const char16_t letter[] = {LetterOfRow(index), 0};
    DrawGroupHeader(surface, {0, y, width(), y + height},
                    {kLetterHeaderMargin, y, width() - kLetterHeaderMargin, y + height}, letter);
}

void ContactsPage::DrawSearchRow(Surface& surface, int y, int, int height)
{
    ContactsSearchBar::DrawSearchRow(surface, y, width(), height, !searchText_.empty(), this);
}

void ContactsPage::DrawContactRow(Surface& surface, int y, int index, int height)
{
    const ContactRecord* contact = ContactOf(index);
    if (!contact) {
        DrawRow(surface, y, index, height, {});
        return;
    }
    const bool companyLine = settings().GetFlag(SettingsFlag::ShowCompany);
    const bool defaultNumber = settings().GetFlag(SettingsFlag::ShowContactNumber);
    rowLines_[0] = contact->DisplayName();
    rowLines_[1].clear();
    rowLines_[2].clear();
    if (companyLine)
        rowLines_[1] = contact->CompanyLine();
    if (defaultNumber)
        rowLines_[2] = contact->GetPhone(contact->defaultPhoneIndex);

    Row row;
    row.pool = &pictures_;
    row.pictureId = contact->id;
    row.marker = true;
    // The text decides here, not the search mode.
    if (!searchText_.empty()) {
        loweredSearch_ = searchText_;
        StringToLower(loweredSearch_);
        // Each visible line is tried even after a match, so the search can be marked in several
        // lines at once.
        bool found = false;
        if (IsContactSearchFieldEnabled(kNameField))
            found |=
                Highlight(row.lines[0], contact->searchKeys[kNameKey], SearchMode::WordStart, loweredSearch_);
        if (companyLine && IsContactSearchFieldEnabled(kCompanyField))
            found |= Highlight(row.lines[1], contact->searchKeys[kCompanyKey], SearchMode::WordStart,
                               loweredSearch_);
        if (defaultNumber && IsContactSearchFieldEnabled(kPhonesField))
            found |= Highlight(row.lines[2], rowLines_[2], SearchMode::Number, loweredSearch_);
        if (!found)
            FindOutsideMatch(*contact, loweredSearch_, row.lines[1]);
    }
    // Copied over after the search, because FindOutsideMatch may have replaced the second line;
    // the match positions set earlier stay valid for the texts they were found in.
    for (size_t i = 0; i < rowLines_.size(); ++i)
        row.lines[i].text = rowLines_[i];
    DrawRow(surface, y, index, height, row);
}

// Tries company, numbers, internet fields, addresses and notes in that order and stops at the
// first match. The found text takes the place of a company line already in the second line.
void ContactsPage::FindOutsideMatch(const ContactRecord& contact, std::u16string_view lowered, Line& line)
{
    const auto take = [&](std::u16string text, SearchMode mode) {
        Flatten(text);
        // The search runs on a lower-cased copy while the row shows the original, so lower-casing
        // must keep the length or the mark would shift. Until a match is found, the row's text
        // stays as it was.
        loweredField_ = text;
        StringToLower(loweredField_);
        if (!Highlight(line, loweredField_, mode, lowered))
            return false;
        rowLines_[1] = std::move(text);
        return true;
    };
    // A company line that is shown has already been searched by DrawContactRow.
    if (IsContactSearchFieldEnabled(kCompanyField) && !settings().GetFlag(SettingsFlag::ShowCompany) &&
        take(contact.CompanyLine(), SearchMode::WordStart))
        return;
    if (IsContactSearchFieldEnabled(kPhonesField)) {
        for (int phone = 0; phone < kPhoneIndexCount; ++phone) {
            std::u16string number = contact.GetPhone(phone);
            if (!number.empty() && take(std::move(number), SearchMode::Number))
                return;
        }
    }
    if (IsContactSearchFieldEnabled(kInternetField)) {
        for (const auto field : kInternetFields) {
            const CompactText& text = contact.*field;
            if (!text.empty() && take(text.str(), SearchMode::Anywhere))
                return;
        }
    }
    if (IsContactSearchFieldEnabled(kAddressField)) {
        for (const auto address : {&ContactRecord::WorkAddressText, &ContactRecord::HomeAddressText,
                                   &ContactRecord::PostalAddressText}) {
            std::u16string text = (contact.*address)();
            if (!text.empty() && take(std::move(text), SearchMode::Anywhere))
                return;
        }
    }
    // Notes come last, so the result no longer matters: without a match the row simply shows no
    // mark.
    if (IsContactSearchFieldEnabled(kNotesField) && !contact.notes.empty())
        take(contact.notes.str(), SearchMode::Anywhere);
}

void ContactsPage::DrawIndexOverlay(Surface& surface, int x, int y)
{
    // Holding the index bar shows the bubble regardless of the setting; otherwise it needs both
    // the setting and a list in motion.
    if (!indexPressed_ && !(settings().GetFlag(SettingsFlag::IndexLetterWhileScrolling) && IsMoving()))
        return;
    DrawIndexLetterOverlay(surface, *this, x, y, overlayFont_, overlayLetter_);
}
