// The sender lookup between the message rule plug-in and the main window: the
// plug-in sends the sender's name and number and the text (WM_COPYDATA of
// kind kCopyDataSenderLookup) as "%name%=" NAME "%number%=" NUMBER
// "%subject%=" TEXT; the main window answers in the same form at the address
// it gives as the data of the event kRuleEventName, which it sets once the
// answer is ready.
#pragma once

#include "platform/base/types.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr char16_t kRuleEventName[] = u"EventTolvarSMSFix";
// The answer with its terminator, in bytes, at most.
inline constexpr DWORD kSenderAnswerBytes = 8192;

struct SenderFields {
    std::u16string name;
    std::u16string number;
    std::u16string subject;
};

// The three fields, the subject running to the text's end; nothing when a
// marker is missing or out of order. Each marker is looked for after the one
// before it, so a name may hold a later marker's text.
std::optional<SenderFields> ParseSenderFields(std::u16string_view text);
std::u16string FormatSenderFields(const SenderFields& fields);
