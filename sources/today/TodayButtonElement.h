// An element of the Today bar that acts at once on a tap or a hold and never
// opens a panel: its cell image (a second frame while it is pressed), a count
// badge at the cell's top right for the elements that count something, and
// the way to the main program's pages.
#pragma once

#include "platform/base/types.h"
#include "today/TodayElement.h"

class TodayButtonElement : public TodayElement {
public:
    // cellImage is the first of the cell's two frames: normal, pressed.
    TodayButtonElement(DWORD kind, int cellImage) : TodayElement(kind), cellImage_(cellImage) {}

    void Paint(HDC dc) override;

    // The badge image of a count; 0 for none.
    static int BadgeImage(DWORD count);

protected:
    // The count the badge shows; 0 for no badge. Read while painting.
    virtual DWORD BadgeCount() { return 0; }
    // Opens the main program's page of the offset: started when it is
    // missing, sent the page's message and waited for, then brought forward.
    static void OpenMainPage(int offset);

private:
    const int cellImage_;
};
