#include "platform/gdi/TextPainter.h"

#include "platform/gdi/FontEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using platform::PixelFormat;
using platform::PixelTarget;
using platform::TextPainter;

constexpr uint8_t kPainterSentinel = 0xAB;

// A target over a buffer of its own, filled with a sentinel, whose rows are
// wider than the picture so that writes past a row's end show.
class TargetBuffer {
public:
    TargetBuffer(PixelFormat format, int width, int height, RECT clip, POINT origin = {0, 0})
        : bytesPerPixel_(format == PixelFormat::Rgb565 ? 2 : 4),
          bytes_(size_t(width + 3) * bytesPerPixel_ * height, kPainterSentinel)
    {
        target_ = {.bits = bytes_.data(),
                   .width = width,
                   .height = height,
                   .pitch = ptrdiff_t(width + 3) * bytesPerPixel_,
                   .format = format,
                   .clip = clip,
                   .origin = origin};
    }

    const PixelTarget& target() const { return target_; }
    bool Touched(int x, int y) const
    {
        const uint8_t* pixel = bytes_.data() + y * target_.pitch + x * bytesPerPixel_;
        for (int i = 0; i < bytesPerPixel_; ++i)
            if (pixel[i] != kPainterSentinel)
                return true;
        return false;
    }
    uint32_t Pixel(int x, int y) const
    {
        uint32_t value = 0;
        std::memcpy(&value, bytes_.data() + y * target_.pitch + x * bytesPerPixel_, bytesPerPixel_);
        return value;
    }
    // The padding past each row's end must never change.
    bool PaddingUntouched() const
    {
        for (int y = 0; y < target_.height; ++y)
            for (int x = target_.width; x < target_.width + 3; ++x)
                if (Touched(x, y))
                    return false;
        return true;
    }
    // The smallest rectangle holding every pixel that changed.
    RECT Ink() const
    {
        RECT ink{target_.width, target_.height, 0, 0};
        for (int y = 0; y < target_.height; ++y) {
            for (int x = 0; x < target_.width; ++x) {
                if (!Touched(x, y))
                    continue;
                ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                       std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
            }
        }
        return ink;
    }

private:
    int bytesPerPixel_;
    std::vector<uint8_t> bytes_;
    PixelTarget target_;
};

bool Inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

TEST(TextPainterTest, FillCoversExactlyItsAreaWithinTheClip)
{
    const struct {
        const char* name;
        PixelFormat format;
        RECT clip;
        POINT origin;
        RECT area;
        // In the target's pixels.
        RECT filled;
        uint32_t pixel;
    } cases[] = {
        {.name = "16-bit red",
         .format = PixelFormat::Rgb565,
         .clip = {0, 0, 40, 30},
         .area = {5, 6, 17, 20},
         .filled = {5, 6, 17, 20},
         .pixel = 0xF800},
        {.name = "32-bit blue leaves the fourth byte 0",
         .format = PixelFormat::Bgra32,
         .clip = {0, 0, 40, 30},
         .area = {5, 6, 17, 20},
         .filled = {5, 6, 17, 20},
         .pixel = 0x000000FF},
        {.name = "cut by the clip",
         .format = PixelFormat::Bgra32,
         .clip = {10, 10, 30, 25},
         .area = {-100, 0, 20, 100},
         .filled = {10, 10, 20, 25},
         .pixel = 0x000000FF},
        {.name = "a clip past the bounds stays inside them",
         .format = PixelFormat::Rgb565,
         .clip = {-10, -10, 100, 100},
         .area = {-5, -5, 200, 200},
         .filled = {0, 0, 40, 30},
         .pixel = 0xF800},
        {.name = "moved by the origin",
         .format = PixelFormat::Bgra32,
         .clip = {0, 0, 40, 30},
         .origin = {7, 3},
         .area = {0, 0, 10, 10},
         .filled = {7, 3, 17, 13},
         .pixel = 0x000000FF},
        {.name = "coordinates far out do not wrap around",
         .format = PixelFormat::Bgra32,
         .clip = {0, 0, 40, 30},
         .origin = {7, 3},
         .area = {INT32_MAX - 5, INT32_MIN, INT32_MAX, INT32_MAX},
         .filled = {0, 0, 0, 0},
         .pixel = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TargetBuffer canvas(c.format, 40, 30, c.clip, c.origin);
        TextPainter painter(canvas.target());
        painter.Fill(c.area, c.format == PixelFormat::Rgb565 ? 0x0000FF : 0xFF0000);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (Inside(c.filled, x, y))
                    ASSERT_EQ(canvas.Pixel(x, y), c.pixel) << x << "," << y;
                else
                    ASSERT_FALSE(canvas.Touched(x, y)) << x << "," << y;
            }
        }
        EXPECT_TRUE(canvas.PaddingUntouched());
    }
}

TEST(TextPainterTest, GlyphsNeverLeaveTheClip)
{
    const auto font = platform::FontEngine::Instance().Resolve(platform::FontEngine::SystemFont(192), 192);
    ASSERT_NE(font, nullptr);
    const std::u16string text = u"Wj@gQ|";
    const std::vector<int> advances = font->UnitAdvances(text);
    const RECT clips[] = {{0, 0, 60, 40}, {13, 9, 41, 23}, {0, 0, 5, 5}, {30, 20, 31, 21}};
    for (const PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Bgra32}) {
        for (const RECT& clip : clips) {
            SCOPED_TRACE(::testing::Message() << "clip " << clip.left << "," << clip.top << " " << clip.right
                                              << "," << clip.bottom);
            TargetBuffer canvas(format, 60, 40, clip);
            TextPainter painter(canvas.target());
            // Runs that start left of, above and in the middle of the clip.
            painter.DrawRun(*font, text, advances, -20, -10, 0x000000);
            painter.DrawRun(*font, text, advances, 10, 5, 0x000000);
            painter.DrawRun(*font, text, advances, 40, 25, 0x000000);
            const RECT ink = canvas.Ink();
            if (ink.right > ink.left) {
                EXPECT_GE(ink.left, clip.left);
                EXPECT_GE(ink.top, clip.top);
                EXPECT_LE(ink.right, clip.right);
                EXPECT_LE(ink.bottom, clip.bottom);
            }
            EXPECT_TRUE(canvas.PaddingUntouched());
        }
    }
}

TEST(TextPainterTest, RunsInkInsideTheirCellAndNarrowingTheClipCutsThem)
{
    const auto font = platform::FontEngine::Instance().Resolve(platform::FontEngine::SystemFont(96), 96);
    ASSERT_NE(font, nullptr);
    const std::u16string text = u"Hello";
    const std::vector<int> advances = font->UnitAdvances(text);
    const int width = font->Width(text);
    const int height = font->metrics().height();

    TargetBuffer whole(PixelFormat::Bgra32, 80, 40, {0, 0, 80, 40}, {4, 2});
    TextPainter(whole.target()).DrawRun(*font, text, advances, 10, 8, 0x000000);
    const RECT ink = whole.Ink();
    ASSERT_LT(ink.left, ink.right) << "nothing drawn";
    EXPECT_GE(ink.left, 14);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.right, 14 + width + 1);
    EXPECT_LE(ink.bottom, 10 + height);

    TargetBuffer cut(PixelFormat::Bgra32, 80, 40, {0, 0, 80, 40}, {4, 2});
    TextPainter painter(cut.target());
    painter.ClipTo({10, 8, 10 + width / 2, 8 + height});
    painter.DrawRun(*font, text, advances, 10, 8, 0x000000);
    EXPECT_LT(cut.Ink().left, cut.Ink().right);
    EXPECT_LE(cut.Ink().right, 14 + width / 2);
}

TEST(TextPainterTest, CoverageBlendsTheTextColourOverWhatIsThere)
{
    platform::Glyph glyph{
        .advance = 4, .left = 0, .top = 1, .width = 3, .height = 1, .coverage = {0, 128, 255}};
    for (const PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Bgra32}) {
        SCOPED_TRACE(format == PixelFormat::Rgb565 ? "16-bit" : "32-bit");
        TargetBuffer canvas(format, 8, 2, {0, 0, 8, 2});
        TextPainter painter(canvas.target());
        painter.Fill({0, 0, 8, 2}, 0xFFFFFF);
        painter.DrawGlyph(glyph, 1, 1, 0x000000);
        const uint32_t white = format == PixelFormat::Rgb565 ? 0xFFFF : 0x00FFFFFF;
        EXPECT_EQ(canvas.Pixel(1, 0), white) << "no coverage leaves the pixel";
        EXPECT_EQ(canvas.Pixel(3, 0), 0u) << "full coverage is the text colour";
        const uint32_t half = canvas.Pixel(2, 0);
        if (format == PixelFormat::Rgb565) {
            EXPECT_NEAR((half >> 11) & 0x1F, 15, 1);
            EXPECT_NEAR((half >> 5) & 0x3F, 31, 1);
        } else {
            EXPECT_NEAR(half & 0xFF, 127, 1);
            EXPECT_EQ(half >> 24, 0u);
        }
        EXPECT_EQ(canvas.Pixel(2, 1), white) << "below the glyph";
    }
}
