// The rows of the contact picker: the search row on top, the two new-contact
// rows where the mode offers them, then the contacts of the mode in name
// order, narrowed by the search while one is typed. The index bar beside the
// list jumps through the contacts' initial letters and follows the scroll
// position. A tap on the selected row, or the action or talk key, chooses
// it on the next pass.
#pragma once

#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/PickerRowTap.h"
#include "ui/IndexBar.h"
#include "ui/IndexBarListener.h"
#include "ui/ListControl.h"

#include <string>
#include <string_view>
#include <vector>

class ContactPickerWindow;
class ContactRecord;

class ContactPickerList : public ListControl, public IndexBarListener {
public:
    using RowKind = ContactPickerDialog::RowKind;
    // In name order, each contact once.
    using ContactSet = std::vector<ContactRecord*>;

    static constexpr int kElementId = 0;
    // The index bar's entry of the search row.
    static constexpr char16_t kSearchLetter = u'\u25CF';

    explicit ContactPickerList(ContactPickerWindow& window);
    ~ContactPickerList() override;

    const ContactSet& contacts() const { return contacts_; }
    // Out of range gives Search and null.
    RowKind KindOf(int row) const;
    ContactRecord* ContactOf(int row) const;
    bool tapPending() const { return tap_.pending(); }

    // The contacts the dialog's mode offers, from the contacts database, in
    // the order of one text each, its sort key or without one its display
    // name, as the user's locale compares them ignoring case, then by the
    // record: a strict order, so each contact stands once, where it belongs.
    void FillContacts();
    // The rows anew from the contacts, narrowed by the search; outside a
    // search the first row after the search row is selected with the search
    // row just out of view above it.
    void BuildRows();
    // Chooses the selected row; nothing without one.
    void ChooseSelected();
    void StartSearch();

    void Process() override;
    // The rows, then the letter bubble while the index is held or the list
    // scrolls.
    void Draw(Surface& surface, int x, int y) override;
    void MoveSelection(SelectionMove move) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemTap(int index, int x, int yInItem) override;

    void OnHold() override;
    void OnPressChanged(bool pressed, uint32_t time) override;
    void OnJump(int target, char16_t previousLetter) override;

private:
    ContactPickerDialog::Mode mode() const;
    // The lower-cased search text; empty while none narrows the rows.
    const std::u16string& LoweredSearch() const { return lowered_; }
    bool NumbersSearched() const;
    bool Matches(const ContactRecord& contact) const;

    void DrawSearchRow(Surface& surface, int y, int height);
    void DrawRow(Surface& surface, int y, int index, int height);
    // The row's picture square; gives where the text starts.
    int DrawPicture(Surface& surface, int y, bool selected, const ContactRecord* contact);
    // The favourite mark and the default number's kind ending at right,
    // centred on centreY; gives where they start.
    int DrawMarks(Surface& surface, int right, int centreY, bool selected, const ContactRecord& contact);
    // The number the second line shows, and its match.
    std::u16string SecondLine(const ContactRecord& contact, size_t& matchStart, size_t& matchLength) const;

    ContactPickerWindow& window_;
    PickerRowTap tap_;
    ContactSet contacts_;
    std::u16string lowered_;
    // Kept between rebuilds, so that a keystroke's rebuild allocates little.
    std::vector<ListItem> rows_;
    std::vector<ContactRecord*> rowContacts_;
    std::vector<IndexEntry> indexEntries_;
    bool indexHeld_ = false;
    int lastOffset_ = 0;
    int lastContentHeight_ = 0;
};
