/*
 * Answers the SIM calls by checking the handle and arguments, then passing the work to one of two
 * device services. Phone book calls go to the card's service and have their status turned into an
 * HRESULT by FromStatus; record calls go through Ask to the telephony service. An open SIM is a
 * SimObject in the process's handle table, and one opened to hear changes is also registered with
 * SimNotifier under the same handle. Results are gathered in locals first, so a failed call leaves
 * the caller's output as it was.
 */
#include "platform/sim/sim.h"

#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/Device.h"
#include "platform/device/SimService.h"
#include "platform/device/TelephonyService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/process.h"
#include "platform/sim/SimNotifier.h"

#include <algorithm>
#include <cstring>
#include <string_view>

// Callers' cbSize values are compared with these constants, so the structs must keep exactly these
// sizes. A phone book entry, for one, is four DWORDs and two arrays of 256 two-byte units: 16 +
// 1024 = 1040.
static_assert(sizeof(SIMRECORDINFO) == kSimRecordInfoSize);
static_assert(sizeof(SIMPHONEBOOKENTRY) == kSimPhonebookEntrySize);
static_assert(sizeof(SIMPBECHANGE) == kSimPbeChangeSize);

namespace {

// What a SIM handle refers to. It holds no card data, only whether SimDeinitialize has a watch to
// end.
class SimObject : public platform::KernelObject {
public:
    explicit SimObject(bool watching) : watching(watching) {}
    // Opened with card notifications and a callback to hear them.
    const bool watching;
};

bool IsOpenSim(HSIM sim)
{
    return platform::HandleTable::Instance().Get<SimObject>(sim) != nullptr;
}

platform::SimService& Card()
{
    return platform::Device::Current().sim();
}

// Turns a card service status into the result a caller sees. A status without a case of its own
// becomes E_FAIL, so a new service error needs a case here to be told apart.
HRESULT FromStatus(DWORD status)
{
    switch (status) {
    case ERROR_SUCCESS:
        return S_OK;
    case ERROR_DEVICE_NOT_CONNECTED:
        return SIM_E_SIMNOTINSERTED;
    case ERROR_INVALID_INDEX:
        return SIM_E_INVALIDINDEX;
    case ERROR_NOT_FOUND:
        return SIM_E_NOTFOUND;
    case ERROR_INVALID_PARAMETER:
        return E_INVALIDARG;
    default:
        return E_FAIL;
    }
}

// The network's answer to a SIM order; E_FAIL when it has none, and the SIM's
// own failure while it is out.
HRESULT Ask(const platform::CallOrder& order, platform::CallOutcome& outcome)
{
    DWORD used = 0;
    DWORD total = 0;
    // The phone book status is asked for only to learn whether the card is in; the counts are
    // dropped. Any other failure is passed over here and left to the telephony service to show.
    if (Card().PhoneBookStatus(used, total) == ERROR_DEVICE_NOT_CONNECTED)
        return SIM_E_SIMNOTINSERTED;
    // The order is const, so a copy takes the process id. Callers therefore need not fill in that
    // field.
    platform::CallOrder given = order;
    given.process = GetCurrentProcessId();
    return platform::Device::Current().telephony().Act(given, outcome) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

bool IsPhoneBook(HSIM sim, DWORD location)
{
    return IsOpenSim(sim) && location == SIM_PBSTORAGE_SIM;
}

// A text of an entry's array: up to its terminator, or the whole array.
template <size_t N> std::u16string_view EntryText(const WCHAR (&units)[N])
{
    // find gives the array's end when there is no terminator, so the length is at most N and
    // nothing past the array is read.
    return std::u16string_view(units, std::find(units, units + N, u'\0') - units);
}

// Zeroes the whole array before copying, so nothing of an earlier, longer text stays behind. A
// text of N units or more is cut to N and leaves no terminator: with N = 256, 255 units still end
// in a zero and 256 do not.
template <size_t N> void SetEntryText(WCHAR (&units)[N], std::u16string_view text)
{
    std::fill(std::begin(units), std::end(units), u'\0');
    std::copy_n(text.begin(), std::min(text.size(), N), units);
}

} // namespace

HRESULT SimInitialize(DWORD flags, SIMCALLBACK callback, DWORD param, LPHSIM sim)
{
    // A flag other than the notification one is refused, not ignored.
    if (!sim || (flags & ~SIM_INIT_SIMCARD_NOTIFICATIONS))
        return E_INVALIDARG;
    // Asking for notifications without a callback still opens the SIM, only without a watch.
    const bool watching = (flags & SIM_INIT_SIMCARD_NOTIFICATIONS) && callback;
    // The handle must exist before Watch, which uses it as the key of the callback. If Watch fails
    // the handle is taken out again and *sim is never written.
    const HSIM opened = platform::HandleTable::Instance().Add(std::make_shared<SimObject>(watching));
    if (watching) {
        if (const HRESULT result = platform::SimNotifier::Instance().Watch(opened, callback, param);
            FAILED(result)) {
            platform::HandleTable::Instance().Remove(opened);
            return result;
        }
    }
    *sim = opened;
    return S_OK;
}

HRESULT SimDeinitialize(HSIM sim)
{
    const auto object = platform::HandleTable::Instance().Get<SimObject>(sim);
    if (!object)
        return E_INVALIDARG;
    // The watch ends before the handle is removed, so a callback still running on the notifier's
    // thread finds its SIM open until it returns.
    if (object->watching)
        platform::SimNotifier::Instance().Unwatch(sim);
    platform::HandleTable::Instance().Remove(sim);
    return S_OK;
}

HRESULT SimGetRecordInfo(HSIM sim, DWORD address, LPSIMRECORDINFO info)
{
    // A cbSize larger than the struct is accepted; only a smaller one is refused, as the fields
    // written below would not fit.
    if (!IsOpenSim(sim) || !info || info->cbSize < kSimRecordInfoSize)
        return E_INVALIDARG;
    platform::CallOutcome outcome;
    if (const HRESULT result =
            Ask({.action = platform::CallAction::GetSimRecordInfo, .other = address}, outcome);
        FAILED(result))
        return result;
    // Tells the caller which fields hold values: all three are filled from the network's outcome.
    info->dwParams =
        SIM_PARAM_RECORDINFO_RECORDTYPE | SIM_PARAM_RECORDINFO_ITEMCOUNT | SIM_PARAM_RECORDINFO_SIZE;
    info->dwRecordType = outcome.value;
    info->dwItemCount = outcome.count;
    info->dwSize = outcome.size;
    return S_OK;
}

HRESULT SimReadRecord(HSIM sim, DWORD address, DWORD recordType, DWORD index, LPBYTE data, DWORD bufferSize,
                      LPDWORD bytesRead)
{
    // Records count from 1, so index 0 is refused, as is every record type but linear.
    if (!IsOpenSim(sim) || !data || bufferSize == 0 || index == 0 || recordType != SIM_RECORDTYPE_LINEAR)
        return E_INVALIDARG;
    platform::CallOutcome outcome;
    if (const HRESULT result =
            Ask({.action = platform::CallAction::ReadSimRecord, .other = address, .value = index}, outcome);
        FAILED(result))
        return result;
    // A buffer shorter than the record is no error: a record of 30 bytes read into a buffer of 20
    // gives the first 20 and S_OK, with bytesRead at 20.
    const DWORD copied = std::min(bufferSize, DWORD(outcome.data.size()));
    std::memcpy(data, outcome.data.data(), copied);
    if (bytesRead)
        *bytesRead = copied;
    return S_OK;
}

HRESULT SimGetPhonebookStatus(HSIM sim, DWORD location, LPDWORD used, LPDWORD total)
{
    if (!IsPhoneBook(sim, location) || !used || !total)
        return E_INVALIDARG;
    DWORD usedCount = 0;
    DWORD totalCount = 0;
    // The counts land in locals because the service may fail after the arguments have passed; the
    // caller's values change only on success.
    if (const HRESULT result = FromStatus(Card().PhoneBookStatus(usedCount, totalCount)); FAILED(result))
        return result;
    *used = usedCount;
    *total = totalCount;
    return S_OK;
}

HRESULT SimReadPhonebookEntry(HSIM sim, DWORD location, DWORD index, LPSIMPHONEBOOKENTRY entry)
{
    if (!IsPhoneBook(sim, location) || !entry || entry->cbSize < kSimPhonebookEntrySize)
        return E_INVALIDARG;
    platform::SimEntry read;
    if (const HRESULT result = FromStatus(Card().ReadEntry(index, read)); FAILED(result))
        return result;
    // Every field is marked as present, whatever the card held, so an empty text also counts as
    // given.
    entry->dwParams = SIM_PARAM_PBE_ALL;
    SetEntryText(entry->lpszAddress, read.number);
    entry->dwAddressType = read.addressType;
    entry->dwNumPlan = read.numberingPlan;
    SetEntryText(entry->lpszText, read.text);
    return S_OK;
}

HRESULT SimWritePhonebookEntry(HSIM sim, DWORD location, DWORD index, LPSIMPHONEBOOKENTRY entry)
{
    if (!IsPhoneBook(sim, location) || !entry || entry->cbSize < kSimPhonebookEntrySize)
        return E_INVALIDARG;
    // Starts from an entry with only its index set; each dwParams bit then copies one field. With
    // 0x9 the address and the text are taken, while address type and numbering plan keep the
    // values SimEntry starts with.
    platform::SimEntry written{.index = index};
    if (entry->dwParams & SIM_PARAM_PBE_ADDRESS)
        written.number = EntryText(entry->lpszAddress);
    if (entry->dwParams & SIM_PARAM_PBE_ADDRESS_TYPE)
        written.addressType = entry->dwAddressType;
    if (entry->dwParams & SIM_PARAM_PBE_NUMPLAN)
        written.numberingPlan = entry->dwNumPlan;
    if (entry->dwParams & SIM_PARAM_PBE_TEXT)
        written.text = EntryText(entry->lpszText);
    return FromStatus(Card().WriteEntry(written));
}

HRESULT SimDeletePhonebookEntry(HSIM sim, DWORD location, DWORD index)
{
    if (!IsPhoneBook(sim, location))
        return E_INVALIDARG;
    // The index is not checked here; the card service judges it, and its ERROR_INVALID_INDEX or
    // ERROR_NOT_FOUND reaches the caller as the matching SIM_E_ result.
    return FromStatus(Card().DeleteEntry(index));
}
