// Fuzzes the reading of the option stream: each input is read as an option
// file into a fresh settings tree with an item of every kind, through the
// direct reader (as the option files are loaded) and the buffered one. For
// any file: no crash or sanitizer report, no allocation above 64 MB
// (__asan_default_options below; an input is a few kilobytes), and the
// editable lists hold no more entries than the file's bytes can describe.
#include "ScratchRoot.h"

#include "app/FileReader.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "screens/settings/SampleOptionTree.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=64:allocator_may_return_null=0";
}

namespace {

// An entry's kind and the shortest entry value, an empty text.
constexpr size_t kSmallestEntry = 8;

struct FuzzedRoot {
    FuzzedRoot() { platform::Device::Start({.root = root.path(), .clock = platform::ClockMode::Virtual}); }
    ScratchRoot root;
};

void Check(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz_option_stream: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzedRoot fuzzed;
    {
        std::ofstream file(fuzzed.root.path() / "options.qopt", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    for (FileBuffering buffering : {FileBuffering::Direct, FileBuffering::Buffered}) {
        auto tree = sampletree::MakeSampleTree(true);
        FileReader reader(buffering);
        Check(reader.Open(u"\\options.qopt"), "the file does not open");
        tree->ReadOptions(reader);
        for (int32_t list : {sampletree::Id::Masks, sampletree::Id::Templates}) {
            const OptionItem* item = tree->FindById(list);
            Check(item && item->childCount() <= size / kSmallestEntry + 1, "more entries than bytes");
            for (size_t i = 0; i < item->childCount(); ++i)
                Check(item->child(i)->parent() == item, "an entry of another parent");
        }
        // Whatever was read shows as text.
        for (OptionItem* item : [&] {
                 std::vector<OptionItem*> items;
                 tree->CollectStored(items);
                 return items;
             }())
            item->GetDisplayText();
    }
    return 0;
}
