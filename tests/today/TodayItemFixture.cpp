/*
 * Sets up a host window and the files and settings that the item needs, and gives the tests ways
 * to start, tap and paint it. SetUp stores the program folder, settings and skin before a test
 * starts the item; StartItem then makes the item's window for the host and gives it the height the
 * item asks for. Elements come from a factory that builds test elements from scripts_, all writing
 * to one log_. The controller is a single shared instance, so TearDown has to empty it for the
 * next test.
 */
#include "TodayItemFixture.h"

#include "app/RegistryHelpers.h"
#include "app/SettingsStore.h"
#include "companion/AppPath.h"
#include "platform/com/com.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/regext.h"
#include "platform/registry/registry.h"
#include "platform/shell/today.h"
#include "platform/windows/message.h"
#include "platform/windows/metrics.h"
#include "today/TodayItemWindow.h"
#include "today/TodayStartUp.h"
#include "ui/PixelBlend.h"

#include <filesystem>

namespace {

constexpr char16_t kHostClass[] = u"TestTodayHost";
constexpr char16_t kProgramFolder[] = u"\\Program Files\\Tolvar";

LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace

// The sign tells the side: positive opens below, negative above, and 0 means no panel. Below is
// preferred, and an exact fit is enough. A panel of 100 with 80 below and 150 above gives -100;
// with 100 below it gives 100.
int TestElement::MeasurePanel(int spaceAbove, int spaceBelow, const RECT&)
{
    Note("Measure");
    if (script_.panelHeight == 0)
        return 0;
    if (spaceBelow >= script_.panelHeight)
        return script_.panelHeight;
    if (spaceAbove >= script_.panelHeight)
        return -script_.panelHeight;
    return 0;
}

namespace {

LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Colours other than text and highlight are answered with 0.
    case TODAYM_GETCOLOR:
        return wParam == TODAYCOLOR_TEXT ? kHostText : wParam == TODAYCOLOR_HIGHLIGHT ? kHostHighlight : 0;
    // Fills the given rectangle with one plain colour in the caller's device context, so a test
    // can recognise by its pixel where the background shows. TRUE reports it as drawn.
    case TODAYM_DRAWWATERMARK: {
        const auto* info = reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam);
        const HBRUSH brush = CreateSolidBrush(kWatermark);
        FillRect(info->hdc, &info->rc, brush);
        DeleteObject(brush);
        return TRUE;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

void TodayItemTest::SetUp()
{
    DeviceTest::SetUp();
    // As the Today host's thread is.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // The host's window procedure below is a lambda without captures, so this list is static and
    // still holds what an earlier test recorded.
    tookSelection_.clear();
    std::filesystem::create_directories(Host(u"\\Program Files\\Tolvar\\skins"));
    ASSERT_TRUE(SaveAppPath(kProgramFolder));
    // Three test elements as a default; a test that wants others saves again before it starts the
    // item.
    SaveSettings({1, 2, 3});
    WriteSkin();
    ASSERT_TRUE(RegisterTodayItemClass(0));
    const WNDCLASSW hostClass{.lpfnWndProc =
                                  [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
                                      if (message == TODAYM_TOOKSELECTION)
                                          tookSelection_.push_back(wParam);
                                      return HostProcedure(window, message, wParam, lParam);
                                  },
                              .lpszClassName = kHostClass};
    ASSERT_TRUE(RegisterClassW(&hostClass));
    // Covers the whole screen, because StartItem makes the item as wide as the host's client area.
    host_ = CreateWindowExW(0, kHostClass, u"Host", WS_POPUP | WS_VISIBLE, 0, 0,
                            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0, 0, nullptr);
    ASSERT_NE(host_, 0u);
    // The factory captures this fixture, so each SetUp has to install a new one in the shared
    // controller. The peers are recorded even for a kind that is then refused.
    item().SetElementFactory(
        [this](DWORD kind, const TodayElementPeers& peers) -> std::unique_ptr<TodayElement> {
            peers_.push_back(peers);
            // Checked before scripts_ is indexed. Kinds outside 1 to 8 give no element, which lets
            // a test store an unknown one.
            if (kind < 1 || kind > 8)
                return nullptr;
            return std::make_unique<TestElement>(kind, scripts_[kind], log_);
        });
}

void TodayItemTest::TearDown()
{
    if (IsWindow(host_))
        DestroyWindow(host_);
    // Elements and skin go before CoUninitialize, so that whatever they hold is released while COM
    // is still up. The class is unregistered after the windows are gone.
    item().DestroyElements();
    item().skin().Close();
    UnregisterTodayItemClass(0);
    CoUninitialize();
    DeviceTest::TearDown();
}

void TodayItemTest::SaveSettings(const std::vector<DWORD>& elements, DWORD favoritesLines)
{
    HKEY options = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, std::u16string(kProgramKey) + u"\\Options", options, true));
    const DWORD version = kSettingsVersion;
    WriteRegBinary(options, u"Version", &version, sizeof version);
    // Matches the name of the skin file that WriteSkin writes, Test.qlt.
    WriteRegString(options, u"Theme", u"Test");
    HKEY today = 0;
    ASSERT_TRUE(OpenRegKey(options, u"Today", today, true));
    // A shorter list does not delete the higher Element values of an earlier one, so this count
    // alone tells how many are meant.
    WriteRegDword(today, u"CountElements", DWORD(elements.size()));
    WriteRegDword(today, u"FavoritesLines", favoritesLines);
    for (size_t place = 0; place < elements.size(); ++place) {
        char16_t name[16] = u"Element.00";
        // Positions 8 and 9 are the two zeros after "Element."; place 12 gives Element.12. Two
        // digits reach up to place 99.
        name[8] = char16_t(u'0' + place / 10);
        name[9] = char16_t(u'0' + place % 10);
        WriteRegDword(today, name, elements[place]);
    }
    CloseRegKey(today);
    CloseRegKey(options);
}

// Sizes for the parts of the bar the test elements use. A fixture with other images adds theirs to
// this copy and writes the skin again.
TestSkinOptions TodayItemTest::SkinOptions()
{
    TestSkinOptions options;
    options.sizes = {
        {SkinImageId::TodayBar, {kCellWidth, kBarHeight}},
        {SkinImageId::TodayOpenAbove, {kCellWidth, kMarkHeight}},
        {SkinImageId::TodayOpenBelow, {kCellWidth, kMarkHeight}},
        {SkinImageId::TodayBarFiller, {kFillerWidth, kBarHeight}},
        {SkinImageId::TodayTile, {kCellWidth, kTileHeight}},
    };
    return options;
}

void TodayItemTest::WriteSkin(const TestSkinOptions& options) const
{
    ASSERT_TRUE(WriteTestSkin(u"\\Program Files\\Tolvar\\skins\\Test.qlt", options));
}

// Plays the host's part: it asks the item for its height, which comes back in record.cyp, and then
// places the window at top. It returns 0 if no window was made, so callers check the result before
// they tap.
HWND TodayItemTest::StartItem(int top)
{
    window_ = StartTodayItem(host_);
    if (!window_)
        return 0;
    TODAYLISTITEM record{};
    SendMessageW(window_, WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0, reinterpret_cast<LPARAM>(&record));
    RECT client{};
    GetClientRect(host_, &client);
    MoveWindow(window_, 0, top, client.right, int(record.cyp), TRUE);
    Pump();
    return window_;
}

TestElement* TodayItemTest::Element(size_t place) const
{
    const auto& elements = TodayItemController::Instance().elements();
    // The cast is unchecked and holds only while the factory from SetUp is in place; with the real
    // element kinds the pointer must not be used. A place past the end gives null.
    return place < elements.size() ? static_cast<TestElement*>(elements[place].get()) : nullptr;
}

// In screen coordinates, unlike the points for TapDown and TapUp, which are relative to the item's
// window.
RECT TodayItemTest::ItemRect() const
{
    RECT rect{};
    GetWindowRect(window_, &rect);
    return rect;
}

// Sent directly, so the item has handled the press when this returns; anything it posts waits for
// Pump.
void TodayItemTest::TapDown(POINT point) const
{
    SendMessageW(window_, WM_LBUTTONDOWN, 0, MAKELPARAM(point.x, point.y));
}

void TodayItemTest::TapUp(POINT point) const
{
    SendMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

// Dispatches what is queued for this thread's windows and returns when the queue is empty, without
// waiting for more.
void TodayItemTest::Pump()
{
    MSG message{};
    while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

POINT TodayItemTest::CellCentre(size_t place) const
{
    const RECT& cell = TodayItemController::Instance().elements().at(place)->GetCell();
    return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

uint16_t TodayItemTest::PaintedPixel(int width, int height, POINT point,
                                     const std::function<void(HDC)>& paint)
{
    BITMAPINFO info{};
    info.bmiHeader = {.biSize = kBitmapInfoHeaderSize,
                      .biWidth = width,
                      .biHeight = -height,
                      .biPlanes = 1,
                      .biBitCount = 32,
                      .biCompression = BI_RGB};
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, 0, 0);
    const HGDIOBJ previous = SelectObject(dc, section);
    paint(dc);
    // Rows of 32-bit pixels have no padding: at width 480 the point 478, 2 is index 2 * 480 + 478
    // = 1438. The point is not checked and must lie within the bitmap. It is read before the
    // section, which owns the memory, is deleted.
    const uint32_t pixel =
        static_cast<const uint32_t*>(bits)[size_t(point.y) * size_t(width) + size_t(point.x)];
    // A bitmap can't be deleted properly while it is selected, so the old one goes back first.
    SelectObject(dc, previous);
    DeleteObject(section);
    DeleteDC(dc);
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Packing them to 5-6-5 makes
    // the result comparable with TestSkinPixel565.
    return pixel::Pack565((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

void TodayItemTest::SetMissedCalls(DWORD count)
{
    HKEY key = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"System\\State\\Phone", key, true));
    WriteRegDword(key, u"Missed Call Count", count);
    CloseRegKey(key);
}

DWORD TodayItemTest::MissedCallsStored()
{
    // Starts at a value that is not 0, so that a read that stores nothing can't pass for a cleared
    // count.
    DWORD count = 0xdeadbeef;
    RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", &count);
    return count;
}
