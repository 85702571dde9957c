// A full-screen list of 10,000 rows while it flings: one pass of the frame
// (the program's counter, the list's processing) and one paint of the list
// onto the back surface, every 10 ms of a virtual clock. Rows are a fill and
// a label, as the list screens draw them; a fling that has run out is
// started again the other way.
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/gdi/gdi.h"
#include "ui/Display.h"
#include "ui/ListControl.h"
#include "ui/TextDrawing.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Drives a scrolling list frame by frame and counts how many rows it paints. SetUp builds the
// display, a font and a list of equal rows; Frame then starts a fling if none is running, advances
// the clock, refreshes the tick counter, processes the list and paints it. Time moves only when
// the fixture advances it, so the fling's course does not depend on how fast the host runs.
constexpr int kRows = 10000;
constexpr int kRowHeight = 80;
constexpr int kPassMs = 10;
constexpr int kFlingDistance = 20000;

class RowList : public ListControl {
public:
    explicit RowList(HFONT font) : ListControl(1), font_(font) {}

    int painted = 0;

    void DrawItem(Surface& surface, int y, int index, int height) override
    {
        // Counted before the early return below, so a row without an item counts too.
        ++painted;
        const uint8_t shade = index % 2 ? 240 : 255;
        surface.FillRect(0, y, width(), height, {.red = shade, .green = shade, .blue = shade});
        if (!GetItem(index))
            return;
        const std::u16string name = u"Contact number " + Digits(index);
        // Insets the label by 12 at the sides and 8 above and below: a row 80 high at y 160 gets a
        // label from 168 to 232.
        const RECT rect{12, y + 8, width() - 12, y + height - 8};
        DrawItemLabel(index == selectedIndex(), surface, font_, name, rect, kColours, kColours);
    }

private:
    static std::u16string Digits(int value)
    {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    }

    static constexpr SkinColor kNone{.red = 255, .green = 0, .blue = 255};
    static constexpr ColorSet kColours{SkinColor{.red = 20, .green = 20, .blue = 20},
                                       SkinColor{.red = 200, .green = 200, .blue = 200}, kNone, kNone};
    HFONT font_;
};

class ListFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-list";
        std::filesystem::create_directories(root_);
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        platform::Device::Current().clock().Advance(1000);
        UpdateScreenMetrics();
        UpdateTicks();
        display_ = std::make_unique<Display>();
        display_->Open();
        display_->CreatePrimarySurface(480, 800);
        LOGFONTW record{};
        record.lfHeight = -24;
        std::memcpy(record.lfFaceName, u"Tahoma", sizeof u"Tahoma");
        font_ = CreateFontIndirectW(&record);
        list_ = std::make_unique<RowList>(font_);
        list_->SetRect({0, 0, 480, 800});
        std::vector<ListItem> items(kRows, ListItem{.height = kRowHeight});
        list_->SetItems(std::move(items), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
        // Paints once here so that first-time work stays out of the timed passes.
        list_->Draw(display_->backSurface(), 0, 0);
    }
    void TearDown(const benchmark::State&) override
    {
        // The list goes first because its rows draw with the font, which RowList uses but does not
        // delete.
        list_.reset();
        DeleteObject(font_);
        display_.reset();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

protected:
    void Frame()
    {
        if (!list_->IsMoving()) {
            // An offset below 20000 sends the list forward, any other sends it back; from 0 it
            // heads for 20000, which is 250 rows on, and then returns.
            forward_ = list_->scrollOffset() < kFlingDistance;
            list_->ScrollBy(forward_ ? kFlingDistance : -kFlingDistance, ListControl::kFlingMs);
        }
        platform::Device::Current().clock().Advance(kPassMs);
        // The tick counter has to follow the clock before the list is processed, or the pass would
        // work with the previous pass's time.
        UpdateTicks();
        list_->ProcessTree();
        list_->Draw(display_->backSurface(), 0, 0);
    }

    std::unique_ptr<RowList> list_;

private:
    std::filesystem::path root_;
    std::unique_ptr<Display> display_;
    HFONT font_ = 0;
    bool forward_ = true;
};

} // namespace

BENCHMARK_F(ListFixture, FlingPass)(benchmark::State& state)
{
    // Drops the rows that SetUp's paint counted, which would otherwise raise the average.
    list_->painted = 0;
    for (auto _ : state)
        Frame();
    state.SetItemsProcessed(state.iterations());
    state.counters["rows_painted_per_pass"] = double(list_->painted) / double(state.iterations());
}
