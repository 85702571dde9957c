// One element of the Today bar: a cell of the bar that acts on a tap or a
// hold, or opens a drop-down panel of its own. The kinds derive from it; the
// base draws the mark that joins an open cell to its panel and the panel's
// border lines, and otherwise does nothing.
#pragma once

#include "platform/base/types.h"

// The element kinds by their ids in the settings' element list.
enum TodayElementKind : DWORD {
    kTodayFavourites = 1,
    kTodayRecentCalls = 2,
    kTodayContacts = 3,
    kTodayMessages = 4,
    kTodayConnectionToggles = 5,
    kTodayProfile = 6,
    kTodayPhone = 7,
    kTodayDialPad = 8,
};

// Where a panel request comes from.
enum class PanelRequest { Tap, Hold };

class TodayElement {
public:
    explicit TodayElement(DWORD kind) : kind_(kind) {}
    virtual ~TodayElement() = default;
    TodayElement(const TodayElement&) = delete;
    TodayElement& operator=(const TodayElement&) = delete;

    // The main program said the contacts changed or the calls were seen, or
    // the options were reloaded: the message the item window heard.
    virtual void OnRefresh(UINT message) {}
    // The panel's height for the space between the item and the host's edges:
    // positive to open below the bar, negative above, 0 for none.
    virtual int MeasurePanel(int spaceAbove, int spaceBelow, const RECT& panel) { return 0; }
    virtual void OnPanelPress(POINT point, const RECT& panel) {}
    virtual void OnPanelRelease(POINT point, const RECT& panel) {}
    virtual void Paint(HDC dc);
    // text and highlight are the host's colours of those names.
    virtual void PaintPanel(HDC dc, const RECT& panel, COLORREF text, COLORREF highlight);
    virtual void OnPanelOpened(const RECT& panel) {}
    virtual void OnPanelClosed() {}
    // True when the element acted and wants no panel.
    virtual bool Activate() { return false; }
    // A panel was asked for and not given.
    virtual void OnPanelUnavailable() {}
    // Whether a panel may open now.
    virtual bool HasPanel(PanelRequest from) { return true; }
    virtual void OnPanelTimer() {}

    DWORD GetKind() const { return kind_; }
    void SetCell(const RECT& cell) { cell_ = cell; }
    const RECT& GetCell() const { return cell_; }

private:
    const DWORD kind_;
    RECT cell_{};
};
