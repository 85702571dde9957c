#include "platform/gdi/FontMatcher.h"

#include <filesystem>

namespace platform {

namespace {

constexpr const char* kWineTahoma = "tahoma.ttf";
constexpr const char* kWineTahomaBold = "tahomabd.ttf";

std::string WineFont(const char* name)
{
    return (std::filesystem::path(FontMatcher::kWineFontFolder) / name).string();
}

const FcChar8* Text(const char* text)
{
    return reinterpret_cast<const FcChar8*>(text);
}

std::optional<FontFile> FileOf(FcPattern* font)
{
    FcChar8* path = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch)
        return std::nullopt;
    FontFile file{.path = reinterpret_cast<const char*>(path)};
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
        file.index = index;
    int weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch)
        file.weight = FcWeightToOpenType(weight);
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch)
        file.italic = slant != FC_SLANT_ROMAN;
    // Fontconfig gives back the path the file was added under.
    file.regularStrokes = file.path == WineFont(kWineTahomaBold);
    return file;
}

} // namespace

FontMatcher::FontMatcher() : config_(FcInitLoadConfigAndFonts())
{
    if (!config_)
        return;
    for (const char* name : {kWineTahoma, kWineTahomaBold}) {
        const std::string path = WineFont(name);
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
            FcConfigAppFontAddFile(config_, Text(path.c_str()));
    }
}

FontMatcher::~FontMatcher()
{
    if (config_)
        FcConfigDestroy(config_);
}

FontMatcher::Pattern FontMatcher::Query(const FontStyle& style, std::string_view face) const
{
    Pattern pattern(FcPatternCreate());
    const std::string family(face);
    FcPatternAddString(pattern.get(), FC_FAMILY, Text(family.c_str()));
    // The system face falls back to DejaVu Sans, whatever fontconfig would
    // otherwise prefer for a face it does not have.
    if (FcStrCmpIgnoreCase(Text(family.c_str()), Text(kSystemFace)) == 0)
        FcPatternAddString(pattern.get(), FC_FAMILY, Text(kFallbackFace));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(style.weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

std::optional<FontFile> FontMatcher::MatchFace(const FontStyle& style, std::string_view face) const
{
    const Pattern query = Query(style, face);
    FcResult result = FcResultNoMatch;
    const Pattern font(FcFontMatch(config_, query.get(), &result));
    if (!font)
        return std::nullopt;
    return FileOf(font.get());
}

std::optional<FontFile> FontMatcher::Match(const FontStyle& style) const
{
    if (!config_)
        return std::nullopt;
    if (auto file = MatchFace(style, style.face.empty() ? kSystemFace : style.face))
        return file;
    return MatchFace(style, kFallbackFace);
}

std::vector<FallbackFont> FontMatcher::Fallbacks(const FontStyle& style) const
{
    std::vector<FallbackFont> fallbacks;
    if (!config_)
        return fallbacks;
    const Pattern query = Query(style, style.face.empty() ? kSystemFace : style.face);
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(config_, query.get(), FcTrue, nullptr, &result);
    if (!fonts)
        return fallbacks;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcBool scalable = FcFalse;
        FcBool color = FcFalse;
        FcCharSet* characters = nullptr;
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
            continue;
        // Colour glyphs cannot take the text colour.
        if (FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color)
            continue;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch)
            continue;
        auto file = FileOf(font);
        if (!file)
            continue;
        fallbacks.push_back(
            {.file = std::move(*file),
             .characters = std::shared_ptr<FcCharSet>(FcCharSetCopy(characters), FcCharSetDestroy)});
    }
    FcFontSetDestroy(fonts);
    return fallbacks;
}

} // namespace platform
