// The scrolling body of a contact's details window: the contact's picture
// and name on top, then either its fields in groups under headers or the
// calls exchanged with it under a header per day. Each row that is not the
// top item or a header stands for one card field (see ContactCardFields.h);
// while a contact is made, rows that add a field sit where the field would
// go. The card works on the record its owner holds and saves nothing.
#pragma once

#include "phone/SoundClient.h"
#include "screens/contacts/ContactCardOwner.h"
#include "ui/ListControl.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The account an e-mail is written from: the last one that is not the
// desktop's mirror, or none.
std::u16string EmailAccountFor(const std::vector<std::u16string>& accounts);

class ContactFieldWindow;
class DateFieldWindow;
class NotesWindow;
class Screen;

class ContactCardScreen : public ListControl, public SoundClient {
public:
    using View = ContactCardOwner::View;
    using Mode = ContactCardOwner::Mode;

    static constexpr int kElementId = 1;
    // The question whether to empty a field, told apart by this id.
    static constexpr int kClearFieldConfirmationId = 4;
    // A pressed row shows pressed this long.
    static constexpr uint32_t kPressedMs = 300;
    // With DoubleTapActs, a second tap within this acts.
    static constexpr uint32_t kDoubleTapMs = 400;
    // What started a row's action.
    enum class ActionSource { Tap, Menu };

    // An in-place row is edited over its own text.
    enum class ItemKind : uint32_t { Top = 0, Field = 1, Header = 2, InPlace = 3, Add = 4 };
    // A field row's field and the text it shows, or an add row's field and
    // its label; in the calls view the field is the phone the call's number
    // matches.
    struct CardRow {
        uint32_t field = 0;
        std::u16string text;
    };
    // Which fields go with the contact when it is sent as a card.
    struct MarkedField {
        uint32_t field = 0;
        bool marked = true;
    };
    // Where the selected row stands: its field and how far below the top of
    // the list it is (or above it: selecting it again brings it into view).
    struct ScrollPosition {
        int field = -1;
        int distance = 0;
    };

    ContactCardScreen(ContactCardOwner& owner, View view);
    ~ContactCardScreen() override;

    View view() const { return view_; }
    void SetView(View view) { view_ = view; }

    // Rebuilds every item and row from the owner's record or calls; the
    // owner's call to select is taken and cleared.
    void BuildRows(OffsetReset reset);

    const std::vector<CardRow>& rows() const { return rows_; }
    std::vector<MarkedField>& markedFields() { return markedFields_; }
    const std::vector<MarkedField>& markedFields() const { return markedFields_; }
    ItemKind KindOf(int index) const;
    // The item's row index for field, in-place and add rows; -1 otherwise.
    int RowOf(int index) const;

    // -1 when nothing is selected.
    int SelectedRowIndex() const;
    std::u16string SelectedRowText() const;
    // Empty for the further texts, whose rows are labelled all the same.
    std::u16string SelectedFieldLabel() const;
    // -1 for no row or a row whose field is no phone.
    int RowPhoneIndex(int row) const;
    ScrollPosition SaveScrollPosition() const;
    // Selects the first field or add row of the field, distance below the
    // list's top.
    void RestoreScrollPosition(int distance, int field);
    int FindTopItem() const;
    // While a contact is made every row can be edited; otherwise only
    // numbers, e-mail addresses and the web page. The same rows can be
    // pressed.
    bool CanEditSelected() const;
    bool playing() const { return playing_; }
    uint32_t pressTime() const { return pressTime_; }

    // The selected row's action: a call row or a number is called on a tap
    // and messaged from the menu; an e-mail address is written to, a web
    // page browsed. False when nothing started.
    bool RowAction(ActionSource source);
    // The contact's own ring tone, played or stopped.
    void StartPreview();
    void StopPreview();

    // The height of a field row showing the text, for the owner's mode and
    // the card's width.
    int FieldRowHeight(uint32_t field, std::u16string_view text) const;
    // The height of the row as the view shows it.
    int RowHeight(const CardRow& row) const;

    // A new width measures the rows again: wrapped texts take other heights.
    void OnResize(int width, int height) override;
    // Runs the action of a pressed row once, and ends its pressed look.
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;
    // Held keys do nothing but move; left goes back, talk presses and the
    // action key switches between the fields and the calls.
    void MoveSelection(SelectionMove move) override;
    void OnItemTap(int index, int x, int yInItem) override;
    void OnSelectionChanged() override;
    void DrawItem(Surface& surface, int y, int index, int height) override;

    // The field windows, pushed on the owner's panel over the selected row's
    // field; with add the row adds its field and the window starts empty.
    void OpenNameWindow();
    void OpenCategoriesWindow();
    void OpenPhoneWindow(bool add);
    void OpenEmailWindow(bool add);
    void OpenSecondaryWindow(bool add);
    void OpenAddressWindow(bool add);
    void OpenTextFieldWindow(std::u16string_view title, std::u16string_view value, bool add);
    // The birthday or anniversary of the selected row, on the date it holds
    // or else today.
    void OpenDateWindow(bool add);
    // The notes, pushed on the panel with their text.
    void OpenNotesWindow();
    // A further field chosen to be added, by its entry number in the
    // add-field list: its window opens empty, and what it holds goes to that
    // field when the window ends with Done.
    void AddMoreField(int entry);
    // A field window ended with Done: its items go into the record and the
    // card is built again on the changed field, at the same place.
    void ApplyFieldWindow(ContactFieldWindow& window);
    // The anniversary is stored as chosen; the birthday only when the date
    // was changed, so that Done on a window that opened on today for an
    // empty birthday stores none.
    void ApplyFieldWindow(DateFieldWindow& window);
    // A text that is not empty replaces the notes.
    void ApplyFieldWindow(NotesWindow& window);
    // A field window went back without Done: what it was opened for is
    // forgotten, so that the next window's result goes where it belongs.
    void ForgetPendingWindow();
    // Asks whether to empty the selected row's field; the window that holds
    // the card clears it on the first button.
    void ConfirmClearField();
    // Empties the selected row's field in the record, keeping the place.
    void ClearSelectedField();
    bool nameWindowPending() const { return nameWindowPending_; }
    int pendingField() const { return pendingField_; }

    // The in-place edit box's text is the selected row's.
    void OnEditTextChanged(uint32_t kind, const std::u16string& text) override;
    // The list ends above the input panel and the edited row moves up with
    // the box.
    void OnEditShift(int dy, int editAreaBottom) override;

    void OnPlaybackNotify() override;
    void OnPlaybackDone() override;

private:
    struct ItemInfo {
        ItemKind kind = ItemKind::Top;
        // The row index of field, in-place and add rows, the group of a header.
        int value = -1;
    };
    friend class ContactCardBuilder;

    // Where a field row's label and value go, for the owner's mode.
    RECT TextArea(int y, int height) const;
    // The width the rows are measured in.
    int MeasuringWidth() const;
    void DrawTopItem(Surface& surface, int y, int height);
    void DrawHeader(Surface& surface, int x, int y, int height, int index);
    void DrawFieldRow(Surface& surface, int y, int index, int height);
    // The row's text in the value box, edited in place.
    void DrawInPlaceRow(Surface& surface, int y, int index, int height);
    // The line an in-place row's text stands on, for a row at y: the drawn
    // text and the edit box share it, so that opening the box does not move
    // the text.
    RECT InPlaceLine(int y, int height) const;
    void DrawCallRow(Surface& surface, int y, int index, int height);
    void DrawRowBackground(Surface& surface, int y, int index, int height);
    // The header's left and right texts.
    std::pair<std::u16string, std::u16string> HeaderTexts(int index) const;

    ContactCardOwner& owner_;
    View view_;
    std::vector<CardRow> rows_;
    std::vector<MarkedField> markedFields_;
    std::vector<ItemInfo> itemInfo_;
    // Makes the phone of the row the contact's default number.
    void MakeDefaultNumber(int phone);
    // While the fields to send are chosen: a tap on a field row's mark
    // square, or on the selected field row, flips whether its field goes.
    // True when the tap flipped one and ends there.
    bool FlipIncludeMark(int index, int x);
    void Press();
    // A tap on an editable row presses it at once, or with the second-tap
    // setting only when it follows a first tap within the time.
    void PressOnTap();
    void UpdateCommands();
    void PushFieldWindow(std::unique_ptr<Screen> window);
    // The row action while a contact is made or edited: the selected row's
    // editor.
    bool EditorRowAction();
    // The in-place edit box over the selected row's text.
    void BeginRowEdit();
    // A tap while a contact is made or edited; true when it was taken.
    bool EditorTap(int index, int x, int yInItem);
    // The selected row's contact, field and window title; none without a
    // contact or a selected row.
    struct RowField {
        ContactRecord& contact;
        uint32_t field;
        std::u16string title;
    };
    std::optional<RowField> SelectedRowField(bool add) const;
    void RebuildOnto(uint32_t field);
    // The e-mail is written from the account the user picks among three or
    // more; with fewer, from the last own one.
    void ComposeEmailTo(const std::u16string& address);

    bool playing_ = false;
    int measuredWidth_ = 0;
    uint32_t pressTime_ = 0;
    bool pressHandled_ = false;
    // The previous tap on the selected row, for DoubleTapActs; 0 for none.
    uint32_t lastTap_ = 0;
    bool nameWindowPending_ = false;
    // The further text being added; -1 for none.
    int pendingField_ = -1;
};
