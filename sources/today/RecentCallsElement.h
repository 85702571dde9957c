// The Today bar's recent-calls element: a panel of tiles of the calls the
// main program lists last, each with its contact's photo or names and the
// call's kind, dialled with one tap. Opening the panel asks the main window
// to write the recent-calls file and waits until it has, starting the program
// when it is not running; a file the element cannot read opens the call-log
// page instead.
//
// The cell shows the platform's count of missed calls as its badge, followed
// through a registry watch from the element's making to its end. A pending
// count is cleared, with the shell's missed-call notifications, when the
// panel opens and when the main program says the calls were seen
// (kTodayCallsSeen).
#pragma once

#include "today/MissedCallWatch.h"
#include "today/TodayTileElement.h"

class RecentCallsElement : public TodayTileElement {
public:
    RecentCallsElement();
    ~RecentCallsElement() override;

    void OnRefresh(UINT message) override;
    int MeasurePanel(int spaceAbove, int spaceBelow, const RECT& panel) override;
    // TodayRecentCallsPanelOnTap lets a tap open the panel; a hold then opens
    // the page.
    bool HasPanel(PanelRequest from) override;

protected:
    void LoadTiles() override;
    DWORD Lines() const override;
    void PaintCellBadge(HDC dc) override;

private:
    MissedCallWatch watch_;
};
