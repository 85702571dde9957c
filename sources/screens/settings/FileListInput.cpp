/*
 * Turns taps, keys and passing time into selection changes and delayed opens. Neither a tap nor
 * the action key opens anything at once: SetPendingOpen notes the tick and has the row redrawn,
 * and a later Process pass opens it when kOpenDelayMs is over. The row selection belongs to
 * ListControl, while selectedColumn_ adds the cell within a picture row and has to be kept on a
 * cell that holds a picture. In the picture mode, Process also drives the thumbnail loading.
 */
#include "screens/settings/FileListControl.h"

#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/SettingsFlags.h"
#include "app/SettingsStore.h"
#include "app/TickCounter.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/settings/FileListOwner.h"

#include <algorithm>

void FileListControl::SetPendingOpen()
{
    // 0 stands for no open pending.
    pendingOpen_ = std::max<uint32_t>(GetTickTotal(), 1);
    InvalidateItem(selectedIndex());
}

void FileListControl::Process()
{
    if (pendingOpen_ != 0 && GetTickTotal() - pendingOpen_ > kOpenDelayMs) {
        // Cleared before the open, so that the next pass does not open the selected row a second
        // time.
        pendingOpen_ = 0;
        InvalidateItem(selectedIndex());
        OpenItem(selectedIndex());
    } else if (pendingOpen_ != 0) {
        // The test above wants more than the delay, so the pass is asked for one tick beyond it.
        RequestPassBy(pendingOpen_ + kOpenDelayMs + 1);
    }
    if (mode_ == ChooserMode::Pictures) {
        ProcessThumbnails();
        // One thumbnail a pass, none while the list moves or is touched:
        // once it rests, the next comes at once.
        if ((!loadQueue_.empty() || rebuildVisibleRange_) && !IsInputInProgress())
            RequestPassBy(GetTickTotal());
    }
    ListControl::Process();
}

// A tap on an unselected row selects it. On the selected row it works the preview mark, moves to
// another cell or asks for an open, tried in that order.
void FileListControl::OnItemTap(int index, int x, int)
{
    const ListItem* item = GetItem(index);
    if (!item)
        return;
    int column = 0;
    if (mode_ == ChooserMode::Pictures) {
        // A cell as wide as the screen's share of a column, never 0 wide.
        const int cellWidth = std::max(1, GetScreenMetrics().width / columns_);
        // With a screen of 240 and three columns, x = 170 falls in column 2. The clamp keeps a tap
        // beyond the last full cell in the last column.
        column = std::clamp(x / cellWidth, 0, columns_ - 1);
    }
    if (index == selectedIndex()) {
        const int entry = EntryOfRow(index);
        if (mode_ == ChooserMode::Audio && entry >= 0 &&
            entries_[size_t(entry)].kind == FileListEntry::Kind::File &&
            x > width() - SkinImageWidth(SkinImageId::RingTonePreviewFirst)) {
            if (playing_)
                StopPreview();
            else
                TogglePreview();
            InvalidateItem(index);
            return;
        }
        if (IsPictureRow(index) && column != selectedColumn_) {
            if (PictureEntry(index, column) >= 0) {
                selectedColumn_ = column;
                InvalidateItem(index);
            }
            return;
        }
        const uint32_t now = GetTickTotal();
        if (owner_.settings().GetFlag(SettingsFlag::FileChooserDoubleTap)) {
            // 0 means no earlier tap, which is why a tick of 0 is stored as 1 below.
            const bool second = lastTap_ != 0 && now - lastTap_ <= kDoubleTapMs;
            lastTap_ = std::max<uint32_t>(now, 1);
            if (second)
                SetPendingOpen();
        } else {
            SetPendingOpen();
        }
        InvalidateItem(index);
        return;
    }
    // The tap that selects a row does not count as the first of a double tap.
    lastTap_ = 0;
    if (mode_ == ChooserMode::Audio)
        StopPreview();
    if (IsPictureRow(index)) {
        if (PictureEntry(index, column) < 0)
            return;
        // Set ahead of the row change; OnSelectionChanged leaves the column alone when its cell
        // holds a picture.
        selectedColumn_ = column;
    }
    if (item->selectable) {
        OnSelectionChanging(index, selectedIndex());
        SetSelection(index, Search::Forward, HeaderPull::Off);
    }
}

void FileListControl::MoveSelection(SelectionMove move)
{
    const int row = selectedIndex();
    switch (move) {
    case SelectionMove::Left:
    case SelectionMove::Right: {
        if (!IsPictureRow(row))
            return;
        // PictureEntry turns down columns beyond either end and empty cells, so the move stops
        // there and does not go on to another row.
        const int column = selectedColumn_ + (move == SelectionMove::Left ? -1 : 1);
        if (PictureEntry(row, column) >= 0) {
            selectedColumn_ = column;
            InvalidateItem(row);
        }
        return;
    }
    case SelectionMove::Action:
        // A held key must not stamp the time again, which would keep putting the open off.
        if (!IsHeld(move))
            SetPendingOpen();
        return;
    default:
        ListControl::MoveSelection(move);
        return;
    }
}

// The last picture row may be short. With 7 pictures in three columns it holds one, so coming down
// in column 2 steps back to column 0.
void FileListControl::OnSelectionChanged()
{
    if (mode_ == ChooserMode::Pictures) {
        const int row = selectedIndex();
        if (!IsPictureRow(row)) {
            selectedColumn_ = 0;
        } else {
            selectedColumn_ = std::min(selectedColumn_, columns_ - 1);
            while (selectedColumn_ > 0 && PictureEntry(row, selectedColumn_) < 0)
                --selectedColumn_;
        }
    }
    ListControl::OnSelectionChanged();
}
