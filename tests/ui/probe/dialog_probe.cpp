// A program of a test's device that shows, with the default skin and the
// English language file, a list of names with a message dialog over it. The
// first argument names the dialog: "question" (Yes and No), "ok", "delete",
// "save", "wait" (no buttons) or "progress" (at 60 %). A 10 ms window timer
// runs the frame's passes and paints. It prints "ready" once everything is on
// the screen, and "answer ID RESULT" when the dialog closes accepted. Given
// "lockstep" as the second argument, it also prints "pass" after each pass,
// so that a test can move the clock one pass at a time.
#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "ui/AppSkin.h"
#include "ui/DirtyRegion.h"
#include "ui/Display.h"
#include "ui/InputQueue.h"
#include "ui/ListControl.h"
#include "ui/MessageDialog.h"
#include "ui/Skin.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRowHeight = 80;
// About the names' line height, to centre them in their rows.
constexpr int kTextHeight = 28;

struct DialogKind {
    int set;
    const char16_t* caption;
    const char16_t* text;
};

const std::map<std::string, DialogKind> kKinds = {
    {"question", {MessageDialog::YesNo, u"Call", u"Call Alex Garden on his mobile number?"}},
    {"ok", {MessageDialog::Ok, u"Contacts", u"The contact was saved."}},
    {"delete", {MessageDialog::DeleteCancel, u"Delete", u"Delete Beth Marsh and her 3 numbers?"}},
    {"save", {MessageDialog::SaveCancel, u"Changes", u"Save the changes to this contact?"}},
    {"wait", {MessageDialog::NoButtons, u"Please wait", u"Looking for the SIM card's contacts..."}},
    {"progress", {MessageDialog::Progress, u"Import", u"Reading the contacts of the SIM card"}},
};

class NameList : public ListControl {
public:
    NameList(std::vector<std::u16string> names, HFONT font)
        : ListControl(1), names_(std::move(names)), font_(font)
    {
    }
    // An index without an item gets the plain page background over the whole height. The return
    // there also keeps names_ from being read past its end, as long as there is one item per name.
    void DrawItem(Surface& surface, int y, int index, int height) override
    {
        Skin* skin = SkinElement::skin();
        if (!GetItem(index)) {
            surface.FillRect(0, y, width(), height, *skin->GetColor(SkinColorId::PageBackground));
            return;
        }
        const RECT rect{0, y, width(), y + height};
        const int background = index == selectedIndex() ? SkinImageId::ListRowSelected : SkinImageId::ListRow;
        DrawThreePartBackground(surface, y, rect, nullptr, skin->GetImage(uint32_t(background)), nullptr);
        // The 28-pixel text line is centred in the row: for y = 160 and a height of 80 it starts
        // at 160 + (80 - 28) / 2 = 186.
        const RECT text{24, y + (height - kTextHeight) / 2, width() - 16, y + height};
        const ColorSet& colours = *skin->GetColorSet(ColorSetId::RowText);
        DrawItemLabel(false, surface, font_, names_[size_t(index)], text, colours, colours);
    }

private:
    std::vector<std::u16string> names_;
    HFONT font_;
};

class Backdrop : public SkinElement {
public:
    Backdrop() : SkinElement(-1) {}
    void Draw(Surface& surface, int x, int y) override
    {
        surface.FillRect(x, y, width(), height(), *skin()->GetColor(SkinColorId::PageBackground));
    }
    // The cast is unchecked. It holds because the one popup shown on this root is a MessageDialog.
    void OnMessageOk(SkinElement* popup) override
    {
        std::printf("answer %d %d\n", popup->id(), static_cast<MessageDialog*>(popup)->result());
        // Output to a pipe is held in a buffer, so without the flush a waiting test would not see
        // the line yet.
        std::fflush(stdout);
    }
};

Display* g_display;
SkinElement* g_root;
bool g_lockstep = false;

// Draws the tree to the back surface, then copies just the dirty rectangle to the same place on
// the primary surface. When BeginPaint returns false, nothing is drawn or copied.
void Paint()
{
    if (!DirtyRegion::BeginPaint())
        return;
    Surface& back = g_display->backSurface();
    g_root->DrawTree(back, 0, 0);
    RECT clip = DirtyRegion::ClipRect();
    g_display->primarySurface()->Blt(&clip, back.ddSurface(), &clip, 0, nullptr);
}

// One step of the frame. The tick counter moves first, so input and elements work with this pass's
// time. Painting comes last, so their changes are painted before "pass" is printed.
void Pass()
{
    UpdateTicks();
    InputQueue::Instance().Process();
    g_root->ProcessTree();
    Paint();
    if (g_lockstep) {
        std::puts("pass");
        std::fflush(stdout);
    }
}

// Messages that the input queue takes end here and wait for a later pass. A timer message runs a
// pass, whatever its timer id, and the rest get the default handling.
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
    // Checked before the window is made, so a missing or unknown dialog name ends the program with
    // 2 and shows nothing.
    const auto kind = kKinds.find(argc > 1 ? argv[1] : "");
    if (kind == kKinds.end())
        return 2;
    g_lockstep = argc > 2 && std::string(argv[2]) == "lockstep";
    const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = u"DialogProbe"};
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window =
        CreateWindowExW(0, u"DialogProbe", u"Dialogs", WS_VISIBLE, 0, 0, 480, 800, 0, 0, 0, nullptr);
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

    AppSkin skin;
    if (!skin.Load(u"\\Program Files\\Tolvar\\skins", u"qlt", u"Quillent Default 480x800"))
        return 1;
    if (!LoadLanguageFile(u"\\Program Files\\Tolvar\\lang\\1033.lng"))
        return 1;
    SkinElement::SetSkin(&skin);
    AppSettings settings;

    std::vector<std::u16string> names = {u"Alex Garden", u"Beth Marsh", u"Carl Hollis", u"Dana Pike",
                                         u"Eli Stone",   u"Fay Linden", u"Gus Rowe",    u"Hana Frost",
                                         u"Ivo Brandt",  u"Jill Maple"};
    auto root = std::make_unique<Backdrop>();
    root->SetRect({0, 0, 480, 800});
    g_root = root.get();
    const size_t count = names.size();
    auto* list =
        root->AddChild(std::make_unique<NameList>(std::move(names), settings.GetFont(FontSlot::ContactLine)));
    list->SetRect({0, 0, 480, 800});
    // One item per name, because DrawItem reads names_ with the item's index. Ten rows of 80
    // pixels fill the 800-pixel screen exactly.
    list->SetItems(std::vector<ListItem>(count, ListItem{.height = kRowHeight}),
                   ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);

    MessageDialog* dialog = root->ShowPopup(std::make_unique<MessageDialog>(
        settings, kind->second.set, kind->second.caption, kind->second.text, 9));
    // Counted in thousandths: 600 is 60 %. It is set for each kind of dialog, not just for
    // "progress".
    dialog->SetProgress(600);

    // The first picture is painted here, without waiting for the timer. Timer messages are handled
    // only in the loop below, so "ready" comes before the first "pass".
    SkinElement::RequestFullRedraw();
    Paint();
    SetTimer(window, 1, 10, nullptr);
    std::puts("ready");
    std::fflush(stdout);

    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0)
        DispatchMessageW(&message);
    // The elements are destroyed while the skin and the settings that supplied their font still
    // exist. The skin pointer is then cleared before the skin itself goes at the end of main.
    root.reset();
    SkinElement::SetSkin(nullptr);
    return 0;
}
