// A logical font made drawable: its face at its size, the faces that stand in
// for characters it lacks, and the glyphs drawn so far. Text-heavy screens
// draw the same few glyphs every frame, so each is rendered once and kept.
// Safe to use from several threads.
#pragma once

#include "platform/gdi/FontFace.h"
#include "platform/gdi/GlyphAdvances.h"

#include <compare>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class FontLibrary;

// What a logical font asks for, with its face name in lower case (empty for
// the system face) and its height never 0.
struct FontRequest {
    std::u16string face;
    int height = -12;
    int weight = 400;
    bool italic = false;
    Smoothing smoothing = Smoothing::Grey;

    auto operator<=>(const FontRequest&) const = default;
};

class Font final : public GlyphAdvances {
public:
    // Null when no face loads for the request.
    static std::shared_ptr<Font> Open(FontLibrary& library, const FontMatcher& matcher,
                                      const FontRequest& request);

    const FontRequest& request() const { return request_; }
    const FontMetrics& metrics() const { return metrics_; }
    // The face the font was matched to.
    const FontFile& file() const { return primary_->file(); }

    int Advance(char32_t c) const override;
    // Characters neither the face nor a fallback has, and control characters
    // the face lacks, give the face's missing glyph.
    std::shared_ptr<const Glyph> GlyphFor(char32_t c) const;
    // Whether the font's own face has the character.
    bool HasOwnGlyph(char32_t c) const;

private:
    struct Fallback {
        FallbackFont font;
        std::unique_ptr<FontFace> face;
        bool opened = false;
    };

    Font(FontLibrary& library, const FontMatcher& matcher, const FontRequest& request,
         std::unique_ptr<FontFace> primary, std::unique_ptr<FontFace> shapes, double em);

    // Under mutex_.
    const std::shared_ptr<const Glyph>& Lookup(char32_t c) const;
    Glyph Render(char32_t c) const;
    const FontFace* FallbackFace(char32_t c, unsigned& index) const;

    // A limit that a screen of text never reaches; past it the cache starts
    // over rather than grow without end on text in many scripts.
    static constexpr size_t kMaxCachedGlyphs = 4096;

    FontLibrary& library_;
    const FontMatcher& matcher_;
    const FontRequest request_;
    const std::unique_ptr<FontFace> primary_;
    // For a primary face that thickens its strokes: the regular face whose
    // outlines it shares, which tells the advance each outline was drawn
    // for. Null otherwise.
    const std::unique_ptr<FontFace> shapes_;
    const double em_;
    const FontMetrics metrics_;

    mutable std::mutex mutex_;
    mutable std::unordered_map<char32_t, std::shared_ptr<const Glyph>> glyphs_;
    mutable bool fallbacksListed_ = false;
    mutable std::vector<Fallback> fallbacks_;
};

} // namespace platform
