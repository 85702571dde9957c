/*
 * Checks what showing a folder puts into the list: which files a mode and its filter let through,
 * how rows are sorted, where shortcuts lead and what the detail texts say. Folders and the
 * shortcuts listed with them come first as one sorted group, files follow as another. The folders
 * are laid out before Open, which shows the list, and a test that needs a second mode closes the
 * screen and opens a new list on the same folders.
 */
#include "FileListTest.h"

#include "app/SettingsStore.h"

namespace filelist {
namespace {

using Kind = FileListEntry::Kind;

class FileListScanTest : public FileListTest {
protected:
    // A folder with sub-folders, shortcuts and files of every kind, names
    // in mixed case.
    void LayOutMedia()
    {
        Folder(u"\\Program Files\\Media\\beta");
        Folder(u"\\Program Files\\Media\\Alpha");
        Folder(u"\\Data\\Gamma");
        Shortcut(u"\\Program Files\\Media\\zeta.lnk", u"\\Data\\Gamma");
        // The target is a program with an argument, not a folder, so this shortcut appears in none
        // of the modes.
        Shortcut(u"\\Program Files\\Media\\Tool.lnk", u"\"\\Windows\\tool.exe\" -x");
        Shortcut(u"\\Program Files\\Media\\Here.lnk", u"Media");
        Shortcut(u"\\Program Files\\Media\\Cam.lnk", u"Camera");
        File(u"\\Program Files\\Media\\b.wav");
        File(u"\\Program Files\\Media\\A.mp3");
        File(u"\\Program Files\\Media\\c.jpg");
        File(u"\\Program Files\\Media\\D.PNG");
        File(u"\\Program Files\\Media\\notes.txt");
        File(u"\\Program Files\\Media\\tone.m");
        File(u"\\Program Files\\Media\\caps.LNK");
    }
};

TEST_F(FileListScanTest, EachModeListsItsFilesSortedIgnoringCase)
{
    LayOutMedia();
    struct Case {
        ChooserMode mode;
        std::u16string_view callerList;
        std::vector<std::u16string> names;
        int folderRows;
    };
    // Cam.lnk is listed as "Camera" in the pictures mode only, sorted among the folders, which
    // makes four folder rows there and three elsewhere. The folders mode lists no files even
    // though its filter names txt. D.PNG passes the filter's "png", so extensions are compared
    // without regard to case.
    const Case cases[] = {
        {ChooserMode::Pictures,
         u"jpg;jpeg;png;",
         {u"Alpha", u"beta", u"Camera", u"zeta", u"c.jpg", u"D.PNG"},
         4},
        // The audio list's "m" of "mp3" lets a one-letter extension through.
        {ChooserMode::Audio, u"", {u"Alpha", u"beta", u"zeta", u"A.mp3", u"b.wav", u"tone.m"}, 3},
        {ChooserMode::Folders, u"txt;", {u"Alpha", u"beta", u"zeta"}, 3},
        {ChooserMode::Files, u"txt;lnk;", {u"Alpha", u"beta", u"zeta", u"caps.LNK", u"notes.txt"}, 3},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(int(each.mode));
        Open(each.mode, 480, 800, each.callerList);
        EXPECT_EQ(Names(), each.names);
        EXPECT_EQ(list_->folderRowCount(), each.folderRows);
        // For the pictures this is 6 names - 4 folder rows = 2 files.
        EXPECT_EQ(list_->fileCount(), int(each.names.size()) - each.folderRows);
        EXPECT_TRUE(list_->upAllowed());
        CloseScreen();
    }
}

TEST_F(FileListScanTest, ShortcutsShowWhereTheyLeadAndTheFirstOfANameWins)
{
    LayOutMedia();
    Shortcut(u"\\Program Files\\Media\\again.lnk", u"\\Data\\Gamma");
    Folder(u"\\Data\\zeta");
    Shortcut(u"\\Program Files\\Media\\zeta.lnk", u"\\Data\\zeta");
    Shortcut(u"\\Program Files\\Media\\other.lnk", u"\\Data\\Gamma");
    Open(ChooserMode::Files);
    // "again" and "other" lead to Gamma under their own names; the shortcut
    // to the folder shown is skipped.
    EXPECT_EQ(list_->shortcutMap().at(u"again"), u"again.lnk");
    // The map leads from the name shown to the shortcut's file name, which keeps its extension.
    EXPECT_EQ(list_->shortcutMap().at(u"zeta"), u"zeta.lnk");
    EXPECT_FALSE(list_->shortcutMap().contains(u"Here"));
    EXPECT_FALSE(list_->shortcutMap().contains(u"Tool"));
}

TEST_F(FileListScanTest, DetailsCountFoldersAndFilesUpTo25)
{
    // Thirty folders take the count past its limit of 25, while the three files beside them stay
    // far below it.
    for (int i = 0; i < 30; ++i)
        Folder(u"\\Program Files\\Media\\Many\\f" + std::u16string(1, char16_t(u'A' + i)));
    for (int i = 0; i < 3; ++i)
        File(u"\\Program Files\\Media\\Many\\" + std::u16string(1, char16_t(u'0' + i)) + u".wav");
    Folder(u"\\Program Files\\Media\\Few\\one");
    File(u"\\Program Files\\Media\\Few\\a.wav");
    File(u"\\Program Files\\Media\\Few\\b.txt");
    File(u"\\Program Files\\Media\\size.wav", std::string(2048, 'x'));

    Open(ChooserMode::Audio);
    // Once the folders pass 25, both numbers carry the sign, even that of the files, of which
    // there are exactly three.
    EXPECT_EQ(list_->entries()[size_t(RowNamed(u"Many"))].detail, u">25 folders, >3 files");
    // Few holds two files, but b.txt does not pass the audio filter and is not counted.
    EXPECT_EQ(list_->entries()[size_t(RowNamed(u"Few"))].detail, u"1 folders, 1 files");
    // 2048 bytes / 1024 = 2 KB.
    EXPECT_EQ(list_->entries()[size_t(RowNamed(u"size.wav"))].detail, u"Size: 2 KB");
    CloseScreen();

    // In this mode the details leave out the files, as the list itself does.
    Open(ChooserMode::Folders);
    EXPECT_EQ(list_->entries()[size_t(RowNamed(u"Many"))].detail, u">25 folders");
    EXPECT_EQ(list_->entries()[size_t(RowNamed(u"Few"))].detail, u"1 folders");
    EXPECT_EQ(RowNamed(u"size.wav"), -1);
}

TEST_F(FileListScanTest, AnEmptyFolderHasNoRowsAndAllowsUp)
{
    Folder(u"\\Program Files\\Media\\Empty");
    // Open uses slot 0, so the list starts in the empty folder without a row being opened.
    owner_.appSettings.SetExplorerFolder(0, u"\\Program Files\\Media\\Empty");
    Open(ChooserMode::Pictures);
    EXPECT_EQ(list_->currentFolder(), u"\\Program Files\\Media\\Empty");
    EXPECT_TRUE(list_->entries().empty());
    // Going up has no row of its own: the list has no items at all, yet up is allowed because this
    // is not the root.
    EXPECT_EQ(list_->itemCount(), 0);
    EXPECT_TRUE(list_->upAllowed());
}

} // namespace
} // namespace filelist
