// A full-size popup that offers, for one recipient, the stored SMS templates
// and, in the general mode, three commands: a new SMS, a new MMS and a
// contact's card sent by MMS. A chosen template is sent at once. It closes
// itself accepted after a send or compose, not accepted otherwise.
#pragma once

#include "ui/SkinElement.h"

#include <cstdint>
#include <string>
#include <string_view>

class SmsTemplatesCommands;
class SmsTemplatesList;

class SmsTemplatesWindow : public SkinElement {
public:
    enum class Mode : uint32_t {
        // Templates and the three commands.
        General = 0,
        // The templates only: the answer to a rejected call.
        CallReply = 1,
    };
    static constexpr int kElementId = -1;
    static constexpr int kContactPickerId = 2;
    // Every action waits this long before the screen changes.
    static constexpr DWORD kActionPauseMs = 200;

    SmsTemplatesWindow(Mode mode, std::u16string name, std::u16string number);
    ~SmsTemplatesWindow() override;

    Mode mode() const { return mode_; }
    const std::u16string& name() const { return name_; }
    const std::u16string& number() const { return number_; }
    SmsTemplatesList& list() const { return *list_; }
    SmsTemplatesCommands& commands() const { return *commands_; }

    // The action of the selected row; nothing without one or on a header.
    void RunSelected();
    // Sends a text to the recipient at once: through the SMS interface or
    // the message stores, the one SmsInterfaceFirst puts first, the other when
    // it fails.
    static void SendText(const std::u16string& name, const std::u16string& number, std::u16string_view text);

    // The bar across the bottom (unless it stands at the side in landscape),
    // the list above it.
    void OnResize(int width, int height) override;
    // The contact picker chose a contact: its card goes out by MMS.
    void OnMessageOk(SkinElement* popup) override;

private:
    void SendTemplate(size_t index);
    void PickContactCard();

    std::u16string name_;
    std::u16string number_;
    Mode mode_ = Mode::General;
    SmsTemplatesList* list_ = nullptr;
    SmsTemplatesCommands* commands_ = nullptr;
};
