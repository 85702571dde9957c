/*
 * Opens the platform's compose window with its fields filled from the caller's texts. The message
 * kind picks the account and the message class; a business card has its text turned into code-page
 * bytes, and a flag tells the window so. The same conversion is open to other code of the module.
 * An exception ends in a log line and false.
 */
#include "app/Log.h"
#include "phone/MessageWriter.h"
#include "platform/base/wstring.h"
#include "platform/locale/locale.h"

namespace {

// Null for an empty text: the compose window leaves such a field out.
LPCWSTR FieldOf(const std::u16string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

// The account argument is heard for Email only; the other kinds have fixed store names, Mms
// choosing by which store exists.
std::u16string AccountOf(MessageKind kind, std::u16string_view account)
{
    switch (kind) {
    case MessageKind::Email:
        return account.empty() ? u"ActiveSync" : std::u16string(account);
    case MessageKind::Mms:
        return MessageWriter::FindStore(MessageKind::Mms) ? u"MMS" : u"SMS";
    case MessageKind::Sms:
    case MessageKind::SmsVCard:
        return u"SMS";
    }
    return {};
}

std::u16string ClassOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Email:
        return u"IPM.Note";
    case MessageKind::Mms:
        return u"IPM.MMS";
    case MessageKind::Sms:
        return u"IPM.SMStext";
    case MessageKind::SmsVCard:
        return u"IPM.SMStext.vCard";
    }
    return {};
}

} // namespace

namespace MessageWriter {

bool ToAnsiUnits(std::u16string_view text, std::u16string& units)
{
    WCHAR page[8] = {};
    // The code page arrives as decimal text, such as "1252", which wcstoul turns into the number.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, page, int(std::size(page))) == 0)
        return false;
    const UINT codePage = UINT(wcstoul(page, nullptr, 10));
    const std::u16string terminated(text);
    // The length of -1 needs a terminated string, hence the copy, and makes the size include the
    // terminator. In a single-byte code page "abc" gives 4 bytes and "ab" gives 3; both take 2
    // units.
    const int size = WideCharToMultiByte(codePage, 0, terminated.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return false;
    // An odd count leaves half a unit, which the zero padding fills; the
    // string's own terminator follows as the whole zero unit.
    units.assign((size_t(size) + 1) / 2, u'\0');
    // By now units has been resized, so after a failure its former content is lost and callers
    // must not use it.
    return WideCharToMultiByte(codePage, 0, terminated.c_str(), -1, reinterpret_cast<char*>(units.data()),
                               size, nullptr, nullptr) == size;
}

bool ComposeMessage(MessageKind kind, std::u16string_view to, std::u16string_view account,
                    std::u16string_view text, std::u16string_view subject,
                    const std::vector<std::u16string>& attachments)
{
    try {
        // The fields below hold bare pointers into these strings, which must therefore live
        // unchanged until MailComposeMessage returns.
        const std::u16string toText(to);
        const std::u16string subjectText(subject);
        const std::u16string accountText = AccountOf(kind, account);
        const std::u16string messageClass = ClassOf(kind);
        std::u16string body(text);
        // A card the user's code page cannot carry still opens the window,
        // without a body, for the user to write one.
        if (kind == MessageKind::SmsVCard && !body.empty() && !ToAnsiUnits(text, body))
            body.clear();
        std::u16string attachmentList;
        // Each path ends in a zero, and the string's own terminator adds the second zero that
        // closes the list.
        for (const std::u16string& path : attachments) {
            attachmentList += path;
            attachmentList += u'\0';
        }
        MAILCOMPOSEFIELDS fields{};
        fields.cbSize = kMailComposeFieldsSize;
        fields.dwFlags = kind == MessageKind::SmsVCard ? kComposeBodyBytes : kComposeBodyText;
        fields.pszTo = FieldOf(toText);
        fields.pszSubject = FieldOf(subjectText);
        fields.pszBody = FieldOf(body);
        fields.pszAttachments = FieldOf(attachmentList);
        fields.cAttachments = DWORD(attachments.size());
        fields.pszAccount = accountText.c_str();
        fields.pszMsgClass = messageClass.c_str();
        return MailComposeMessage(&fields) == S_OK;
    } catch (...) {
        WriteLogWarning(u"MW::CM");
        return false;
    }
}

} // namespace MessageWriter
