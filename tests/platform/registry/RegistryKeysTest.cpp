/*
 * Checks how registry keys are created, opened, named, deleted and closed. The tests build small
 * trees below the predefined roots, act through one handle or path and look at the outcome through
 * another, by listing subkeys or reading back a value. Handles and keys have separate lives here:
 * several handles may share a key, closing one leaves the key in place, and deleting a key leaves
 * its handles open but useless. Many failure checks preset the output and the last error to
 * 0xdeadbeef to see what the call touched. Several tests compare complete subkey lists, so they
 * depend on starting from empty roots.
 */
#include "RegistryTest.h"

#include "platform/base/errors.h"

TEST_F(RegistryTest, CreateMakesMissingParentsAndReportsWhetherTheKeyIsNew)
{
    HKEY first = 0xdeadbeef;
    DWORD disposition = 0xdeadbeef;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &first, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // Handles must have their lowest bit clear. The preset 0xdeadbeef is odd, so this also fails
    // if the call never wrote the handle.
    EXPECT_EQ(first & 1, 0u);

    HKEY second = 0xdeadbeef;
    disposition = 0xdeadbeef;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &second, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_NE(second, first);
    EXPECT_EQ(second & 1, 0u);

    // The parents made on the way are keys in their own right: Software can be opened, and it
    // lists its direct child only, not the deeper "Tolvar 3".
    const HKEY software = OpenKey(HKEY_CURRENT_USER, u"Software");
    EXPECT_EQ(SubKeyNames(software), std::vector<std::u16string>{u"Quillent"});
    HKEY third = 0xdeadbeef;
    disposition = 0xdeadbeef;
    // Reaches the same key from another base with a shorter path. Options and access are 0 this
    // time, and the existing key must still open.
    ASSERT_EQ(
        RegCreateKeyExW(software, u"Quillent\\Tolvar 3", 0, nullptr, 0, 0, nullptr, &third, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    // Written through one handle and read through another that was opened by a different route,
    // which shows that both refer to one key and not to copies.
    SetValue(first, u"Volume", REG_DWORD, DwordBytes(7));
    EXPECT_EQ(QueryValue(third, u"Volume").data, DwordBytes(7));

    HKEY other = 0xdeadbeef;
    // Each root is a tree of its own, so a path made below HKEY_CURRENT_USER must not be found
    // below HKEY_LOCAL_MACHINE.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Quillent", 0, 0, &other),
              LONG(ERROR_FILE_NOT_FOUND));

    for (const HKEY key : {first, second, third, software})
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, OpeningAMissingKeyFailsAndLeavesTheResultAlone)
{
    // Gives the rows something to miss narrowly: the first finds the parent but not the leaf, the
    // second fails at its first name, and the third has the right path under the wrong root.
    RegCloseKey(CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent"));
    struct Case {
        const char* name;
        HKEY base;
        const WCHAR* subKey;
    };
    const Case cases[] = {
        {.name = "missing leaf", .base = HKEY_CURRENT_USER, .subKey = u"Software\\Quillent\\Absent"},
        {.name = "missing parent", .base = HKEY_CURRENT_USER, .subKey = u"Absent\\Quillent"},
        {.name = "key of another root", .base = HKEY_LOCAL_MACHINE, .subKey = u"Software\\Quillent"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        HKEY result = 0xdeadbeef;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(RegOpenKeyExW(row.base, row.subKey, 0, KEY_READ, &result), LONG(ERROR_FILE_NOT_FOUND));
        EXPECT_EQ(result, 0xdeadbeefu);
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
    // A failed open must not make keys along its path. Had "Absent\\Quillent" left its parent
    // behind, the root would list two names here.
    EXPECT_EQ(SubKeyNames(HKEY_CURRENT_USER), std::vector<std::u16string>{u"Software"});
    EXPECT_TRUE(SubKeyNames(HKEY_LOCAL_MACHINE).empty());
}

TEST_F(RegistryTest, KeyNamesAreFoundWhateverTheirSpelling)
{
    // The key is made as "created" and must be reached again as "spelledOtherwise". "stored" is
    // the name "parent" should then list: the spelling used at creation, without any backslashes
    // around it.
    struct Case {
        const char* name;
        const WCHAR* created;
        const WCHAR* spelledOtherwise;
        const WCHAR* parent;
        const WCHAR* stored;
    };
    // Only the backslash separates names, and empty names between backslashes are dropped, so
    // "Doubled", two backslashes, "Tolvar" and a trailing one give two keys. Case is ignored
    // beyond ASCII as well: "ö" has to match "Ö". Quotation marks, slashes, wildcards and
    // characters outside the basic plane are ordinary parts of a name.
    const Case cases[] = {
        {.name = "case differs",
         .created = u"Case\\Quillent\\Tolvar",
         .spelledOtherwise = u"CASE\\quillent\\tOLVAR",
         .parent = u"Case\\Quillent",
         .stored = u"Tolvar"},
        {.name = "leading backslash",
         .created = u"\\Leading\\Tolvar",
         .spelledOtherwise = u"Leading\\Tolvar",
         .parent = u"Leading",
         .stored = u"Tolvar"},
        {.name = "repeated and trailing backslashes",
         .created = u"Doubled\\\\Tolvar\\",
         .spelledOtherwise = u"\\Doubled\\Tolvar",
         .parent = u"Doubled",
         .stored = u"Tolvar"},
        {.name = "quotation marks",
         .created = u"Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\"",
         .spelledOtherwise = u"software\\microsoft\\today\\items\\\"QUILLENT TOLVAR\"",
         .parent = u"Software\\Microsoft\\Today\\Items",
         .stored = u"\"Quillent Tolvar\""},
        {.name = "other characters",
         .created = u"Symbols\\Größe <1/2> *?.: 😀",
         .spelledOtherwise = u"SYMBOLS\\GRÖßE <1/2> *?.: 😀",
         .parent = u"Symbols",
         .stored = u"Größe <1/2> *?.: 😀"},
    };
    // The rows share one registry, so each uses a parent of its own; a shared parent would list
    // more than the single name expected below.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const HKEY key = CreateKey(HKEY_CURRENT_USER, row.created);
        SetValue(key, u"Marker", REG_DWORD, DwordBytes(7));

        HKEY again = 0;
        DWORD disposition = 0xdeadbeef;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, row.spelledOtherwise, 0, nullptr, 0, 0, nullptr, &again,
                                  &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
        // The disposition alone would not show which key was opened; finding the marker does.
        EXPECT_EQ(QueryValue(again, u"Marker").data, DwordBytes(7));

        const HKEY parent = OpenKey(HKEY_CURRENT_USER, row.parent);
        EXPECT_EQ(SubKeyNames(parent), std::vector<std::u16string>{row.stored});
        for (const HKEY open : {key, again, parent})
            RegCloseKey(open);
    }
}

TEST_F(RegistryTest, NullOrEmptySubKeyOpensTheSameKeyUnderANewHandle)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent");
    struct Case {
        const char* name;
        const WCHAR* subKey;
        bool create;
    };
    const Case cases[] = {
        {.name = "open NULL", .subKey = nullptr, .create = false},
        {.name = "open empty", .subKey = u"", .create = false},
        {.name = "create NULL", .subKey = nullptr, .create = true},
        {.name = "create empty", .subKey = u"", .create = true},
    };
    // Rises by one per row, from 1 to 4, so a value left over from the row before cannot pass for
    // the new one.
    DWORD marker = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        HKEY again = 0xdeadbeef;
        DWORD disposition = 0xdeadbeef;
        const LONG status =
            row.create ? RegCreateKeyExW(key, row.subKey, 0, nullptr, 0, 0, nullptr, &again, &disposition)
                       : RegOpenKeyExW(key, row.subKey, 0, 0, &again);
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_NE(again, key);
        // Opening has no disposition to report, so in those rows the preset value must still be
        // there.
        EXPECT_EQ(disposition, row.create ? REG_OPENED_EXISTING_KEY : 0xdeadbeef);

        SetValue(again, u"Marker", REG_DWORD, DwordBytes(++marker));
        // The new handle is closed before the value is read through the first one, which shows
        // that closing one handle neither closes the other nor undoes the write.
        EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
        EXPECT_EQ(QueryValue(key, u"Marker").data, DwordBytes(marker));
    }
    EXPECT_EQ(SubKeyNames(key), std::vector<std::u16string>{});

    // A predefined root follows the same rule: it opens under an ordinary handle that differs from
    // the constant.
    const HKEY root = OpenKey(HKEY_CURRENT_USER, nullptr);
    EXPECT_NE(root, HKEY_CURRENT_USER);
    EXPECT_EQ(SubKeyNames(root), std::vector<std::u16string>{u"Software"});
}

TEST_F(RegistryTest, ClosedAndUnknownHandlesAreRejectedByEveryCall)
{
    const HKEY closed = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent");
    // The value and the child are there for the end of the test, which checks that the rejected
    // calls changed neither.
    SetValue(closed, u"Present", REG_DWORD, DwordBytes(1));
    RegCloseKey(CreateKey(closed, u"Child"));
    ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);

    std::vector<KeyCall> calls = CallsOnAKey();
    // Added here and not taken from the shared list because that list is also run on handles to
    // deleted keys, where each call must fail with ERROR_KEY_DELETED, whereas closing such a
    // handle succeeds.
    calls.push_back({"RegCloseKey", [](HKEY key) { return RegCloseKey(key); }});
    calls.push_back({"RegFlushKey", [](HKEY key) { return RegFlushKey(key); }});
    struct Case {
        const char* name;
        HKEY key;
    };
    const Case cases[] = {
        {.name = "closed", .key = closed},
        {.name = "zero", .key = 0},
        {.name = "never handed out", .key = 0x7ffffff0},
        {.name = "predefined root not simulated", .key = 0x80000003},
    };
    for (const Case& row : cases) {
        for (const KeyCall& call : calls) {
            SCOPED_TRACE(std::string(row.name) + " handle, " + call.name);
            SetLastError(0xdeadbeef);
            EXPECT_EQ(call.call(row.key), LONG(ERROR_INVALID_HANDLE));
            EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        }
    }

    const HKEY reopened = OpenKey(HKEY_CURRENT_USER, u"Software\\Quillent");
    EXPECT_EQ(ValueNames(reopened), std::vector<std::u16string>{u"Present"});
    EXPECT_EQ(SubKeyNames(reopened), std::vector<std::u16string>{u"Child"});
}

TEST_F(RegistryTest, ClosingAPredefinedRootSucceedsAndLeavesItUsable)
{
    for (const HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        // The root's handle is a constant that was never opened, so closing it must end nothing:
        // the next line creates a key through the same value.
        EXPECT_EQ(RegCloseKey(root), ERROR_SUCCESS);
        RegCloseKey(CreateKey(root, u"Tolvar"));
        EXPECT_EQ(SubKeyNames(root), std::vector<std::u16string>{u"Tolvar"});
    }
}

TEST_F(RegistryTest, DeletingAKeyRemovesItsWholeSubtree)
{
    // This handle stays open through the deletion, so an open handle deep in the subtree must not
    // block removing a key above it.
    const HKEY dark = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar\\Skins\\Dark");
    SetValue(dark, u"Background", REG_DWORD, DwordBytes(0x202020));
    RegCloseKey(CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar\\Calls"));
    RegCloseKey(CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Other"));

    // The leading backslash and the different case show that deletion finds its key by the same
    // rules as opening.
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"\\SOFTWARE\\quillent\\tolvar"), ERROR_SUCCESS);

    for (const WCHAR* gone :
         {u"Software\\Quillent\\Tolvar", u"Software\\Quillent\\Tolvar\\Skins",
          u"Software\\Quillent\\Tolvar\\Skins\\Dark", u"Software\\Quillent\\Tolvar\\Calls"}) {
        HKEY result = 0xdeadbeef;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, gone, 0, 0, &result), LONG(ERROR_FILE_NOT_FOUND));
    }
    const HKEY quillent = OpenKey(HKEY_CURRENT_USER, u"Software\\Quillent");
    EXPECT_EQ(SubKeyNames(quillent), std::vector<std::u16string>{u"Other"});

    // Making the path again must give a new, empty key. If the deletion had only hidden the
    // subtree, "Background" would show up again here.
    HKEY remade = 0;
    DWORD disposition = 0xdeadbeef;
    ASSERT_EQ(
        RegCreateKeyExW(quillent, u"Tolvar\\Skins\\Dark", 0, nullptr, 0, 0, nullptr, &remade, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_TRUE(ValueNames(remade).empty());
}

TEST_F(RegistryTest, DeletingWithAnEmptySubKeyDeletesTheKeyItself)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    // An empty subkey means the key behind the handle, which may be deleted although that handle
    // is still open. NULL is not treated the same way: DeleteKeyFailures expects it to be refused.
    ASSERT_EQ(RegDeleteKeyW(key, u""), ERROR_SUCCESS);
    EXPECT_TRUE(SubKeyNames(OpenKey(HKEY_CURRENT_USER, u"Software\\Quillent")).empty());
}

TEST_F(RegistryTest, DeleteKeyFailures)
{
    const HKEY software = CreateKey(HKEY_CURRENT_USER, u"Software");
    // An ordinary handle that refers to the root. It makes sure the refusal to delete a root
    // depends on the key reached and not on the handle being a predefined constant.
    const HKEY rootAgain = OpenKey(HKEY_CURRENT_USER, nullptr);
    struct Case {
        const char* name;
        HKEY base;
        const WCHAR* subKey;
        DWORD error;
    };
    // In the last row the subkey is a lone backslash, which holds no name and so leads to the base
    // key itself, just as the empty string does.
    const Case cases[] = {
        {.name = "missing key", .base = software, .subKey = u"Absent", .error = ERROR_FILE_NOT_FOUND},
        {.name = "missing parent",
         .base = software,
         .subKey = u"Absent\\Child",
         .error = ERROR_FILE_NOT_FOUND},
        {.name = "NULL subkey", .base = software, .subKey = nullptr, .error = ERROR_INVALID_PARAMETER},
        {.name = "a root", .base = HKEY_CURRENT_USER, .subKey = u"", .error = ERROR_ACCESS_DENIED},
        {.name = "a root through its own handle",
         .base = rootAgain,
         .subKey = u"\\",
         .error = ERROR_ACCESS_DENIED},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(RegDeleteKeyW(row.base, row.subKey), LONG(row.error));
        EXPECT_EQ(GetLastError(), row.error);
    }
    EXPECT_EQ(SubKeyNames(HKEY_CURRENT_USER), std::vector<std::u16string>{u"Software"});
}

TEST_F(RegistryTest, AHandleToADeletedKeyFailsEvenAfterTheKeyIsMadeAgain)
{
    const HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    // One handle is two levels below the root's child and the other three. The deletion below
    // names a key above both, so neither key is deleted by its own path.
    const HKEY below = CreateKey(key, u"Calls");
    for (const HKEY open : {key, below}) {
        SetValue(open, u"Present", REG_DWORD, DwordBytes(1));
        RegCloseKey(CreateKey(open, u"Child"));
    }
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Quillent"), ERROR_SUCCESS);

    // Run once after the deletion and once after the same paths exist again. A handle that merely
    // remembered its path would start working in the second round.
    const auto expectDeleted = [&](const char* when) {
        for (const HKEY open : {key, below}) {
            for (const KeyCall& call : CallsOnAKey()) {
                SCOPED_TRACE(std::string(when) + ", " + call.name);
                SetLastError(0xdeadbeef);
                EXPECT_EQ(call.call(open), LONG(ERROR_KEY_DELETED));
                EXPECT_EQ(GetLastError(), ERROR_KEY_DELETED);
            }
        }
    };
    expectDeleted("deleted");

    const HKEY remade = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar");
    const HKEY remadeBelow = CreateKey(remade, u"Calls");
    // The new keys get the same value and child as the old ones, so only the identity of the key
    // can tell an old handle from a new one.
    for (const HKEY open : {remade, remadeBelow}) {
        SetValue(open, u"Present", REG_DWORD, DwordBytes(1));
        RegCloseKey(CreateKey(open, u"Child"));
    }
    expectDeleted("made again");
    EXPECT_EQ(QueryValue(remadeBelow, u"Present").data, DwordBytes(1));

    // A handle to a deleted key is still an open handle and has to be closed like any other.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(below), ERROR_SUCCESS);
}

TEST_F(RegistryTest, KeyPathsNestAtMostFiveHundredTwelveNamesDeep)
{
    std::u16string deepest;
    // Runs from 1 to 511, so the path has 511 names. With the root counted as the first level the
    // key lies at level 512, and "Beyond" would be at 513. The trailing backslash adds no level.
    for (int level = 1; level < 512; ++level)
        deepest += u"Level\\";
    const HKEY key = CreateKey(HKEY_CURRENT_USER, deepest.c_str());
    SetValue(key, u"Depth", REG_DWORD, DwordBytes(512));

    HKEY deeper = 0xdeadbeef;
    DWORD disposition = 0xdeadbeef;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(RegCreateKeyExW(key, u"Beyond", 0, nullptr, 0, 0, nullptr, &deeper, &disposition),
              LONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The refusal must leave both outputs as they were and make no key, not even a partial one.
    EXPECT_EQ(deeper, 0xdeadbeefu);
    EXPECT_EQ(disposition, 0xdeadbeefu);
    EXPECT_TRUE(SubKeyNames(key).empty());

    // The deepest permitted key has to survive a restart too, so whatever carries keys across it
    // must cope with the full depth. The key is opened again by path, not through the handle from
    // before.
    RestartDevice();
    EXPECT_EQ(QueryValue(OpenKey(HKEY_CURRENT_USER, deepest.c_str()), u"Depth").data, DwordBytes(512));
}

TEST_F(RegistryTest, CreateAndOpenNeedSomewhereToPutTheHandle)
{
    SetLastError(0xdeadbeef);
    // Without a place for the handle the call must be refused before it makes anything; the last
    // check would otherwise find Software under the root.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software", 0, nullptr, 0, 0, nullptr, nullptr, nullptr),
              LONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, 0, nullptr), LONG(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(SubKeyNames(HKEY_CURRENT_USER).empty());
}
