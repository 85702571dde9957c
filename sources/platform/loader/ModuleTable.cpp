/*
 * Maps module handles to either an index into a fixed table of simulated exports or an opened
 * library file, and counts the loads of each. Load tries the fixed table first and then LoadFile;
 * Lookup resolves a name or ordinal against whichever kind the handle has; Free drops a count and
 * takes the entry out at zero. The entries in loaded_ are shared by these methods under one
 * recursive mutex. The code words stand apart from the entries, so loads and frees don't touch
 * them.
 */
#include "platform/loader/ModuleTable.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/drivers/HardwareSettings.h"
#include "platform/drivers/drivers.h"
#include "platform/files/files.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/ProcessState.h"
#include "platform/ossvcs/eventsound.h"
#include "platform/ossvcs/wireless.h"
#include "platform/phone/calllog.h"
#include "platform/phone/phone.h"
#include "platform/registry/regext.h"
#include "platform/shell/camera.h"
#include "platform/shell/notification.h"
#include "platform/shell/shell.h"
#include "platform/sim/sim.h"

#include <array>
#include <atomic>
#include <span>

namespace platform {

namespace {

// Each function's first instruction as the device's library has it: a store
// of the registers the function keeps, never a return. A program may patch
// them; the process reset puts them back.
constexpr std::array<DWORD, 3> kOriginalCodeWords = {0xE92D40F0, 0xE92D4010, 0xE92D4070};
// Indexed by the value of SwitchableFunction, so the words and the enum must keep the same order
// and length. The alignment is what the atomic_ref accesses below require.
alignas(4) DWORD g_codeWords[] = {kOriginalCodeWords[0], kOriginalCodeWords[1], kOriginalCodeWords[2]};

struct Export {
    std::u16string_view name;
    WORD ordinal;
    FARPROC address;
};

struct Module {
    std::u16string_view name;
    std::span<const Export> exports;
};

// Gives the address of a data word, not of the function: the result is for reading and patching,
// and calling it would run data as code.
FARPROC CodeWordAddress(SwitchableFunction function)
{
    return reinterpret_cast<FARPROC>(&g_codeWords[size_t(function)]);
}

// An entry is found either by name or by ordinal: ordinal 0 marks one that has only a name, an
// empty name one that has only an ordinal. Lookup relies on both markers.
const std::array kShellExports{
    Export{u"SHBoxEx", 0, CodeWordAddress(SwitchableFunction::BoxEx)},
    Export{u"SHNotificationAdd", 0, CodeWordAddress(SwitchableFunction::NotificationAdd)},
    Export{u"ExitWindowsEx", 0, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&ExitWindowsEx))},
    Export{u"", kShellCreateMenuBarOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHCreateMenuBar))},
    Export{u"", kShellFindMenuBarOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHFindMenuBar))},
    Export{u"", kShellFullScreenOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHFullScreen))},
    Export{u"", kShellRegistryGetDwordOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&RegistryGetDWORD))},
    Export{u"", kShellSipInfoOrdinal, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHSipInfo))},
    Export{u"", kShellSetEditRectOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHSetEditRect))},
    Export{u"", kShellSipPreferenceOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHSipPreference))},
    Export{u"", kShellNotificationRemoveOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHNotificationRemove))},
    Export{u"", kShellCameraCaptureOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHCameraCapture))},
};
const std::array kServicesExports{
    Export{u"PlayEventSound", 0, CodeWordAddress(SwitchableFunction::PlayEventSound)},
    Export{u"", kEventSoundPlayOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&EventSoundPlay))},
    Export{u"", kEventSoundStopOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&EventSoundStop))},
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
    // The address test comes first, so the stored hardware state is read for the speaker switch
    // alone. It is read at each lookup, so a changed state counts from the next lookup on.
    return each.address != reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SetSpeakerMode)) ||
           ReadHardwareState(Device::Current().stateFolder(), HardwarePart::SpeakerMode) !=
               HardwareState::Absent;
}
const std::array kPhoneExports{
    Export{u"", kPhonePlaceCallOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&PhonePlaceCall))},
    Export{u"", kPhoneOpenCallLogOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&PhoneOpenCallLog))},
    Export{u"", kPhoneCloseCallLogOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&PhoneCloseCallLog))},
    Export{u"", kPhoneSeekCallLogOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&PhoneSeekCallLog))},
    Export{u"", kPhoneAddSpeedDialOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&PhoneAddSpeedDial))},
};
const std::array kCellularExports{
    Export{u"", kSimInitializeOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SimInitialize))},
    Export{u"", kSimDeinitializeOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SimDeinitialize))},
    Export{u"", kSimReadPhonebookEntryOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SimReadPhonebookEntry))},
    Export{u"", kSimGetPhonebookStatusOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SimGetPhonebookStatus))},
    Export{u"", kSimWritePhonebookEntryOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SimWritePhonebookEntry))},
    Export{u"", kSimDeletePhonebookEntryOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SimDeletePhonebookEntry))},
    Export{u"", kSimReadRecordOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SimReadRecord))},
    Export{u"", kSimGetRecordInfoOrdinal,
           reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SimGetRecordInfo))},
};
// Loaded::module holds a position in this array, and Load compares names without ".dll", so the
// names here must be written without it.
const std::array kModules{
    Module{u"aygshell", kShellExports},
    Module{u"cellcore", kCellularExports},
    Module{u"ossvcs", kServicesExports},
    Module{u"phone", kPhoneExports},
};

// The module's name without its folder and without ".dll".
std::u16string BareName(std::u16string_view fileName)
{
    // Both separators count, so "\Windows\aygshell.dll" and "/x/AYGSHELL" come out as "aygshell"
    // and "AYGSHELL"; the caller ignores case.
    if (const size_t slash = fileName.find_last_of(u"\\/"); slash != std::u16string_view::npos)
        fileName.remove_prefix(slash + 1);
    std::u16string name(fileName);
    // A name that is nothing but ".dll" is kept whole, so the result isn't cut to an empty string.
    if (name.size() > 4 && CompareNoCase(std::u16string_view(name).substr(name.size() - 4), u".dll") == 0)
        name.resize(name.size() - 4);
    return name;
}

// The device path of a library file: a bare name is in \Windows, and a name
// without an extension is a ".dll".
std::u16string LibraryPath(std::u16string_view fileName)
{
    const size_t slash = fileName.find_last_of(u"\\/");
    std::u16string path = slash == std::u16string_view::npos ? u"\\Windows\\" : u"";
    path += fileName;
    const std::u16string_view file =
        slash == std::u16string_view::npos ? fileName : fileName.substr(slash + 1);
    // Only the part after the last separator is searched, so a dot in a folder name doesn't count:
    // "tools" becomes "\Windows\tools.dll", "\App.1\tools" becomes "\App.1\tools.dll", and
    // "\App\tools.cpl" stays as it is.
    if (file.find(u'.') == std::u16string_view::npos)
        path += u".dll";
    return path;
}

} // namespace

ModuleTable& ModuleTable::Instance()
{
    static ModuleTable table;
    return table;
}

// Forgets every handle without calling DllMain. A library loaded again afterwards has no entry
// here, so it gets a new handle and another DLL_PROCESS_ATTACH.
void ModuleTable::Reset()
{
    std::lock_guard guard(mutex_);
    // The libraries stay mapped: unloading one would run its destructors,
    // which may reach the state being reset right now.
    for (auto& [handle, loaded] : loaded_) {
        // The pointers must move out before the clear below, which would otherwise destroy them
        // and so close the libraries.
        if (loaded.library)
            left_.push_back(std::move(loaded.library));
    }
    loaded_.clear();
}

namespace {

ProcessState::Holder g_loadedReset([] {
    ModuleTable::Instance().Reset();
    for (size_t word = 0; word < kOriginalCodeWords.size(); ++word)
        std::atomic_ref<DWORD>(g_codeWords[word]).store(kOriginalCodeWords[word]);
});

} // namespace

// Reads the word afresh at each call, so a patch takes effect at the next one. The load is atomic
// to match the store made by the reset.
DWORD ModuleTable::CodeWord(SwitchableFunction function)
{
    return std::atomic_ref<DWORD>(g_codeWords[size_t(function)]).load();
}

// A simulated name wins whatever folder is given: "\App\phone.dll" is the simulated phone module,
// and no file is looked for.
HMODULE ModuleTable::Load(std::u16string_view fileName, DWORD& error)
{
    const std::u16string name = BareName(fileName);
    for (size_t module = 0; module < kModules.size(); ++module) {
        if (CompareNoCase(name, kModules[module].name) != 0)
            continue;
        std::lock_guard guard(mutex_);
        // The map is keyed by handle, so finding an earlier load of the same module takes a walk
        // over the entries.
        for (auto& [handle, loaded] : loaded_) {
            // A file library's entry names no module of the table.
            if (!loaded.library && loaded.module == module) {
                ++loaded.count;
                return handle;
            }
        }
        const HMODULE handle = HandleTable::NewValue();
        loaded_.emplace(handle, Loaded{module, 1, nullptr});
        return handle;
    }
    return LoadFile(fileName, error);
}

// Opens the file before it looks for an earlier load, because two paths are known to be one
// library only by their equal dlopen handles.
HMODULE ModuleTable::LoadFile(std::u16string_view fileName, DWORD& error)
{
    std::unique_ptr<DeviceLibrary> library = DeviceLibrary::Open(HostPath(LibraryPath(fileName)), error);
    if (!library)
        return 0;
    std::lock_guard guard(mutex_);
    for (auto& [handle, loaded] : loaded_) {
        if (loaded.library && loaded.library->IsSameAs(*library)) {
            // The second open isn't kept: its pointer closes it on return, which drops just one
            // dlopen reference and leaves the first open in force.
            ++loaded.count;
            return handle;
        }
    }
    const HMODULE handle = HandleTable::NewValue();
    // Entered before DllMain runs, so a DllMain that loads its own library finds this entry and
    // raises the count instead of being called again. The reference outlasts the loads of other
    // libraries, since inserting into a std::map moves no element.
    auto& entry = loaded_.emplace(handle, Loaded{0, 1, std::move(library)}).first->second;
    if (!entry.library->Notify(handle, DLL_PROCESS_ATTACH)) {
        // Erasing the entry also closes the library; it gets no DLL_PROCESS_DETACH for an attach
        // it refused.
        loaded_.erase(handle);
        error = ERROR_DLL_INIT_FAILED;
        return 0;
    }
    return handle;
}

// The handle is checked before the name, so a bad handle with a null name reports
// ERROR_INVALID_HANDLE. Ordinal 0 is the same value as a null name and fails with
// ERROR_INVALID_PARAMETER.
FARPROC ModuleTable::Lookup(HMODULE module, LPCWSTR procName, DWORD& error)
{
    std::lock_guard guard(mutex_);
    const auto found = loaded_.find(module);
    if (found == loaded_.end()) {
        error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    if (!procName) {
        error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    const uintptr_t value = reinterpret_cast<uintptr_t>(procName);
    if (const DeviceLibrary* library = found->second.library.get()) {
        FARPROC address = nullptr;
        // A value below 0x10000 is the ordinal itself and must not be read as a pointer:
        // MAKEINTRESOURCEW(34) arrives here as 34.
        if (value < 0x10000) {
            address = library->Lookup(WORD(value));
        } else {
            // Export names are plain ASCII; any other name is not exported.
            std::string name;
            // A character outside ASCII becomes a NUL, which the search below takes as a refusal
            // of the whole name. Without that search, c_str() would end at the NUL, and "Dial"
            // followed by an accented letter would find "Dial".
            for (const WCHAR* each = procName; *each; ++each)
                name += *each < 0x80 ? char(*each) : '\0';
            if (name.find('\0') == std::string::npos)
                address = library->Lookup(name.c_str());
        }
        if (!address)
            error = ERROR_PROC_NOT_FOUND;
        return address;
    }
    const size_t index = found->second.module;
    for (const Export& each : kModules[index].exports) {
        // For an ordinal the right-hand side isn't evaluated, so procName is never read as text.
        // Names must match in case, unlike module names, and an empty name doesn't match the
        // entries that have only an ordinal.
        const bool match = value < 0x10000 ? each.ordinal != 0 && each.ordinal == value
                                           : !each.name.empty() && each.name == std::u16string_view(procName);
        if (match && IsExported(each))
            return each.address;
    }
    error = ERROR_PROC_NOT_FOUND;
    return nullptr;
}

// False means only that the handle isn't in the table; a DllMain's answer to the detach is
// ignored.
bool ModuleTable::Free(HMODULE module)
{
    std::unique_ptr<DeviceLibrary> library;
    {
        std::lock_guard guard(mutex_);
        const auto found = loaded_.find(module);
        if (found == loaded_.end())
            return false;
        // After two loads the count is 2: the first call leaves 1 and returns here, the second
        // reaches 0 and goes on to remove the entry.
        if (--found->second.count > 0)
            return true;
        // Out of the table first: what DllMain does cannot reach a module on
        // its way out. Unloading runs the library's destructors, which reach
        // the process's state, outside the table's lock.
        library = std::move(found->second.library);
        loaded_.erase(found);
    }
    // Null for a simulated module, which has nothing to notify or close. The library is closed
    // when the pointer goes out of scope, after DllMain has returned.
    if (library)
        library->Notify(module, DLL_PROCESS_DETACH);
    return true;
}

} // namespace platform
