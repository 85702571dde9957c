// Every screen looks its texts up on every paint, so a lookup must stay a
// bounds check and an index.
#include "app/LanguageTable.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

// Builds a language file of 2000 numbered records on a throwaway device, then times loading it and
// looking texts up. A lookup takes only an id, so it depends on an earlier LoadLanguageFile call
// having put the table in place.
class LanguageTableFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-language";
        std::filesystem::create_directories(root_ / "lang");
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        std::u16string records;
        for (int id = 0; id < 2000; ++id)
            records += u"||" + platform::ToUtf16(std::to_string(id)) + u"|Text number " +
                       platform::ToUtf16(std::to_string(id)) + u"||\r\n";
        // Two bytes go out for each UTF-16 unit. The stream is a temporary, so the file is closed
        // by the end of this statement, before a benchmark loads it.
        std::ofstream(root_ / "lang" / "1033.lng", std::ios::binary)
            .write(reinterpret_cast<const char*>(records.data()), std::streamsize(records.size() * 2));
    }
    void TearDown(const benchmark::State&) override
    {
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

private:
    std::filesystem::path root_;
};

} // namespace

BENCHMARK_F(LanguageTableFixture, Load2000Records)(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadLanguageFile(u"\\lang\\1033.lng"));
}

BENCHMARK_F(LanguageTableFixture, Lookup)(benchmark::State& state)
{
    LoadLanguageFile(u"\\lang\\1033.lng");
    int id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetLanguageString(id));
        // Steps through 300 ids, 0 to 2093, before returning to 0; the 14 from 2002 up lie past
        // the last record, so misses are timed too.
        id = (id + 7) % 2100;
    }
}
