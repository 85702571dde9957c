// A program of a test's device that shows a full-screen list of 200 rows,
// 100 pixels high, each in a colour of its own with its label "Row N" and
// a white mark at its top left. A 10 ms window timer runs the frame's passes
// (the program's counter, the input queue, the list) and paints. It prints
// "ready" once the list is on the screen and "rest OFFSET" each time the
// list comes to rest after it moved. Started with "lockstep", it also prints
// "pass" after each pass, so that a test can move the clock one pass at a
// time.
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "ui/DirtyRegion.h"
#include "ui/Display.h"
#include "ui/InputQueue.h"
#include "ui/ListControl.h"
#include "ui/ScrollBar.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 200;
constexpr int kRowHeight = 100;

class RowList : public ListControl {
public:
    explicit RowList(HFONT font) : ListControl(1), font_(font) {}

    static SkinColor RowColour(int index)
    {
        return {.red = uint8_t(index * 37 % 200 + 40), .green = uint8_t(index * 91 % 200 + 40), .blue = 160};
    }

    void DrawItem(Surface& surface, int y, int index, int height) override
    {
        if (!GetItem(index)) {
            surface.FillRect(0, y, width(), height, {.red = 40, .green = 40, .blue = 40});
            return;
        }
        surface.FillRect(0, y, width(), height, RowColour(index));
        surface.FillRect(0, y, 8, 8, {.red = 255, .green = 255, .blue = 255});
        const std::string digits = "Row " + std::to_string(index);
        const RECT rect{16, y, width() - 16, y + height};
        DrawItemLabel(false, surface, font_, std::u16string(digits.begin(), digits.end()), rect, kColours,
                      kColours);
    }

private:
    static constexpr SkinColor kNone{.red = 255, .green = 0, .blue = 255};
    static constexpr ColorSet kColours{SkinColor{.red = 0, .green = 0, .blue = 0},
                                       SkinColor{.red = 255, .green = 255, .blue = 255}, kNone, kNone};
    HFONT font_;
};

Display* g_display;
RowList* g_list;
bool g_moving = false;
bool g_lockstep = false;

void Paint()
{
    if (!DirtyRegion::BeginPaint())
        return;
    Surface& back = g_display->backSurface();
    g_list->DrawTree(back, 0, 0);
    RECT clip = DirtyRegion::ClipRect();
    g_display->primarySurface()->Blt(&clip, back.ddSurface(), &clip, 0, nullptr);
}

void Pass()
{
    UpdateTicks();
    InputQueue::Instance().Process();
    g_list->ProcessTree();
    Paint();
    const bool moving = g_list->IsMoving();
    if (g_moving && !moving) {
        std::printf("rest %d\n", g_list->scrollOffset());
        std::fflush(stdout);
    }
    g_moving = moving;
    if (g_lockstep) {
        std::puts("pass");
        std::fflush(stdout);
    }
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (InputQueue::Instance().PushMessage(message, lParam))
        return 0;
    if (message == WM_TIMER) {
        Pass();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    g_lockstep = argc > 1 && std::string(argv[1]) == "lockstep";
    const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = u"ListProbe"};
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window =
        CreateWindowExW(0, u"ListProbe", u"List", WS_VISIBLE, 0, 0, 480, 800, 0, 0, 0, nullptr);
    if (!window)
        return 1;
    UpdateScreenMetrics();
    UpdateTicks();

    Display display;
    if (!display.Open())
        return 1;
    display.CreatePrimarySurface(480, 800);
    display.primaryClipper()->SetHWnd(0, window);
    g_display = &display;

    LOGFONTW record{};
    record.lfHeight = -28;
    std::memcpy(record.lfFaceName, u"Tahoma", sizeof u"Tahoma");
    const HFONT font = CreateFontIndirectW(&record);
    auto list = std::make_unique<RowList>(font);
    list->SetRect({0, 0, 480, 800});
    list->scrollBar().SetColour({.red = 255, .green = 255, .blue = 255});
    list->SetItems(std::vector<ListItem>(kRows, ListItem{.height = kRowHeight}),
                   ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    g_list = list.get();
    SkinElement::RequestFullRedraw();
    Paint();
    SetTimer(window, 1, 10, nullptr);
    std::puts("ready");
    std::fflush(stdout);

    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0)
        DispatchMessageW(&message);
    list.reset();
    DeleteObject(font);
    return 0;
}
