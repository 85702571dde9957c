#include "platform/gdi/BrushObject.h"

namespace platform {

std::shared_ptr<BrushObject> BrushObject::Solid(COLORREF colour)
{
    return std::make_shared<BrushObject>(LOGBRUSH{.lbStyle = BS_SOLID, .lbColor = colour, .lbHatch = 0});
}

std::shared_ptr<BrushObject> BrushObject::Hollow()
{
    return std::make_shared<BrushObject>(LOGBRUSH{.lbStyle = BS_NULL, .lbColor = 0, .lbHatch = 0});
}

std::span<const std::byte> BrushObject::Record() const
{
    return std::as_bytes(std::span(&record_, 1));
}

} // namespace platform
