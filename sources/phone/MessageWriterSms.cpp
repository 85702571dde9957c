#include "app/Log.h"
#include "phone/MessageWriter.h"
#include "platform/sms/sms.h"

#include <algorithm>
#include <cstring>

namespace MessageWriter {

bool SendSms(std::u16string_view number, std::u16string_view text)
{
    try {
        SMS_HANDLE handle = 0;
        if (const HRESULT opened = SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &handle, nullptr);
            FAILED(opened)) {
            WriteLogWarning(u"SmsOpen failed: 0x%x", DWORD(opened));
            return false;
        }
        // Every number goes as international, as the platform's own client
        // sends them.
        SMS_ADDRESS destination{};
        destination.smsatAddressType = SMSAT_INTERNATIONAL;
        const size_t length = std::min(number.size(), SMS_MAX_ADDRESS_LENGTH - 1);
        std::copy_n(number.data(), length, destination.ptsAddress);

        TEXT_PROVIDER_SPECIFIC_DATA provider{};
        provider.dwMessageOptions = IsDeliveryReportOn() ? PS_MSGOPTION_STATUSREPORT : 0;
        provider.psMessageClass = PS_MESSAGE_CLASS1;
        provider.psReplaceOption = PSRO_NONE;

        const HRESULT sent =
            SmsSendMessage(handle, nullptr, &destination, nullptr, reinterpret_cast<const BYTE*>(text.data()),
                           DWORD(text.size() * 2), reinterpret_cast<const BYTE*>(&provider),
                           kTextProviderDataSize, SMSDE_OPTIMAL, 0, nullptr);
        if (sent != S_OK)
            WriteLogWarning(u"SmsSendMessage failed: 0x%x", DWORD(sent));
        SmsClose(handle);
        return sent == S_OK;
    } catch (...) {
        WriteLogWarning(u"MW::SS");
        return false;
    }
}

} // namespace MessageWriter
