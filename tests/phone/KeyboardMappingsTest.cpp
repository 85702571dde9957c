/*
 * Writes values under the keyboard mappings registry key, loads them with
 * Keys::LoadKeyboardMappings and checks which dial key slot a character code then maps to. A
 * value's name is a character code in hex and its text a comma-separated list of such codes; the
 * first one that is a dial key other than the name's own gives the alias. The loaded aliases stay
 * in the key module after a test, so the teardown deletes the registry key and loads once more to
 * empty them.
 */
#include "phone/Keys.h"

#include "platform/registry/registry.h"
#include "support/DeviceTest.h"

#include <string>
#include <vector>

namespace {

constexpr char16_t kMappings[] = u"Security\\Phone\\PhoneKeyMatch\\KeyboardMappings";

struct Value {
    std::u16string name;
    std::u16string text;
    DWORD type = REG_SZ;
    // Stored without its terminating NUL.
    bool unterminated = false;
};

// What a character code must map to after the load; slot is Keys::kNoKey where the code must have
// no alias.
struct Alias {
    UINT character;
    int slot;
};

class KeyboardMappingsTest : public DeviceTest {
protected:
    void TearDown() override
    {
        // The delete comes before the load, since it is a load without the key that empties the
        // aliases. Both run before the base teardown, while the test's device is still there.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMappings);
        Keys::LoadKeyboardMappings();
        DeviceTest::TearDown();
    }

    static void Seed(const std::vector<Value>& values)
    {
        // The values of the case before must go, or their aliases would be loaded again along with
        // the new ones.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMappings);
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMappings, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        for (const Value& value : values) {
            // The registry takes the size in bytes. The text 31,4A,32 has 8 characters and goes in
            // as 18 bytes with its NUL; the unterminated text of 1024 characters goes in as 2048
            // bytes without one.
            const DWORD size = DWORD((value.text.size() + (value.unterminated ? 0 : 1)) * sizeof(char16_t));
            ASSERT_EQ(RegSetValueExW(key, value.name.c_str(), 0, value.type,
                                     reinterpret_cast<const BYTE*>(value.text.c_str()), size),
                      ERROR_SUCCESS);
        }
        RegCloseKey(key);
    }
};

// A text of exactly length characters: the codes, then blanks.
std::u16string Padded(std::u16string codes, size_t length)
{
    codes.resize(length, u' ');
    return codes;
}

std::u16string Repeated(std::u16string_view part, size_t times)
{
    std::u16string text;
    for (size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

} // namespace

TEST_F(KeyboardMappingsTest, EachValueGivesItsCharacterTheFirstOtherDialKeyItLists)
{
    // In the first case 31 is the character 1 itself and 4A is no dial key, so 32 gives the slot
    // of digit 2. In the last case the text has 2 + 400 * 3 = 1202 characters, more than the 1024
    // that fill the buffer, so its leading 38 gives no alias either.
    const struct {
        const char* name;
        std::vector<Value> values;
        std::vector<Alias> aliases;
    } cases[] = {
        {.name = "the name's own code and a code that is no dial key are skipped",
         .values = {{u"31", u"31,4A,32"}},
         .aliases = {{0x31, Keys::kDigit0 + 2}}},
        {.name = "only the first dial key counts",
         .values = {{u"41", u"32,33"}, {u"42", u"23,2A"}},
         .aliases = {{0x41, Keys::kDigit0 + 2}, {0x42, Keys::kPound}}},
        {.name = "a value that lists no dial key gives no alias",
         .values = {{u"43", u"43,4A"}},
         .aliases = {{0x43, Keys::kNoKey}}},
        {.name = "a value that is not text is skipped",
         .values = {{u"44", u"32", REG_BINARY}, {u"45", u"33"}},
         .aliases = {{0x44, Keys::kNoKey}, {0x45, Keys::kDigit0 + 3}}},
        {.name = "codes may have a prefix and blanks",
         .values = {{u"0x46", u" 0x35 ,36"}},
         .aliases = {{0x46, Keys::kDigit0 + 5}}},
        {.name = "a value that fills the buffer without its terminator is read to its end",
         .values = {{u"47", Padded(u"37", 1024), REG_SZ, true}},
         .aliases = {{0x47, Keys::kDigit0 + 7}}},
        {.name = "a value too long for the buffer is skipped and the rest still load",
         .values = {{u"48", u"38" + Repeated(u",4A", 400)}, {u"49", u"39"}},
         .aliases = {{0x48, Keys::kNoKey}, {0x49, Keys::kDigit0 + 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seed(c.values);

        // A skipped value is no failure: the load returns true for the cases with a wrong type or
        // an overlong text as well.
        EXPECT_TRUE(Keys::LoadKeyboardMappings());

        for (const Alias& alias : c.aliases)
            EXPECT_EQ(Keys::IndexFromAlias(alias.character), alias.slot) << std::hex << alias.character;
    }
}

TEST_F(KeyboardMappingsTest, WithoutTheKeyTheAliasesAreEmptied)
{
    Seed({{u"31", u"32"}});
    ASSERT_TRUE(Keys::LoadKeyboardMappings());
    ASSERT_EQ(Keys::IndexFromAlias(0x31), Keys::kDigit0 + 2);

    // The alias was there a moment ago, so finding none after this load shows that a load clears
    // the old table even when it has nothing to read.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMappings);
    EXPECT_TRUE(Keys::LoadKeyboardMappings());

    EXPECT_EQ(Keys::IndexFromAlias(0x31), Keys::kNoKey);
}

TEST_F(KeyboardMappingsTest, AnAliasedCharacterPressesItsDialKey)
{
    // 6A is the letter j and 35 the digit 5. Typing j must press both the slot of digit 5 and the
    // character slot, and the latter keeps the typed j, not the 5 it stands for.
    Seed({{u"6A", u"6A,35"}});
    ASSERT_TRUE(Keys::LoadKeyboardMappings());
    Keys::Reset(Keys::kAllSlots);

    Keys::OnChar(u'j');
    Keys::Tick();

    EXPECT_EQ(Keys::Event(Keys::kDigit0 + 5), KeyEvent::Press);
    EXPECT_EQ(Keys::Event(Keys::kCharacter), KeyEvent::Press);
    EXPECT_EQ(Keys::VkFromIndex(Keys::kCharacter), UINT(u'j'));
    Keys::Reset(Keys::kAllSlots);
}
