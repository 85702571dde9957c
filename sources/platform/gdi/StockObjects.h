// The objects a process has from the start and never deletes: the stock
// brushes, pens and font, the placeholder bitmap memory contexts start with,
// and a brush for each system colour. Made at first use, in the process's handle
// table, where they outlive every device.
#pragma once

#include "platform/base/types.h"

#include <array>
#include <optional>

namespace platform {

class StockObjects {
public:
    static constexpr int kSysColorCount = 29;

    static const StockObjects& Instance();

    // 0 when the index names no stock object the simulation has.
    HGDIOBJ Get(int index) const;
    HBRUSH whiteBrush() const;
    HPEN blackPen() const;
    HFONT systemFont() const;
    HBITMAP placeholderBitmap() const { return placeholder_; }
    // 0 for an index that is not a system colour.
    HBRUSH SysColorBrush(int index) const;

    // The colour of a system colour index, with or without its flag.
    static std::optional<COLORREF> SysColor(int index);

private:
    StockObjects();

    std::array<HGDIOBJ, 16> objects_{};
    std::array<HBRUSH, kSysColorCount> sysColorBrushes_{};
    HBITMAP placeholder_ = 0;
};

} // namespace platform
