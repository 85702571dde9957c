// The program's messaging. For now only the sender lookup the message rule
// plug-in asks the main window for: an incoming message's sender that is the
// phone number of a known contact becomes the contact's name and a
// "\"name\" <phone>" address, and the numbers of known contacts inside the
// message text become their names in the pattern of the "SMSFix" setting.
// Log-on, the message stores and sending come with the messaging screens.
//
// The two values are copied from the settings once, when the phone window is
// made, and read on the user-interface thread only.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <string_view>

namespace MessageWriter {

inline constexpr DWORD kDefaultPhoneCounter = 7;
inline constexpr std::u16string_view kDefaultPattern = u"name <phone>";

// phoneCounter: the least count of digits and "+" signs that makes a run of
// characters a phone number; 0 switches the lookup off. pattern: what
// replaces a number inside a message text, its first "name" becoming the
// contact's display name and then its first "phone" the formatted number.
void SetSenderLookup(DWORD phoneCounter, std::u16string_view pattern);
DWORD PhoneCounter();
const std::u16string& ReplacementPattern();

// When the whole name is the number of a known contact: the name becomes the
// contact's display name and address "\"name\" <formatted number>"; when the
// contact has no phone that matches it, address becomes the name and the name
// stays. False, with both untouched, when the name is not such a number.
bool FormatRecipient(std::u16string& name, std::u16string& address);
// Replaces every run of number characters that is a known contact's number
// by the filled pattern, keeping the spaces that ended the run. False, with
// the text untouched, when nothing was replaced.
bool ReplaceNumbersWithNames(std::u16string& text);

} // namespace MessageWriter
