// The soft keys of the call statistics: back on the left; the other three
// places stay empty and do nothing.
#pragma once

#include "ui/MenuBar.h"

class CallStatisticsScreen;

class CallStatisticsMenuBar : public MenuBar {
public:
    enum Command : int32_t { Back = 0, EmptyFirst = 1, EmptySecond = 2, EmptyThird = 3 };
    static constexpr int kElementId = 1;

    explicit CallStatisticsMenuBar(CallStatisticsScreen& screen);

    void OnCommand(MenuItem* item) override;

private:
    CallStatisticsScreen& screen_;
};
