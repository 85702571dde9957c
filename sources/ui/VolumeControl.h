// The on-screen volume bar of the phone screens (element id 2, the frame's
// third child): a top cap, five segments and a bottom cap from the skin,
// centred in the area the frame gives it. The volume keys, the phone's level,
// the worker that writes it and the watches of the platform's volume come
// with the sound engine; until then the bar shows level 0 and only draws.
#pragma once

#include "app/InstanceSlot.h"
#include "ui/SkinElement.h"

#include <cstdint>

class VolumeControl : public SkinElement, public InstanceSlot<VolumeControl> {
public:
    static constexpr int kElementId = 2;
    static constexpr uint32_t kMaxLevel = 5;

    VolumeControl();
    ~VolumeControl() override;

    // 0 to kMaxLevel.
    uint32_t level() const { return level_; }
    // The program's millisecond counter when a key last showed the bar, 0
    // when it was not shown that way.
    DWORD shownAt() const { return shownAt_; }

    // Centres the bar in an area of this size, at the parent's origin, and
    // takes the bar's own size.
    void OnResize(int width, int height) override;
    void OnShow(bool shown) override;
    // The bar centred in the element's rectangle, filled up to the level.
    void Draw(Surface& surface, int x, int y) override;

protected:
    // For the level keeping that comes with the volume keys; clamped to
    // kMaxLevel, no redraw.
    void SetShownLevel(uint32_t level);
    void SetShownAt(DWORD tick) { shownAt_ = tick; }

private:
    DWORD shownAt_ = 0;
    uint32_t level_ = 0;
};
