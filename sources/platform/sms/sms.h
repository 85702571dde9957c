// The platform's SMS interface, as far as a program sends text messages:
// SmsOpen of the text provider in send mode, SmsSendMessage and SmsClose.
// A message goes to the device's phone network, recorded by the messaging
// service with every field (MessagingService::Sent). Receiving, other
// providers and message ids are not simulated. Opening and sending can be
// made to fail through the messaging service (devicectl messages fail).
#pragma once

#include "platform/com/com.h"

using SMS_HANDLE = DWORD;
using SMS_MESSAGE_ID = DWORD;

inline constexpr DWORD SMS_MODE_RECEIVE = 1;
inline constexpr DWORD SMS_MODE_SEND = 2;
inline constexpr size_t SMS_MAX_ADDRESS_LENGTH = 256;
inline constexpr HRESULT SMS_E_INVALIDPROTOCOL = HRESULT(0x82000100u);
inline constexpr HRESULT SMS_E_INVALIDPARAMETER = HRESULT(0x80070057u);

enum SMS_ADDRESS_TYPE : DWORD { SMSAT_UNKNOWN = 0, SMSAT_INTERNATIONAL = 1, SMSAT_NATIONAL = 2 };
enum SMS_DATA_ENCODING : DWORD { SMSDE_OPTIMAL = 0, SMSDE_GSM = 1, SMSDE_UCS2 = 2 };

inline constexpr DWORD PS_MSGOPTION_STATUSREPORT = 2;
enum PROVIDER_SPECIFIC_MESSAGE_CLASS : DWORD { PS_MESSAGE_CLASS0 = 0, PS_MESSAGE_CLASS1 = 1 };
enum PROVIDER_SPECIFIC_REPLACE_OPTION : DWORD { PSRO_NONE = 0 };

inline constexpr char16_t SMS_MSGTYPE_TEXT[] = u"Microsoft Text SMS Protocol";

struct SMS_ADDRESS {
    SMS_ADDRESS_TYPE smsatAddressType;
    WCHAR ptsAddress[SMS_MAX_ADDRESS_LENGTH];
};

// The text provider's record, of the size the provider checks.
inline constexpr DWORD kTextProviderDataSize = 688;
struct TEXT_PROVIDER_SPECIFIC_DATA {
    DWORD dwMessageOptions;
    PROVIDER_SPECIFIC_MESSAGE_CLASS psMessageClass;
    PROVIDER_SPECIFIC_REPLACE_OPTION psReplaceOption;
    BYTE rest[kTextProviderDataSize - 3 * sizeof(DWORD)];
};
static_assert(sizeof(TEXT_PROVIDER_SPECIFIC_DATA) == kTextProviderDataSize);

HRESULT SmsOpen(LPCWSTR provider, DWORD mode, SMS_HANDLE* handle, HANDLE* messageAvailable);
HRESULT SmsSendMessage(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre, const SMS_ADDRESS* destination,
                       const SYSTEMTIME* validity, const BYTE* data, DWORD dataSize, const BYTE* providerData,
                       DWORD providerDataSize, SMS_DATA_ENCODING encoding, DWORD options,
                       SMS_MESSAGE_ID* messageId);
HRESULT SmsClose(SMS_HANDLE handle);
