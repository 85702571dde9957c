// The caches go to flash and come back in one piece each; this measures a
// cache of 5000 call records written through the buffered writer and read
// back through the buffered reader.
#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Writes a cache file on a throwaway device and times writing and reading it as separate
// benchmarks. WriteCache lays down a version, a record count and, for each record, a kind, three
// strings and two file times; the read loop takes them back in that order, so the two must change
// together. Opening the file is part of each timed pass.
constexpr int kRecords = 5000;

class FileStreamsFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-streams";
        std::filesystem::create_directories(root_);
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
    }
    void TearDown(const benchmark::State&) override
    {
        // The device has to let go of its root before the directory is deleted.
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

    static void WriteCache()
    {
        FileWriter writer(FileBuffering::Buffered);
        writer.Open(u"\\calls.dat");
        writer.WriteU32(1);
        writer.WriteU32(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            writer.WriteU32(DWORD(i % 3));
            writer.WriteString(u"+441234567890");
            writer.WriteString(u"Somebody Withalongername");
            writer.WriteString(u"Mobile");
            // Only the low half varies: record 10 starts at 10 and ends at 70, in units of 100 ns.
            writer.WriteFileTime(FILETIME{DWORD(i), 0x01DC0000});
            writer.WriteFileTime(FILETIME{DWORD(i + 60), 0x01DC0000});
        }
        writer.Close();
    }

private:
    std::filesystem::path root_;
};

} // namespace

BENCHMARK_F(FileStreamsFixture, WriteCallsCache)(benchmark::State& state)
{
    for (auto _ : state)
        WriteCache();
}

BENCHMARK_F(FileStreamsFixture, ReadCallsCache)(benchmark::State& state)
{
    // Written once before timing starts, so the loop below counts reading alone.
    WriteCache();
    for (auto _ : state) {
        FileReader reader(FileBuffering::Buffered);
        reader.Open(u"\\calls.dat");
        DWORD version = 0, count = 0, kind = 0;
        std::u16string number, name, label;
        FILETIME start{}, end{};
        reader.ReadU32(version).ReadU32(count);
        // The bound is the count stored in the file.
        for (DWORD i = 0; i < count; ++i)
            reader.ReadU32(kind)
                .ReadString(number)
                .ReadString(name)
                .ReadString(label)
                .ReadFileTime(start)
                .ReadFileTime(end);
        benchmark::DoNotOptimize(name);
    }
}
