// One label band of the file chooser: the caller's caption over the list, or
// the folder the list shows.
#pragma once

#include "ui/SkinElement.h"

#include <string>

enum class TitleStyle { Caption, Path };

class FileChooserTitle : public SkinElement {
public:
    static constexpr int kElementId = -1;

    FileChooserTitle(TitleStyle style, std::u16string text);

    const std::u16string& text() const { return text_; }
    TitleStyle style() const { return style_; }
    // Redraws only when the text changes.
    void SetText(const std::u16string& text);

    // The heading band cut to the label's width, the text in one line: a
    // caption centred, a path from the left, either centred once it is wider
    // than the room.
    void Draw(Surface& surface, int x, int y) override;

private:
    TitleStyle style_;
    std::u16string text_;
};
