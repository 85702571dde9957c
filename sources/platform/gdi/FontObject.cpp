#include "platform/gdi/FontObject.h"

namespace platform {

std::span<const std::byte> FontObject::Record() const
{
    return std::as_bytes(std::span(&font_, 1));
}

} // namespace platform
