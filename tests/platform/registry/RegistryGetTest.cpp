/*
 * Checks the calls that read or write one registry value, named by key, subkey and value name, and
 * answer with an HRESULT. The fixture stores values of differing types and sizes under one key
 * before each test, and tables of cases then pair a request with its expected result. Outputs and
 * the thread's last error are preset to marker values, so a call that should write nothing can be
 * told from one that wrote. One test makes the number read through the shell library's export
 * instead of calling it directly.
 */
#include "RegistryTest.h"

#include "platform/base/errors.h"
#include "platform/loader/loader.h"
#include "platform/registry/regext.h"

#include <algorithm>

using namespace std::literals;

namespace {

constexpr auto kTolvar = u"Software\\Quillent\\Tolvar 3";

class RegistryGetTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        const HKEY key = CreateKey(HKEY_CURRENT_USER, kTolvar);
        SetValue(key, u"Number", REG_DWORD, DwordBytes(0x01020304));
        // The type is right but only two bytes are stored, so a read that checked the type alone
        // would accept it.
        SetValue(key, u"Short", REG_DWORD, {1, 2});
        // The sv suffix keeps the written \0 in the view's length: "Text" is stored as five units
        // with its terminator, "Unended" below as four without one.
        SetValue(key, u"Text", REG_SZ, TextBytes(u"Dark\0"sv));
        SetValue(key, u"Unended", REG_SZ, TextBytes(u"Dark"sv));
        SetValue(key, u"Two", REG_SZ, TextBytes(u"on\0off\0"sv));
        SetValue(key, u"Expandable", REG_EXPAND_SZ, TextBytes(u"%Dark%\0"sv));
        SetValue(key, u"Binary", REG_BINARY, DwordBytes(7));
        SetValue(key, nullptr, REG_DWORD, DwordBytes(99));
        RegCloseKey(key);
        // Opened and closed at once, which leaves a handle value that was valid earlier but no
        // longer is.
        closedKey_ = CreateKey(HKEY_CURRENT_USER, kTolvar);
        RegCloseKey(closedKey_);
    }

    HKEY closedKey_ = 0;
};

} // namespace

TEST_F(RegistryGetTest, DwordReadsOnlyAFourByteNumberAndWritesNothingOtherwise)
{
    const HKEY quillent = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent");
    struct Case {
        const char* name;
        HKEY key;
        LPCWSTR subKey;
        LPCWSTR valueName;
        HRESULT result;
        DWORD read;
    };
    // Failing rows expect 0xdeadbeef, the preset content of the output. "below an open key" also
    // asks for "number" in lower case, so value names have to match whatever their case.
    const Case cases[] = {
        {"number", HKEY_CURRENT_USER, kTolvar, u"Number", S_OK, 0x01020304},
        {"default value", HKEY_CURRENT_USER, kTolvar, nullptr, S_OK, 99},
        {"below an open key", quillent, u"Tolvar 3", u"number", S_OK, 0x01020304},
        {"in the key itself", quillent, nullptr, u"Number", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
         0xdeadbeef},
        {"missing key", HKEY_CURRENT_USER, u"Software\\Missing", u"Number",
         HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), 0xdeadbeef},
        {"missing value", HKEY_CURRENT_USER, kTolvar, u"Missing", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
         0xdeadbeef},
        {"text", HKEY_CURRENT_USER, kTolvar, u"Text", E_DATATYPE_MISMATCH, 0xdeadbeef},
        {"four binary bytes", HKEY_CURRENT_USER, kTolvar, u"Binary", E_DATATYPE_MISMATCH, 0xdeadbeef},
        {"two-byte number", HKEY_CURRENT_USER, kTolvar, u"Short", E_DATATYPE_MISMATCH, 0xdeadbeef},
        {"closed key", closedKey_, nullptr, u"Number", E_INVALIDARG, 0xdeadbeef},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        DWORD read = 0xdeadbeef;
        // Failure is reported through the HRESULT alone; the thread's last error has to come
        // through unchanged, on success too.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(RegistryGetDWORD(row.key, row.subKey, row.valueName, &read), row.result);
        EXPECT_EQ(read, row.read);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    }
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, kTolvar, u"Number", nullptr), E_INVALIDARG);
    RegCloseKey(quillent);
}

TEST_F(RegistryGetTest, StringReadsTextThatFitsWithItsTerminatorAndWritesNothingOtherwise)
{
    struct Case {
        const char* name;
        LPCWSTR valueName;
        // Counted in characters with room for the terminator: "Dark" needs 5, so 5 succeeds and 4
        // is refused, even for a value stored without one.
        UINT chars;
        HRESULT result;
        std::u16string read;
    };
    const Case cases[] = {
        {"text", u"Text", 16, S_OK, u"Dark"},
        {"exactly fits", u"Text", 5, S_OK, u"Dark"},
        {"no room for the terminator", u"Text", 4, E_INSUFFICIENT_BUFFER, u""},
        {"stored without terminator", u"Unended", 5, S_OK, u"Dark"},
        {"up to the first terminator", u"Two", 3, S_OK, u"on"},
        {"number", u"Number", 16, E_DATATYPE_MISMATCH, u""},
        {"expandable text", u"Expandable", 16, E_DATATYPE_MISMATCH, u""},
        {"missing value", u"Missing", 16, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), u""},
        {"no room at all", u"Text", 0, E_INVALIDARG, u""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        WCHAR buffer[16];
        // Zeros would look like a written terminator, so the buffer is filled with a unit none of
        // the texts contain.
        std::ranges::fill(buffer, WCHAR(0xFFFF));
        SetLastError(0xdeadbeef);
        EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, kTolvar, row.valueName, buffer, row.chars),
                  row.result);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        if (row.result == S_OK) {
            EXPECT_EQ(std::u16string(buffer), row.read);
            // Skips the text and its terminator. For "Two", units 0 to 2 hold "on" and its
            // terminator, and units 3 to 15 must still be 0xFFFF, which shows that "off" was not
            // copied.
            EXPECT_TRUE(std::all_of(buffer + row.read.size() + 1, std::end(buffer), [](WCHAR unit) {
                return unit == 0xFFFF;
            })) << "nothing written past the terminator";
        } else {
            EXPECT_TRUE(std::ranges::all_of(buffer, [](WCHAR unit) { return unit == 0xFFFF; }));
        }
    }
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, kTolvar, u"Text", nullptr, 16), E_INVALIDARG);
    WCHAR buffer[16];
    EXPECT_EQ(RegistryGetString(closedKey_, nullptr, u"Text", buffer, 16), E_INVALIDARG);
}

TEST_F(RegistryGetTest, TheShellLibraryExportsTheDwordReadAsOrdinal333)
{
    const HMODULE shell = LoadLibraryW(u"aygshell.dll");
    ASSERT_NE(shell, 0u);
    using DwordRead = HRESULT (*)(HKEY, LPCWSTR, LPCWSTR, DWORD*);
    // MAKEINTRESOURCEW passes the ordinal in place of a name. The step through void (*)() is the
    // neutral function type that compilers accept between unrelated signatures; the call itself is
    // made through DwordRead.
    const auto read = reinterpret_cast<DwordRead>(reinterpret_cast<void (*)()>(
        GetProcAddressW(shell, MAKEINTRESOURCEW(kShellRegistryGetDwordOrdinal))));
    ASSERT_NE(read, nullptr);
    DWORD value = 0xdeadbeef;
    EXPECT_EQ(read(HKEY_CURRENT_USER, kTolvar, u"Number", &value), S_OK);
    EXPECT_EQ(value, 0x01020304u);
    value = 0xdeadbeef;
    EXPECT_EQ(read(HKEY_CURRENT_USER, kTolvar, u"Text", &value), E_DATATYPE_MISMATCH);
    EXPECT_EQ(value, 0xdeadbeefu);
    FreeLibrary(shell);
}

TEST_F(RegistryGetTest, SetDwordMakesMissingKeysAndReplacesAValueOfAnyType)
{
    // The rows run against one registry in turn. The last one needs every key on its path made
    // before the value can be stored.
    const struct {
        const char* name;
        LPCWSTR subKey;
        LPCWSTR valueName;
    } cases[] = {
        {"over a number", kTolvar, u"Number"},
        {"over text", kTolvar, u"Text"},
        {"a new value", kTolvar, u"Fresh"},
        {"below missing keys", u"System\\State\\Deeper", u"Touchlock"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, row.subKey, row.valueName, 0x0A0B0C0D), S_OK);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        DWORD read = 0;
        EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, row.subKey, row.valueName, &read), S_OK);
        EXPECT_EQ(read, 0x0A0B0C0Du);
    }
    EXPECT_EQ(RegistrySetDWORD(closedKey_, nullptr, u"Number", 1), E_INVALIDARG);
}
