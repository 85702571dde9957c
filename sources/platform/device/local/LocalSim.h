// The device's SIM where it is kept: inside the device service, or inside the
// one process of a device served in-process. The card is saved in its file
// after every change (written aside, then renamed over it), so that it
// survives a restart. A file that cannot be read whole is copied aside as
// "NAME.damaged-N" (N one above the copies already there) and the card holds
// what could be read of it, saved at once; when no copy can be made, the file
// is left as it is and changes are kept in memory only.
#pragma once

#include "platform/device/SimService.h"
#include "platform/device/local/SimCardFile.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace platform {

class LocalSim : public SimService {
public:
    static constexpr const char* kFileName = "sim";
    explicit LocalSim(std::filesystem::path file);

    // Whether the file was found damaged, and where it was kept aside (empty
    // when it could not be).
    bool damaged() const { return damaged_; }
    const std::filesystem::path& keptCopy() const { return keptCopy_; }

    DWORD PhoneBookStatus(DWORD& used, DWORD& total) override;
    DWORD ReadEntry(DWORD index, SimEntry& entry) override;
    DWORD WriteEntry(const SimEntry& entry) override;
    DWORD DeleteEntry(DWORD index) override;
    DWORD Card(std::vector<SimEntry>& entries, DWORD& size, bool& inserted) override;
    DWORD SetSize(DWORD size) override;
    DWORD SetInserted(bool inserted) override;
    DWORD Watch(DWORD watch, SimChangeSink sink) override;
    DWORD Unwatch(DWORD watch) override;

private:
    // Under the lock.
    DWORD CheckIndex(DWORD index) const;
    void Tell(const SimChange& change) const;
    void Load();
    void Save() const;
    std::filesystem::path KeepCopy() const;

    const std::filesystem::path file_;
    bool damaged_ = false;
    std::filesystem::path keptCopy_;
    bool saving_ = true;
    std::mutex mutex_;
    bool inserted_ = true;
    DWORD size_ = kDefaultSimPhoneBookSize;
    std::map<DWORD, SimEntry> entries_;
    std::map<DWORD, SimChangeSink> watches_;
};

} // namespace platform
