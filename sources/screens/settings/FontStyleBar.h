// The four style switches of a font side by side on one segmented bar:
// bold, italic, underline and ClearType.
#pragma once

#include "ui/SkinElement.h"

#include <array>

class FontStyleToggle;

class FontStyleBar : public SkinElement {
public:
    class Listener {
    public:
        // index is the toggle's id, 0 to 3.
        virtual void OnStyleToggled(int index, bool on) = 0;

    protected:
        ~Listener() = default;
    };

    // The toggles' ids.
    enum Style : int { Bold = 0, Italic = 1, Underline = 2, ClearType = 3 };
    static constexpr int kToggleCount = 4;

    FontStyleBar(int id, Listener& listener);

    FontStyleToggle& toggle(int index) const { return *toggles_[size_t(index)]; }

    void OnResize(int width, int height) override;

private:
    std::array<FontStyleToggle*, kToggleCount> toggles_{};
};
