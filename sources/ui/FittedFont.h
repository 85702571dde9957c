// A label's font made smaller when the label does not fit its box: the
// fonts of the settings are chosen by screen class and by the user, and a
// large one must not spill out of a button or a menu cell. The smaller
// copies are made on first use and kept until the object goes.
#pragma once

#include "platform/gdi/gdi.h"

#include <map>
#include <string_view>

class FittedFont {
public:
    // No copy is made smaller than this many pixels of cell height; a label
    // that does not fit even then is cut by the drawing's ellipsis.
    static constexpr LONG kSmallestCell = 9;

    FittedFont() = default;
    ~FittedFont();
    FittedFont(const FittedFont&) = delete;
    FittedFont& operator=(const FittedFont&) = delete;

    // The font itself when the text, laid out with the program's text flags,
    // fits the box; else the largest smaller copy of it in which it does.
    HFONT For(HFONT font, std::u16string_view text, SIZE box, uint32_t flags);

private:
    HFONT CopyAt(const LOGFONTW& record, LONG height);
    void Forget();

    HFONT base_ = 0;
    LOGFONTW baseRecord_{};
    std::map<LONG, HFONT> copies_;
};
