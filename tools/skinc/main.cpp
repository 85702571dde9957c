// skinc: compiles a skin source into a skin file.
//
//   skinc [--version 1300|1210|1200] [--require-manifest] [--dump-png DIR] MANIFEST OUTPUT
//
// Exit codes: 0 written, 1 refused (or not written), 2 wrong usage.

#include "skinc/SkinCompiler.h"

#include "platform/base/wstring.h"
#include "platform/com/com.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"

#include <charconv>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

enum ExitCode { kWritten = 0, kRefused = 1, kUsage = 2 };

constexpr char kUsageText[] =
    "usage: skinc [--version 1300|1210|1200] [--require-manifest] [--dump-png DIR] MANIFEST OUTPUT\n"
    "  MANIFEST            the skin source's manifest\n"
    "  OUTPUT              the skin file to write (.qlt)\n"
    "  --version V         format version of the file; 1300 unless given\n"
    "  --require-manifest  refuse a skin that lacks a number the program uses\n"
    "  --dump-png DIR      also write every image as a PNG file into DIR\n";

// A device path at the root of the scratch device: the compiler writes there, and HostPath finds
// the same file on the host.
constexpr char16_t kDeviceOutput[] = u"\\skin.qlt";

int Usage(const std::string& problem)
{
    std::cerr << "skinc: " << problem << "\n" << kUsageText;
    return kUsage;
}

// The skin is written on a device of its own in a fresh temporary folder, so
// that nothing of the device lands beside the output.
class ScratchDevice {
public:
    ScratchDevice()
    {
        // mkdtemp overwrites the six X's in place, so it needs a writable string; afterwards the
        // pattern holds the real folder's name.
        std::string pattern = (std::filesystem::temp_directory_path() / "skinc-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder");
        root_ = pattern;
        platform::Device::Start({.root = root_});
        // The imaging that reads PNG artwork is a COM component.
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
            throw std::runtime_error("cannot start COM");
        comStarted_ = true;
    }
    // Undoes the constructor in reverse: COM, then the device, then the folder they used. The
    // error code overload keeps a folder that cannot be removed from throwing out of a destructor.
    ~ScratchDevice()
    {
        if (comStarted_)
            CoUninitialize();
        platform::Device::Stop();
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    ScratchDevice(const ScratchDevice&) = delete;
    ScratchDevice& operator=(const ScratchDevice&) = delete;

    // The leading backslash is cut off so that the rest joins onto the root: "\skin.qlt" becomes
    // skin.qlt inside the temporary folder.
    std::filesystem::path HostPath(std::u16string_view devicePath) const
    {
        return root_ / platform::ToUtf8(devicePath.substr(1));
    }

private:
    std::filesystem::path root_;
    bool comStarted_ = false;
};

// Replaces the output in one step, so a build that stops half-way never
// leaves a cut-off skin behind.
void Deliver(const std::filesystem::path& built, const std::filesystem::path& output)
{
    // A bare file name has an empty parent path, and there is no folder to make for it.
    if (output.has_parent_path())
        std::filesystem::create_directories(output.parent_path());
    // The copy lies in the output's own folder because a rename cannot cross file systems, and the
    // temporary folder may be on another one. A partial file left by an earlier run is
    // overwritten.
    std::filesystem::path partial = output;
    partial += ".partial";
    std::filesystem::copy_file(built, partial, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(partial, output);
}

} // namespace

int main(int argc, char** argv)
{
    CompileOptions options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--require-manifest") {
            options.requireManifest = true;
        } else if (argument == "--version" || argument == "--dump-png") {
            if (i + 1 == argc)
                return Usage(std::string(argument) + " needs a value");
            // The next argument is taken as the value whatever it looks like, so "--dump-png
            // --version" names a folder called "--version".
            const std::string_view value = argv[++i];
            if (argument == "--dump-png") {
                options.dumpFolder = std::filesystem::path(value);
                continue;
            }
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), options.version);
            // The end is compared as well, so "1300x" is refused though its digits parse.
            if (error != std::errc() || end != value.data() + value.size() ||
                !SkinCompiler::IsKnownVersion(options.version))
                return Usage("the version is 1300, 1210 or 1200, not " + std::string(value));
        } else if (argument == "--help" || argument == "-h") {
            std::cout << kUsageText;
            return kWritten;
        } else if (argument.starts_with("--")) {
            return Usage("unknown option " + std::string(argument));
        } else {
            // Anything that does not start with two dashes, apart from -h, lands here, so "-v"
            // counts as a file name.
            positional.emplace_back(argument);
        }
    }
    if (positional.size() != 2)
        return Usage("a manifest and an output file are needed");
    options.manifest = positional[0];
    options.output = kDeviceOutput;
    const std::filesystem::path output = positional[1];

    try {
        std::vector<std::string> messages;
        bool compiled = false;
        {
            // The device must be running before Compile, which is given a device path to write to,
            // and Deliver must copy the file out before this block ends, since the destructor
            // removes the folder.
            ScratchDevice device;
            compiled = SkinCompiler::Compile(options, messages);
            if (compiled)
                Deliver(device.HostPath(kDeviceOutput), output);
        }
        // Messages are printed after a successful build too; only the compiled flag decides the
        // exit code.
        for (const std::string& message : messages)
            std::cerr << "skinc: " << message << "\n";
        return compiled ? kWritten : kRefused;
    } catch (const std::exception& failure) {
        // Failures to set up the device or to deliver the file arrive here as exceptions and count
        // as not written.
        std::cerr << "skinc: " << failure.what() << "\n";
        return kRefused;
    }
}
