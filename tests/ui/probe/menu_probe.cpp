// A program of a test's device that shows a menu bar drawn with the menu test
// skin (written to \skins\Menu.qlt by the test, with "\lang\1033.lng") over a
// grey page: three soft keys, the first of them a menu of five items that the
// probe opens as it starts. A 10 ms window timer runs the frame's passes (the
// program's counter, the input queue, the bar) and paints. It prints "shown"
// once its timer runs, "ready" once the menu has slid out, and "command N"
// for each command the bar runs.
#include "../MenuTestSkin.h"

#include "app/LanguageTable.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "ui/DirtyRegion.h"
#include "ui/Display.h"
#include "ui/InputQueue.h"
#include "ui/MenuBar.h"
#include "ui/Skin.h"

#include <cstdio>
#include <memory>

namespace {

class Page : public SkinElement {
public:
    Page() : SkinElement(0) {}
    void Draw(Surface& surface, int x, int y) override
    {
        surface.FillRect(x, y, width(), height(), {.red = 96, .green = 96, .blue = 96});
    }
};

class ProbeBar : public MenuBar {
public:
    ProbeBar() : MenuBar(1) {}
    void OnCommand(MenuItem* item) override
    {
        if (item->kind() & MenuKind::SubMenu)
            return;
        std::printf("command %d\n", item->command());
        std::fflush(stdout);
    }
};

Display* g_display;
SkinElement* g_root;
MenuBar* g_bar;
bool g_ready = false;

void Paint()
{
    if (!DirtyRegion::BeginPaint())
        return;
    Surface& back = g_display->backSurface();
    g_root->DrawTree(back, 0, 0);
    RECT clip = DirtyRegion::ClipRect();
    g_display->primarySurface()->Blt(&clip, back.ddSurface(), &clip, 0, nullptr);
}

void Pass()
{
    UpdateTicks();
    InputQueue::Instance().Process();
    g_root->ProcessTree();
    Paint();
    if (!g_ready && !g_bar->isSliding()) {
        g_ready = true;
        std::puts("ready");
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

std::unique_ptr<SkinElement> MakeTree()
{
    using namespace menutest;
    auto root = std::make_unique<SkinElement>(-1);
    root->Resize(kScreenWidth, kScreenHeight);
    root->AddChild(std::make_unique<Page>())->Resize(kScreenWidth, kScreenHeight);
    MenuBar* bar = root->AddChild(std::make_unique<ProbeBar>());
    MenuItem* menu =
        MenuBar::AddItem(bar->items(), std::make_unique<MenuItem>(10, MenuKind::SubMenu, kLabel, kItemImage));
    for (int i = 0; i < 5; ++i)
        MenuBar::AddItem(menu->subItems(),
                         std::make_unique<MenuItem>(100 + i, MenuKind::Command, kLabel, kSubImage));
    MenuBar::AddItem(bar->items(), std::make_unique<MenuItem>(11, MenuKind::Command, kLabel, kItemImage));
    MenuItem* toggle =
        MenuBar::AddItem(bar->items(), std::make_unique<MenuItem>(12, MenuKind::Toggle, kLabel, kItemImage));
    toggle->SetFlags(MenuState::Checked);
    MenuBar::SetOwner(bar, bar->items());
    bar->SetRect({0, kScreenHeight - 10, kScreenWidth, kScreenHeight});
    g_bar = bar;
    return root;
}

} // namespace

int main()
{
    const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = u"MenuProbe"};
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window = CreateWindowExW(0, u"MenuProbe", u"Menu", WS_VISIBLE, 0, 0, menutest::kScreenWidth,
                                        menutest::kScreenHeight, 0, 0, 0, nullptr);
    if (!window)
        return 1;
    UpdateScreenMetrics();
    UpdateTicks();

    Display display;
    if (!display.Open())
        return 1;
    display.CreatePrimarySurface(menutest::kScreenWidth, menutest::kScreenHeight);
    display.primaryClipper()->SetHWnd(0, window);
    g_display = &display;

    if (!LoadLanguageFile(u"\\lang\\1033.lng"))
        return 1;
    Skin skin(0, 0, 0);
    if (!skin.Load(u"\\skins", u"qlt", u"Menu"))
        return 1;
    SkinElement::SetSkin(&skin);
    menutest::InstallMenuTestStyles();

    std::unique_ptr<SkinElement> root = MakeTree();
    g_root = root.get();
    g_bar->TriggerCommand(10);
    SkinElement::RequestFullRedraw();
    Paint();
    SetTimer(window, 1, 10, nullptr);
    std::puts("shown");
    std::fflush(stdout);

    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0)
        DispatchMessageW(&message);
    root.reset();
    SkinElement::SetSkin(nullptr);
    return 0;
}
