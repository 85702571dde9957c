// A logical font: the LOGFONTW it was made from, kept unchanged. Choosing and
// rendering a face for it is left to whoever draws text with it.
#pragma once

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/gdi.h"

namespace platform {

class FontObject : public GdiObject {
public:
    explicit FontObject(const LOGFONTW& font) : font_(font) {}

    const LOGFONTW& font() const { return font_; }
    std::span<const std::byte> Record() const override;

private:
    const LOGFONTW font_;
};

} // namespace platform
