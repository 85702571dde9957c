// The pending choice of the picker lists' selected row: a second tap on it,
// or the action or talk key, chooses the row on the next pass, and the row
// then shows pressed for a while. With DoubleTapActs a tap on the selected
// row counts only when it comes soon after the previous tap on the list.
#pragma once

#include <cstdint>

class ListControl;
class MenuBar;
class Surface;

class PickerRowTap {
public:
    static constexpr uint32_t kSecondTapMs = 400;
    static constexpr uint32_t kPressedMs = 1500;

    // The row shows pressed this long after it was chosen.
    explicit PickerRowTap(uint32_t pressedMs = kPressedMs) : pressedMs_(pressedMs) {}

    enum class Step { None, Choose, Released };

    // A tap on the selected row; whether it is pending now.
    bool TapSelected(uint32_t now, bool secondTapActs);
    // A tap on any other row.
    void TapOther(uint32_t now) { lastTap_ = now; }
    // A key chooses the row.
    void Arm(uint32_t now);
    // What this pass does with the pending tap: choose on its first pass, and
    // let the row go once it has shown pressed long enough.
    Step Advance(uint32_t now);

    // The list's tap on the row, before the list selects it: on the selected
    // row it closes the bar's open menu and may choose the row.
    void OnItemTap(ListControl& list, MenuBar& commands, int index);
    // The action or talk key on the selected row, unless held.
    void OnKey(ListControl& list, bool held);
    // The list's pass: whether the selected row is to be chosen now. The row
    // is redrawn as its look changes.
    bool Process(ListControl& list);
    // The row's background: plain, selected, or pressed while a choice is
    // pending.
    void DrawBackground(ListControl& list, Surface& surface, int y, int index, int height) const;

    bool pending() const { return tapTime_ != 0; }
    uint32_t tapTime() const { return tapTime_; }

private:
    // 0 for none; a tick count of 0 is taken as 1.
    uint32_t tapTime_ = 0;
    uint32_t lastTap_ = 0;
    bool chosen_ = false;
    uint32_t pressedMs_ = kPressedMs;
};
