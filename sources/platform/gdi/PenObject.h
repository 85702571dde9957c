// A logical pen: solid one pixel wide, or null (draws nothing).
#pragma once

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/gdi.h"

#include <memory>

namespace platform {

class PenObject : public GdiObject {
public:
    // Width 0 and 1 both draw one pixel wide; the record keeps the one given.
    static std::shared_ptr<PenObject> Solid(COLORREF colour, LONG width = 1);
    static std::shared_ptr<PenObject> Null();

    bool null() const { return record_.lopnStyle == PS_NULL; }
    COLORREF colour() const { return record_.lopnColor; }
    std::span<const std::byte> Record() const override;

    explicit PenObject(const LOGPEN& record) : record_(record) {}

private:
    const LOGPEN record_;
};

} // namespace platform
