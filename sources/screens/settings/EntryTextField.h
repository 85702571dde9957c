// The text field of a list entry's editor: the value box with the text in
// it and a clear button while there is text. A tap opens the in-place edit
// box over the text; every change, typed or cleared, goes to the entry at
// once.
#pragma once

#include "ui/EditClient.h"
#include "ui/EditControlManager.h"
#include "ui/SkinElement.h"

#include <string>
#include <string_view>

class ListEntryEditor;

class EntryTextField : public SkinElement, public EditClient {
public:
    static constexpr int kElementId = 0;

    // Starts with the text without applying it.
    EntryTextField(ListEntryEditor& editor, std::u16string_view text);
    ~EntryTextField() override;

    const std::u16string& text() const { return text_; }
    // Keeps the text and has the editor apply it.
    void SetText(std::u16string_view text);

    // The edit box on the text's line, in host client coordinates.
    EditControlManager::Field EditField() const;

    // Hidden, it ends its own edit.
    void OnShow(bool shown) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

    void OnEditTextChanged(uint32_t kind, const std::u16string& text) override;
    void OnEditEnded() override;

private:
    bool IsEditingHere() const;
    // Where the text line ends: inside the value box, or before the clear
    // button.
    enum class LineEnd { Box, ClearButton };
    // The line the text stands on, at the field's top-left corner: the drawn
    // text and the edit box share it, so that opening the box does not move
    // the text.
    RECT TextLine(LineEnd end) const;

    ListEntryEditor& editor_;
    std::u16string text_;
};
