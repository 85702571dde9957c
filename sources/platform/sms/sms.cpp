/*
 * Opens, uses and closes SMS handles and hands each text to the device's messaging service. Open
 * handles are kept in a set guarded by a mutex, which is emptied with the process's state;
 * SmsSendMessage works only with a handle that SmsOpen put there and SmsClose has not taken out.
 * Opening and sending first ask the service whether that step is set to fail.
 */
#include "platform/sms/sms.h"

#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/MessagingService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/ProcessState.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string_view>

using namespace platform;

namespace {

std::mutex g_handlesMutex;
std::set<SMS_HANDLE> g_handles;
ProcessState::Holder g_handlesReset([] { g_handles.clear(); });

// Gives the result set for a step, or S_OK when none is. A service that cannot answer also counts
// as a fault, its status turned into an HRESULT. Callers stop on anything but S_OK, so even
// another success code ends the call.
HRESULT Fault(MessagingStep step)
{
    DWORD result = DWORD(S_OK);
    const DWORD status = Device::Current().messaging().Fault(step, result);
    return status != ERROR_SUCCESS ? HRESULT_FROM_WIN32(status) : HRESULT(result);
}

bool IsOpenSms(SMS_HANDLE handle)
{
    std::lock_guard guard(g_handlesMutex);
    return g_handles.contains(handle);
}

} // namespace

HRESULT SmsOpen(LPCWSTR provider, DWORD mode, SMS_HANDLE* handle, HANDLE* messageAvailable)
{
    if (!provider || !handle)
        return SMS_E_INVALIDPARAMETER;
    *handle = 0;
    // The provider is compared by its text, not its pointer, and judged before the mode. From here
    // on a failure leaves *handle at 0.
    if (std::u16string_view(provider) != SMS_MSGTYPE_TEXT)
        return SMS_E_INVALIDPROTOCOL;
    // Receiving is not simulated.
    if (mode != SMS_MODE_SEND || messageAvailable)
        return E_NOTIMPL;
    if (const HRESULT fault = Fault(MessagingStep::SmsOpen); fault != S_OK)
        return fault;
    // The number comes from the handle table's supply, but the set alone decides whether it is
    // open.
    const SMS_HANDLE opened = HandleTable::NewValue();
    std::lock_guard guard(g_handlesMutex);
    g_handles.insert(opened);
    *handle = opened;
    return S_OK;
}

HRESULT SmsSendMessage(SMS_HANDLE handle, const SMS_ADDRESS*, const SMS_ADDRESS* destination,
                       const SYSTEMTIME*, const BYTE* data, DWORD dataSize, const BYTE* providerData,
                       DWORD providerDataSize, SMS_DATA_ENCODING encoding, DWORD options,
                       SMS_MESSAGE_ID* messageId)
{
    // The data is UTF-16 text measured in bytes, so an odd size is refused. A size of 0 may come
    // with a null pointer and sends an empty text. Provider data may be shorter than the full
    // record but not longer.
    if (!IsOpenSms(handle) || !destination || (dataSize && !data) || dataSize % 2 ||
        (providerDataSize && !providerData) || providerDataSize > kTextProviderDataSize)
        return SMS_E_INVALIDPARAMETER;
    if (messageId)
        *messageId = 0;
    if (const HRESULT fault = Fault(MessagingStep::SmsSend); fault != S_OK)
        return fault;
    const WCHAR* address = destination->ptsAddress;
    // The length is bounded by the array, so an address that fills all 256 units without a
    // terminator is read no further.
    OutgoingMessage sent{.via = u"SMS interface",
                         .address = std::u16string(address, wcsnlen(address, SMS_MAX_ADDRESS_LENGTH)),
                         .addressType = destination->smsatAddressType,
                         .encoding = encoding,
                         .options = options};
    // Two bytes make one unit: a dataSize of 10 gives a text of 5.
    sent.text.resize(dataSize / 2);
    if (dataSize)
        std::memcpy(sent.text.data(), data, dataSize);
    if (providerDataSize)
        sent.providerData.assign(providerData, providerData + providerDataSize);
    return HRESULT_FROM_WIN32(Device::Current().messaging().SendSms(sent));
}

HRESULT SmsClose(SMS_HANDLE handle)
{
    std::lock_guard guard(g_handlesMutex);
    // erase tells how many handles it removed, so closing the same handle twice fails the second
    // time.
    return g_handles.erase(handle) ? S_OK : SMS_E_INVALIDPARAMETER;
}
