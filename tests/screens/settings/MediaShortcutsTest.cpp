/*
 * Checks how a shortcut file is split into a target and arguments, which class the target falls
 * into, and which folder it opens, if it opens one. Each test writes its link on the host under a
 * device path and resolves it by that path. The answer for a folder also depends on the folders
 * that exist and the storage cards present at that moment, so the tests set these up before they
 * resolve.
 */
#include "support/DeviceTest.h"

#include "app/AppFolders.h"
#include "platform/shell/ShortcutText.h"
#include "screens/settings/MediaShortcuts.h"

#include <filesystem>

namespace {

class MediaShortcutsTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The target "Media" opens this folder, which the program sets and does not search for.
        SetAppFolder(kMediaFolder, u"\\Program Files\\Media");
    }
    void Folder(std::u16string_view path) { std::filesystem::create_directories(Host(path)); }
    std::u16string Link(std::u16string_view target)
    {
        // The same file is overwritten on each call, so a link must be resolved before the next
        // one is written.
        WriteHostFile(u"\\Links\\link.lnk", platform::FormatShortcut(target));
        return u"\\Links\\link.lnk";
    }
};

TEST_F(MediaShortcutsTest, ResolvesEachKindOfTarget)
{
    Folder(u"\\My Documents\\My Music");
    Folder(u"\\My Documents\\My Pictures");
    Folder(u"\\Data\\Photos");
    struct Case {
        std::u16string_view target;
        bool card;
        ShortcutClass expectedClass;
        std::u16string_view folder;
    };
    // The special words count only in their exact spelling: "music" is an ordinary target. A class
    // does not promise a folder: Storage has none without a card, and Camera has none even with
    // one. A plain path gives a folder only if that folder exists.
    const Case cases[] = {
        {u"\\Data\\Photos", false, ShortcutClass::Other, u"\\Data\\Photos"},
        {u"\"\\Windows\\viewer.exe\" -open", false, ShortcutClass::Other, u""},
        {u"\\Data\\missing", false, ShortcutClass::Other, u""},
        {u"music", false, ShortcutClass::Other, u""},
        {u"Storage", false, ShortcutClass::Storage, u""},
        {u"Storage", true, ShortcutClass::Storage, u"\\SD Card"},
        {u"Music", false, ShortcutClass::Music, u"\\My Documents\\My Music"},
        {u"Music", true, ShortcutClass::Music, u"\\SD Card\\My Documents\\My Music"},
        // The card has no copy of the pictures folder.
        {u"Picture", true, ShortcutClass::Picture, u"\\My Documents\\My Pictures"},
        {u"Media", false, ShortcutClass::Media, u"\\Program Files\\Media"},
        {u"Camera", true, ShortcutClass::Camera, u""},
    };
    // This folder is there for all the cases, so it is the list of cards that decides: without a
    // card, "Music" still opens the device's own folder.
    Folder(u"\\SD Card\\My Documents\\My Music");
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.target.begin(), each.target.end()));
        device().SetStorageCards(each.card ? std::vector<std::u16string>{u"SD Card"}
                                           : std::vector<std::u16string>{});
        const std::u16string link = Link(each.target);
        std::u16string target;
        std::u16string arguments;
        ResolveShortcut(link, target, arguments);
        EXPECT_EQ(ClassifyShortcutTarget(target), each.expectedClass);
        EXPECT_EQ(ResolveShortcutFolder(link), each.folder);
    }
}

TEST_F(MediaShortcutsTest, SplitsAProgramFromItsDashArgument)
{
    // The quotes and the blank before the dash belong to neither part. From the dash on, all is
    // arguments, the further word included.
    const std::u16string link = Link(u"\"\\Windows\\viewer.exe\" -open now");
    std::u16string target;
    std::u16string arguments;
    ResolveShortcut(link, target, arguments);
    EXPECT_EQ(target, u"\\Windows\\viewer.exe");
    EXPECT_EQ(arguments, u"-open now");
}

TEST_F(MediaShortcutsTest, AFolderNamedWithADashIsCutBeforeIt)
{
    Folder(u"\\Data\\my-photos");
    const std::u16string link = Link(u"\\Data\\my-photos");
    std::u16string target;
    std::u16string arguments;
    ResolveShortcut(link, target, arguments);
    EXPECT_EQ(target, u"\\Data\\m");
    EXPECT_EQ(arguments, u"-photos");
    EXPECT_EQ(ResolveShortcutFolder(link), u"");
}

TEST_F(MediaShortcutsTest, AMissingOrDamagedShortcutLeavesTheStrings)
{
    WriteHostFile(u"\\Links\\bad.lnk", "no shortcut");
    for (const std::u16string_view path : {u"\\Links\\bad.lnk", u"\\Links\\none.lnk"}) {
        // Both strings are filled beforehand to show that a failed call leaves them alone. A
        // caller cannot tell failure from the call itself, and has to start with values it can
        // live with.
        std::u16string target = u"kept";
        std::u16string arguments = u"too";
        ResolveShortcut(std::u16string(path), target, arguments);
        EXPECT_EQ(target, u"kept");
        EXPECT_EQ(arguments, u"too");
    }
}

} // namespace
