// What a text call needs of a device context, looked up once per call: the
// context, the logical font selected into it, the font that draws it, and
// the pixels to draw into.
#pragma once

#include "platform/base/errors.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/TextPainter.h"
#include "platform/gdi/gdi.h"

#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

class DeviceText {
public:
    // Nothing, with the error to set: ERROR_INVALID_HANDLE for a bad context,
    // ERROR_NOT_SUPPORTED when no font file loads.
    static std::optional<DeviceText> For(HDC dc, DWORD& error);

    const Font& font() const { return *font_; }
    const LOGFONTW& logical() const { return logical_; }
    int dpi() const { return dpi_; }
    COLORREF backgroundColor() const { return context_->backgroundColor(); }

    // Runs draw over the context's pixels, then lets the context know the
    // drawing has finished; a context without pixels skips it.
    template <typename Draw> void Paint(Draw&& draw) const
    {
        PixelTarget target;
        std::shared_ptr<const void> hold;
        if (!context_->Target(target, hold))
            return;
        context_->ForEachPart(target, [&](const PixelTarget& part) {
            TextPainter painter(part);
            draw(painter);
        });
        context_->Drawn();
    }

    // Draws text with its cell's top left at (x, y) in the context's text
    // colour: the cell's background first in OPAQUE background mode, the
    // font's underline and strikeout, and an underline under each unit listed
    // in underlined.
    void DrawRun(TextPainter& painter, std::u16string_view text, std::span<const int> advances, int x, int y,
                 std::span<const size_t> underlined = {}) const;

private:
    DeviceText(std::shared_ptr<DeviceContext> context, const LOGFONTW& logical, std::shared_ptr<Font> font,
               int dpi);

    std::shared_ptr<DeviceContext> context_;
    LOGFONTW logical_;
    std::shared_ptr<Font> font_;
    int dpi_;
};

// Runs a text call's body; the host running out of memory, the only
// exception the text code meets, fails the call with ERROR_NOT_ENOUGH_MEMORY.
template <typename Result, typename Body> Result GuardMemory(Result failure, Body&& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return failure;
    }
}

} // namespace platform
