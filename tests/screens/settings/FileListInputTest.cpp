/*
 * Drives the file list with taps, selection moves and passing time, and checks what it selects,
 * opens and plays. A tap on an unselected row only selects it; a tap on the selected one asks to
 * open it, or plays a preview at its right end. Opening is delayed, so tests look at the pending
 * open first and let time pass before they check the folder or the chosen file. The grid tests
 * apply the same selection to cells within a row.
 */
#include "FileListTest.h"

#include "app/SettingsFlags.h"
#include "platform/base/errors.h"
#include "platform/device/SoundService.h"
#include "platform/windows/message.h"
#include "support/TestSounds.h"

#include <filesystem>
#include <vector>

namespace filelist {
namespace {

using FileListInputTest = FileListTest;

TEST_F(FileListInputTest, ARowOpens300MsAfterTheTapThatAsksForIt)
{
    Folder(u"\\Program Files\\Media\\Sounds");
    File(u"\\Program Files\\Media\\a.wav");
    Open(ChooserMode::Audio);
    // The first row is selected as the folder shows.
    const int row = RowNamed(u"Sounds");
    // Moves the selection off the folder's row, so that the next tap there selects and does not
    // open.
    Tap(RowPoint(RowNamed(u"a.wav")));
    EXPECT_EQ(list_->pendingOpen(), 0u);
    Tap(RowPoint(row));
    EXPECT_EQ(list_->selectedIndex(), row);
    EXPECT_EQ(list_->pendingOpen(), 0u);

    Tap(RowPoint(row));
    EXPECT_NE(list_->pendingOpen(), 0u);
    // 250 ms is short of the 300 ms delay; the 100 ms that follow bring the total to 350, past it.
    Pass(250);
    EXPECT_EQ(list_->currentFolder(), kMedia);
    Pass(100);
    EXPECT_EQ(list_->currentFolder(), u"\\Program Files\\Media\\Sounds");
}

TEST_F(FileListInputTest, WithTheDoubleTapFlagOnlyASecondQuickTapOpens)
{
    File(u"\\Program Files\\Media\\a.txt");
    File(u"\\Program Files\\Media\\b.txt");
    owner_.appSettings.SetFlag(SettingsFlag::FileChooserDoubleTap, true);
    Open(ChooserMode::Files, 480, 800, u"txt;");
    Tap(RowPoint(1));
    Tap(RowPoint(0));
    EXPECT_EQ(list_->pendingOpen(), 0u);
    // The tap before this one selected the row and does not count as the first of a pair, so
    // nothing is pending yet.
    Tap(RowPoint(0));
    EXPECT_EQ(list_->pendingOpen(), 0u);
    // Half a second is too long for a double tap: the next tap starts a new pair, and only the one
    // right after it completes the pair.
    Pass(500);
    Tap(RowPoint(0));
    EXPECT_EQ(list_->pendingOpen(), 0u);
    Tap(RowPoint(0));
    EXPECT_NE(list_->pendingOpen(), 0u);
    Pass(400);
    EXPECT_EQ(owner_.chosen, u"\\Program Files\\Media\\a.txt");
    EXPECT_EQ(owner_.closed, std::vector<PopupResult>{PopupResult::Accepted});
}

TEST_F(FileListInputTest, ThePreviewPlaysFromTheRowsRightEndAndStopsElsewhere)
{
    Folder(u"\\Program Files\\Media\\Sounds");
    File(u"\\Program Files\\Media\\a.wav");
    File(u"\\Program Files\\Media\\b.wav");
    Open(ChooserMode::Audio);
    const int row = RowNamed(u"a.wav");
    Tap(RowPoint(row));
    // x 470 lies at the row's right end, where a tap on the selected row toggles the preview and
    // asks for no opening.
    Tap(RowPoint(row, 470));
    EXPECT_TRUE(list_->playing());
    EXPECT_EQ(list_->pendingOpen(), 0u);
    Tap(RowPoint(row, 470));
    EXPECT_FALSE(list_->playing());

    Tap(RowPoint(row, 470));
    EXPECT_TRUE(list_->playing());
    Tap(RowPoint(RowNamed(u"b.wav")));
    EXPECT_FALSE(list_->playing());

    Tap(RowPoint(RowNamed(u"b.wav"), 470));
    EXPECT_TRUE(list_->playing());
    list_->ShowFolder(u"\\Program Files\\Media\\Sounds");
    EXPECT_FALSE(list_->playing());
}

TEST_F(FileListInputTest, AFileThatDoesNotPlayLeavesThePreviewStopped)
{
    File(u"\\Program Files\\Media\\a.wav");
    Open(ChooserMode::Audio);
    const int row = RowNamed(u"a.wav");
    // Gone since the list was read: the device cannot open it.
    std::filesystem::remove(Host(u"\\Program Files\\Media\\a.wav"));
    // The list has not been read again, so the row still stands and the taps reach a play that
    // fails.
    Tap(RowPoint(row));
    Tap(RowPoint(row, 470));
    EXPECT_FALSE(list_->playing()) << "a stop icon for a sound that never started";
}

TEST_F(FileListInputTest, APreviewShorterThanHalfASecondEndsAndTheNextOnePlays)
{
    Folder(u"\\Program Files\\Media\\Sounds");
    File(u"\\Program Files\\Media\\a.wav", WaveFileOf(400));
    Open(ChooserMode::Audio);
    const int row = RowNamed(u"a.wav");
    // The sound's end reaches the list through the engine's window.
    const auto passWithMessages = [&](uint32_t ms) {
        // Time moves first; then the queued messages are dispatched, among them the one that
        // reports the sound's end.
        Pass(ms);
        MSG message{};
        while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    };
    Tap(RowPoint(row));
    Tap(RowPoint(row, 470));
    ASSERT_TRUE(list_->playing());
    // The 400 ms sound is over, yet the preview counts as playing until 500 ms; the next step
    // reaches 600.
    passWithMessages(400);
    EXPECT_TRUE(list_->playing()) << "half a second has not passed";
    passWithMessages(200);
    EXPECT_FALSE(list_->playing()) << "the stop icon goes";

    Tap(RowPoint(row, 470));
    EXPECT_TRUE(list_->playing());
    std::vector<platform::SoundPlay> plays;
    ASSERT_EQ(device().sounds().Plays(plays), DWORD(ERROR_SUCCESS));
    // One play for each preview, so the second one really started.
    EXPECT_EQ(plays.size(), 2u);
}

TEST_F(FileListInputTest, GridCellsAreChosenByColumnAndEmptyCellsCannotBe)
{
    Folder(u"\\Program Files\\Media\\Sub");
    for (char16_t c = u'a'; c < u'a' + 7; ++c)
        File(u"\\Program Files\\Media\\" + std::u16string(1, c) + u".jpg");
    // 240 wide: 72-pixel cells, three columns of seven pictures.
    Open(ChooserMode::Pictures, 240, 320);
    ASSERT_EQ(list_->columns(), 3);
    EXPECT_EQ(list_->gap(), 6);
    // One folder row, then seven pictures in threes: rows of 3, 3 and 1.
    ASSERT_EQ(list_->itemCount(), 1 + 3);
    const int last = list_->itemCount() - 1;

    // With gaps of 6 and cells of 72, column 0 spans 6 to 78 and column 1 spans 84 to 156, so x
    // 100 hits column 1.
    Tap(RowPoint(2, 100));
    EXPECT_EQ(list_->selectedIndex(), 2);
    EXPECT_EQ(list_->selectedColumn(), 1);
    // The last row holds one picture: its second cell is empty.
    Tap(RowPoint(last, 100));
    EXPECT_EQ(list_->selectedIndex(), 2);
    Tap(RowPoint(last, 10));
    EXPECT_EQ(list_->selectedIndex(), last);
    EXPECT_EQ(list_->selectedColumn(), 0);
    // The only picture in the last row has no neighbour, so the selection stays.
    list_->MoveSelection(ListControl::SelectionMove::Right);
    EXPECT_EQ(list_->selectedColumn(), 0);

    list_->MoveSelection(ListControl::SelectionMove::Up);
    list_->MoveSelection(ListControl::SelectionMove::Right);
    list_->MoveSelection(ListControl::SelectionMove::Right);
    EXPECT_EQ(list_->selectedColumn(), 2);
    // From column 2 the move lands in the row with one picture, so the column falls back to 0.
    list_->MoveSelection(ListControl::SelectionMove::Down);
    EXPECT_EQ(list_->selectedColumn(), 0);
}

TEST_F(FileListInputTest, AScreenNarrowerThanACellStillHasOneColumn)
{
    File(u"\\Program Files\\Media\\a.jpg");
    File(u"\\Program Files\\Media\\b.jpg");
    Open(ChooserMode::Pictures, 60, 320);
    // No 72-pixel cell fits into 60 pixels, but the count stays at one, and the two pictures take
    // a row each.
    EXPECT_EQ(list_->columns(), 1);
    EXPECT_EQ(list_->itemCount(), 2);
    Tap(RowPoint(1, 30));
    EXPECT_EQ(list_->selectedIndex(), 1);
    EXPECT_EQ(list_->selectedColumn(), 0);
}

} // namespace
} // namespace filelist
