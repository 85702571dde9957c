// The soft-key bar of the in-call screen (element 0 of the call information
// view): the end-call key, and while the touch lock is on the unlock key
// before it. Both keys grey out while no call is up and no busy call keeps
// the screen.
#pragma once

#include "screens/phone/incall/InCallStatus.h"
#include "ui/MenuBar.h"

class CallInfoView;

class CallMenuBar : public MenuBar {
public:
    enum Command : int32_t { EndCall = 0, Unlock = 1 };

    // The view it is the bar of, and the in-call page that keeps the busy
    // time.
    CallMenuBar(CallInfoView& view, InCallStatus& calls);
    ~CallMenuBar() override;

    // The keys for the view's lock state.
    void Rebuild();

    // Lays the bar out and keeps it at the bottom of the view.
    void OnResize(int width, int height) override;
    void OnCommand(MenuItem* item) override;
    void OnUpdateCommandUI(MenuItem* item) override;

private:
    void EndCalls(MenuItem& item);

    CallInfoView& view_;
    InCallStatus& calls_;
};
