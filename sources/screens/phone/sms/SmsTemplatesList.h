// The rows of the SMS templates window: group headers, the commands of the
// general mode and the templates. A tap on the selected row (with
// DoubleTapActs, the second of two within 400 ms), the action key or the talk
// key runs the row on the next pass, which draws it pressed for a while.
#pragma once

#include "ui/ListControl.h"

#include <cstdint>
#include <vector>

class SmsTemplatesWindow;

class SmsTemplatesList : public ListControl {
public:
    enum class RowKind : uint32_t { Header = 0, Template = 1, NewSms = 2, NewMms = 3, ContactCard = 4 };
    enum Group : int { Commands = 0, Templates = 1 };
    struct Row {
        RowKind kind = RowKind::Header;
        // The group of a header, the template's index of a template.
        int parameter = 0;
    };
    static constexpr int kElementId = 0;
    static constexpr uint32_t kDoubleTapMs = 400;
    // How long a run row shows pressed.
    static constexpr uint32_t kPressedMs = 1500;

    explicit SmsTemplatesList(SmsTemplatesWindow& window);

    const std::vector<Row>& rows() const { return rows_; }
    // The selected row; null for none.
    const Row* SelectedRow() const;
    uint32_t tapTime() const { return tapTime_; }

    // Shown, it builds its rows; restyled, it paints them again.
    bool Notify(NotifyCode code) override;
    void Process() override;
    // Keeps the header of the first visible group pinned at the top.
    void Draw(Surface& surface, int x, int y) override;
    void MoveSelection(SelectionMove move) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemTap(int index, int x, int yInItem) override;

private:
    void BuildRows();
    void DrawHeader(Surface& surface, int x, int y, int height, int group);
    void DrawRow(Surface& surface, int y, int index, int height);

    SmsTemplatesWindow& window_;
    std::vector<Row> rows_;
    uint32_t tapTime_ = 0;
};
