// The Today item with stand-in elements for every kind, for the tests that
// run the item in the shell's Today host and for looking at it: each cell is
// a coloured square, each panel a row of tiles that opens below the bar when
// it fits, else above. Each element notes the refreshes it hears under
// HKLM "Software\Tolvar Tests\TodayDemo", value "Refreshes" ("kind:message;"
// in order).
#include "app/Resources.h"
#include "platform/gdi/gdi.h"
#include "platform/loader/loader.h"
#include "platform/registry/registry.h"
#include "platform/shell/today.h"
#include "today/TodayElement.h"
#include "today/TodayItemController.h"
#include "today/TodayItemWindow.h"
#include "today/TodayStartUp.h"
#include "ui/BitmapImage.h"

#include <memory>
#include <string>

namespace {

constexpr char16_t kDemoKey[] = u"Software\\Tolvar Tests\\TodayDemo";
// Used for both the panel's height and its painting, which have to agree on the number of rows.
constexpr int kTileRows = 2;

// Appends one note by reading the stored text, extending it and writing it back. Kind 3 with
// message 1024 adds "3:1024;". If the key cannot be opened or created, the note is dropped.
void NoteRefresh(DWORD kind, UINT message)
{
    HKEY key = 0;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDemoKey, 0, nullptr, 0, 0, nullptr, &key, &disposition) !=
        ERROR_SUCCESS)
        return;
    WCHAR text[1024] = {};
    // Holding back one unit keeps the last one zero, so the text is terminated even if the stored
    // value is not.
    DWORD size = sizeof text - sizeof(WCHAR);
    if (RegQueryValueExW(key, u"Refreshes", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size) !=
        ERROR_SUCCESS)
        text[0] = 0;
    std::u16string notes(text);
    for (const char unit : std::to_string(kind) + ":" + std::to_string(message) + ";")
        notes += char16_t(unit);
    // The size is in bytes and includes the terminator, as REG_SZ expects.
    RegSetValueExW(key, u"Refreshes", 0, REG_SZ, reinterpret_cast<const BYTE*>(notes.c_str()),
                   DWORD((notes.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

class DemoElement : public TodayElement {
public:
    using TodayElement::TodayElement;

    void OnRefresh(UINT message) override { NoteRefresh(GetKind(), message); }

    // The sign tells the side: a positive height opens below, a negative one above, and 0 means
    // that neither side has room. With tiles of 56 the height is 136, so 100 below and 200 above
    // give -136.
    int MeasurePanel(int spaceAbove, int spaceBelow, const RECT&) override
    {
        const int height = PanelHeight();
        if (spaceBelow >= height)
            return height;
        if (spaceAbove >= height)
            return -height;
        return 0;
    }

    void Paint(HDC dc) override
    {
        const RECT& cell = GetCell();
        // A fifth of the width is used on all four sides: a cell 50 wide gets an inset of 10 and a
        // square 30 wide.
        const int inset = (cell.right - cell.left) / 5;
        const RECT square{cell.left + inset, cell.top + inset, cell.right - inset, cell.bottom - inset};
        // The kind shifts red up and blue down, so neighbouring kinds differ: kind 3 gives red 115
        // and blue 180.
        const HBRUSH brush =
            CreateSolidBrush(RGB(BYTE(40 + GetKind() * 25), 128, BYTE(240 - GetKind() * 20)));
        FillRect(dc, &square, brush);
        DeleteObject(brush);
        TodayElement::Paint(dc);
    }

    void PaintPanel(HDC dc, const RECT& panel, COLORREF text, COLORREF highlight) override
    {
        Skin& skin = TodayItemController::Instance().skin();
        if (const BitmapImage* tile = skin.GetImage(SkinImageId::TodayTile)) {
            const int gap = Gap();
            const int size = int(tile->height());
            for (int row = 0; row < kTileRows; ++row)
                for (int x = panel.left + gap; x + size <= panel.right - gap; x += size + gap)
                    tile->DrawToDC(dc, x, panel.top + gap + row * (size + gap), 0, 0, size, size);
        }
        TodayElement::PaintPanel(dc, panel, text, highlight);
    }

private:
    static int Gap()
    {
        return int(TodayItemController::Instance().skin().GetImageHeight(SkinImageId::TodayTile)) / 7;
    }
    static int PanelHeight()
    {
        const int tile = int(TodayItemController::Instance().skin().GetImageHeight(SkinImageId::TodayTile));
        // Gaps lie above, between and below the rows, hence one more than the rows: 2 * 56 + 3 * 8
        // = 136.
        return kTileRows * tile + (kTileRows + 1) * Gap();
    }
};

} // namespace

extern "C" {

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        SetTodayInstance(instance);
        // Windows does not remove a DLL's window classes when it unloads, and registering an
        // existing class fails, so a leftover is removed first.
        UnregisterTodayItemClass(instance);
        RegisterTodayItemClass(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        UnregisterTodayItemClass(instance);
        SetTodayInstance(0);
    }
    return TRUE;
}

HWND InitializeCustomItem(TODAYLISTITEM*, HWND host)
{
    // The factory is set before the item starts, so that the start already finds it. Kinds outside
    // the range get no element.
    TodayItemController::Instance().SetElementFactory(
        [](DWORD kind, const TodayElementPeers&) -> std::unique_ptr<TodayElement> {
            if (kind < kTodayFavourites || kind > kTodayDialPad)
                return nullptr;
            return std::make_unique<DemoElement>(kind);
        });
    return StartTodayItem(host);
}

// Const objects have internal linkage in C++ unless declared extern, which would hide the table
// from other files. The row with a null name ends it.
extern const OrdinalExport OrdinalExports[] = {
    {kTodayInitializeOrdinal, "InitializeCustomItem"},
    {0, nullptr},
};

} // extern "C"
