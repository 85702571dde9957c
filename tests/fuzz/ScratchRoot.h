// A folder of this process for fuzzed devices, removed as it goes: in memory
// where the machine has a memory file system, since a device writes its
// registry through to the disk at every change.
#pragma once

#include <filesystem>

class ScratchRoot {
public:
    ScratchRoot();
    ~ScratchRoot();
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
