// Every screen redraws its texts on each paint, mostly the same glyphs in the
// same fonts: this measures a line of text and a wrapped paragraph drawn onto
// a 16-bit screen-sized bitmap once the glyphs are cached.
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/gdi/gdi.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string_view>

namespace {

// The number of characters here is also what each pass counts as items, so a change to the text
// changes the work of a pass and the item count together.
constexpr std::u16string_view kLine = u"Missed call from Anna-Maria Westerberg, 09:41";
constexpr std::u16string_view kParagraph =
    u"Your voicemail box is almost full. Delete some of the messages you have listened to so that "
    u"callers can still leave new ones; the box keeps at most forty messages, and the oldest ones "
    u"are not removed for you.";

// The library calls SetUp and TearDown around each run of a benchmark, outside the timed loop, so
// the device, the bitmap and the font are made anew for each run and cost nothing in the figures.
class TextFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-text";
        std::filesystem::create_directories(root_);
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        dc_ = CreateCompatibleDC(0);
        bitmap_ = CreateCompatibleBitmap(dc_, 480, 640);
        // SelectObject returns the object it replaces; it is kept so that TearDown can put it
        // back.
        placeholder_ = SelectObject(dc_, bitmap_);
        LOGFONTW record{};
        // A negative height asks for characters 24 pixels high, without the internal leading that
        // a positive height would include.
        record.lfHeight = -24;
        record.lfWeight = FW_NORMAL;
        // The size of the literal takes in its terminating null: 7 units of 2 bytes, 14 bytes in
        // all.
        std::memcpy(record.lfFaceName, u"Tahoma", sizeof u"Tahoma");
        font_ = CreateFontIndirectW(&record);
        systemFont_ = SelectObject(dc_, font_);
        // With a transparent background only the glyphs are drawn, with no filling of the cells
        // behind them.
        SetBkMode(dc_, TRANSPARENT);
    }
    void TearDown(const benchmark::State&) override
    {
        // The first objects go back in before the deletes, since GDI does not delete a font or
        // bitmap properly while a device context holds it. The device stops only after the last
        // GDI call.
        SelectObject(dc_, systemFont_);
        SelectObject(dc_, placeholder_);
        DeleteObject(font_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

protected:
    HDC dc_ = 0;

private:
    std::filesystem::path root_;
    HBITMAP bitmap_ = 0;
    HGDIOBJ placeholder_ = 0;
    HFONT font_ = 0;
    HGDIOBJ systemFont_ = 0;
};

} // namespace

BENCHMARK_F(TextFixture, DrawLine)(benchmark::State& state)
{
    // One draw before the loop fills the glyph cache, so the first timed pass costs no more than
    // the others.
    ExtTextOutW(dc_, 8, 8, 0, nullptr, kLine.data(), UINT(kLine.size()), nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ExtTextOutW(dc_, 8, 8, 0, nullptr, kLine.data(), UINT(kLine.size()), nullptr));
    // Items are characters: 1,000 passes over the 45 characters of the line count as 45,000.
    state.SetItemsProcessed(state.iterations() * int64_t(kLine.size()));
}

BENCHMARK_F(TextFixture, DrawWrappedParagraph)(benchmark::State& state)
{
    // This leaves a margin of 8 pixels on each side of the 480 by 640 bitmap. Without DT_CALCRECT
    // the call does not change the rectangle, so the same one serves each pass.
    RECT rect{8, 8, 472, 632};
    DrawTextW(dc_, kParagraph.data(), int(kParagraph.size()), &rect, DT_WORDBREAK);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DrawTextW(dc_, kParagraph.data(), int(kParagraph.size()), &rect, DT_WORDBREAK));
    state.SetItemsProcessed(state.iterations() * int64_t(kParagraph.size()));
}
