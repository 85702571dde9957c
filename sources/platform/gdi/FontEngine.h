// The process's fonts: logical fonts resolved to drawable fonts, each kept
// for the next context that draws with the same request.
#pragma once

#include "platform/gdi/Font.h"
#include "platform/gdi/FontLibrary.h"
#include "platform/gdi/FontMatcher.h"
#include "platform/gdi/gdi.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform {

class FontEngine {
public:
    static FontEngine& Instance();

    FontEngine() = default;
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // Null when no font file loads for the font.
    std::shared_ptr<Font> Resolve(const FontRequest& request);
    std::shared_ptr<Font> Resolve(const LOGFONTW& logical, int dpi);

    // A height of 0 takes the system font's at dpi.
    static FontRequest RequestFor(const LOGFONTW& logical, int dpi);
    // What a context draws with before a font is selected into it.
    static LOGFONTW SystemFont(int dpi);

private:
    // Programs make a handful of fonts; one that makes a new size per frame
    // must not keep them all.
    static constexpr size_t kMaxFonts = 64;

    FontLibrary library_;
    FontMatcher matcher_;
    std::mutex mutex_;
    std::map<FontRequest, std::shared_ptr<Font>> fonts_;
};

} // namespace platform
