#include "platform/drivers/drivers.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/drivers/HardwareSettings.h"
#include "platform/kernel/HandleTable.h"
#include "platform/registry/registry.h"

#include <cstring>

namespace platform {

namespace {

constexpr char16_t kHardwareKey[] = u"System\\State\\Hardware";
constexpr DWORD kHandsfreeConnected = 0x10;
constexpr DWORD kHandsfreeAudioOpen = 0x20;

class DriverObject : public KernelObject {
public:
    explicit DriverObject(HardwarePart part) : part_(part) {}
    HardwarePart part() const { return part_; }

private:
    const HardwarePart part_;
};

HardwareState StateOf(HardwarePart part)
{
    return ReadHardwareState(Device::Current().stateFolder(), part);
}

DWORD ReadState(const char16_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kHardwareKey, 0, 0, &key) != ERROR_SUCCESS)
        return 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        value = 0;
    RegCloseKey(key);
    return value;
}

DWORD WriteState(const char16_t* name, DWORD value)
{
    HKEY key = 0;
    LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHardwareKey, 0, nullptr, 0, 0, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return DWORD(status);
    status = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return DWORD(status);
}

DWORD SwitchSpeaker(LPVOID input, DWORD size)
{
    DWORD on = 0;
    if (!input || size != sizeof on)
        return ERROR_INVALID_PARAMETER;
    std::memcpy(&on, input, sizeof on);
    if (on > 1)
        return ERROR_INVALID_PARAMETER;
    return WriteState(u"Speaker", on);
}

DWORD SwitchHandsfreeAudio(bool open)
{
    const DWORD bluetooth = ReadState(u"Bluetooth");
    if (open && !(bluetooth & kHandsfreeConnected))
        return ERROR_DEVICE_NOT_CONNECTED;
    return WriteState(u"Bluetooth",
                      open ? bluetooth | kHandsfreeAudioOpen : bluetooth & ~kHandsfreeAudioOpen);
}

DWORD Control(HardwarePart part, DWORD code, LPVOID input, DWORD size)
{
    if (StateOf(part) != HardwareState::Present)
        return ERROR_GEN_FAILURE;
    if (part == HardwarePart::Speaker && code == IOCTL_SPEAKER_SWITCH)
        return SwitchSpeaker(input, size);
    if (part == HardwarePart::HandsfreeAudio &&
        (code == IOCTL_HANDSFREE_OPEN || code == IOCTL_HANDSFREE_CLOSE))
        return SwitchHandsfreeAudio(code == IOCTL_HANDSFREE_OPEN);
    return ERROR_INVALID_FUNCTION;
}

} // namespace

bool IsDriverName(std::u16string_view path)
{
    if (!path.empty() && (path.front() == u'\\' || path.front() == u'/'))
        path.remove_prefix(1);
    if (path.size() != 5 || path[4] != u':' || path[3] < u'0' || path[3] > u'9')
        return false;
    for (size_t i = 0; i < 3; ++i) {
        const char16_t letter = path[i] | 0x20;
        if (letter < u'a' || letter > u'z')
            return false;
    }
    return true;
}

HANDLE OpenDriver(std::u16string_view name, DWORD& error)
{
    if (!name.empty() && (name.front() == u'\\' || name.front() == u'/'))
        name.remove_prefix(1);
    for (const auto& [driver, part] :
         {std::pair{u"SPK1:", HardwarePart::Speaker}, std::pair{u"BAG0:", HardwarePart::HandsfreeAudio}}) {
        if (CompareNoCase(name, driver) != 0)
            continue;
        if (StateOf(part) == HardwareState::Absent)
            break;
        return HandleTable::Instance().Add(std::make_shared<DriverObject>(part));
    }
    error = ERROR_FILE_NOT_FOUND;
    return 0;
}

} // namespace platform

BOOL DeviceIoControl(HANDLE device, DWORD controlCode, LPVOID inBuffer, DWORD inSize, LPVOID, DWORD,
                     LPDWORD returned, LPVOID overlapped)
{
    const auto driver = platform::HandleTable::Instance().Get<platform::DriverObject>(device);
    DWORD error = ERROR_SUCCESS;
    if (!driver)
        error = ERROR_INVALID_HANDLE;
    else if (overlapped)
        error = ERROR_INVALID_PARAMETER;
    else
        error = platform::Control(driver->part(), controlCode, inBuffer, inSize);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    if (returned)
        *returned = 0;
    return TRUE;
}

INT SetSpeakerMode(DWORD on)
{
    if (on > 1 || platform::StateOf(platform::HardwarePart::SpeakerMode) != platform::HardwareState::Present)
        return -1;
    return platform::WriteState(u"Speaker", on) == ERROR_SUCCESS ? 0 : -1;
}
