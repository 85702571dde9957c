/*
 * Lays the given letters out in rows of five and turns a tap on one into a delayed filter. The
 * constructor fills the rows once, and the list items, one for each row, are made when the Shown
 * code arrives. A tap stores the letter and its time; Process later sees that the delay has
 * passed, clears the time and has the screen apply the filter. Drawing reads the same two values
 * to pick the highlight of the chosen cell.
 */
#include "screens/contacts/FilterContactsList.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/TickCounter.h"
#include "platform/locale/locale.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactsFilterScreen.h"
#include "ui/BitmapImage.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>

FilterContactsList::FilterContactsList(ContactsFilterScreen& screen, const std::set<char16_t>& letters,
                                       char16_t current)
    : ListControl(ContactsFilterScreen::kLettersId), screen_(screen), highlighted_(current)
{
    std::vector<char16_t> ordered(letters.begin(), letters.end());
    // The set is ordered by character code, so the letters are sorted again by the user's locale.
    // Being stable, the sort leaves letters that differ only in case in their code order.
    std::ranges::stable_sort(ordered, [](char16_t a, char16_t b) {
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, &a, 1, &b, 1) == CSTR_LESS_THAN;
    });
    for (size_t i = 0; i < ordered.size(); ++i) {
        // Seven letters make two rows: the sixth starts the second row, whose last three cells
        // stay 0 and are neither drawn nor tappable.
        if (i % kColumns == 0)
            rows_.push_back({});
        rows_.back()[i % kColumns] = ordered[i];
    }
}

FilterContactsList::~FilterContactsList() = default;

void FilterContactsList::BuildItems()
{
    if (const Skin* skin = SkinElement::skin()) {
        if (const SkinColor* colour = skin->GetColor(SkinColorId::IndexFillFirst))
            scrollBar().SetColour(*colour);
    }
    const int rowHeight = SkinImageHeight(SkinImageId::ListRow);
    SetItems(std::vector<ListItem>(rows_.size(), ListItem{.height = rowHeight}), OffsetReset::Keep,
             HeaderReserve::Off);
}

bool FilterContactsList::Notify(NotifyCode code)
{
    try {
        if (code == NotifyCode::Shown)
            BuildItems();
        else
            InvalidateItem(-1);
    } catch (...) {
        WriteLogWarning(u"FCL:N");
    }
    return ListControl::Notify(code);
}

void FilterContactsList::OnItemTap(int index, int x, int)
{
    // Before the first layout the list has no width to find a column in.
    if (index < 0 || size_t(index) >= rows_.size() || width() <= 0)
        return;
    // With a width of 240, x = 100 gives 500 / 240 = column 2. The bounds keep an x outside the
    // list within the row's cells.
    const int column = std::min(x * kColumns / width(), kColumns - 1);
    const char16_t letter = rows_[size_t(index)][size_t(std::max(column, 0))];
    if (letter == 0)
        return;
    highlighted_ = letter;
    // A further tap before the delay ends replaces the letter and starts the delay again, so only
    // the last one is applied.
    const uint32_t now = GetTickTotal();
    tapTime_ = now != 0 ? now : 1;
    const ListItem* item = GetItem(index);
    if (item && item->selectable) {
        OnSelectionChanging(index, selectedIndex());
        SetSelection(index, Search::Forward, HeaderPull::Off);
    }
    InvalidateItem(index);
}

void FilterContactsList::Process()
{
    // A tap at 1000 is still waiting at 1300, since the difference must exceed 300; the pass asked
    // for below is therefore at 1301. The time is cleared before the filter is applied, so one tap
    // applies it once.
    if (tapTime_ != 0 && GetTickTotal() - tapTime_ > kApplyDelayMs) {
        tapTime_ = 0;
        InvalidateItem(selectedIndex());
        screen_.ApplyFilter();
    } else if (tapTime_ != 0) {
        RequestPassBy(tapTime_ + kApplyDelayMs + 1);
    }
    ListControl::Process();
}

void FilterContactsList::MoveSelection(SelectionMove move)
{
    // The keys scroll by one row and don't move the highlight. The first item's height serves as
    // the step because BuildItems gives the rows one height.
    const ListItem* first = GetItem(0);
    if (!first)
        return;
    if (move == SelectionMove::Up)
        ScrollBy(-first->height, 0);
    else if (move == SelectionMove::Down)
        ScrollBy(first->height, 0);
}

void FilterContactsList::DrawItem(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    if (index < 0 || size_t(index) >= rows_.size()) {
        DrawListBackground(surface, y, index);
        return;
    }
    DrawThreePartBackground(surface, y, {0, y, width(), y + height}, nullptr,
                            skin->GetImage(SkinImageId::ListRow, this), nullptr);
    const Row& row = rows_[size_t(index)];
    const SkinColor* line = skin->GetColor(SkinColorId::SearchRowPromptText);
    const HFONT font = AppSettings::Instance().GetFont(FontSlot::Buttons);
    const ColorSet* normal = skin->GetColorSet(ColorSetId::RowText);
    const ColorSet* highlighted = skin->GetColorSet(ColorSetId::RowText + 1);
    int lastFilledRight = -1;
    for (int column = 0; column < kColumns; ++column) {
        const char16_t letter = row[size_t(column)];
        // Taking both edges from the full width spreads the remainder over the cells: a width of
        // 242 gives edges at 0, 48, 96, 145, 193 and 242, with no gap between neighbours.
        const int left = column * width() / kColumns;
        const int right = (column + 1) * width() / kColumns;
        if (letter == 0)
            continue;
        const bool chosen = letter == highlighted_;
        if (chosen) {
            const int image = tapTime_ != 0 ? SkinImageId::ListRowTapped : SkinImageId::ListRowSelected;
            if (const BitmapImage* cell = skin->GetImage(uint32_t(image), this))
                cell->Draw(surface, left, y, 0, 0, right - left, height, 0, 0);
        }
        if (line)
            surface.FillRect(left, y, 1, height, *line);
        lastFilledRight = right;
        const ColorSet* colours = chosen ? highlighted : normal;
        if (colours)
            surface.DrawTextInColorSet(font, TextFlag::Centre | TextFlag::VerticalCentre,
                                       std::u16string_view(&row[size_t(column)], 1),
                                       {left, y, right, y + height}, *colours);
    }
    // Each filled cell drew only its left line, so the last one is closed here, and the list's
    // right edge gets its own line.
    if (line) {
        if (lastFilledRight > 0)
            surface.FillRect(lastFilledRight - 1, y, 1, height, *line);
        surface.FillRect(width() - 1, y, 1, height, *line);
    }
}
