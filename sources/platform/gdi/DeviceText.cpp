#include "platform/gdi/DeviceText.h"

#include "platform/base/errors.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/FontObject.h"

#include <algorithm>
#include <numeric>

namespace platform {

namespace {

// A rectangle from wide coordinates, kept within the platform's range.
RECT Span(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    const auto narrow = [](int64_t value) { return LONG(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); };
    return {narrow(left), narrow(top), narrow(right), narrow(bottom)};
}

} // namespace

std::optional<DeviceText> DeviceText::For(HDC dc, DWORD& error)
{
    auto context = HandleTable::Instance().Get<DeviceContext>(dc);
    if (!context) {
        error = ERROR_INVALID_HANDLE;
        return std::nullopt;
    }
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    const auto selected = HandleTable::Instance().Get<FontObject>(context->font());
    const LOGFONTW logical = selected ? selected->font() : FontEngine::SystemFont(dpi);
    auto font = FontEngine::Instance().Resolve(logical, dpi);
    if (!font) {
        error = ERROR_NOT_SUPPORTED;
        return std::nullopt;
    }
    return DeviceText(std::move(context), logical, std::move(font), dpi);
}

DeviceText::DeviceText(std::shared_ptr<DeviceContext> context, const LOGFONTW& logical,
                       std::shared_ptr<Font> font, int dpi)
    : context_(std::move(context)), logical_(logical), font_(std::move(font)), dpi_(dpi)
{
}

void DeviceText::DrawRun(TextPainter& painter, std::u16string_view text, std::span<const int> advances, int x,
                         int y, std::span<const size_t> underlined) const
{
    const FontMetrics& metrics = font_->metrics();
    const int64_t width = std::accumulate(advances.begin(), advances.end(), int64_t(0));
    const int64_t baseline = int64_t(y) + metrics.ascent;
    const int64_t underline = baseline + metrics.underlinePosition;
    const int thickness = metrics.lineThickness;
    const COLORREF colour = context_->textColor();
    if (context_->backgroundMode() == OPAQUE)
        painter.Fill(Span(x, y, x + width, int64_t(y) + metrics.height()), context_->backgroundColor());
    painter.DrawRun(*font_, text, advances, x, y, colour);
    if (logical_.lfUnderline)
        painter.Fill(Span(x, underline, x + width, underline + thickness), colour);
    if (logical_.lfStrikeOut) {
        const int64_t strikeout = baseline - metrics.strikeoutPosition;
        painter.Fill(Span(x, strikeout, x + width, strikeout + thickness), colour);
    }
    for (const size_t unit : underlined) {
        if (unit >= advances.size())
            continue;
        const int64_t left =
            x + std::accumulate(advances.begin(), advances.begin() + ptrdiff_t(unit), int64_t(0));
        painter.Fill(Span(left, underline, left + advances[unit], underline + thickness), colour);
    }
}

} // namespace platform
