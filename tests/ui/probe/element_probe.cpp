// A program of a test's device that shows a small element tree full-screen,
// as the program's frame does: a blue root with a red box (id 1) at (40, 60),
// 200 x 100, and a green box (id 2) at (240, 400), 200 x 200. Its window turns
// stylus messages into the input queue and runs processing passes and paints
// until the queue is read. It prints "ready" once the tree is on the screen, and
// "pressed ID" when a box sees a press inside it.
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "ui/DirtyRegion.h"
#include "ui/Display.h"
#include "ui/InputQueue.h"
#include "ui/SkinElement.h"
#include "ui/Surface.h"

#include <cstdio>
#include <memory>

namespace {

class Box : public SkinElement {
public:
    Box(int id, RECT rect, SkinColor colour) : SkinElement(id), colour_(colour) { SetRect(rect); }

    void Process() override
    {
        const InputQueue& input = InputQueue::Instance();
        const RECT screen = ScreenRect();
        const POINT point = input.currentPoint();
        const bool inside = point.x >= screen.left && point.x < screen.right && point.y >= screen.top &&
                            point.y < screen.bottom;
        if (input.gesture() == Gesture::Press && inside) {
            std::printf("pressed %d\n", id());
            std::fflush(stdout);
        }
    }

    void Draw(Surface& surface, int x, int y) override { surface.FillRect(x, y, width(), height(), colour_); }

private:
    SkinColor colour_;
};

class Background : public SkinElement {
public:
    Background() : SkinElement(-1) { SetRect({0, 0, 480, 800}); }

    void Draw(Surface& surface, int x, int y) override
    {
        surface.FillRect(x, y, width(), height(), {0, 0, 255});
    }
};

Display* g_display;
SkinElement* g_root;

void Paint()
{
    if (!DirtyRegion::BeginPaint())
        return;
    Surface& back = g_display->backSurface();
    g_root->DrawTree(back, 0, 0);
    RECT clip = DirtyRegion::ClipRect();
    g_display->primarySurface()->Blt(&clip, back.ddSurface(), &clip, 0, nullptr);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (InputQueue::Instance().PushMessage(message, lParam)) {
        // Passes until the queue is read, as the frame's fast timer would run
        // them between two messages.
        do {
            InputQueue::Instance().Process();
            g_root->ProcessTree();
            Paint();
        } while (InputQueue::Instance().queuedCount() > 0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main()
{
    const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = u"ElementProbe"};
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window =
        CreateWindowExW(0, u"ElementProbe", u"Elements", WS_VISIBLE, 0, 0, 480, 800, 0, 0, 0, nullptr);
    if (!window)
        return 1;

    Display display;
    if (!display.Open())
        return 1;
    display.CreatePrimarySurface(480, 800);
    display.primaryClipper()->SetHWnd(0, window);
    g_display = &display;

    auto root = std::make_unique<Background>();
    root->AddChild(std::make_unique<Box>(1, RECT{40, 60, 240, 160}, SkinColor{255, 0, 0}));
    root->AddChild(std::make_unique<Box>(2, RECT{240, 400, 440, 600}, SkinColor{0, 255, 0}));
    g_root = root.get();
    root->Invalidate();
    Paint();
    std::puts("ready");
    std::fflush(stdout);

    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
