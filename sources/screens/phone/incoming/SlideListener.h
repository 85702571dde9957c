// What the incoming-call slider reports to the view that owns it.
#pragma once

class SlideListener {
public:
    virtual void OnSlideAnswer() = 0;
    virtual void OnSlideReject() = 0;
    virtual void OnSlideUnlock() = 0;

protected:
    ~SlideListener() = default;
};
