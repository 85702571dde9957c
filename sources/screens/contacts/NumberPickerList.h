// The phone fields of the number picker's contact, one row each: those with
// a number, or every field of a store contact when the picker looks for the
// field that is to receive a number. The list starts without a selected row.
// A tap on the selected row, or the action or talk key, chooses it on the
// next pass.
#pragma once

#include "screens/contacts/PickerRowTap.h"
#include "ui/ListControl.h"

#include <string>
#include <vector>

class NumberPickerWindow;

class NumberPickerList : public ListControl {
public:
    struct Row {
        int phone = 0;
        std::u16string number;
    };
    static constexpr int kElementId = 0;

    explicit NumberPickerList(NumberPickerWindow& window);
    ~NumberPickerList() override;

    const std::vector<Row>& rows() const { return rows_; }
    bool tapPending() const { return tap_.pending(); }

    // Ends the picker with the selected row's field; nothing without one.
    void ChooseSelected();

    // Shown, the rows are built.
    bool Notify(NotifyCode code) override;
    void Process() override;
    void MoveSelection(SelectionMove move) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemTap(int index, int x, int yInItem) override;

private:
    void BuildRows();

    NumberPickerWindow& window_;
    PickerRowTap tap_;
    std::vector<Row> rows_;
};
