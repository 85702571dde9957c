/*
 * Counts the platform's calls by seeking to the end of its log and taking the position reached.
 * The phone library is loaded for this one call, and its functions are found by ordinal.
 */
#include "data/PlatformCallLog.h"

#include "app/LibraryOrdinal.h"
#include "platform/loader/loader.h"
#include "platform/phone/calllog.h"

namespace {

constexpr char16_t kPhoneLibrary[] = u"phone.dll";
constexpr DWORD kNoPosition = 0xFFFFFFFF;

using OpenFunction = HRESULT (*)(HANDLE*);
using CloseFunction = HRESULT (*)(HANDLE);
using SeekFunction = HRESULT (*)(HANDLE, CALLLOGSEEK, DWORD, LPDWORD);

} // namespace

std::optional<DWORD> CountPlatformCalls()
{
    const HMODULE library = LoadLibraryW(kPhoneLibrary);
    if (!library)
        return std::nullopt;
    const auto open = LibraryOrdinal<OpenFunction>(library, kPhoneOpenCallLogOrdinal);
    const auto close = LibraryOrdinal<CloseFunction>(library, kPhoneCloseCallLogOrdinal);
    const auto seek = LibraryOrdinal<SeekFunction>(library, kPhoneSeekCallLogOrdinal);
    // Stays at this mark when a step fails, which keeps an empty log, position 0, apart from a
    // count that could not be had.
    DWORD position = kNoPosition;
    HANDLE log = 0;
    if (open && close && seek && open(&log) == S_OK) {
        seek(log, CALLLOGSEEK_END, 0, &position);
        close(log);
    }
    // Comes after the last call through the function pointers, which are invalid once the library
    // is unloaded.
    FreeLibrary(library);
    if (position == kNoPosition)
        return std::nullopt;
    return position;
}
