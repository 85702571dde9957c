// The further fields a contact being edited can get, each listed only while
// it is empty: the faxes, the anniversary and the seven further texts. Each
// keeps its fixed entry number whatever rows stand before it, and that
// number is what choosing reports. A tap on the selected row, or the action
// key, chooses it on the next pass.
#pragma once

#include "screens/contacts/ContactCardFields.h"
#include "screens/contacts/PickerRowTap.h"
#include "ui/ListControl.h"

#include <array>
#include <cstdint>
#include <vector>

class AddFieldWindow;
class ContactRecord;

struct AddFieldEntry {
    uint32_t field;
    int32_t label;
    int32_t icon;
};

// By entry number.
extern const std::array<AddFieldEntry, 10> kAddFieldEntries;

class AddFieldList : public ListControl {
public:
    static constexpr int kElementId = 1;
    // The chosen row shows pressed this long.
    static constexpr uint32_t kPressedMs = 300;

    explicit AddFieldList(AddFieldWindow& window);
    ~AddFieldList() override;

    // The entry numbers of the rows, in order.
    const std::vector<int>& entries() const { return entries_; }
    // The selected row's entry number; -1 for none.
    int SelectedEntry() const;
    void BuildRows();

    // Shown, the rows are built with the first one selected.
    bool Notify(NotifyCode code) override;
    void Process() override;
    void MoveSelection(SelectionMove move) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemTap(int index, int x, int yInItem) override;

private:
    AddFieldWindow& window_;
    PickerRowTap tap_{kPressedMs};
    std::vector<int> entries_;
};
