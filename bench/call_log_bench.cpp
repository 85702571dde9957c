// The call history loads at every start and after every series of calls:
// this measures Init over a full calls cache (5001 calls) and a platform log
// of a few hundred records, part of them calls the cache holds too, and one
// statistics pass over the merged history.
#include "app/AppFolders.h"
#include "app/FileWriter.h"
#include "data/CallLogDatabase.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/phone/CallLogRecords.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr DWORD kCachedCalls = 5001;
constexpr DWORD kPlatformCalls = 300;
constexpr uint64_t kFirstStart = 134140680000000000ull;
constexpr uint64_t kMinute = 600000000ull;

class CallLogFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-calllog";
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        SetAppFolder(kDataFolder, u"\\data");
        // Every other platform call is one of the newest cached ones.
        for (DWORD i = 0; i < kPlatformCalls; ++i) {
            const uint64_t start = kFirstStart + (kCachedCalls - kPlatformCalls + i * 2) * kMinute;
            CEOID record = 0;
            platform::WriteCallLogRecord(
                *platform::Device::Current().sharedPim(),
                {.start = start, .end = start + kMinute / 2, .number = u"+441234567890"}, record);
        }
    }
    void TearDown(const benchmark::State&) override
    {
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

    // The cache as the last run left it, written before each load.
    static void WriteCache()
    {
        FileWriter writer(FileBuffering::Buffered);
        writer.Open(u"\\data\\qlcaldb.qdb");
        writer.WriteU32(1);
        writer.WriteU32(kCachedCalls);
        for (DWORD i = 0; i < kCachedCalls; ++i) {
            writer.WriteU32(i % 3);
            writer.WriteString(u"+441234567890");
            writer.WriteString(u"");
            writer.WriteString(u"");
            const uint64_t start = kFirstStart + i * kMinute;
            writer.WriteFileTime(FILETIME{DWORD(start), DWORD(start >> 32)});
            const uint64_t end = start + kMinute / 2;
            writer.WriteFileTime(FILETIME{DWORD(end), DWORD(end >> 32)});
        }
        writer.Close();
    }

private:
    std::filesystem::path root_;
};

} // namespace

BENCHMARK_F(CallLogFixture, InitAndStatistics)(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        WriteCache();
        state.ResumeTiming();
        if (!CallLogDatabase::Init(nullptr))
            state.SkipWithError("the call log was not found");
        benchmark::DoNotOptimize(CallLogDatabase::ComputeStatistics());
    }
    state.counters["calls"] = double(CallLogDatabase::Calls().size());
}
