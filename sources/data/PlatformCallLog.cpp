#include "data/PlatformCallLog.h"

#include "platform/loader/loader.h"
#include "platform/phone/calllog.h"

namespace {

constexpr char16_t kPhoneLibrary[] = u"phone.dll";
constexpr DWORD kNoPosition = 0xFFFFFFFF;

using OpenFunction = HRESULT (*)(HANDLE*);
using CloseFunction = HRESULT (*)(HANDLE);
using SeekFunction = HRESULT (*)(HANDLE, CALLLOGSEEK, DWORD, LPDWORD);

template <typename Function> Function Import(HMODULE library, WORD ordinal)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddressW(library, MAKEINTRESOURCEW(ordinal))));
}

} // namespace

std::optional<DWORD> CountPlatformCalls()
{
    const HMODULE library = LoadLibraryW(kPhoneLibrary);
    if (!library)
        return std::nullopt;
    const auto open = Import<OpenFunction>(library, kPhoneOpenCallLogOrdinal);
    const auto close = Import<CloseFunction>(library, kPhoneCloseCallLogOrdinal);
    const auto seek = Import<SeekFunction>(library, kPhoneSeekCallLogOrdinal);
    DWORD position = kNoPosition;
    HANDLE log = 0;
    if (open && close && seek && open(&log) == S_OK) {
        seek(log, CALLLOGSEEK_END, 0, &position);
        close(log);
    }
    FreeLibrary(library);
    if (position == kNoPosition)
        return std::nullopt;
    return position;
}
