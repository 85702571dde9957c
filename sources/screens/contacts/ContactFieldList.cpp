/*
 * Flattens the window's tree of option items into rows and carries taps, keys and in-place typing
 * back to those items. Rebuild fills two lists side by side, the base list's items and rows_, and
 * each item's value is the index of its row, which RowAt uses to get back from a list index to an
 * option item. Taps and keys both end in Act, which decides by the kind of row what happens. Text
 * is typed through the shared EditControlManager with this list as its client, and the window
 * learns of the old and new text when the edit ends or the text is cleared.
 */
#include "screens/contacts/ContactFieldList.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/TickCounter.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactFieldMenuBar.h"
#include "screens/contacts/ContactFieldTrees.h"
#include "screens/contacts/ContactFieldWindow.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/TextOptionItem.h"
#include "ui/EditControlManager.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>

ContactFieldList::ContactFieldList(ContactFieldWindow& window, OptionItem& root)
    : ListControl(kElementId), window_(window), root_(root)
{
    if (Skin* skin = SkinElement::skin())
        if (const SkinColor* colour = skin->GetColor(SkinColorId::IndexFillFirst))
            scrollBar().SetColour(*colour);
}

ContactFieldList::~ContactFieldList()
{
    // The manager holds this list as its client, so an edit still open here is ended before the
    // list goes. An edit that belongs to another client is left alone.
    if (editIndex_ >= 0 && EditControlManager::Instance().client() == static_cast<EditClient*>(this))
        EditControlManager::Instance().EndEdit(false);
}

// A root named Work under a parent named Address gives "Work (Address)"; a root without a parent
// gives its bare name.
std::u16string ContactFieldList::TitleText() const
{
    if (const OptionItem* parent = root_.parent())
        return root_.name() + u" (" + parent->name() + u")";
    return root_.name();
}

void ContactFieldList::Rebuild(OffsetReset reset)
{
    // Selection changes reported while the rows are being replaced leave the menu bar alone; it is
    // updated once, after the new rows stand.
    rebuilding_ = true;
    rows_.clear();
    std::vector<ListItem> items;
    const int headingHeight = SkinImageHeight(SkinImageId::GroupHeader);
    const int rowHeight = SkinImageHeight(SkinImageId::ListRow);
    // Index of the latest heading, given to each following row as its header. A title, two plain
    // items, a caption and one more item take indexes 0 to 4: rows 1 and 2 belong to heading 0,
    // row 4 to heading 3.
    int heading = -1;
    auto addHeading = [&](OptionItem* caption) {
        heading = int(items.size());
        // The item goes in before its row, so that rows_.size() is still the index the row is
        // about to get. addRow depends on the same order.
        items.push_back({.value = uint32_t(rows_.size()), .height = headingHeight, .selectable = false});
        rows_.push_back({RowKind::Heading, caption});
    };
    auto addRow = [&](Row row) {
        items.push_back({.value = uint32_t(rows_.size()), .height = rowHeight, .headerIndex = heading});
        rows_.push_back(row);
    };
    addHeading(nullptr);
    for (size_t i = 0; i < root_.childCount(); ++i) {
        OptionItem* child = root_.child(i);
        auto* choice = dynamic_cast<ChoiceOptionItem*>(child);
        if (child->kind() == OptionKind::Caption) {
            addHeading(child);
        } else if (choice && choice->displayMode() == kInlineChoice) {
            // The inline choice gets no row of its own, and with no entries it leaves no trace in
            // the list. Here the row's entry counts within the choice, while for an item row it is
            // the child's index in the root.
            for (size_t entry = 0; entry < choice->childCount(); ++entry)
                addRow({RowKind::Entry, choice->child(entry), choice, uint32_t(entry)});
        } else {
            addRow({RowKind::Item, child, nullptr, uint32_t(i)});
        }
    }
    // Read before SetItems replaces the items the selection refers to.
    const int selected = selectedIndex();
    SetItems(std::move(items), reset, HeaderReserve::On);
    if (reset == OffsetReset::Keep && selected >= 0)
        SetSelection(selected, Search::Forward, HeaderPull::On);
    // A list to choose from starts on its chosen entry.
    const auto* rootChoice = dynamic_cast<const ChoiceOptionItem*>(&root_);
    // The chosen entry is looked up by its child index, since the title shifts the rows: with
    // plain children, entry 2 stands on row 3.
    if (reset == OffsetReset::Reset && rootChoice && !rootChoice->parent())
        for (size_t row = 0; row < rows_.size(); ++row)
            if (rows_[row].kind == RowKind::Item && rows_[row].entry == rootChoice->selectedIndex())
                SetSelection(int(row), Search::Forward, HeaderPull::On);
    rebuilding_ = false;
    UpdateBar();
}

const ContactFieldList::Row* ContactFieldList::RowAt(int index) const
{
    const ListItem* item = GetItem(index);
    return item && item->value < rows_.size() ? &rows_[item->value] : nullptr;
}

bool ContactFieldList::IsPressed(int index) const
{
    return pressTick_ != 0 && index == pressedIndex_;
}

void ContactFieldList::UpdateBar()
{
    ContactFieldMenuBar& bar = window_.menuBar();
    for (size_t i = bar.items().size(); i-- > 0;)
        bar.OnUpdateCommandUI(bar.items()[i].get());
    bar.UpdateLayout(MenuBar::Layout::Keep);
}

// The items may have changed while the list was hidden, so showing it reads them again, with the
// scroll offset and the selection kept.
bool ContactFieldList::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown)
        Rebuild(OffsetReset::Keep);
    return ListControl::Notify(code);
}

void ContactFieldList::OnSelectionChanged()
{
    ListControl::OnSelectionChanged();
    if (!rebuilding_)
        UpdateBar();
}

void ContactFieldList::Process()
{
    // A row pressed at tick 1000 asks for a pass by 1300 and is released by the first pass at or
    // after that. The tick is cleared before the redraw, and the index only after it, because the
    // redraw needs the index.
    if (pressTick_ != 0 && GetTickTotal() - pressTick_ >= kPressedMs) {
        pressTick_ = 0;
        InvalidateItem(pressedIndex_);
        pressedIndex_ = -1;
    } else if (pressTick_ != 0) {
        RequestPassBy(pressTick_ + kPressedMs);
    }
    ListControl::Process();
}

int ContactFieldList::ClearButtonLeft() const
{
    return width() - SkinImageWidth(SkinImageId::ClearButton);
}

// With a box image 30 wide, a list 240 wide and a clear button 40 wide, a third is 10: the line
// runs from 15 to 225, or to 195 before the button. Its height comes from a fixed sample word, so
// it is the same for every value, and never exceeds the row.
RECT ContactFieldList::ValueLine(int y, int height, LineEnd end) const
{
    const int third = SkinImageWidth(SkinImageId::ValueBox) / 3;
    const int right = end == LineEnd::ClearButton ? ClearButtonLeft() : width() - third;
    RECT measured{0, 0, width(), height};
    MeasureText(MeasuringDC(), AppSettings::Instance().GetFont(FontSlot::ContactLine), u"Text", measured, 0);
    const int line = std::min(height, int(measured.bottom - measured.top));
    const int top = y + (height - line) / 2;
    return {third + third / 2, top, right - third / 2, top + line};
}

void ContactFieldList::OnItemTap(int index, int x, int)
{
    const ListItem* item = GetItem(index);
    const Row* row = RowAt(index);
    if (!item || !row || !item->selectable)
        return;
    // Taken before the selection moves, because Act treats a tap on an already selected row
    // differently from the one that selects it.
    const bool wasSelected = index == selectedIndex();
    const auto* text = dynamic_cast<const TextOptionItem*>(row->item);
    Spot spot = Spot::Row;
    // The clear button counts only while there is text to clear, and goes before the right end, a
    // square as wide as the row is high.
    if (text && !text->text().empty() && x >= ClearButtonLeft())
        spot = Spot::ClearButton;
    else if (x >= width() - item->height)
        spot = Spot::RightEnd;
    if (!wasSelected) {
        OnSelectionChanging(index, selectedIndex());
        SetSelection(index, Search::Forward, HeaderPull::On);
        OnSelectionChanged();
    } else {
        pressedIndex_ = index;
        pressTick_ = GetTickTotal();
        InvalidateItem(index);
    }
    Act(index, spot, wasSelected);
}

void ContactFieldList::Act(int index, Spot spot, bool wasSelected)
{
    const Row* row = RowAt(index);
    if (!row || row->kind == RowKind::Heading)
        return;
    // One tap is enough to choose an inline entry, whether or not its row was selected.
    if (row->kind == RowKind::Entry) {
        row->choice->SetSelectedIndex(row->entry);
        InvalidateItem(-1);
        window_.OnChoiceChanged(*row->choice);
        return;
    }
    if (auto* rootChoice = dynamic_cast<ChoiceOptionItem*>(&root_); rootChoice && !rootChoice->parent()) {
        // Compared before the choice is set, or a first tap would already count as a repeat.
        // Tapping entry 2 while 1 is chosen chooses it; tapping it again finishes the window.
        const bool again = wasSelected && rootChoice->selectedIndex() == row->entry;
        rootChoice->SetSelectedIndex(row->entry);
        InvalidateItem(-1);
        if (again)
            window_.Finish();
        return;
    }
    if (auto* check = dynamic_cast<CheckOptionItem*>(row->item)) {
        // A tap on the right end toggles at once; elsewhere on the row the first tap only selects.
        if (check->IsEnabled() && (wasSelected || spot == Spot::RightEnd)) {
            check->SetOn(!check->on());
            InvalidateItem(index);
        }
        return;
    }
    if (auto* text = dynamic_cast<TextOptionItem*>(row->item)) {
        if (spot == Spot::ClearButton) {
            // An open edit ends first, so that the text read below includes what was typed and no
            // open box is left over the emptied value.
            if (editIndex_ >= 0)
                EditControlManager::Instance().EndEdit(true);
            const std::u16string before = text->text();
            text->SetText(u"");
            InvalidateItem(index);
            window_.WriteNamePart(text->id(), before, text->text());
        } else if (wasSelected) {
            BeginEdit(index);
        }
    }
}

void ContactFieldList::BeginEdit(int index)
{
    const Row* row = RowAt(index);
    auto* text = row ? dynamic_cast<TextOptionItem*>(row->item) : nullptr;
    Skin* skin = SkinElement::skin();
    if (!text || !skin)
        return;
    const RECT screen = ScreenRect();
    // Item tops count from the start of the content: with the list at 60 on the screen, an item at
    // 200 and a scroll offset of 50, the row stands at 210.
    const ListItem& item = items()[size_t(index)];
    const int top = int(screen.top) + item.top - scrollOffset();
    // The clear button shows once text is typed, so the box leaves it free
    // from the start, and a tap on it empties the box.
    const RECT line = ValueLine(top, item.height, LineEnd::ClearButton);
    const RECT clear{screen.left + ClearButtonLeft(), top, screen.right, top + item.height};
    // The line was computed from a screen top, so only its left and right still need the list's
    // screen position added.
    const EditControlManager::Field field{
        .box = {screen.left + line.left, line.top, screen.left + line.right, line.bottom},
        .editArea = {screen.left, top, screen.right, top + item.height},
        .clearArea = &clear,
        .font = AppSettings::Instance().GetFont(FontSlot::ContactLine),
        .background = skin->GetColor(SkinColorId::SearchEditBackground)->ToColorRef(),
        .text = (*skin->GetColorSet(ColorSetId::RowText))[0].ToColorRef(),
    };
    // Set before the manager is called, so that its callbacks find the row; a refused edit takes
    // the index back. The starting text is kept apart because typing overwrites the item's text.
    editIndex_ = index;
    editStart_ = text->text();
    if (!EditControlManager::Instance().BeginEdit(this, 0, text->text(), field))
        editIndex_ = -1;
    InvalidateItem(index);
}

void ContactFieldList::OnEditTextChanged(uint32_t, const std::u16string& text)
{
    const Row* row = RowAt(editIndex_);
    if (auto* item = row ? dynamic_cast<TextOptionItem*>(row->item) : nullptr) {
        item->SetText(text);
        InvalidateItem(editIndex_);
    }
}

// An input panel that cuts into the list shortens it: a list from 60 to 320 with the panel at 240
// becomes 180 high. Overscroll is allowed so that even the last rows can move up far enough.
void ContactFieldList::OnEditShift(int dy, int)
{
    const RECT panel = EditControlManager::Instance().GetInputPanelRect();
    const RECT screen = ScreenRect();
    if (panel.top > screen.top && panel.top < screen.bottom)
        Resize(width(), int(panel.top - screen.top));
    SetScrollOffset(scrollOffset() - dy, Overscroll::Allowed);
}

void ContactFieldList::OnEditEnded()
{
    // The index is cleared before the window is told, so that anything it calls here finds no edit
    // open.
    const int index = editIndex_;
    editIndex_ = -1;
    const Row* row = RowAt(index);
    if (auto* text = row ? dynamic_cast<TextOptionItem*>(row->item) : nullptr) {
        InvalidateItem(index);
        window_.WriteNamePart(text->id(), editStart_, text->text());
    }
}

void ContactFieldList::MoveSelection(SelectionMove move)
{
    // Up and down repeat while held. The other keys act once per press, or holding one would
    // toggle a mark or finish windows over and over.
    if (move != SelectionMove::Up && move != SelectionMove::Down && IsHeld(move))
        return;
    const Row* row = RowAt(selectedIndex());
    switch (move) {
    case SelectionMove::Up:
    case SelectionMove::Down:
        ListControl::MoveSelection(move);
        break;
    case SelectionMove::Left:
        window_.Finish();
        break;
    case SelectionMove::Right:
        // Texts and check marks are left to a tap or the action key.
        if (row && !dynamic_cast<TextOptionItem*>(row->item) && !dynamic_cast<CheckOptionItem*>(row->item))
            Act(selectedIndex(), Spot::Row, true);
        break;
    case SelectionMove::Action:
        // Passing true makes the key act like a tap on a selected row: a text opens for editing,
        // and an already chosen entry of a root choice finishes the window.
        if (row)
            Act(selectedIndex(), dynamic_cast<CheckOptionItem*>(row->item) ? Spot::RightEnd : Spot::Row,
                true);
        break;
    default:
        break;
    }
}
