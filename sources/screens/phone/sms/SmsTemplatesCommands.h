// The soft keys of the SMS templates window: back on the left, send on the
// right once a row is selected; the two middle slots stay empty.
#pragma once

#include "ui/MenuBar.h"

class SmsTemplatesWindow;

class SmsTemplatesCommands : public MenuBar {
public:
    enum Command : int32_t { Back = 0, EmptyFirst = 1, EmptySecond = 2, Send = 3 };
    static constexpr int kElementId = 1;

    explicit SmsTemplatesCommands(SmsTemplatesWindow& window);

    void OnUpdateCommandUI(MenuItem* item) override;
    void OnCommand(MenuItem* item) override;

private:
    SmsTemplatesWindow& window_;
};
