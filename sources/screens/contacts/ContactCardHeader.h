// The strip with a title over the contact card and the contact editor's
// smaller windows: the group header's band with the title on one line, or
// wrapped at words when one line is too short for it.
#pragma once

#include "ui/SkinElement.h"

#include <string>
#include <string_view>

class ContactCardHeader : public SkinElement {
public:
    static constexpr int kCardElementId = 0;
    static constexpr int kEditorElementId = 2;

    ContactCardHeader(int id, std::u16string title);

    const std::u16string& title() const { return title_; }
    // The height the window gives the strip.
    static int GetHeaderHeight();

    // The group header's band across the width at (x, y) with the title on
    // it; the contact picker's title bar looks the same.
    static void DrawTitleBand(Surface& surface, int x, int y, int width, int height,
                              std::u16string_view title, const SkinElement* owner);

    void Draw(Surface& surface, int x, int y) override;

private:
    std::u16string title_;
};
