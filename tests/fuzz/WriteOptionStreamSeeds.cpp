// Writes the seeds of the option stream's fuzz target into the folder given:
// the streams of the settings tree the tests use, as built, with every value
// changed, with news entries, and of a tree that stores nothing.
#include "ScratchRoot.h"

#include "app/FileWriter.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "screens/settings/SampleOptionTree.h"

#include <cstdio>
#include <filesystem>

namespace {

using namespace sampletree;

bool WriteSeed(const ScratchRoot& root, OptionItem& tree, const std::filesystem::path& seed)
{
    FileWriter writer(FileBuffering::Direct);
    // Close belongs to the condition: the copy below runs only when the file has been closed and
    // no step has failed.
    if (!writer.Open(u"\\seed.qopt") || !tree.WriteOptions(writer) || !writer.Close())
        return false;
    std::filesystem::copy_file(root.path() / "seed.qopt", seed,
                               std::filesystem::copy_options::overwrite_existing);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: fuzz_option_stream_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    ScratchRoot root;
    // The device needs the scratch folder as its root before a seed is written, as WriteSeed looks
    // for the written file there.
    platform::Device::Start({.root = root.path(), .clock = platform::ClockMode::Virtual});

    auto built = MakeSampleTree();
    auto changed = MakeSampleTree(true);
    auto* masks = dynamic_cast<ActionOptionItem*>(changed->FindById(Id::Masks));
    masks->AddChild(std::make_unique<ListEntryOptionItem>(0, nullptr, u"(xxx) xxx-xxxx", u"(123) 456-7890"));
    auto* templates = dynamic_cast<ActionOptionItem*>(changed->FindById(Id::Templates));
    templates->AddChild(std::make_unique<TextOptionItem>(kNoOptionId, nullptr, u"In a meeting", u"", u"%s"));
    dynamic_cast<CheckOptionItem*>(changed->FindById(Id::Check))->SetOn(false);
    dynamic_cast<ChoiceOptionItem*>(changed->FindById(Id::Switched))->SetSwitch(false);
    OptionItem empty(0, nullptr, u"", u"", kNoOptionIcon);
    // The chain stops at the first seed that fails. The device is stopped either way, and the exit
    // code is then 1, while 2 is kept for a wrong command line.
    const bool written = WriteSeed(root, *built, folder / "sample-tree") &&
                         WriteSeed(root, *changed, folder / "changed-tree-with-news") &&
                         WriteSeed(root, empty, folder / "nothing-stored");
    platform::Device::Stop();
    return written ? 0 : 1;
}
