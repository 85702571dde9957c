#include "support/DeviceTest.h"

#include "platform/base/wstring.h"
#include "platform/device/DeviceOptions.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

void DeviceTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-device-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
}

void DeviceTest::TearDown()
{
    platform::Device::Stop();
    std::error_code error;
    std::filesystem::remove_all(root_, error);
}

std::filesystem::path DeviceTest::Host(std::u16string_view devicePath) const
{
    std::string relative = platform::ToUtf8(devicePath);
    for (char& c : relative)
        if (c == '\\')
            c = '/';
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
    std::ifstream in(Host(devicePath), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void DeviceTest::WriteUtf16File(std::u16string_view devicePath, std::u16string_view text) const
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char(unit >> 8));
    }
    WriteHostFile(devicePath, bytes);
}
