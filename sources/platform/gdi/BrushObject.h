// A logical brush: a solid colour, or hollow (fills nothing).
#pragma once

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/gdi.h"

namespace platform {

class BrushObject : public GdiObject {
public:
    static std::shared_ptr<BrushObject> Solid(COLORREF colour);
    static std::shared_ptr<BrushObject> Hollow();

    bool hollow() const { return record_.lbStyle == BS_NULL; }
    COLORREF colour() const { return record_.lbColor; }
    std::span<const std::byte> Record() const override;

    explicit BrushObject(const LOGBRUSH& record) : record_(record) {}

private:
    const LOGBRUSH record_;
};

} // namespace platform
