// A program of a test's device that shows, with the default skin, a list of
// names with an index bar beside it and a date picker below them. A 10 ms
// window timer runs the frame's passes and paints. It prints "ready" once
// everything is on the screen, "jump TARGET" when the index bar asks the
// list to jump, and "date YYYY-MM-DD" when the picker's date changes. Given
// "lockstep", it also prints "pass" after each pass, so that a test can
// move the clock one pass at a time.
#include "app/AppSettings.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "ui/AppSkin.h"
#include "ui/DateTimePicker.h"
#include "ui/DirtyRegion.h"
#include "ui/Display.h"
#include "ui/IndexBar.h"
#include "ui/InputQueue.h"
#include "ui/ListControl.h"
#include "ui/Skin.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRowHeight = 60;
constexpr int kListHeight = 500;
constexpr int kBarWidth = 40;
// About the names' line height, to centre them in their rows.
constexpr int kTextHeight = 28;

// How many names start with each letter.
constexpr int kNamesPerLetter[26] = {6, 4, 5, 3, 2, 3, 2, 4, 1, 3, 2, 5, 6,
                                     3, 1, 4, 1, 3, 6, 4, 1, 2, 3, 1, 1, 2};

class Backdrop : public SkinElement {
public:
    Backdrop() : SkinElement(-1) {}
    void Draw(Surface& surface, int x, int y) override
    {
        surface.FillRect(x, y, width(), height(), *skin()->GetColor(SkinColorId::PageBackground));
    }
};

class NameList : public ListControl {
public:
    NameList(std::vector<std::u16string> names, HFONT font)
        : ListControl(1), names_(std::move(names)), font_(font)
    {
    }
    // An index without an item is filled with the page background. Rows take the same image
    // whether selected or not, so the selection made by a jump does not show in the background.
    void DrawItem(Surface& surface, int y, int index, int height) override
    {
        Skin* skin = SkinElement::skin();
        if (!GetItem(index)) {
            surface.FillRect(0, y, width(), height, *skin->GetColor(SkinColorId::PageBackground));
            return;
        }
        const RECT rect{0, y, width(), y + height};
        DrawThreePartBackground(surface, y, rect, nullptr, skin->GetImage(SkinImageId::ListRow), nullptr);
        const RECT text{16, y + (height - kTextHeight) / 2, width() - 16, y + height};
        // The first colour is the skin's page text. The other three are magenta, which stands out
        // if a label is ever drawn with one of them.
        const ColorSet colours{*skin->GetColor(SkinColorId::PageText), SkinColor{255, 0, 255, 255},
                               SkinColor{255, 0, 255, 255}, SkinColor{255, 0, 255, 255}};
        DrawItemLabel(false, surface, font_, names_[size_t(index)], text, colours, colours);
    }

private:
    std::vector<std::u16string> names_;
    HFONT font_;
};

// Receives the callbacks of the index bar and the date picker. The pointers are not owned: both
// elements belong to main's root. They must be set before the timer starts, because OnJump and
// Pass use them without a null check.
class Probe : public IndexBarListener, public DateTimePickerListener {
public:
    NameList* list = nullptr;
    IndexBar* bar = nullptr;

    void OnHold() override {}
    void OnPressChanged(bool, uint32_t) override {}
    // The target is the row of the chosen letter's first name. Rows are equally high, so its
    // scroll offset is a plain product: B has target 6 and offset 6 * 60 = 360.
    void OnJump(int target, char16_t) override
    {
        list->SetSelection(target, ListControl::Search::Forward, ListControl::HeaderPull::Off);
        // The last letters can ask for more than the list can scroll. Z has target 76 and offset
        // 4560, while 78 rows of 60 pixels in a 500-pixel list end at 4680 - 500 = 4180, so
        // denying overscroll matters there.
        list->SetScrollOffset(target * kRowHeight, ListControl::Overscroll::Denied);
        std::printf("jump %d\n", target);
        std::fflush(stdout);
    }
    void OnDateChanged(DateTimePicker& picker) override
    {
        int year = 0, month = 0, day = 0;
        picker.GetValue(year, month, day);
        std::printf("date %04d-%02d-%02d\n", year, month, day);
        std::fflush(stdout);
    }
};

Display* g_display;
SkinElement* g_root;
Probe g_probe;
bool g_lockstep = false;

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
    // Comes after ProcessTree, so the bar gets this pass's scroll offset, and before Paint, so a
    // change can show in the same pass. The division gives the row at the list's top: offset 4180
    // gives row 69.
    g_probe.bar->SetCurrent(g_probe.list->scrollOffset() / kRowHeight);
    Paint();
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
    const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = u"PickerProbe"};
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window =
        CreateWindowExW(0, u"PickerProbe", u"Pickers", WS_VISIBLE, 0, 0, 480, 800, 0, 0, 0, nullptr);
    if (!window)
        return 1;
    UpdateScreenMetrics();
    UpdateTicks();

    Display display;
    if (!display.Open())
        return 1;
    display.CreatePrimarySurface(480, 800);
    // Ties copies to the primary surface to the window's visible area, so that they do not paint
    // over other windows.
    display.primaryClipper()->SetHWnd(0, window);
    g_display = &display;

    AppSkin skin;
    if (!skin.Load(u"\\Program Files\\Tolvar\\skins", u"qlt", u"Quillent Default 480x800"))
        return 1;
    SkinElement::SetSkin(&skin);
    AppSettings settings;

    std::vector<std::u16string> names;
    std::vector<IndexEntry> entries;
    for (int letter = 0; letter < 26; ++letter) {
        // The entry must be added before the letter's names: names.size() is then the row of the
        // first of them, 0 for A, 6 for B and 10 for C.
        entries.push_back({.weight = uint32_t(kNamesPerLetter[letter]),
                           .target = int(names.size()),
                           .letter = char16_t(u'A' + letter)});
        for (int i = 0; i < kNamesPerLetter[letter]; ++i)
            names.push_back(std::u16string(1, char16_t(u'A' + letter)) + u"lex " + char16_t(u'a' + i) +
                            u"rden");
    }

    auto root = std::make_unique<Backdrop>();
    root->SetRect({0, 0, 480, 800});
    g_root = root.get();
    // Taken now because names is moved into the list in the next statement.
    const size_t count = names.size();
    g_probe.list =
        root->AddChild(std::make_unique<NameList>(std::move(names), settings.GetFont(FontSlot::ContactLine)));
    g_probe.list->SetRect({0, 0, 480 - kBarWidth, kListHeight});
    g_probe.list->SetItems(std::vector<ListItem>(count, ListItem{.height = kRowHeight}),
                           ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    g_probe.bar = root->AddChild(std::make_unique<IndexBar>(settings, &g_probe, 2));
    g_probe.bar->SetRect({480 - kBarWidth, 0, 480, kListHeight});
    g_probe.bar->SetEntries(entries);

    auto* picker = root->AddChild(std::make_unique<DateTimePicker>(settings, DatePickerStyle{}, &g_probe));
    // The picker gives its own size, so it is asked before it is placed. The rectangle comes out
    // exactly that wide even for an odd width: 301 would give 89 to 390.
    const int width = picker->GetTotalWidth();
    const int height = picker->GetColumnHeight();
    picker->SetRect({(480 - width) / 2, kListHeight + 80, (480 + width) / 2, kListHeight + 80 + height});
    // A leap day, so moving the year alone to 2023 would leave a day that does not exist.
    SYSTEMTIME date{};
    date.wYear = 2024;
    date.wMonth = 2;
    date.wDay = 29;
    picker->SetValue(date);

    SkinElement::RequestFullRedraw();
    Paint();
    SetTimer(window, 1, 10, nullptr);
    std::puts("ready");
    std::fflush(stdout);

    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error, and both end the loop.
    while (GetMessageW(&message, 0, 0, 0) > 0)
        DispatchMessageW(&message);
    // Destroys the list, the bar and the picker while the settings and the skin still exist.
    // g_root and the pointers in g_probe are invalid from here on, so no message may be dispatched
    // after this.
    root.reset();
    SkinElement::SetSkin(nullptr);
    return 0;
}
