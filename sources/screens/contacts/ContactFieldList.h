// The list of a contact field window: a title heading, then a row per item
// of the window's root, with a heading for each caption and a row per entry
// of an inline choice. A text row is a value box with a clear button; the
// selected one, tapped, opens the in-place edit box over its value.
#pragma once

#include "ui/ListControl.h"

#include <cstdint>
#include <string>
#include <vector>

class ChoiceOptionItem;
class ContactFieldWindow;
class OptionItem;
class TextOptionItem;

class ContactFieldList : public ListControl {
public:
    static constexpr int kElementId = 0;
    // A tapped selected row looks pressed this long.
    static constexpr uint32_t kPressedMs = 300;

    enum class RowKind : uint32_t { Item = 0, Entry = 1, Heading = 2 };
    struct Row {
        RowKind kind = RowKind::Item;
        // The option item of an item row, the entry of an entry row, the
        // caption of a heading (null for the title).
        OptionItem* item = nullptr;
        // The choice an entry row belongs to.
        ChoiceOptionItem* choice = nullptr;
        uint32_t entry = 0;
    };

    ContactFieldList(ContactFieldWindow& window, OptionItem& root);
    ~ContactFieldList() override;

    // The rows anew from the root; the selection stays where it was.
    void Rebuild(OffsetReset reset);
    const std::vector<Row>& rows() const { return rows_; }
    // Null for an index that is no row.
    const Row* RowAt(int index) const;
    int pressedIndex() const { return pressedIndex_; }
    bool IsPressed(int index) const;

    bool Notify(NotifyCode code) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    // Left ends the window, right acts on the row, the action key as a tap
    // at its right end.
    void MoveSelection(SelectionMove move) override;
    void OnItemTap(int index, int x, int yInItem) override;
    void OnSelectionChanged() override;

    void OnEditTextChanged(uint32_t kind, const std::u16string& text) override;
    void OnEditShift(int dy, int editAreaBottom) override;
    void OnEditEnded() override;

private:
    // Where a tap lands on a row.
    enum class Spot { Row, RightEnd, ClearButton };
    void Act(int index, Spot spot, bool wasSelected);
    void BeginEdit(int index);
    void UpdateBar();
    int ClearButtonLeft() const;
    // Where a text row's value line ends: inside the value box, or before
    // the clear button.
    enum class LineEnd { Box, ClearButton };
    // The line a text row's value stands on inside its value box, in list
    // coordinates for a row at y: the drawn text and the edit box share it,
    // so that opening the box does not move the text.
    RECT ValueLine(int y, int height, LineEnd end) const;
    void DrawHeading(Surface& surface, int y, int height, const std::u16string& text);
    void DrawRowBackground(Surface& surface, int y, int index, int height);
    void DrawTextRow(Surface& surface, int y, int height, const TextOptionItem& text, bool selected,
                     int index);
    std::u16string TitleText() const;

    ContactFieldWindow& window_;
    OptionItem& root_;
    std::vector<Row> rows_;
    int pressedIndex_ = -1;
    uint32_t pressTick_ = 0;
    // The text row whose edit box is open; -1 for none.
    int editIndex_ = -1;
    std::u16string editStart_;
    bool rebuilding_ = false;
};
