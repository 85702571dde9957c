#include "phone/Messaging.h"

#include "app/Log.h"
#include "app/SystemUtils.h"
#include "data/PhoneNumber.h"
#include "phone/MessageKind.h"
#include "phone/MessageWriter.h"
#include "phone/ShellIntegration.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/thread.h"
#include "platform/mapi/mapi.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kSmsPattern = u"-service \"SMS\" -to %s";
constexpr std::u16string_view kMmsPattern = u"-service \"MMS\" -to %s";
constexpr std::u16string_view kEmailPattern = u"mailto:%s";
constexpr std::u16string_view kBackground = u"-RunInBKG";
constexpr DWORD kClientStartWait = 100;

// A registered messaging client other than the platform's own takes over
// with its own pattern.
void ApplyRegisteredClient(std::u16string& client, std::u16string& pattern, std::u16string_view ownPattern)
{
    const std::u16string inbox = ShellLaunch(kShellMessaging);
    if (inbox != Messaging::kClientProgram) {
        client = inbox;
        pattern = ownPattern;
    }
}

// Starts the client with the pattern filled; false when the configuration
// gives no command line.
bool OpenClient(const std::u16string& client, const std::u16string& pattern, std::u16string_view recipients)
{
    const size_t slot = pattern.find(u"%s");
    if (client.empty() || slot == std::u16string::npos)
        return false;
    std::u16string commandLine = pattern.substr(0, slot);
    commandLine += recipients;
    commandLine += pattern.substr(slot + 2);
    ShellOpen(client, commandLine);
    return true;
}

bool StartProcess(const std::u16string& program)
{
    std::u16string commandLine(kBackground);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        nullptr, &started))
        return false;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

std::vector<TextPair> OneRecipient(std::u16string_view name, std::u16string_view number)
{
    return {TextPair{std::u16string(name), std::u16string(number)}};
}

} // namespace

namespace Messaging {

std::u16string ToLine(const std::vector<TextPair>& recipients)
{
    std::u16string line;
    for (const TextPair& recipient : recipients) {
        if (!recipient.first.empty())
            line += u"\"" + recipient.first + u"\" ";
        line += u"<" + recipient.second + u">";
        if (recipients.size() > 1)
            line += u";";
    }
    return line;
}

std::u16string NumberList(const std::vector<TextPair>& recipients)
{
    std::u16string list;
    for (const TextPair& recipient : recipients) {
        std::u16string number = recipient.second;
        list += PhoneNumber::Strip(number);
        if (recipients.size() > 1)
            list += u";";
    }
    return list;
}

void StartClientInBackground()
{
    try {
        if (SystemUtils::IsProcessRunning(kClientProgram))
            return;
        if (!StartProcess(std::u16string(kClientProgram))) {
            std::u16string inbox = ShellLaunch(kShellMessaging);
            std::erase(inbox, u'"');
            StartProcess(inbox);
        }
        Sleep(kClientStartWait);
    } catch (...) {
        WriteLogWarning(u"MSG::SCB");
    }
}

void ComposeSms(const std::vector<TextPair>& recipients, std::u16string_view text, std::u16string client,
                std::u16string pattern)
{
    try {
        ApplyRegisteredClient(client, pattern, kSmsPattern);
        if (!OpenClient(client, pattern, NumberList(recipients)))
            ComposeSmsWindow(recipients, text);
    } catch (...) {
        WriteLogWarning(u"MSG::CS");
    }
}

void ComposeSmsToContact(std::u16string_view name, std::u16string_view number, std::u16string_view text,
                         std::u16string client, std::u16string pattern)
{
    ComposeSms(OneRecipient(name, number), text, std::move(client), std::move(pattern));
}

void ComposeMms(const std::vector<TextPair>& recipients, const std::vector<std::u16string>& attachments,
                std::u16string client, std::u16string pattern)
{
    try {
        ApplyRegisteredClient(client, pattern, kMmsPattern);
        if (!OpenClient(client, pattern, NumberList(recipients)))
            ComposeMmsWindow(recipients, attachments);
    } catch (...) {
        WriteLogWarning(u"MSG::CM");
    }
}

void ComposeMmsToContact(std::u16string_view name, std::u16string_view number,
                         const std::vector<std::u16string>& attachments, std::u16string client,
                         std::u16string pattern)
{
    ComposeMms(OneRecipient(name, number), attachments, std::move(client), std::move(pattern));
}

void ComposeEmail(std::u16string_view address, std::u16string_view account, std::u16string client,
                  std::u16string pattern)
{
    try {
        ApplyRegisteredClient(client, pattern, kEmailPattern);
        if (!OpenClient(client, pattern, address))
            ComposeEmailWindow(address, account);
    } catch (...) {
        WriteLogWarning(u"MSG::CE");
    }
}

void OpenBrowser(std::u16string_view url)
{
    try {
        std::u16string browser = ShellLaunch(kShellBrowser);
        if (browser.empty())
            browser = kBrowserProgram;
        ShellOpen(browser, url);
    } catch (...) {
        WriteLogWarning(u"MSG::OB");
    }
}

void ComposeSmsWindow(const std::vector<TextPair>& recipients, std::u16string_view text)
{
    try {
        if (recipients.empty())
            return;
        const std::u16string to = ToLine(recipients);
        const std::u16string body(text);
        MAILCOMPOSEFIELDS fields{};
        fields.cbSize = kMailComposeFieldsSize;
        fields.dwFlags = kComposeBodyText;
        fields.pszAccount = u"SMS";
        fields.pszMsgClass = u"IPM.SMStext";
        fields.pszTo = to.c_str();
        fields.pszBody = body.empty() ? nullptr : body.c_str();
        MailComposeMessage(&fields);
    } catch (...) {
        WriteLogWarning(u"MSG::CSW");
    }
}

void ComposeMmsWindow(const std::vector<TextPair>& recipients, const std::vector<std::u16string>& attachments)
{
    if (!recipients.empty())
        MessageWriter::ComposeMessage(MessageKind::Mms, ToLine(recipients), {}, {}, {}, attachments);
}

void ComposeEmailWindow(std::u16string_view address, std::u16string_view account)
{
    try {
        const std::u16string to(address);
        const std::u16string accountText = account.empty() ? u"ActiveSync" : std::u16string(account);
        MAILCOMPOSEFIELDS fields{};
        fields.cbSize = kMailComposeFieldsSize;
        fields.dwFlags = kComposeBodyText;
        fields.pszAccount = accountText.c_str();
        fields.pszMsgClass = u"IPM.Note";
        fields.pszTo = to.empty() ? nullptr : to.c_str();
        MailComposeMessage(&fields);
    } catch (...) {
        WriteLogWarning(u"MSG::CEW");
    }
}

} // namespace Messaging
