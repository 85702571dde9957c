// The Today bar's phone button: opens the main program on the page the phone
// key asks for. Unless a recent-calls element is listed as well, which shows
// the missed calls itself, the button shows the platform's count of missed
// calls as its badge, follows the count through a registry watch from its
// making to its end, and clears a pending count when the main program says
// that the calls were seen (kTodayCallsSeen).
#pragma once

#include "today/MissedCallWatch.h"
#include "today/TodayButtonElement.h"

#include <optional>

class PhoneElement : public TodayButtonElement {
public:
    explicit PhoneElement(bool recentCallsListed);
    ~PhoneElement() override;

    void OnRefresh(UINT message) override;
    bool Activate() override;

protected:
    DWORD BadgeCount() override;

private:
    const bool recentCallsListed_;
    std::optional<MissedCallWatch> watch_;
};
