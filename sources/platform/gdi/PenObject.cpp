#include "platform/gdi/PenObject.h"

namespace platform {

std::shared_ptr<PenObject> PenObject::Solid(COLORREF colour, LONG width)
{
    return std::make_shared<PenObject>(
        LOGPEN{.lopnStyle = PS_SOLID, .lopnWidth = {width, 0}, .lopnColor = colour});
}

std::shared_ptr<PenObject> PenObject::Null()
{
    return std::make_shared<PenObject>(LOGPEN{.lopnStyle = PS_NULL, .lopnWidth = {0, 0}, .lopnColor = 0});
}

std::span<const std::byte> PenObject::Record() const
{
    return std::as_bytes(std::span(&record_, 1));
}

} // namespace platform
