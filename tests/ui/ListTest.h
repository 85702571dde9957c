// A list on a test display, driven pass by pass as the frame drives it: the
// clock advances, the program's counter and the input queue take their step,
// the list's tree is processed, and the thread's timers run. Gestures are
// injected as the main window would queue them. The list paints each item as
// a solid colour of its own with a mark in its first row, so that a picture
// shows where every item went, and writes what it is told into a journal.
#pragma once

#include "UiTest.h"

#include "app/TickCounter.h"
#include "platform/windows/message.h"
#include "ui/InputQueue.h"
#include "ui/ListControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

// Item i's colour, and the mark's; the background above and below the list
// is striped in step with the content.
inline SkinColor ItemColour(int index)
{
    return {.red = uint8_t(40 + index * 7 % 200), .green = uint8_t(index * 13 % 256), .blue = 200};
}
inline constexpr SkinColor kMarkColour{.red = 255, .green = 255, .blue = 0};
inline constexpr SkinColor kAboveColour{.red = 0, .green = 80, .blue = 0};
inline constexpr SkinColor kBelowColour{.red = 0, .green = 0, .blue = 80};

struct PaintRecord {
    const Surface* surface;
    int index;
    int y;
    int height;
};

class TestList : public ListControl {
public:
    explicit TestList(int id = 7) : ListControl(id) {}

    std::vector<PaintRecord> paints;
    std::vector<std::string> journal;
    // What OnItemPress answers.
    bool takePress = false;

    // Paints what an item, or the background, looks like at y of a surface
    // whose row 0 is content offset contentTop.
    void PaintItem(Surface& surface, int y, int index, int height) const
    {
        if (const ListItem* item = GetItem(index)) {
            surface.FillRect(0, y, width(), item->height, ItemColour(index));
            surface.FillRect(index % 50, y, 8, 1, kMarkColour);
            return;
        }
        // Stripes every 4 content rows, so that a misplaced background shows.
        const bool above = index < 0;
        const int contentTop = above ? -height : contentHeight();
        for (int row = 0; row < height; ++row) {
            const SkinColor colour = above ? kAboveColour : kBelowColour;
            const SkinColor shade{.red = uint8_t(((contentTop + row) & 4) ? 60 : 0),
                                  .green = colour.green,
                                  .blue = colour.blue};
            surface.FillRect(0, y + row, width(), 1, shade);
        }
    }

    void DrawItem(Surface& surface, int y, int index, int height) override
    {
        paints.push_back({&surface, index, y, height});
        PaintItem(surface, y, index, height);
    }
    void OnItemTap(int index, int x, int yInItem) override
    {
        journal.push_back("tap " + std::to_string(index) + " " + std::to_string(x) + "," +
                          std::to_string(yInItem));
        ListControl::OnItemTap(index, x, yInItem);
    }
    bool OnItemPress(int index, int x, int yInItem) override
    {
        journal.push_back("press " + std::to_string(index) + " " + std::to_string(x) + "," +
                          std::to_string(yInItem));
        return takePress;
    }
    void OnSelectionChanging(int newIndex, int oldIndex) override
    {
        journal.push_back("changing " + std::to_string(newIndex) + " from " + std::to_string(oldIndex));
    }
    void OnEditEnded() override { journal.push_back("edit ended"); }
    void OnSelectionChanged() override
    {
        journal.push_back("changed " + std::to_string(selectedIndex()));
        ListControl::OnSelectionChanged();
    }
};

// Items of the given heights; those named in headers are not selectable and
// head the items after them.
inline std::vector<ListItem> MakeItems(const std::vector<int>& heights, const std::set<int>& headers = {})
{
    std::vector<ListItem> items;
    int header = -1;
    for (size_t i = 0; i < heights.size(); ++i) {
        const bool isHeader = headers.contains(int(i));
        if (isHeader)
            header = int(i);
        items.push_back({.value = uint32_t(i),
                         .height = heights[i],
                         .headerIndex = isHeader ? -1 : header,
                         .selectable = !isHeader});
    }
    return items;
}

inline std::vector<ListItem> UniformItems(int count, int height)
{
    return MakeItems(std::vector<int>(size_t(count), height));
}

class ListTest : public DirectDrawUiTest {
protected:
    // The list's place in its parent, which stands at kParentOrigin.
    static constexpr RECT kListRect{10, 20, 210, 320};
    static constexpr POINT kParentOrigin{5, 30};
    static constexpr int kPassMs = 10;

    void SetUp() override
    {
        DirectDrawUiTest::SetUp();
        // The virtual clock starts at 0; the list's times start later.
        AdvanceClock(1000);
        UpdateTicks();
        root_ = std::make_unique<SkinElement>(-1);
        root_->SetRect({kParentOrigin.x, kParentOrigin.y, kParentOrigin.x + 400, kParentOrigin.y + 600});
        list_ = root_->AddChild(std::make_unique<TestList>());
        list_->SetRect(kListRect);
    }
    void TearDown() override
    {
        root_.reset();
        DirectDrawUiTest::TearDown();
    }

    TestList& list() { return *list_; }

    // A point of the main window from one of the list.
    static POINT OnList(int x, int y)
    {
        return {kParentOrigin.x + kListRect.left + x, kParentOrigin.y + kListRect.top + y};
    }

    // One pass of the frame after ms have gone by; the thread's timers run
    // first.
    void Pass(uint32_t ms = kPassMs)
    {
        AdvanceClock(ms);
        MSG message;
        while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        UpdateTicks();
        InputQueue::Instance().Process();
        root_->ProcessTree();
    }
    void Passes(int count, uint32_t ms = kPassMs)
    {
        for (int i = 0; i < count; ++i)
            Pass(ms);
    }

    // The finger, in list coordinates: each call is one pass.
    void Down(int x, int y, uint32_t ms = kPassMs)
    {
        const POINT point = OnList(x, y);
        InputQueue::Instance().Push({.kind = PointerKind::Down, .x = point.x, .y = point.y});
        Pass(ms);
    }
    void MoveTo(int x, int y, uint32_t ms = kPassMs)
    {
        const POINT point = OnList(x, y);
        InputQueue::Instance().SetCurrentPoint(point.x, point.y);
        Pass(ms);
    }
    void Up(int x, int y, uint32_t ms = kPassMs)
    {
        const POINT point = OnList(x, y);
        InputQueue::Instance().Push({.kind = PointerKind::Up, .x = point.x, .y = point.y});
        Pass(ms);
    }
    // A press and a release at one point, and the idle pass the input queue
    // keeps before the next press.
    void Tap(int x, int y)
    {
        Down(x, y);
        Up(x, y);
        Pass();
        Pass();
    }
    // A drag from y0 to y1 in steps of dy pixels a pass, then the release.
    void Swipe(int y0, int y1, int dy, uint32_t ms = kPassMs)
    {
        Down(50, y0);
        const int step = y1 > y0 ? dy : -dy;
        int y = y0;
        while (y != y1) {
            y = (y1 > y0) ? std::min(y + step, y1) : std::max(y + step, y1);
            MoveTo(50, y, ms);
        }
        Up(50, y1, ms);
    }
    // Passes until the list stands still, at most limit of them.
    int SettleWithin(int limit)
    {
        for (int pass = 0; pass < limit; ++pass) {
            if (!list().IsMoving())
                return pass;
            Pass();
        }
        return limit;
    }

    std::unique_ptr<SkinElement> root_;
    TestList* list_ = nullptr;
};
