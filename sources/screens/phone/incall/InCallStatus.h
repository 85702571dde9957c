// What the screens around the in-call page read of it and ask of it: the
// pages' call strip and end-call command, and the in-call screen's layout,
// task bar and end-call key.
#pragma once

#include <string>

class InCallStatus {
public:
    // The call strip's text: the incoming-call title while a call is
    // offered, the first call's state during calls, else nothing.
    virtual std::u16string GetTitleText() const = 0;
    // The page shows the line's calls, not an offered one.
    virtual bool showsCalls() const = 0;
    // An answered video call: the platform's call screen shows in place of
    // the page.
    virtual bool videoCallShown() const = 0;
    // The busy time after a busy call keeps the screen up.
    virtual bool endedTimerRunning() const = 0;
    // Stops the busy time; with refresh the busy calls show as ended and the
    // page hides a moment later, else no hide is pending.
    virtual void StopEndedTimer(bool refresh) = 0;

protected:
    ~InCallStatus() = default;
};
