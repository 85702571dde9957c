#include "platform/device/Device.h"
#include "platform/device/local/LocalRegistry.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/registry.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class DamagedRegistryStoreTest : public LinkedDeviceTest {
protected:
    // The command with its standard error joined to its standard output,
    // which is all that a started program's pipe carries.
    static std::vector<std::string> WithErrors(std::vector<std::string> command)
    {
        command.insert(command.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
        return command;
    }
};

TEST_F(DamagedRegistryStoreTest, TheServiceAndRegDumpNameTheKeptCopy)
{
    // A device of its own, whose store has lost its last byte.
    const auto root = root_ / "damaged";
    const auto stateFolder = root / platform::Device::kStateFolderName;
    std::filesystem::create_directories(stateFolder);
    platform::RegistryNode top(u"");
    top.AddChild(std::make_unique<platform::RegistryNode>(u"HKEY_CURRENT_USER"))
        .AddValue(u"Kept", {.type = REG_DWORD, .data = {7, 0, 0, 0}});
    const auto bytes = platform::RegistryFile::Encode(top);
    std::ofstream(stateFolder / platform::LocalRegistry::kStoreFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() - 1));
    const std::string kept = (stateFolder / "registry.damaged-1").string();

    Program service =
        Start(WithErrors({TOLVAR_SIMDEVICE, "--root", root.string(), "--virtual-clock", "--headless"}));
    std::string said;
    for (std::string line; (line = service.ReadLine()) != "ready";) {
        ASSERT_FALSE(line.empty()) << "the service ended without getting ready:\n" << said;
        said += line + '\n';
    }
    EXPECT_NE(said.find("kept as " + kept + " "), std::string::npos) << said;

    const auto [code, dump] =
        Run(WithErrors({TOLVAR_DEVICECTL, "--root", root.string(), "reg", "dump", "HKEY_CURRENT_USER"}));
    EXPECT_EQ(code, 0);
    EXPECT_NE(dump.find("devicectl: a damaged registry store was kept as " + kept + "\n"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\"Kept\"=dword:7\n"), std::string::npos) << dump;
    EXPECT_EQ(Run({TOLVAR_DEVICECTL, "--root", root.string(), "stop"}).first, 0);
}

} // namespace
