// A text button of a message dialog. Its click answers the dialog: the
// button's id becomes the dialog's result and the dialog closes accepted.
#pragma once

#include "platform/base/types.h"
#include "ui/Button.h"
#include "ui/FittedFont.h"
#include "ui/MessageDialogStyle.h"

#include <string>

class DialogButton : public Button {
public:
    static constexpr uint32_t kFirstDelayMs = 700;
    static constexpr uint32_t kRepeatMs = 10;

    DialogButton(int id, std::u16string label, HFONT font, const MessageDialogStyle& style);

    const std::u16string& label() const { return label_; }
    // Pressed, held or just clicked.
    bool looksPressed() const;

    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    std::u16string label_;
    HFONT font_ = 0;
    FittedFont fitted_;
    MessageDialogStyle style_;
};
