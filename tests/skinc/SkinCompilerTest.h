// Compiles skin sources written into the test's device and reads back the
// skin file the compiler wrote there, byte by byte and through the program's
// packed image reader.
#pragma once

#include "support/DeviceTest.h"

#include "image/Image.h"
#include "platform/com/com.h"
#include "skinc/SkinCompiler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class SkinCompilerTest : public DeviceTest {
protected:
    static constexpr char16_t kOutput[] = u"\\test.qlt";

    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        source_ = root_ / "source";
        std::filesystem::create_directories(source_ / "art");
    }
    void TearDown() override
    {
        CoUninitialize();
        DeviceTest::TearDown();
    }

    // A file of the source folder, by its path below the folder.
    void WriteSource(const std::string& name, std::string_view text) const;
    void WriteSourceBytes(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // The manifest "skin.skin": a name and size line, then the lines given.
    void WriteManifest(std::string_view lines, std::string_view head = "name Test\nsize 240 320\n") const;

    bool Compile(uint32_t version = 1300, bool requireManifest = false);
    // The messages of the last compile, one a line.
    std::string Messages() const;

    std::string Skin() const { return ReadHostFile(kOutput); }
    static uint32_t U32(const std::string& bytes, size_t offset);
    // The image at a file offset, decoded by the program's packed image
    // reader; only pictures kept as pixel copies (with alpha) come back.
    Image ReadImage(uint32_t offset) const;
    // The raw pixels of the image at a file offset, inflated: 5-6-5 words for
    // an opaque image.
    static std::string Inflated(const std::string& skin, uint32_t offset);

    std::filesystem::path source_;
    std::vector<std::string> messages_;
};
