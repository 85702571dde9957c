// Fuzzes the readers of the call history's files: the first input byte
// chooses how the rest splits between the calls cache and the recent-calls
// file, which are read as the program and the Today item read them. Nothing
// read may crash, hang or reach outside its bytes, and the history must stay
// within its cap, newest first.
#include "ScratchRoot.h"

#include "app/AppFolders.h"
#include "data/CallLogDatabase.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

const std::filesystem::path& Root()
{
    static ScratchRoot root;
    static const bool started = [] {
        platform::Device::Start({.root = root.path(), .clock = platform::ClockMode::Virtual});
        SetAppFolder(kDataFolder, u"\\data");
        return true;
    }();
    (void)started;
    return root.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path data_folder = Root() / "data";
    const size_t split = size == 0 ? 0 : std::min<size_t>(data[0] * size / 256 + 1, size);
    WriteFile(data_folder / "qlcaldb.qdb", data + (size ? 1 : 0), split ? split - 1 : 0);
    WriteFile(data_folder / "qltcaldb.qdb", data + split, size - split);

    // Without a platform log the load stops early, with the cache's path set.
    CallLogDatabase::Init(nullptr);
    CallLogDatabase::LoadCache();
    const auto& calls = CallLogDatabase::Calls();
    if (calls.size() > CallLogDatabase::kMaxCalls)
        std::abort();
    for (auto it = calls.begin(); it != calls.end() && std::next(it) != calls.end(); ++it) {
        if (CompareFileTime(&(*it)->StartTime, &(*std::next(it))->StartTime) < 0)
            std::abort();
    }
    std::vector<RecentCallRecord> recent;
    CallLogDatabase::ReadTodayFile(u"\\data", recent);
    if (recent.size() > 30)
        std::abort();
    return 0;
}
