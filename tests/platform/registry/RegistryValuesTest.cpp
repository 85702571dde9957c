/*
 * Checks how registry values behave when set, read, enumerated and deleted through the Win32-style
 * calls. The tests create a key under HKEY_CURRENT_USER, fill it mostly through the fixture's
 * SetValue, and then call the functions directly where sizes, null pointers and short buffers
 * matter. Outputs are often filled beforehand with marks such as 0xdeadbeef or 0xff bytes, which
 * show whether a call wrote to them. Size arguments go in as room and come back as length, so they
 * are set again before a variable is reused with a different buffer.
 */
#include "RegistryTest.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/registry/SetRegistryValues.h"

#include <algorithm>

using namespace std::literals;

namespace {

// Looks from the offset to the end, so a test can skip the bytes a call was meant to write. from
// must not exceed the size; an empty rest counts as true.
bool AllBytesAre(const Bytes& bytes, BYTE value, size_t from = 0)
{
    return std::all_of(bytes.begin() + std::ptrdiff_t(from), bytes.end(),
                       [&](BYTE byte) { return byte == value; });
}

} // namespace

// Reads each stored value three ways: size alone, into a buffer of that size, and into a larger
// one. The bytes must come back as given, whatever the type claims about them.
TEST_F(RegistryTest, ValuesKeepTheirTypeAndExactlyTheBytesGiven)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    struct Case {
        const WCHAR* name;
        DWORD type;
        Bytes data;
    };
    // A \0 written in an sv literal counts as a unit, while the implied closing one does not:
    // u"abc"sv is 6 bytes and must stay 6. The rows also cover empty data and a type number
    // outside the named ones.
    const Case cases[] = {
        {.name = u"string", .type = REG_SZ, .data = TextBytes(u"Quillent Tolvar\0"sv)},
        {.name = u"empty string", .type = REG_SZ, .data = TextBytes(u"\0"sv)},
        {.name = u"string without terminator", .type = REG_SZ, .data = TextBytes(u"abc"sv)},
        {.name = u"expandable string",
         .type = REG_EXPAND_SZ,
         .data = TextBytes(u"%ProgramFiles%\\Tolvar\0"sv)},
        {.name = u"dword", .type = REG_DWORD, .data = DwordBytes(0x01020304)},
        {.name = u"binary", .type = REG_BINARY, .data = {0x00, 0xff, 0x10, 0x80, 0x7f}},
        {.name = u"four-byte binary", .type = REG_BINARY, .data = {1, 2, 3, 4}},
        {.name = u"empty binary", .type = REG_BINARY, .data = {}},
        {.name = u"multi-string", .type = REG_MULTI_SZ, .data = TextBytes(u"Dark\0Light\0\0"sv)},
        {.name = u"none", .type = REG_NONE, .data = {}},
        {.name = u"type the platform does not name", .type = 0x4242, .data = {9, 8, 7}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(platform::ToUtf8(row.name));
        SetValue(key, row.name, row.type, row.data);

        // REG_NONE is 0 and empty data has size 0, so starting from zero would hide a call that
        // wrote nothing.
        DWORD type = 0xdeadbeef;
        DWORD size = 0xdeadbeef;
        ASSERT_EQ(RegQueryValueExW(key, row.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, row.type);
        EXPECT_EQ(size, row.data.size());

        Bytes exact(size, 0xff);
        type = 0xdeadbeef;
        ASSERT_EQ(RegQueryValueExW(key, row.name, nullptr, &type, exact.data(), &size), ERROR_SUCCESS);
        EXPECT_EQ(exact, row.data);
        EXPECT_EQ(size, row.data.size());

        // Eight spare bytes follow the data: for the four-byte row the buffer is 12 bytes, the
        // first 4 are data and the last 8 must still be 0xff.
        Bytes roomy(row.data.size() + 8, 0xff);
        size = DWORD(roomy.size());
        ASSERT_EQ(RegQueryValueExW(key, row.name, nullptr, nullptr, roomy.data(), &size), ERROR_SUCCESS);
        EXPECT_EQ(size, row.data.size());
        EXPECT_TRUE(std::equal(row.data.begin(), row.data.end(), roomy.begin()));
        EXPECT_TRUE(AllBytesAre(roomy, 0xff, row.data.size()));
    }
}

TEST_F(RegistryTest, ATooSmallBufferIsLeftUntouchedAndTheNeededSizeReported)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    struct Case {
        const WCHAR* name;
        DWORD type;
        Bytes data;
        DWORD room;
    };
    // Dark with its terminator is 5 units, 10 bytes, so room for 9 misses by one. Room 0 with a
    // real pointer must fail, unlike a null pointer, which asks for the size and succeeds.
    const Case cases[] = {
        {.name = u"one byte short", .type = REG_SZ, .data = TextBytes(u"Dark\0"sv), .room = 9},
        {.name = u"no room at all", .type = REG_BINARY, .data = {1, 2, 3, 4}, .room = 0},
        {.name = u"dword into two bytes", .type = REG_DWORD, .data = DwordBytes(5), .room = 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(platform::ToUtf8(row.name));
        SetValue(key, row.name, row.type, row.data);
        // The buffer has 16 bytes whatever room is claimed, so a write past the claimed room lands
        // inside it and shows up in AllBytesAre.
        Bytes buffer(16, 0xff);
        DWORD size = row.room;
        DWORD type = 0xdeadbeef;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(RegQueryValueExW(key, row.name, nullptr, &type, buffer.data(), &size),
                  LONG(ERROR_MORE_DATA));
        EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
        EXPECT_EQ(size, row.data.size());
        EXPECT_EQ(type, row.type);
        EXPECT_TRUE(AllBytesAre(buffer, 0xff));
    }
}

TEST_F(RegistryTest, QueryValueFailuresLeaveEveryOutputAlone)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    SetValue(key, u"Present", REG_DWORD, DwordBytes(3));
    struct Case {
        const char* name;
        const WCHAR* valueName;
        bool passData;
        bool passSize;
        DWORD error;
    };
    // No default value is set on this key, so a null name finds nothing. In the last row the
    // missing size pointer is what fails, since Present exists.
    const Case cases[] = {
        {.name = "missing value",
         .valueName = u"Absent",
         .passData = true,
         .passSize = true,
         .error = ERROR_FILE_NOT_FOUND},
        {.name = "missing default value",
         .valueName = nullptr,
         .passData = true,
         .passSize = true,
         .error = ERROR_FILE_NOT_FOUND},
        {.name = "data without its size",
         .valueName = u"Present",
         .passData = true,
         .passSize = false,
         .error = ERROR_INVALID_PARAMETER},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Bytes buffer(16, 0xff);
        DWORD size = 16;
        DWORD type = 0xdeadbeef;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(RegQueryValueExW(key, row.valueName, nullptr, &type, row.passData ? buffer.data() : nullptr,
                                   row.passSize ? &size : nullptr),
                  LONG(row.error));
        EXPECT_EQ(GetLastError(), row.error);
        EXPECT_EQ(size, 16u);
        EXPECT_EQ(type, 0xdeadbeefu);
        EXPECT_TRUE(AllBytesAre(buffer, 0xff));
    }

    // Asking for the type alone is allowed: what is refused is data without a size, not a missing
    // size as such.
    DWORD type = 0xdeadbeef;
    EXPECT_EQ(RegQueryValueExW(key, u"Present", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
}

// Each write goes through one spelling and is read through the other. The second write replaces
// the first, so a single empty name is enumerated, and deleting by null removes it.
TEST_F(RegistryTest, NullAndEmptyValueNamesAreTheDefaultValue)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    SetValue(key, nullptr, REG_SZ, TextBytes(u"first\0"sv));
    EXPECT_EQ(QueryValue(key, u"").data, TextBytes(u"first\0"sv));
    SetValue(key, u"", REG_SZ, TextBytes(u"second\0"sv));
    EXPECT_EQ(QueryValue(key, nullptr).data, TextBytes(u"second\0"sv));
    EXPECT_EQ(ValueNames(key), std::vector<std::u16string>{u""});

    EXPECT_EQ(RegDeleteValueW(key, nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(ValueNames(key).empty());
}

// The second write changes the data from 3 to 5 but not the listed name. Lookup and deletion
// accept further spellings of the same name.
TEST_F(RegistryTest, ValueNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    SetValue(key, u"Ring Volume", REG_DWORD, DwordBytes(3));
    SetValue(key, u"RING VOLUME", REG_DWORD, DwordBytes(5));
    EXPECT_EQ(ValueNames(key), std::vector<std::u16string>{u"Ring Volume"});
    EXPECT_EQ(QueryValue(key, u"ring volume").data, DwordBytes(5));
    EXPECT_EQ(RegDeleteValueW(key, u"rING vOLUME"), ERROR_SUCCESS);
    EXPECT_TRUE(ValueNames(key).empty());
}

TEST_F(RegistryTest, DeletingAMissingValueFails)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    SetValue(key, u"Volume", REG_DWORD, DwordBytes(3));
    // The checks below mean nothing if the value is still there, so a failure here stops the test.
    ASSERT_EQ(RegDeleteValueW(key, u"Volume"), ERROR_SUCCESS);
    DWORD size = 0xdeadbeef;
    EXPECT_EQ(RegQueryValueExW(key, u"Volume", nullptr, nullptr, nullptr, &size), LONG(ERROR_FILE_NOT_FOUND));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(RegDeleteValueW(key, u"Volume"), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, SetValueNeedsTheDataItsSizeAnnounces)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    SetLastError(0xdeadbeef);
    // Four bytes are announced and none given: the call must fail without creating the value,
    // hence the empty name list below.
    EXPECT_EQ(RegSetValueExW(key, u"Blob", 0, REG_BINARY, nullptr, 4), LONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(ValueNames(key).empty());

    // A null pointer with size 0 is valid and stores an empty value.
    EXPECT_EQ(RegSetValueExW(key, u"Blob", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(QueryValue(key, u"Blob").data, Bytes{});
}

TEST_F(RegistryTest, EnumerationFollowsCreationOrderAndEndsWithNoMoreItems)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    // These names are not in alphabetical order, so a sorted listing would fail the check. Writing
    // ALPHA later must neither move nor rename alpha.
    for (const WCHAR* name : {u"Zeta", u"alpha", u"Mid", u""})
        SetValue(key, name, REG_DWORD, DwordBytes(1));
    SetValue(key, u"ALPHA", REG_DWORD, DwordBytes(2));
    for (const WCHAR* name : {u"Zeta", u"alpha", u"Mid"})
        RegCloseKey(CreateKey(key, name));
    RegCloseKey(CreateKey(key, u"ALPHA"));

    EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"Zeta", u"alpha", u"Mid", u""}));
    EXPECT_EQ(SubKeyNames(key), (std::vector<std::u16string>{u"Zeta", u"alpha", u"Mid"}));

    WCHAR name[16];
    std::fill(std::begin(name), std::end(name), WCHAR(0xffff));
    DWORD nameSize = 16;
    SetLastError(0xdeadbeef);
    // Indexes 4 and 3 are one past the end, with four values and three subkeys. Neither the name
    // nor its size may be touched.
    EXPECT_EQ(RegEnumValueW(key, 4, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              LONG(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(GetLastError(), 259u);
    EXPECT_EQ(RegEnumKeyExW(key, 3, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              LONG(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(nameSize, 16u);
    EXPECT_TRUE(std::all_of(std::begin(name), std::end(name), [](WCHAR c) { return c == 0xffff; }));

    // Values and subkeys are separate lists: the value Zeta goes while the subkey Zeta stays, and
    // the other way round for alpha. Later entries move up by one.
    ASSERT_EQ(RegDeleteValueW(key, u"Zeta"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyW(key, u"alpha"), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"alpha", u"Mid", u""}));
    EXPECT_EQ(SubKeyNames(key), (std::vector<std::u16string>{u"Zeta", u"Mid"}));
}

TEST_F(RegistryTest, SeveralValuesSetTogetherAreSetInTurnAsOneByOne)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    SetValue(key, u"Kept", REG_DWORD, DwordBytes(1));
    SetValue(key, u"Replaced", REG_DWORD, DwordBytes(2));

    // The entries apply in order: replaced matches Replaced without regard to case and keeps its
    // place and spelling, New is added, then the default value, and the second New overwrites the
    // type and data of the first. The key therefore goes from two names to four.
    ASSERT_EQ(platform::SetRegistryValues(key, {{.name = u"New", .value = {REG_SZ, TextBytes(u"text\0"sv)}},
                                                {.name = u"replaced", .value = {REG_BINARY, Bytes{7, 8, 9}}},
                                                {.name = u"", .value = {REG_DWORD, DwordBytes(3)}},
                                                {.name = u"New", .value = {REG_DWORD, DwordBytes(4)}}}),
              ERROR_SUCCESS);

    EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"Kept", u"Replaced", u"New", u""}));
    EXPECT_EQ(QueryValue(key, u"Kept"), (platform::RegistryValue{REG_DWORD, DwordBytes(1)}));
    EXPECT_EQ(QueryValue(key, u"Replaced"), (platform::RegistryValue{REG_BINARY, Bytes{7, 8, 9}}));
    EXPECT_EQ(QueryValue(key, u""), (platform::RegistryValue{REG_DWORD, DwordBytes(3)}));
    EXPECT_EQ(QueryValue(key, u"New"), (platform::RegistryValue{REG_DWORD, DwordBytes(4)}))
        << "the later wins";
    EXPECT_EQ(platform::SetRegistryValues(key, {}), ERROR_SUCCESS);
}

// An enumeration may read the key's values at once; what this process
// changes meanwhile still shows at the next index.
TEST_F(RegistryTest, AnEnumerationSeesWhatTheEnumeratingProcessChangesOnTheWay)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    for (const WCHAR* name : {u"A", u"B", u"C"})
        SetValue(key, name, REG_DWORD, DwordBytes(1));
    using At = std::pair<LONG, std::u16string>;
    // Reads one index afresh and pairs the status with the name, so that one comparison checks
    // both. The name is left empty on failure.
    const auto nameAt = [&](DWORD index) {
        WCHAR name[16] = {};
        DWORD size = 16;
        const LONG status = RegEnumValueW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        return At{status, status == ERROR_SUCCESS ? std::u16string(name, size) : std::u16string()};
    };

    EXPECT_EQ(nameAt(0), (At{ERROR_SUCCESS, u"A"}));
    // Deleting moves the rest down an index: B is now 0 and C is 1, so the D added next sits at 2
    // and E at 3.
    ASSERT_EQ(RegDeleteValueW(key, u"A"), ERROR_SUCCESS);
    EXPECT_EQ(nameAt(0), (At{ERROR_SUCCESS, u"B"})) << "deleting while enumerating from the start";
    SetValue(key, u"D", REG_DWORD, DwordBytes(1));
    EXPECT_EQ(nameAt(2), (At{ERROR_SUCCESS, u"D"}));
    ASSERT_EQ(platform::SetRegistryValues(key, {{.name = u"E", .value = {REG_DWORD, DwordBytes(1)}}}),
              ERROR_SUCCESS);
    EXPECT_EQ(nameAt(3), (At{ERROR_SUCCESS, u"E"}));
    EXPECT_EQ(nameAt(4), (At{ERROR_NO_MORE_ITEMS, u""}));
    // An empty subkey name deletes the key itself. The handle is still open, but index 1, which
    // held C, now answers ERROR_KEY_DELETED instead of a name.
    ASSERT_EQ(RegDeleteKeyW(key, u""), ERROR_SUCCESS);
    EXPECT_EQ(nameAt(1), (At{ERROR_KEY_DELETED, u""}));
}

TEST_F(RegistryTest, AKeyWhoseValuesNoSingleAnswerCarriesStillEnumeratesWhole)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    // Each value takes 9 MiB, 18 MiB together, and both names must still be listed in order.
    const Bytes large(9 * 1024 * 1024, 0x5a);
    SetValue(key, u"First", REG_BINARY, large);
    SetValue(key, u"Second", REG_BINARY, large);

    EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"First", u"Second"}));
}

TEST_F(RegistryTest, EnumeratedNamesNeedRoomForTheirTerminator)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent");
    SetValue(key, u"Tolvar", REG_DWORD, DwordBytes(3));
    RegCloseKey(CreateKey(key, u"Tolvar"));
    // Gives both functions one shape. The lambdas capture nothing, which lets them convert to
    // plain function pointers.
    struct Function {
        const char* name;
        LONG (*call)(HKEY, LPWSTR, LPDWORD);
    };
    const Function functions[] = {
        {"RegEnumValueW",
         [](HKEY key, LPWSTR name, LPDWORD size) {
             return RegEnumValueW(key, 0, name, size, nullptr, nullptr, nullptr, nullptr);
         }},
        {"RegEnumKeyExW",
         [](HKEY key, LPWSTR name, LPDWORD size) {
             return RegEnumKeyExW(key, 0, name, size, nullptr, nullptr, nullptr, nullptr);
         }},
    };
    struct Case {
        const char* name;
        DWORD room;
        LONG status;
    };
    // Tolvar has 6 units and needs 7 with its terminator, so room for 6 is not enough.
    const Case cases[] = {
        {.name = "room for the terminator", .room = 7, .status = ERROR_SUCCESS},
        {.name = "no room for the terminator", .room = 6, .status = ERROR_MORE_DATA},
        {.name = "no room at all", .room = 0, .status = ERROR_MORE_DATA},
    };
    for (const Function& function : functions) {
        for (const Case& row : cases) {
            SCOPED_TRACE(std::string(function.name) + ", " + row.name);
            std::u16string name(16, WCHAR(0xffff));
            DWORD size = row.room;
            EXPECT_EQ(function.call(key, name.data(), &size), row.status);
            if (row.status == ERROR_SUCCESS) {
                // On success the size leaves out the terminator: 6, though 7 units were written
                // and the other 9 keep their mark.
                EXPECT_EQ(size, 6u);
                EXPECT_EQ(name, std::u16string(u"Tolvar\0", 7) + std::u16string(9, WCHAR(0xffff)));
            } else {
                // Unlike RegQueryValueExW with a short data buffer, a short name buffer does not
                // get the needed size back, so a caller cannot learn it from this failure.
                EXPECT_EQ(size, row.room);
                EXPECT_EQ(name, std::u16string(16, WCHAR(0xffff)));
            }
        }
    }
}

TEST_F(RegistryTest, EnumValueReportsDataThatDoesNotFitAfterWritingTheName)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    SetValue(key, u"Volume", REG_DWORD, DwordBytes(3));
    SetValue(key, u"Skin", REG_SZ, TextBytes(u"Dark\0"sv));

    WCHAR name[16];
    DWORD nameSize = 16;
    DWORD type = 0xdeadbeef;
    Bytes data(8, 0xff);
    DWORD dataSize = 8;
    // Index 1 is Skin, the second value created. Its 10 bytes do not fit in 8, so the data stays
    // untouched while name, type and needed size are filled in.
    EXPECT_EQ(RegEnumValueW(key, 1, name, &nameSize, nullptr, &type, data.data(), &dataSize),
              LONG(ERROR_MORE_DATA));
    EXPECT_EQ(std::u16string(name, nameSize), u"Skin");
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(dataSize, 10u);
    EXPECT_TRUE(AllBytesAre(data, 0xff));

    // The last call left nameSize at 4, too small for Skin and its terminator, so it goes back to
    // 16.
    nameSize = 16;
    dataSize = 0xdeadbeef;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &nameSize, nullptr, nullptr, nullptr, &dataSize), ERROR_SUCCESS);
    EXPECT_EQ(dataSize, 10u);

    data.assign(12, 0xff);
    nameSize = 16;
    dataSize = 12;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &nameSize, nullptr, &type, data.data(), &dataSize), ERROR_SUCCESS);
    EXPECT_EQ(dataSize, 10u);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 10), TextBytes(u"Dark\0"sv));
    EXPECT_TRUE(AllBytesAre(data, 0xff, 10));

    nameSize = 16;
    // Three misuses follow: data without its size, a name without its size, and a size without a
    // name.
    EXPECT_EQ(RegEnumValueW(key, 0, name, &nameSize, nullptr, nullptr, data.data(), nullptr),
              LONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegEnumValueW(key, 0, name, nullptr, nullptr, nullptr, nullptr, nullptr),
              LONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegEnumKeyExW(key, 0, nullptr, &nameSize, nullptr, nullptr, nullptr, nullptr),
              LONG(ERROR_INVALID_PARAMETER));
}

TEST_F(RegistryTest, QueryInfoKeyReportsCountsAndTheLongestNamesAndData)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    RegCloseKey(CreateKey(key, u"A"));
    RegCloseKey(CreateKey(key, u"Longer name"));
    // The longest name and the longest data belong to different values, so each maximum must be
    // found by itself: Longest value has 13 units but 4 bytes, x has 1 unit and 10 bytes.
    SetValue(key, u"x", REG_BINARY, Bytes(10, 1));
    SetValue(key, u"Longest value", REG_DWORD, DwordBytes(1));
    SetValue(key, nullptr, REG_SZ, TextBytes(u"\0"sv));

    WCHAR keyClass[8];
    std::fill(std::begin(keyClass), std::end(keyClass), WCHAR(0xffff));
    DWORD classSize = 8;
    DWORD subKeys = 0xdeadbeef, maxSubKeyLength = 0xdeadbeef, maxClassLength = 0xdeadbeef,
          values = 0xdeadbeef, maxValueNameLength = 0xdeadbeef, maxValueLength = 0xdeadbeef,
          securityDescriptor = 0xdeadbeef;
    FILETIME lastWrite{0xdeadbeef, 0xdeadbeef};
    ASSERT_EQ(RegQueryInfoKeyW(key, keyClass, &classSize, nullptr, &subKeys, &maxSubKeyLength,
                               &maxClassLength, &values, &maxValueNameLength, &maxValueLength,
                               &securityDescriptor, &lastWrite),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 2u);
    EXPECT_EQ(maxSubKeyLength, 11u);
    EXPECT_EQ(values, 3u);
    EXPECT_EQ(maxValueNameLength, 13u);
    EXPECT_EQ(maxValueLength, 10u);
    EXPECT_EQ(classSize, 0u);
    EXPECT_EQ(keyClass[0], 0);
    EXPECT_EQ(maxClassLength, 0u);
    EXPECT_EQ(securityDescriptor, 0u);
    EXPECT_EQ(FileTimeToU64(lastWrite), 0u);

    // CreateKey opens the A made above, as it exists already. An empty key must report 0 for its
    // maxima too, not leave the outputs as they were.
    const HKEY empty = CreateKey(key, u"A");
    subKeys = values = maxSubKeyLength = maxValueLength = 0xdeadbeef;
    ASSERT_EQ(RegQueryInfoKeyW(empty, nullptr, nullptr, nullptr, &subKeys, &maxSubKeyLength, nullptr, &values,
                               nullptr, &maxValueLength, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(maxSubKeyLength, 0u);
    EXPECT_EQ(values, 0u);
    EXPECT_EQ(maxValueLength, 0u);
}
