/*
 * Copies the caller's compose fields into a ComposeRequest and gives it to the messaging service,
 * whose status becomes the result. The request owns its strings.
 */
#include "platform/base/wstring.h"
#include "platform/device/MessagingService.h"
#include "platform/mapi/MapiValues.h"
#include "platform/mapi/mapi.h"

#include <cstring>

using namespace platform;

namespace {

// Lets optional fields be null, since building a string from a null pointer is undefined.
std::u16string Text(LPCWSTR text)
{
    return text ? std::u16string(text) : std::u16string();
}

} // namespace

HRESULT MailComposeMessage(MAILCOMPOSEFIELDS* fields)
{
    if (!fields || fields->cbSize != kMailComposeFieldsSize ||
        (fields->cAttachments && !fields->pszAttachments))
        return E_INVALIDARG;
    if (const HRESULT fault = StepFault(MessagingStep::Compose); fault != S_OK)
        return fault;
    ComposeRequest request{.source = u"MailComposeMessage",
                           .flags = fields->dwFlags,
                           .account = Text(fields->pszAccount),
                           .messageClass = Text(fields->pszMsgClass),
                           .to = Text(fields->pszTo),
                           .subject = Text(fields->pszSubject),
                           .attachmentCount = fields->cAttachments};
    // The flag decides how the same pointer is read: as single bytes up to the first zero byte, or
    // as UTF-16 text. A null body always takes the text branch and gives an empty string.
    if (fields->pszBody && (fields->dwFlags & kComposeBodyBytes)) {
        const auto* bytes = reinterpret_cast<const char*>(fields->pszBody);
        request.bodyBytes.assign(bytes, bytes + std::strlen(bytes));
    } else {
        request.body = Text(fields->pszBody);
    }
    // Paths lie end to end, so each length finds the next: after "a" the pointer moves 2
    // characters, past the letter and its zero. cAttachments alone ends the walk.
    LPCWSTR path = fields->pszAttachments;
    for (DWORD index = 0; index < fields->cAttachments; ++index) {
        request.attachments.emplace_back(path);
        path += request.attachments.back().size() + 1;
    }
    return HRESULT_FROM_WIN32(Messaging().Compose(request));
}
