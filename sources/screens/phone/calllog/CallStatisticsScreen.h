// The counts and talk times of the calls in the call history for five
// periods: today, this week, this month, last month and all time. The main
// menu shows it as a popup over the pages; the numbers are those of the
// moment it was made and do not follow the history while it shows. The back
// key, the left key and the action key close it.
#pragma once

#include "ui/SkinElement.h"

#include <cstdint>

class CallStatisticsList;
class CallStatisticsMenuBar;

class CallStatisticsScreen : public SkinElement {
public:
    static constexpr int kElementId = 14;
    // Closing waits this long before the screen below comes back.
    static constexpr DWORD kClosePauseMs = 200;

    CallStatisticsScreen();
    ~CallStatisticsScreen() override;

    CallStatisticsList& list() const { return *list_; }
    CallStatisticsMenuBar& menuBar() const { return *menuBar_; }

    // Closes the screen, not accepted.
    void Close();

    // The bar across the bottom, the list above it.
    void OnResize(int width, int height) override;

private:
    CallStatisticsList* list_ = nullptr;
    CallStatisticsMenuBar* menuBar_ = nullptr;
};
