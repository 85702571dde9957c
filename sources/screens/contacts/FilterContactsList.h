// The initial letters of the listed contacts, five to a row, in the filter
// screen's letters tab. A tapped letter is highlighted and applies the filter
// a moment later, so that the tap shows first.
#pragma once

#include "ui/ListControl.h"

#include <array>
#include <cstdint>
#include <set>
#include <vector>

class ContactsFilterScreen;

class FilterContactsList : public ListControl {
public:
    static constexpr int kColumns = 5;
    // From a letter's tap to the filter it applies.
    static constexpr uint32_t kApplyDelayMs = 300;
    // 0 stands for an empty cell.
    using Row = std::array<char16_t, kColumns>;

    FilterContactsList(ContactsFilterScreen& screen, const std::set<char16_t>& letters, char16_t current);
    ~FilterContactsList() override;

    const std::vector<Row>& rows() const { return rows_; }
    char16_t highlighted() const { return highlighted_; }
    bool tapPending() const { return tapTime_ != 0; }

    // Shown, the rows are made items; the style codes repaint them.
    bool Notify(NotifyCode code) override;
    void Process() override;
    void MoveSelection(SelectionMove move) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemTap(int index, int x, int yInItem) override;

private:
    void BuildItems();

    ContactsFilterScreen& screen_;
    // 0 while no tap waits to apply; a tick count of 0 is taken as 1.
    uint32_t tapTime_ = 0;
    char16_t highlighted_ = 0;
    std::vector<Row> rows_;
};
