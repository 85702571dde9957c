#include "platform/gdi/FontEngine.h"

#include "platform/base/wstring.h"
#include "platform/gdi/text.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr int kSystemFontPoints = 9;
constexpr int kPointsPerInch = 72;
// Far beyond any screen, and small enough that one glyph's bitmap stays small.
constexpr LONG kMaxHeight = 2048;

} // namespace

FontEngine& FontEngine::Instance()
{
    static FontEngine engine;
    return engine;
}

LOGFONTW FontEngine::SystemFont(int dpi)
{
    LOGFONTW font{};
    font.lfHeight = -(kSystemFontPoints * dpi + kPointsPerInch / 2) / kPointsPerInch;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(font.lfFaceName, u"Tahoma", sizeof u"Tahoma");
    return font;
}

FontRequest FontEngine::RequestFor(const LOGFONTW& logical, int dpi)
{
    const size_t length =
        std::find(logical.lfFaceName, logical.lfFaceName + LF_FACESIZE, u'\0') - logical.lfFaceName;
    return {.face = ToLower(std::u16string_view(logical.lfFaceName, length)),
            .height = logical.lfHeight != 0 ? int(std::clamp(logical.lfHeight, -kMaxHeight, kMaxHeight))
                                            : int(SystemFont(dpi).lfHeight),
            .weight = logical.lfWeight > 0 ? int(std::min<LONG>(logical.lfWeight, 1000)) : int(FW_NORMAL),
            .italic = logical.lfItalic != 0,
            .smoothing = logical.lfQuality == NONANTIALIASED_QUALITY ? Smoothing::Mono : Smoothing::Grey};
}

std::shared_ptr<Font> FontEngine::Resolve(const LOGFONTW& logical, int dpi)
{
    return Resolve(RequestFor(logical, dpi));
}

std::shared_ptr<Font> FontEngine::Resolve(const FontRequest& request)
{
    std::lock_guard lock(mutex_);
    if (const auto found = fonts_.find(request); found != fonts_.end())
        return found->second;
    auto font = Font::Open(library_, matcher_, request);
    if (!font)
        return nullptr;
    if (fonts_.size() >= kMaxFonts)
        fonts_.clear();
    fonts_.emplace(request, font);
    return font;
}

} // namespace platform
