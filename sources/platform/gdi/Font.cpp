#include "platform/gdi/Font.h"

#include "platform/base/wstring.h"

namespace platform {

namespace {

constexpr int kBoldWeight = 600;
constexpr int kRegularWeight = 400;

FontStyle StyleOf(const FontRequest& request)
{
    return {.face = ToUtf8(request.face), .weight = request.weight, .italic = request.italic};
}

FaceSynthesis SynthesisFor(const FontRequest& request, const FontFile& file)
{
    return {.bold = request.weight >= kBoldWeight && file.weight < kBoldWeight,
            .italic = request.italic && !file.italic,
            .thickenStrokes = file.regularStrokes};
}

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

} // namespace

std::shared_ptr<Font> Font::Open(FontLibrary& library, const FontMatcher& matcher, const FontRequest& request)
{
    const auto file = matcher.Match(StyleOf(request));
    if (!file)
        return nullptr;
    auto face = FontFace::Open(library, *file, SynthesisFor(request, *file));
    if (!face)
        return nullptr;
    const double em = face->EmForHeight(request.height);
    if (!face->SetEm(em))
        return nullptr;
    std::unique_ptr<FontFace> shapes;
    if (file->regularStrokes) {
        FontStyle regular = StyleOf(request);
        regular.weight = kRegularWeight;
        if (const auto shapesFile = matcher.Match(regular); shapesFile && shapesFile->path != file->path)
            shapes = FontFace::Open(library, *shapesFile, {});
    }
    return std::shared_ptr<Font>(new Font(library, matcher, request, std::move(face), std::move(shapes), em));
}

Font::Font(FontLibrary& library, const FontMatcher& matcher, const FontRequest& request,
           std::unique_ptr<FontFace> primary, std::unique_ptr<FontFace> shapes, double em)
    : library_(library), matcher_(matcher), request_(request), primary_(std::move(primary)),
      shapes_(std::move(shapes)), em_(em), metrics_(primary_->Metrics(request.height))
{
}

int Font::Advance(char32_t c) const
{
    std::lock_guard lock(mutex_);
    return Lookup(c)->advance;
}

std::shared_ptr<const Glyph> Font::GlyphFor(char32_t c) const
{
    std::lock_guard lock(mutex_);
    return Lookup(c);
}

bool Font::HasOwnGlyph(char32_t c) const
{
    std::lock_guard lock(mutex_);
    return primary_->GlyphIndex(c) != 0;
}

const std::shared_ptr<const Glyph>& Font::Lookup(char32_t c) const
{
    if (const auto found = glyphs_.find(c); found != glyphs_.end())
        return found->second;
    if (glyphs_.size() >= kMaxCachedGlyphs)
        glyphs_.clear();
    return glyphs_.emplace(c, std::make_shared<const Glyph>(Render(c))).first->second;
}

Glyph Font::Render(char32_t c) const
{
    if (const unsigned index = primary_->GlyphIndex(c); index != 0 || IsControl(c)) {
        const unsigned shape = shapes_ ? shapes_->GlyphIndex(c) : 0;
        return primary_->Render(index, request_.smoothing, shape != 0 ? shapes_->AdvanceEms(shape) : 0);
    }
    unsigned index = 0;
    if (const FontFace* fallback = FallbackFace(c, index))
        return fallback->Render(index, request_.smoothing);
    return primary_->Render(0, request_.smoothing);
}

const FontFace* Font::FallbackFace(char32_t c, unsigned& index) const
{
    if (!fallbacksListed_) {
        for (auto& font : matcher_.Fallbacks(StyleOf(request_)))
            fallbacks_.push_back({.font = std::move(font)});
        fallbacksListed_ = true;
    }
    for (Fallback& fallback : fallbacks_) {
        if (!fallback.font.Has(c))
            continue;
        if (!fallback.opened) {
            fallback.opened = true;
            fallback.face =
                FontFace::Open(library_, fallback.font.file, SynthesisFor(request_, fallback.font.file));
            if (fallback.face && !fallback.face->SetEm(em_))
                fallback.face.reset();
        }
        if (!fallback.face)
            continue;
        if ((index = fallback.face->GlyphIndex(c)) != 0)
            return fallback.face.get();
    }
    return nullptr;
}

} // namespace platform
