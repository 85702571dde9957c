/*
 * Turns MessageValues into the single-block property arrays that callers free with one
 * MAPIFreeBuffer, and back again. PackValues lays the SPropValue array first and the strings and
 * bytes behind it, with ExtraBytes giving the room for each value. GetValues picks from a kept
 * list by tag and packs the answer. Messaging and StepFault give the other calls their service and
 * their set faults.
 */
#include "platform/mapi/MapiValues.h"

#include "platform/base/wstring.h"
#include "platform/device/Device.h"

#include <cstring>

namespace platform {

namespace {

// Rounds up to a multiple of 8, so that each piece of the block starts aligned: 13 becomes 20,
// then 16 once the low bits are cleared, while 16 stays 16.
constexpr size_t Align(size_t size)
{
    return (size + 7) & ~size_t(7);
}

// Room behind the array for one value: "SMS" with its zero takes 4 characters, 8 bytes. Types held
// in the SPropValue itself take none.
size_t ExtraBytes(const MessageValue& value)
{
    switch (PROP_TYPE(value.tag)) {
    case PT_UNICODE:
        return Align((value.text.size() + 1) * sizeof(WCHAR));
    case PT_BINARY:
        return Align(value.bytes.size());
    default:
        return 0;
    }
}

} // namespace

MessagingService& Messaging()
{
    return Device::Current().messaging();
}

HRESULT StepFault(MessagingStep step)
{
    DWORD result = DWORD(S_OK);
    const DWORD status = Messaging().Fault(step, result);
    // Two failures are told apart: a status means the service could not be asked, otherwise result
    // is the fault set for the step, or S_OK as initialised.
    return status != ERROR_SUCCESS ? HRESULT_FROM_WIN32(status) : HRESULT(result);
}

LPSPropValue PackValues(const MessageValues& values)
{
    // Must add up exactly as the second pass advances, or the copies run past the block. An empty
    // list asks for 0 bytes and still gets a block, so null means only a failed allocation.
    size_t size = Align(values.size() * sizeof(SPropValue));
    for (const MessageValue& value : values)
        size += ExtraBytes(value);
    void* block = nullptr;
    if (MAPIAllocateBuffer(ULONG(size), &block) != S_OK)
        return nullptr;
    auto* packed = static_cast<LPSPropValue>(block);
    BYTE* extra = static_cast<BYTE*>(block) + Align(values.size() * sizeof(SPropValue));
    for (size_t index = 0; index < values.size(); ++index) {
        const MessageValue& value = values[index];
        SPropValue& out = packed[index];
        out.ulPropTag = value.tag;
        switch (PROP_TYPE(value.tag)) {
        case PT_UNICODE:
            out.Value.lpszW = reinterpret_cast<LPWSTR>(extra);
            std::memcpy(extra, value.text.c_str(), (value.text.size() + 1) * sizeof(WCHAR));
            break;
        case PT_BINARY:
            out.Value.bin = {ULONG(value.bytes.size()), extra};
            if (!value.bytes.empty())
                std::memcpy(extra, value.bytes.data(), value.bytes.size());
            break;
        case PT_SYSTIME:
            out.Value.ft = U64ToFileTime(value.number);
            break;
        case PT_BOOLEAN:
            out.Value.b = value.number ? 1 : 0;
            break;
        default:
            out.Value.ul = ULONG(value.number);
            break;
        }
        extra += ExtraBytes(value);
    }
    return packed;
}

bool UnpackValue(const SPropValue& value, MessageValue& unpacked)
{
    // Resets the output first, so a null string or null bytes come out empty, and even a refused
    // type leaves its tag set.
    unpacked = {.tag = value.ulPropTag};
    switch (PROP_TYPE(value.ulPropTag)) {
    case PT_UNICODE:
        if (value.Value.lpszW)
            unpacked.text = value.Value.lpszW;
        return true;
    case PT_BINARY:
        if (value.Value.bin.lpb)
            unpacked.bytes.assign(value.Value.bin.lpb, value.Value.bin.lpb + value.Value.bin.cb);
        return true;
    case PT_SYSTIME:
        unpacked.number = FileTimeToU64(value.Value.ft);
        return true;
    case PT_BOOLEAN:
        unpacked.number = value.Value.b ? 1 : 0;
        return true;
    case PT_LONG:
    case PT_ERROR:
        unpacked.number = value.Value.ul;
        return true;
    default:
        return false;
    }
}

HRESULT GetValues(const MessageValues& kept, LPSPropTagArray tags, ULONG* count, LPSPropValue* values)
{
    if (!count || !values)
        return MAPI_E_INVALID_PARAMETER;
    *count = 0;
    *values = nullptr;
    MessageValues answer;
    bool missing = false;
    if (!tags) {
        answer = kept;
    } else {
        for (ULONG index = 0; index < tags->cValues; ++index) {
            const ULONG tag = tags->aulPropTag[index];
            const MessageValue* found = nullptr;
            for (const MessageValue& value : kept) {
                // The id must match; the type must too, unless the caller left it unspecified.
                // There is no break, so the last match wins.
                if (PROP_ID(value.tag) == PROP_ID(tag) &&
                    (PROP_TYPE(tag) == PT_UNSPECIFIED || PROP_TYPE(tag) == PROP_TYPE(value.tag)))
                    found = &value;
            }
            if (found) {
                answer.push_back(*found);
            } else {
                // Keeps the answer in step with the request, one value for each tag in the same
                // order. A missing PR_SUBJECT_W, 0x0037001F, comes back as 0x0037000A.
                answer.push_back({.tag = CHANGE_PROP_TYPE(tag, PT_ERROR), .number = DWORD(MAPI_E_NOT_FOUND)});
                missing = true;
            }
        }
    }
    LPSPropValue packed = PackValues(answer);
    if (!packed)
        return MAPI_E_NOT_ENOUGH_MEMORY;
    *count = ULONG(answer.size());
    *values = packed;
    return missing ? MAPI_W_ERRORS_RETURNED : S_OK;
}

LPSPropTagArray PackTags(const std::vector<DWORD>& tags)
{
    void* block = nullptr;
    // Sized for at least one tag, so that an empty list still yields a whole SPropTagArray with
    // cValues 0.
    if (MAPIAllocateBuffer(ULONG(CbNewSPropTagArray(ULONG(std::max<size_t>(tags.size(), 1)))), &block) !=
        S_OK)
        return nullptr;
    auto* packed = static_cast<LPSPropTagArray>(block);
    packed->cValues = ULONG(tags.size());
    for (size_t index = 0; index < tags.size(); ++index)
        packed->aulPropTag[index] = tags[index];
    return packed;
}

} // namespace platform
