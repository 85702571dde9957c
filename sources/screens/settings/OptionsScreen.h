// The list of an option page: a heading row with the page's title, then one
// row per child of the page's item (captions as section headings, the
// entries of an inline choice each as a row of their own), or the news
// entries, or the about panel. Switches, choices, texts and sound paths are
// changed in place; the other items open a page of their own.
#pragma once

#include "phone/SoundClient.h"
#include "ui/ListControl.h"

#include <cstdint>
#include <string>
#include <vector>

class OptionItem;
class OptionPageWindow;
class PathOptionItem;

class OptionsScreen : public ListControl, public SoundClient {
public:
    static constexpr int kElementId = 1;
    // A pressed row shows pressed this long before it acts.
    static constexpr uint32_t kPressMs = 300;
    // The inline choice's display mode: its entries are rows of the list.
    static constexpr uint32_t kInlineChoice = 3;

    enum class RowKind : uint32_t { Item = 0, Heading = 1, InlineEntry = 2 };
    struct Row {
        RowKind kind = RowKind::Item;
        // The child of the page's item for an item row; the entry of the
        // inline choice for an inline entry; -1 for the heading.
        int index = -1;
    };

    OptionsScreen(OptionPageWindow& page, OptionItem& item);
    ~OptionsScreen() override;

    // With reset the selection and the scroll start afresh (a choice's page
    // selects its chosen entry), else the selection stays.
    void RebuildRows(bool reset);
    bool isRebuilding() const { return rebuilding_; }
    bool isPlaying() const { return playing_; }
    int pressedRow() const { return pressedRow_; }
    const std::vector<Row>& rows() const { return rows_; }
    OptionItem& item() const { return item_; }
    // The item of a row; null for the heading, out of range and the about
    // page's panel.
    OptionItem* RowItem(int index) const;
    OptionItem* SelectedItem() const;
    std::u16string GetSelectedName() const;
    std::u16string GetSelectedLink() const;
    void SetSelectedPath(std::u16string_view path);
    void StopPreview();

    bool Notify(NotifyCode code) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;
    void MoveSelection(SelectionMove move) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemTap(int index, int x, int yInItem) override;
    void OnSelectionChanged() override;

    void OnEditTextChanged(uint32_t kind, const std::u16string& text) override;
    void OnEditEnded() override;

    void OnPlaybackNotify() override;
    void OnPlaybackDone() override;

private:
    // The first choice of the children in the inline display mode; null for
    // none.
    OptionItem* InlineChoice() const;
    void BuildNewsRows(std::vector<ListItem>& items);
    void StartPress(int index);
    void TapItemRow(OptionItem& item, int index, int x, bool selected, bool rightArea, bool wasPlaying);
    void ToggleSwitch(OptionItem& item);
    void TapText(int index, int x);
    void StartPreview(const PathOptionItem& item);
    bool IsEditingHere() const;
    // Where a text row's line ends: inside the value box, or before the
    // clear button.
    enum class LineEnd { Box, ClearButton };
    // The line a text row's text stands on, in the list's coordinates for a
    // row at y: the drawn text and the edit box share it, so that opening the
    // box does not move the text.
    RECT TextLine(int y, int height, LineEnd end) const;

    void DrawRowBackground(Surface& surface, int y, int index, int height) const;
    void DrawHeadingRow(Surface& surface, int y, int index, int height);
    void DrawEntryRow(Surface& surface, int y, int index, int height);
    void DrawTextRow(Surface& surface, int y, int index, int height, bool selected);
    void DrawAboutRow(Surface& surface, int y, int height);
    void DrawNewsRow(Surface& surface, int y, int index, int height, bool selected);

    OptionPageWindow& page_;
    OptionItem& item_;
    int pressedRow_ = -1;
    uint32_t pressTime_ = 0;
    bool rebuilding_ = false;
    bool playing_ = false;
    std::vector<Row> rows_;
};
