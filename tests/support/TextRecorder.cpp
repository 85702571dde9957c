#include "support/TextRecorder.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "ui/TextDrawing.h"

namespace {

// The text drawer is a plain function, so what it records is the process's.
std::vector<DrawnText> g_drawn;

int Record(HDC dc, LPCWSTR text, int count, RECT* rect, UINT)
{
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, count, &extent);
    g_drawn.push_back({.text = std::u16string(text, size_t(count)),
                       .rect = rect ? *rect : RECT{},
                       .colour = GetTextColor(dc),
                       .background = GetBkMode(dc),
                       .backgroundColour = GetBkColor(dc),
                       .extent = extent});
    return 1;
}

} // namespace

TextRecorder::TextRecorder()
{
    g_drawn.clear();
    SetTextDrawer(Record);
}

TextRecorder::~TextRecorder()
{
    SetTextDrawer(nullptr);
    g_drawn.clear();
}

const std::vector<DrawnText>& TextRecorder::texts() const
{
    return g_drawn;
}

std::vector<std::u16string> TextRecorder::strings() const
{
    std::vector<std::u16string> strings;
    for (const DrawnText& drawn : g_drawn)
        strings.push_back(drawn.text);
    return strings;
}

void TextRecorder::Clear()
{
    g_drawn.clear();
}
