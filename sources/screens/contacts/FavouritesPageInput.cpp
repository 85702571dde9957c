// How the favourites page answers keys, taps and the notifications of its
// window.
#include "screens/contacts/FavouritesPage.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/TickCounter.h"
#include "ui/BitmapImage.h"
#include "ui/MenuBar.h"

#include <algorithm>

// Keys don't dial or open here: they arm a part of the selected place, and OnItemAction does the
// work for that part. Left does nothing outside the grid, while Up and Down change rows in the
// base class and leave gridColumn_ alone.
void FavouritesPage::MoveSelection(SelectionMove move)
{
    const bool grid = IsGridView();
    switch (move) {
    case SelectionMove::Talk:
        if (SelectedPlace() >= 0)
            ArmTap(TapPart::Text);
        break;
    case SelectionMove::Left:
        if (grid && gridColumn_ >= 1) {
            --gridColumn_;
            InvalidateItem(selectedIndex());
        }
        break;
    case SelectionMove::Right:
        // In the grid the step needs both a column inside the row and a place at it, so on a
        // partly filled last row the selection stops at the last tile instead of moving to an
        // empty one.
        if (!grid) {
            if (SelectedPlace() >= 0)
                ArmTap(TapPart::Picture);
        } else if (gridColumn_ + 1 < gridColumns_ && PlaceAt(selectedIndex(), gridColumn_ + 1) >= 0) {
            ++gridColumn_;
            InvalidateItem(selectedIndex());
        }
        break;
    case SelectionMove::Action:
        if (SelectedPlace() >= 0)
            ArmTap(TapPart::Picture);
        break;
    case SelectionMove::Up:
    case SelectionMove::Down:
        PictureListScreen::MoveSelection(move);
        break;
    }
}

void FavouritesPage::OnItemTap(int index, int x, int yInItem)
{
    if (!IsGridView()) {
        PictureListScreen::OnItemTap(index, x, yInItem);
        return;
    }
    // The minimum of 1 keeps the division below valid before the page has a width. With a width of
    // 240 and three columns a cell is 80 wide, so x = 170 falls in column 2.
    const int cell = std::max(width() / gridColumns_, 1);
    const int column = x / cell;
    const int place = PlaceAt(index, column);
    if (place < 0)
        return;
    if (place == SelectedPlace()) {
        if (tabHost().inCallKeypadMode())
            return;
        if (MenuBar* bar = PageMenuBar()) {
            try {
                bar->SetOpenItem(MenuBar::Opening::Close, nullptr, bar->items());
            } catch (...) {
                WriteLogWarning(u"FP::OIT");
            }
        }
        const uint32_t now = GetTickTotal();
        // The unsigned difference stays right when the tick count wraps between the two taps.
        const bool second = now - lastTileTap_ <= kDoubleTapMs;
        lastTileTap_ = now;
        if (!settings().GetFlag(SettingsFlag::DoubleTapActs) || second)
            ArmTap(TapPart::Text);
        return;
    }
    // The time is cleared so that the next tap on this tile isn't paired with one on the tile left
    // behind.
    lastTileTap_ = 0;
    gridColumn_ = column;
    // Within one row the list's index doesn't change, only gridColumn_ does, so the repaint and
    // the change notice are made by hand.
    if (index == selectedIndex()) {
        InvalidateItem(index);
        OnSelectionChanged();
    } else {
        OnSelectionChanging(index, selectedIndex());
        SetSelection(index, Search::Forward, HeaderPull::Off);
    }
}

bool FavouritesPage::OnItemPress(int index, int x, int yInItem)
{
    if (!IsGridView())
        return PictureListScreen::OnItemPress(index, x, yInItem);
    const int column = x / std::max(width() / gridColumns_, 1);
    const int place = PlaceAt(index, column);
    if (place < 0)
        return false;
    // The pressed tile becomes the selection first, because OnItemAction works on the selected
    // place.
    if (place != SelectedPlace())
        SelectPlace(place);
    ArmTap(TapPart::Picture);
    return true;
}

void FavouritesPage::OnItemAction(TapPart part)
{
    if (part == TapPart::Text)
        DialSelected();
    else if (part == TapPart::Picture)
        OpenSelected();
}

bool FavouritesPage::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown || code == NotifyCode::StyleChanged) {
        // What was made for the earlier style is dropped and the layout redone before the tile
        // pictures are made again.
        placeholder_.reset();
        coverTints_ = {};
        Layout(true);
        pictures_.Clear();
        MakeTilePictures(nullptr);
    }
    return PictureListScreen::Notify(code);
}

void FavouritesPage::OnShow(bool shown)
{
    if (!shown)
        placeholder_.reset();
    PictureListScreen::OnShow(shown);
}
