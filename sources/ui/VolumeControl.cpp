#include "ui/VolumeControl.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"

#include <algorithm>

namespace {

constexpr int kSegmentCount = int(VolumeControl::kMaxLevel);

enum class SegmentCell { Empty = 0, Next = 1, Filled = 2 };

struct BarSize {
    int width = 0;
    int height = 0;
};

BarSize MeasureBar(const Skin& skin)
{
    return {.width = int(skin.GetImageWidth(SkinImageId::VolumeTopCap)),
            .height = int(skin.GetImageHeight(SkinImageId::VolumeTopCap) +
                          skin.GetImageHeight(SkinImageId::VolumeBottomCap) +
                          kSegmentCount * skin.GetImageHeight(SkinImageId::VolumeSegments))};
}

SegmentCell CellOf(int segment, int level)
{
    if (segment <= level)
        return SegmentCell::Filled;
    return segment == level + 1 ? SegmentCell::Next : SegmentCell::Empty;
}

} // namespace

VolumeControl::VolumeControl() : SkinElement(kElementId), InstanceSlot<VolumeControl>(this)
{
    // The bar only shows for a moment after a volume key.
    SetVisible(false);
}

VolumeControl::~VolumeControl() = default;

void VolumeControl::OnResize(int width, int height)
{
    const Skin* skin = SkinElement::skin();
    const BarSize bar = skin ? MeasureBar(*skin) : BarSize{};
    if (width == bar.width && height == bar.height)
        return;
    MoveTo((width - bar.width) / 2, (height - bar.height) / 2);
    Resize(bar.width, bar.height);
}

void VolumeControl::OnShow(bool shown)
{
    if (!shown)
        shownAt_ = 0;
    SkinElement::OnShow(shown);
}

void VolumeControl::Draw(Surface& surface, int x, int y)
{
    try {
        Skin* skin = SkinElement::skin();
        if (!skin)
            return;
        const BarSize bar = MeasureBar(*skin);
        if (bar.width <= 0)
            return;
        const int segmentHeight = int(skin->GetImageHeight(SkinImageId::VolumeSegments));
        const int left = x + (width() - bar.width) / 2;
        int top = y + (height() - bar.height) / 2;
        if (const BitmapImage* cap = skin->GetImage(SkinImageId::VolumeTopCap))
            cap->Draw(surface, left, top);
        top += int(skin->GetImageHeight(SkinImageId::VolumeTopCap));
        const BitmapImage* segments = skin->GetImage(SkinImageId::VolumeSegments);
        for (int segment = kSegmentCount; segment >= 1; --segment, top += segmentHeight) {
            if (!segments)
                continue;
            const int cell = int(CellOf(segment, int(level_)));
            segments->Draw(surface, left, top, cell * bar.width, 0, bar.width, segmentHeight);
        }
        if (const BitmapImage* cap = skin->GetImage(SkinImageId::VolumeBottomCap))
            cap->Draw(surface, left, top);
    } catch (...) {
        WriteLogWarning(u"VC: D");
        throw;
    }
}

void VolumeControl::SetShownLevel(uint32_t level)
{
    level_ = std::min(level, kMaxLevel);
}
