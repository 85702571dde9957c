// A device with the program's folder, settings and a test skin, a stand-in
// Today host window answering the item's colour and watermark questions, and
// elements of the test's own making in place of the element kinds.
#pragma once

#include "support/DeviceTest.h"
#include "support/TestSkin.h"

#include "platform/base/types.h"
#include "platform/windows/window.h"
#include "today/TodayElement.h"
#include "today/TodayItemController.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// What the host answers and paints.
inline constexpr COLORREF kHostText = 0x00102030;
inline constexpr COLORREF kHostHighlight = 0x00405060;
inline constexpr COLORREF kWatermark = 0x00C08040;

// The test skin's Today images: cells 56 x 64, tiles 56 high.
inline constexpr int kCellWidth = 56;
inline constexpr int kBarHeight = 64;
inline constexpr int kTileHeight = 56;
inline constexpr int kMarkHeight = 10;
inline constexpr int kFillerWidth = 800;

// How a test element behaves.
struct ElementScript {
    bool activates = false;
    bool panelOnTap = true;
    bool panelOnHold = true;
    // The panel's height: below when the space below takes it, else above
    // when the space above does, else none.
    int panelHeight = 0;
};

class TestElement : public TodayElement {
public:
    TestElement(DWORD kind, const ElementScript& script, std::vector<std::string>& log)
        : TodayElement(kind), script_(script), log_(log)
    {
    }
    ~TestElement() override { Note("Deleted"); }

    void OnRefresh(UINT message) override { Note("Refresh" + std::to_string(message)); }
    int MeasurePanel(int spaceAbove, int spaceBelow, const RECT& panel) override;
    void OnPanelPress(POINT point, const RECT& panel) override { Note("PanelPress"); }
    void OnPanelRelease(POINT point, const RECT& panel) override { Note("PanelRelease"); }
    void Paint(HDC dc) override
    {
        ++paints;
        TodayElement::Paint(dc);
    }
    void OnPanelOpened(const RECT& panel) override { Note("Opened"); }
    void OnPanelClosed() override { Note("Closed"); }
    bool Activate() override
    {
        ++activations;
        Note("Activate");
        return script_.activates;
    }
    void OnPanelUnavailable() override { Note("Unavailable"); }
    bool HasPanel(PanelRequest from) override
    {
        return from == PanelRequest::Tap ? script_.panelOnTap : script_.panelOnHold;
    }
    void OnPanelTimer() override { Note("PanelTimer"); }

    int paints = 0;
    int activations = 0;

private:
    void Note(const std::string& what) { log_.push_back(std::to_string(GetKind()) + ":" + what); }

    ElementScript script_;
    std::vector<std::string>& log_;
};

class TodayItemTest : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings the main program saved: its theme and element list.
    static void SaveSettings(const std::vector<DWORD>& elements, DWORD favoritesLines = 4);
    // The skin "Test" in the program's skins folder.
    void WriteSkin(const TestSkinOptions& options = SkinOptions()) const;
    static TestSkinOptions SkinOptions();

    // Runs the entry's start-up with the test's elements and places the item
    // on the host as the Today host does: asked for its height, host-wide at
    // top. 0 when the start-up failed.
    HWND StartItem(int top = 200);
    TodayItemController& item() { return TodayItemController::Instance(); }
    TestElement* Element(size_t place) const;
    RECT ItemRect() const;
    // The item's screen point of a client point.
    void TapDown(POINT point) const;
    void TapUp(POINT point) const;
    void Tap(POINT point) const
    {
        TapDown(point);
        TapUp(point);
    }
    // Dispatches what waits for this thread.
    static void Pump();
    // The centre of the element's cell at that place.
    POINT CellCentre(size_t place) const;
    // The 5-6-5 pixel at point of what paint draws on a fresh 32-bit canvas
    // of width x height.
    static uint16_t PaintedPixel(int width, int height, POINT point, const std::function<void(HDC)>& paint);
    // The phone's count of missed calls in the registry, as the phone keeps it.
    static void SetMissedCalls(DWORD count);
    // The count stored; 0xdeadbeef without one.
    static DWORD MissedCallsStored();

    HWND host_ = 0;
    HWND window_ = 0;
    std::map<DWORD, ElementScript> scripts_;
    std::vector<std::string> log_;
    // The host's TODAYM_TOOKSELECTION messages, by wParam.
    static inline std::vector<WPARAM> tookSelection_;
    // The records the factory was given.
    std::vector<TodayElementPeers> peers_;
};
