/*
 * Gives each test a temporary root folder and a device with a virtual clock on it, run in the test
 * process or linked to a ServedDevice. SetUp makes the folder and starts the device; TearDown
 * stops the device before it removes the folder. The file helpers read and write the host's files
 * below that root directly, with Host mapping each device path.
 */
#include "support/DeviceTest.h"

#include "platform/base/wstring.h"
#include "platform/device/DeviceOptions.h"
#include "support/ServedDevice.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Whether this run's devices are served by a device service.
bool Served()
{
    // Unset or any other value means the local form.
    const char* form = std::getenv("TOLVAR_TEST_DEVICE");
    return form && std::string_view(form) == "served";
}

} // namespace

DeviceTest::DeviceTest() = default;

DeviceTest::~DeviceTest() = default;

void DeviceTest::SetUp()
{
    // mkdtemp writes the folder's final name over the X's, so it needs a string it can change.
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-device-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    StartDevice(u"");
}

void DeviceTest::TearDown()
{
    StopDevice();
    // With an error code, a failed removal neither throws nor fails the test.
    std::error_code error;
    std::filesystem::remove_all(root_, error);
}

void DeviceTest::RestartDevice(std::u16string_view commandLine)
{
    StopDevice();
    StartDevice(commandLine);
}

void DeviceTest::StartDevice(std::u16string_view commandLine)
{
    if (!Served()) {
        platform::Device::Start({.root = root_,
                                 .clock = platform::ClockMode::Virtual,
                                 .commandLine = std::u16string(commandLine)});
        return;
    }
    service_ = std::make_unique<ServedDevice>(root_);
    ASSERT_TRUE(service_->serving()) << "a device service for " << root_;
    platform::Device::Start({.root = root_,
                             .clock = platform::ClockMode::Virtual,
                             .commandLine = std::u16string(commandLine),
                             .connection = platform::DeviceConnection::ServiceIfRunning});
    ASSERT_TRUE(device().link()) << "the test process links to its device service";
}

void DeviceTest::StopDevice()
{
    // The process leaves the device before the service goes, as a program
    // ends before the device is turned off.
    platform::Device::Stop();
    // Does nothing in the local form, where service_ is empty.
    service_.reset();
}

std::filesystem::path DeviceTest::Host(std::u16string_view devicePath) const
{
    std::string relative = platform::ToUtf8(devicePath);
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    // An absolute right side of / would replace root_, so "\Windows\a.txt" must become
    // "Windows/a.txt" first.
    while (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    return root_ / relative;
}

void DeviceTest::WriteHostFile(std::u16string_view devicePath, std::string_view bytes) const
{
    const auto path = Host(devicePath);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string DeviceTest::ReadHostFile(std::u16string_view devicePath) const
{
    // A file that can't be opened reads as an empty string, just like an empty one.
    std::ifstream in(Host(devicePath), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void DeviceTest::WriteUtf16File(std::u16string_view devicePath, std::u16string_view text) const
{
    std::string bytes;
    // Low byte first and no byte order mark: 0x20AC is written as AC 20.
    for (char16_t unit : text) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char(unit >> 8));
    }
    WriteHostFile(devicePath, bytes);
}
