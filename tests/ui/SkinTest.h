// Skins written into the test device's skins folder by the test-skin
// generator, a chosen screen, and the log the loader writes its warnings to.
#pragma once

#include "UiTest.h"

#include "app/FileHelpers.h"
#include "app/FormatString.h"
#include "app/Log.h"
#include "platform/device/DeviceSettings.h"
#include "support/TestSkin.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

// How often part occurs in text, such as a warning in the log.
inline size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class SkinTest : public DirectDrawUiTest {
protected:
    static constexpr char16_t kSkins[] = u"\\Program Files\\Tolvar\\skins";

    void SetUp() override
    {
        DirectDrawUiTest::SetUp();
        SetScreen(480, 800);
        CreateFolderTree(kSkins, FolderCreation::WithParents);
    }

    void SetScreen(int width, int height)
    {
        device().settings().SetScreen({.width = width, .height = height});
        UpdateScreenMetrics();
    }

    static std::u16string SkinPath(std::u16string_view name)
    {
        return FormatString(u"%s\\%s.qlt", kSkins, name);
    }
    static void WriteSkin(std::u16string_view name, const TestSkinOptions& options)
    {
        ASSERT_TRUE(WriteTestSkin(SkinPath(name), options));
    }
    static void WriteSkinContent(std::u16string_view name, const SkinContent& content)
    {
        ASSERT_TRUE(SkinWriter::Write(SkinPath(name), content));
    }
    static bool Load(Skin& skin, std::u16string_view name) { return skin.Load(kSkins, u"qlt", name); }

    std::string Log() const { return ReadHostFile(GetLogFilePath()); }
    // The little-endian u32 at a byte offset of a skin file.
    uint32_t FileU32(std::u16string_view name, size_t offset) const
    {
        const std::string bytes = ReadHostFile(SkinPath(name));
        if (offset + 4 > bytes.size())
            return 0xDEADBEEF;
        return uint32_t(uint8_t(bytes[offset])) | uint32_t(uint8_t(bytes[offset + 1])) << 8 |
               uint32_t(uint8_t(bytes[offset + 2])) << 16 | uint32_t(uint8_t(bytes[offset + 3])) << 24;
    }
};

inline void PrintTo(const SkinColor& color, std::ostream* out)
{
    *out << "(" << int(color.red) << ", " << int(color.green) << ", " << int(color.blue) << ", "
         << int(color.alpha) << ")";
}
