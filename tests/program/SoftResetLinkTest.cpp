#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include "platform/base/errors.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// A device whose shell starts the program hidden from its start-up folder, as
// the program's own shortcut has it. The test process stands for the program
// and asks for the soft reset; the device ends every process, this one's
// link included, boots again and its shell starts the program again.
namespace {

constexpr char16_t kShellPath[] = u"\\Windows\\explorer.exe";
constexpr char16_t kPhoneAppPath[] = u"\\Windows\\cprog.exe";
constexpr char kShortcutTarget[] = "\"\\Program Files\\Tolvar\\Tolvar.exe\" -m";

class SoftResetLinkTest : public LinkedDeviceTest {
protected:
    // The shell and the phone application are installed here rather than
    // waited for: the reset ends them, and the test's own link with them.
    void PrepareRoot() override
    {
        std::filesystem::copy(TOLVAR_DEVICE_FILES, root_, std::filesystem::copy_options::recursive);
        std::filesystem::create_symlink(TOLVAR_PROGRAM, root_ / "Program Files" / "Tolvar" / "Tolvar.exe");
        std::filesystem::create_directories(root_ / "Windows" / "StartUp");
        std::filesystem::create_symlink(TOLVAR_DEVICESHELL, root_ / "Windows" / "explorer.exe");
        std::filesystem::create_symlink(TOLVAR_PHONEAPP, root_ / "Windows" / "cprog.exe");
        std::ofstream(root_ / "Windows" / "StartUp" / "Tolvar.lnk", std::ios::binary)
            << sizeof kShortcutTarget - 1 << '#' << kShortcutTarget;
    }

    // The running processes as devicectl lists them: module path (with the
    // command line) by id.
    std::map<std::string, std::string> Running()
    {
        std::map<std::string, std::string> running;
        std::istringstream lines(Devicectl({"ps"}).second);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string id, parentWord, parent, state;
            if (words >> id >> parentWord >> parent >> state && state == "running") {
                std::string rest;
                std::getline(words >> std::ws, rest);
                running[id] = rest;
            }
        }
        return running;
    }

    static size_t Count(const std::map<std::string, std::string>& running, const std::string& program)
    {
        size_t count = 0;
        for (const auto& [id, what] : running)
            count += what == program;
        return count;
    }

    // The boot's programs are all up: the shell, the phone application and
    // the program the shell started hidden.
    static bool Booted(const std::map<std::string, std::string>& running)
    {
        return Count(running, "\\Windows\\explorer.exe") == 1 &&
               Count(running, "\\Windows\\cprog.exe") == 1 &&
               Count(running, "\\Program Files\\Tolvar\\Tolvar.exe -m") == 1;
    }

    // The program's main window as devicectl lists it; empty when it has none.
    std::string ProgramWindow()
    {
        std::istringstream lines(Devicectl({"windows"}).second);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" QLTolvar \"Tolvar\"") != std::string::npos)
                return line;
        }
        return {};
    }
};

TEST_F(SoftResetLinkTest, TheProgramsResetEndsEveryProcessAndTheDeviceBootsItsShellAndTheProgramAgain)
{
    std::map<std::string, std::string> first;
    ASSERT_TRUE(AwaitCondition([&] { return Booted(first = Running()); })) << "the first boot";
    ASSERT_TRUE(AwaitCondition([&] { return !ProgramWindow().empty(); })) << "the program is up";
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Kept", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              LONG(ERROR_SUCCESS));
    const DWORD value = 7;
    RegSetValueExW(key, u"Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);

    ASSERT_TRUE(ExitWindowsEx(EWX_REBOOT, 0));

    std::map<std::string, std::string> second;
    ASSERT_TRUE(AwaitCondition([&] {
        second = Running();
        for (const auto& [id, what] : first) {
            if (second.contains(id))
                return false;
        }
        return Booted(second);
    })) << "every process of the first boot ended, and the device booted again";
    EXPECT_EQ(second.size(), 3u) << "nothing but what the boot starts runs, the asking process ended too";
    ASSERT_TRUE(AwaitCondition([&] { return !ProgramWindow().empty(); }));
    EXPECT_NE(ProgramWindow().find(" hidden "), std::string::npos) << ProgramWindow();
    EXPECT_NE(Devicectl({"reg", "dump", "HKEY_CURRENT_USER\\Software\\Kept"}).second.find("Value"),
              std::string::npos)
        << "the registry is kept";
    EXPECT_EQ(platform::SoftResetCount(), 1u);
}

} // namespace
