// Writing to people through the platform's messaging client: a configured
// client started with the recipients on its command line, or, when no usable
// command line is configured, the platform's compose window; keeping the
// client running in the background while messages go through the stores; and
// opening links in the browser. Nothing is reported: a launch that fails
// leaves the user without the client.
//
// client and pattern come from the program's settings; the pattern holds
// "%s" where the recipients go. A messaging entry of the shell that is not
// exactly "tmail.exe" (a path, another program) wins over them with the
// platform's own pattern.
#pragma once

#include "app/TextPair.h"

#include <string>
#include <string_view>
#include <vector>

namespace Messaging {

inline constexpr std::u16string_view kClientProgram = u"tmail.exe";
inline constexpr std::u16string_view kBrowserProgram = u"iexplore.exe";

// Starts the client hidden when it does not run, and gives it 100 ms.
void StartClientInBackground();
// Recipients are (display name, phone number).
void ComposeSms(const std::vector<TextPair>& recipients, std::u16string_view text, std::u16string client,
                std::u16string pattern);
void ComposeSmsToContact(std::u16string_view name, std::u16string_view number, std::u16string_view text,
                         std::u16string client, std::u16string pattern);
void ComposeMms(const std::vector<TextPair>& recipients, const std::vector<std::u16string>& attachments,
                std::u16string client, std::u16string pattern);
void ComposeMmsToContact(std::u16string_view name, std::u16string_view number,
                         const std::vector<std::u16string>& attachments, std::u16string client,
                         std::u16string pattern);
void ComposeEmail(std::u16string_view address, std::u16string_view account, std::u16string client,
                  std::u16string pattern);
// The shell's registered browser, else "iexplore.exe", opened on url.
void OpenBrowser(std::u16string_view url);

// The compose-window fall-backs.
void ComposeSmsWindow(const std::vector<TextPair>& recipients, std::u16string_view text);
void ComposeMmsWindow(const std::vector<TextPair>& recipients,
                      const std::vector<std::u16string>& attachments);
void ComposeEmailWindow(std::u16string_view address, std::u16string_view account);

// The compose window's to-line: each recipient as "\"name\" <number>" (the
// name part left out when empty), each followed by ";" when there are
// several.
std::u16string ToLine(const std::vector<TextPair>& recipients);
// The numbers reduced to their dialable characters, each followed by ";"
// when there are several.
std::u16string NumberList(const std::vector<TextPair>& recipients);

} // namespace Messaging
