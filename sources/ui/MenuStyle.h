// The two style tables every menu bar draws from: one for the bar and its soft
// keys, one for the popup and its sub-items. Each holds skin ids (and the font
// slot of the labels) in the same layout, the order of the slots below, in
// which the screens' tables list them; the screens install the values with
// the skin, and until then every id is -1, which no skin has.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum class MenuStyleSlot : size_t {
    // A font slot of the settings, not a skin id.
    Font,
    // Across the bar's thickness: the start image at the top (at the left in
    // landscape side mode), the end image at the bottom (right), the middle
    // one between them.
    PortraitStart,
    // A mask and a label colour set for each background and for the disabled
    // image.
    Mask,
    PortraitMiddle,
    // Its size is the size of a cell.
    Cell,
    MaskA,
    MaskB,
    LandscapeMiddle,
    MaskDisabled,
    // Its size is the size of the label under the image band.
    LabelBox,
    // Its height is the height of the band the item's image takes.
    ImageBand,
    Background,
    BackgroundA,
    BackgroundB,
    // The toggle overlays: the bar draws the first form, the popup the second.
    ToggleOff,
    ToggleOn,
    ToggleOffSecond,
    ToggleOnSecond,
    PortraitEnd,
    LandscapeStart,
    LandscapeEnd,
    // Read by no bar.
    Unused,
    Colours,
    ColoursA,
    ColoursB,
    ColoursDisabled,
};

inline constexpr size_t kMenuStyleSize = 26;
static_assert(size_t(MenuStyleSlot::ColoursDisabled) + 1 == kMenuStyleSize);

class MenuStyle {
public:
    int32_t operator[](MenuStyleSlot slot) const { return ids_[size_t(slot)]; }
    void Set(MenuStyleSlot slot, int32_t id) { ids_[size_t(slot)] = id; }
    // Every slot back to -1.
    void Clear() { ids_.fill(-1); }

private:
    std::array<int32_t, kMenuStyleSize> ids_ = MakeEmpty();

    static constexpr std::array<int32_t, kMenuStyleSize> MakeEmpty()
    {
        std::array<int32_t, kMenuStyleSize> ids{};
        ids.fill(-1);
        return ids;
    }
};

// Shared by every bar; process-wide, reset with the process state.
MenuStyle& BarStyle();
MenuStyle& PopupStyle();
