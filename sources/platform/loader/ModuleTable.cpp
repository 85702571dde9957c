#include "platform/loader/ModuleTable.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/drivers/HardwareSettings.h"
#include "platform/drivers/drivers.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/ProcessState.h"
#include "platform/ossvcs/wireless.h"
#include "platform/phone/phone.h"
#include "platform/shell/shell.h"

#include <array>
#include <atomic>
#include <span>

namespace platform {

namespace {

// Each function's first instruction as the device's library has it: a store
// of the registers the function keeps, never a return.
alignas(4) DWORD g_codeWords[] = {0xE92D40F0, 0xE92D4010, 0xE92D4070};

struct Export {
    std::u16string_view name;
    WORD ordinal;
    FARPROC address;
};

struct Module {
    std::u16string_view name;
    std::span<const Export> exports;
};

FARPROC CodeWordAddress(SwitchableFunction function)
{
    return reinterpret_cast<FARPROC>(&g_codeWords[size_t(function)]);
}

const std::array kShellExports{
    Export{u"SHBoxEx", 0, CodeWordAddress(SwitchableFunction::BoxEx)},
    Export{u"SHNotificationAdd", 0, CodeWordAddress(SwitchableFunction::NotificationAdd)},
    Export{u"", kShellCreateMenuBarOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHCreateMenuBar))},
    Export{u"", kShellFindMenuBarOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHFindMenuBar))},
    Export{u"", kShellFullScreenOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHFullScreen))},
    Export{u"", kShellSipInfoOrdinal, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHSipInfo))},
    Export{u"", kShellSetEditRectOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHSetEditRect))},
    Export{u"", kShellSipPreferenceOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHSipPreference))},
};
const std::array kServicesExports{
    Export{u"PlayEventSound", 0, CodeWordAddress(SwitchableFunction::PlayEventSound)},
    Export{u"", kChangeRadioStateOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&ChangeRadioState))},
    Export{u"", kGetWirelessDevicesOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&GetWirelessDevices))},
    Export{u"", kFreeDeviceListOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&FreeDeviceList))},
    Export{u"", kSetSpeakerModeOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SetSpeakerMode))},
};

// A device without the speaker-mode switch does not export it.
bool IsExported(const Export& each)
{
    return each.address != reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SetSpeakerMode)) ||
           ReadHardwareState(Device::Current().stateFolder(), HardwarePart::SpeakerMode) !=
               HardwareState::Absent;
}
const std::array kPhoneExports{
    Export{u"", kPhonePlaceCallOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&PhonePlaceCall))},
};
const std::array kModules{
    Module{u"aygshell", kShellExports},
    Module{u"ossvcs", kServicesExports},
    Module{u"phone", kPhoneExports},
};

// The module's name without its folder and without ".dll".
std::u16string BareName(std::u16string_view fileName)
{
    if (const size_t slash = fileName.find_last_of(u"\\/"); slash != std::u16string_view::npos)
        fileName.remove_prefix(slash + 1);
    std::u16string name(fileName);
    if (name.size() > 4 && CompareNoCase(std::u16string_view(name).substr(name.size() - 4), u".dll") == 0)
        name.resize(name.size() - 4);
    return name;
}

} // namespace

ModuleTable& ModuleTable::Instance()
{
    static ModuleTable table;
    return table;
}

void ModuleTable::Reset()
{
    std::lock_guard guard(mutex_);
    loaded_.clear();
}

namespace {

ProcessState::Holder g_loadedReset([] { ModuleTable::Instance().Reset(); });

} // namespace

DWORD ModuleTable::CodeWord(SwitchableFunction function)
{
    return std::atomic_ref<DWORD>(g_codeWords[size_t(function)]).load();
}

HMODULE ModuleTable::Load(std::u16string_view fileName, DWORD& error)
{
    const std::u16string name = BareName(fileName);
    for (size_t module = 0; module < kModules.size(); ++module) {
        if (CompareNoCase(name, kModules[module].name) != 0)
            continue;
        std::lock_guard guard(mutex_);
        for (auto& [handle, loaded] : loaded_) {
            if (loaded.module == module) {
                ++loaded.count;
                return handle;
            }
        }
        const HMODULE handle = HandleTable::NewValue();
        loaded_.emplace(handle, Loaded{module, 1});
        return handle;
    }
    error = ERROR_MOD_NOT_FOUND;
    return 0;
}

FARPROC ModuleTable::Lookup(HMODULE module, LPCWSTR procName, DWORD& error)
{
    size_t index = 0;
    {
        std::lock_guard guard(mutex_);
        const auto found = loaded_.find(module);
        if (found == loaded_.end()) {
            error = ERROR_INVALID_HANDLE;
            return nullptr;
        }
        index = found->second.module;
    }
    if (!procName) {
        error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    const uintptr_t value = reinterpret_cast<uintptr_t>(procName);
    for (const Export& each : kModules[index].exports) {
        const bool match = value < 0x10000 ? each.ordinal != 0 && each.ordinal == value
                                           : !each.name.empty() && each.name == std::u16string_view(procName);
        if (match && IsExported(each))
            return each.address;
    }
    error = ERROR_PROC_NOT_FOUND;
    return nullptr;
}

bool ModuleTable::Free(HMODULE module)
{
    std::lock_guard guard(mutex_);
    const auto found = loaded_.find(module);
    if (found == loaded_.end())
        return false;
    if (--found->second.count == 0)
        loaded_.erase(found);
    return true;
}

} // namespace platform
