// What GDI objects share: DeleteObject frees any of them, and GetObjectW
// copies out the record that describes each.
#pragma once

#include "platform/kernel/HandleTable.h"

#include <cstddef>
#include <span>

namespace platform {

class GdiObject : public KernelObject {
public:
    virtual std::span<const std::byte> Record() const = 0;
};

} // namespace platform
