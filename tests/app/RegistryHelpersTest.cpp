/*
 * Exercises the registry helpers against keys under HKEY_CURRENT_USER, checking what is stored,
 * what a failed read leaves behind and what deletion removes. The fixture opens one key, creating
 * it if needed, and closes it after the test. Values go in through the write helpers and come back
 * either through the read helpers or, as raw type and bytes, through Stored. Writes are asserted
 * rather than expected, because the reads that follow depend on them.
 */
#include "app/RegistryHelpers.h"
#include "platform/registry/registry.h"
#include "support/DeviceTest.h"

#include <array>

namespace {

class RegistryHelpersTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3", key_, true));
    }
    void TearDown() override
    {
        CloseRegKey(key_);
        DeviceTest::TearDown();
    }

    // The stored type and bytes of a value, read past the helpers.
    std::pair<DWORD, std::vector<BYTE>> Stored(const char16_t* name)
    {
        // The first query passes no buffer and learns just the size; the second fills a vector of
        // that size. A failed query is reported but does not stop the test.
        DWORD type = 0, size = 0;
        EXPECT_EQ(RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        std::vector<BYTE> data(size);
        EXPECT_EQ(RegQueryValueExW(key_, name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
        return {type, data};
    }

    HKEY key_ = 0;
};

} // namespace

TEST_F(RegistryHelpersTest, WritersStoreTheTypesAndSizesReadersExpect)
{
    const BYTE flags[3] = {1, 0, 1};
    ASSERT_TRUE(WriteRegBinary(key_, u"Flags", flags, sizeof flags));
    ASSERT_TRUE(WriteRegString(key_, u"Theme", u"Dark"));
    ASSERT_TRUE(WriteRegString(key_, u"Empty", u""));
    ASSERT_TRUE(WriteRegDword(key_, u"Count", 0x01020304));
    ASSERT_TRUE(WriteRegBool(key_, u"On", true));

    EXPECT_EQ(Stored(u"Flags"), (std::pair<DWORD, std::vector<BYTE>>{REG_BINARY, {1, 0, 1}}));
    // String sizes are in bytes and include the terminator: four letters and a zero at two bytes
    // each make ten.
    EXPECT_EQ(Stored(u"Theme"),
              (std::pair<DWORD, std::vector<BYTE>>{REG_SZ, {'D', 0, 'a', 0, 'r', 0, 'k', 0, 0, 0}}));
    EXPECT_EQ(Stored(u"Empty"), (std::pair<DWORD, std::vector<BYTE>>{REG_SZ, {0, 0}}));
    // Low byte first, so 0x01020304 is stored as 4, 3, 2, 1.
    EXPECT_EQ(Stored(u"Count"), (std::pair<DWORD, std::vector<BYTE>>{REG_DWORD, {4, 3, 2, 1}}));
    EXPECT_EQ(Stored(u"On"), (std::pair<DWORD, std::vector<BYTE>>{REG_DWORD, {1, 0, 0, 0}}));

    // The preset text tells a successful read of an empty string from a read that stored nothing.
    std::u16string text = u"default";
    EXPECT_TRUE(ReadRegString(key_, u"Empty", text));
    EXPECT_EQ(text, u"");
}

TEST_F(RegistryHelpersTest, FailedReadsKeepTheirDefaults)
{
    // Probes the longest readable string: 1024 characters are refused, while substr(1) drops one
    // and the remaining 1023 are read.
    std::u16string longText(1024, u'x');
    ASSERT_TRUE(WriteRegString(key_, u"Long", longText));
    ASSERT_TRUE(WriteRegString(key_, u"Fits", longText.substr(1)));
    const BYTE five[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(WriteRegBinary(key_, u"Five", five, sizeof five));

    std::u16string text = u"default";
    EXPECT_FALSE(ReadRegString(key_, u"Long", text));
    EXPECT_EQ(text, u"default");
    EXPECT_FALSE(ReadRegString(key_, u"Missing", text));
    EXPECT_EQ(text, u"default");
    EXPECT_TRUE(ReadRegString(key_, u"Fits", text));
    EXPECT_EQ(text.size(), 1023u);

    DWORD number = 0xdeadbeef;
    EXPECT_FALSE(ReadRegDword(key_, u"Five", number));
    EXPECT_FALSE(ReadRegDword(key_, u"Missing", number));
    EXPECT_EQ(number, 0xdeadbeefu);

    bool flag = true;
    EXPECT_FALSE(ReadRegBool(key_, u"Missing", flag));
    EXPECT_TRUE(flag);

    // All bytes start as 0xFF so that even a partial copy of the five stored bytes would show.
    std::array<BYTE, 4> bytes = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(ReadRegBinary(key_, u"Five", bytes.data(), 4));
    EXPECT_EQ(bytes, (std::array<BYTE, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(RegistryHelpersTest, ReadsIgnoreTheStoredType)
{
    const BYTE two[2] = {7, 8};
    ASSERT_TRUE(WriteRegBinary(key_, u"Two", two, sizeof two));
    std::array<BYTE, 4> bytes = {0xFF, 0xFF, 0xFF, 0xFF};
    // A value shorter than the buffer is accepted: 7 and 8 are copied and the last two bytes stay
    // 0xFF.
    EXPECT_TRUE(ReadRegBinary(key_, u"Two", bytes.data(), 4));
    EXPECT_EQ(bytes, (std::array<BYTE, 4>{7, 8, 0xFF, 0xFF}));

    const BYTE four[4] = {0x10, 0, 0, 0};
    ASSERT_TRUE(WriteRegBinary(key_, u"Spacing", four, sizeof four));
    DWORD number = 0;
    EXPECT_TRUE(ReadRegDword(key_, u"Spacing", number));
    EXPECT_EQ(number, 0x10u);

    ASSERT_TRUE(WriteRegDword(key_, u"Word", 0x0A0B0C0D));
    EXPECT_TRUE(ReadRegBinary(key_, u"Word", bytes.data(), 4));
    EXPECT_EQ(bytes, (std::array<BYTE, 4>{0x0D, 0x0C, 0x0B, 0x0A}));

    ASSERT_TRUE(WriteRegDword(key_, u"Flag", 7));
    bool flag = false;
    EXPECT_TRUE(ReadRegBool(key_, u"Flag", flag));
    EXPECT_TRUE(flag);

    ASSERT_TRUE(WriteRegBinary(key_, u"Short", two, sizeof two));
    // Two bytes are enough for a number: 7 is the low byte and 8 the next, giving 0x0807.
    EXPECT_TRUE(ReadRegDword(key_, u"Short", number));
    EXPECT_EQ(number, 0x0807u);
}

TEST_F(RegistryHelpersTest, ExistenceAndDeletion)
{
    ASSERT_TRUE(WriteRegDword(key_, u"Ct", 1));
    EXPECT_TRUE(RegValueExists(key_, u"ct"));
    EXPECT_TRUE(DeleteRegValue(key_, u"Ct"));
    EXPECT_FALSE(RegValueExists(key_, u"Ct"));
    EXPECT_FALSE(DeleteRegValue(key_, u"Ct"));
}

TEST_F(RegistryHelpersTest, KeyTreeIsDeletedWholeButOnlyUnderAnExistingParent)
{
    HKEY sub = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3\\Options\\Filter", sub, true));
    ASSERT_TRUE(WriteRegDword(sub, u"Count", 2));
    CloseRegKey(sub);

    EXPECT_FALSE(DeleteRegKeyTree(HKEY_CURRENT_USER, u"Software\\Missing\\Options"));
    EXPECT_TRUE(DeleteRegKeyTree(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3\\Options"));
    EXPECT_FALSE(OpenRegKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3\\Options\\Filter", sub, false));
    EXPECT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3", sub, false));
    CloseRegKey(sub);

    // A path without a backslash names no parent, so the key sits directly under HKEY_CURRENT_USER
    // and must still be deletable.
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"Top", sub, true));
    CloseRegKey(sub);
    EXPECT_TRUE(DeleteRegKeyTree(HKEY_CURRENT_USER, u"Top"));
    EXPECT_FALSE(OpenRegKey(HKEY_CURRENT_USER, u"Top", sub, false));
}

TEST_F(RegistryHelpersTest, OpeningAMissingKeyWithoutCreationFailsAndKeepsTheHandle)
{
    // A recognisable value, since a failed open that cleared the handle would go unnoticed if it
    // began as 0.
    HKEY key = 0xdeadbeef;
    EXPECT_FALSE(OpenRegKey(HKEY_CURRENT_USER, u"Software\\Nowhere", key, false));
    EXPECT_EQ(key, 0xdeadbeefu);
}
