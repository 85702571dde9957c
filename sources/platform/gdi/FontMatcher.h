// Chooses font files for logical fonts through fontconfig, with a
// configuration of its own: the host's fonts plus the Tahoma of the host's
// Wine fonts when it is installed. Only Tahoma is taken from that folder: its
// other faces are symbol and bitmap-era fonts that would otherwise be chosen
// for unrelated faces and for missing characters. Its bold file has bold
// advances over the regular outlines, which is marked so that its strokes get
// thickened.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A face in a font file, and the style it has.
struct FontFile {
    std::string path;
    int index = 0;
    // OpenType weight, 400 regular, 700 bold.
    int weight = 400;
    bool italic = false;
    // Bold in its advances only: the outlines are the regular face's.
    bool regularStrokes = false;
};

// What a logical font asks for, as the matcher needs it.
struct FontStyle {
    // UTF-8; empty for the system face.
    std::string face;
    int weight = 400;
    bool italic = false;
};

// A font to take characters from that the chosen font lacks.
struct FallbackFont {
    FontFile file;
    std::shared_ptr<FcCharSet> characters;

    bool Has(char32_t c) const { return FcCharSetHasChar(characters.get(), c); }
};

class FontMatcher {
public:
    static constexpr const char* kSystemFace = "Tahoma";
    static constexpr const char* kFallbackFace = "DejaVu Sans";
    static constexpr const char* kWineFontFolder = "/usr/share/wine/fonts";

    FontMatcher();
    ~FontMatcher();
    FontMatcher(const FontMatcher&) = delete;
    FontMatcher& operator=(const FontMatcher&) = delete;

    // Nothing when fontconfig knows no font at all.
    std::optional<FontFile> Match(const FontStyle& style) const;
    // Scalable outline fonts in fontconfig's order of preference for style.
    std::vector<FallbackFont> Fallbacks(const FontStyle& style) const;

private:
    struct PatternDeleter {
        void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
    };
    using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

    Pattern Query(const FontStyle& style, std::string_view face) const;
    std::optional<FontFile> MatchFace(const FontStyle& style, std::string_view face) const;

    FcConfig* config_ = nullptr;
};

} // namespace platform
