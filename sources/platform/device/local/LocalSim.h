// The device's SIM where it is kept: inside the device service, or inside the
// one process of a device served in-process. The card is saved in its file
// after every change (written aside, then renamed over it), so that it
// survives a restart; a file that cannot be read whole gives a new card.
#pragma once

#include "platform/device/SimService.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace platform {

class LocalSim : public SimService {
public:
    static constexpr const char* kFileName = "sim";
    // The largest phone book a card may have.
    static constexpr DWORD kMaxPhoneBookSize = 1000;

    explicit LocalSim(std::filesystem::path file);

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

    const std::filesystem::path file_;
    std::mutex mutex_;
    bool inserted_ = true;
    DWORD size_ = kDefaultSimPhoneBookSize;
    std::map<DWORD, SimEntry> entries_;
    std::map<DWORD, SimChangeSink> watches_;
};

} // namespace platform
