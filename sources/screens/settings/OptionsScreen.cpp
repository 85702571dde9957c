/*
 * Builds the rows of an option page and turns taps, keys, edits and sound events into changes of
 * the page's items. RebuildRows fills rows_ in step with the list's own items, one entry for each,
 * and RowItem leads back from a row number to an option item. Input meets in OnItemTap:
 * MoveSelection passes keys on to it as taps at a chosen x, and TapItemRow then toggles, edits,
 * previews or opens by the item's kind. Process ends a press after its time and opens the path
 * chooser. As rows_ holds child numbers, it has to be rebuilt when the children change.
 */
#include "screens/settings/OptionsScreen.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "phone/SoundEngine.h"
#include "phone/TapiPhone.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/NewsOptionItem.h"
#include "screens/settings/OptionPageWindow.h"
#include "screens/settings/OptionsMenuBar.h"
#include "screens/settings/PathOptionItem.h"
#include "screens/settings/TextOptionItem.h"
#include "ui/EditControlManager.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>

namespace {

// Gives the item back only if it is an action with this code; null and other kinds give null. The
// kind is tested first because the static_cast checks nothing itself.
const ActionOptionItem* ActionWithCode(const OptionItem* item, uint32_t code)
{
    if (item == nullptr || item->kind() != OptionKind::Action)
        return nullptr;
    const auto* action = static_cast<const ActionOptionItem*>(item);
    return action->actionCode() == code ? action : nullptr;
}

int NewsTextHeight(HFONT font, std::u16string_view text, int width, uint32_t flags)
{
    // An empty text adds no height, so a news entry without a title gets no blank line for it.
    if (text.empty())
        return 0;
    RECT measured{0, 0, width, 0};
    MeasureText(SkinElement::MeasuringDC(), font, text, measured, flags);
    return int(measured.bottom - measured.top);
}

// The kinds whose row opens a page of their own.
bool OpensPage(OptionKind kind)
{
    // Group, Check, Text and Path do not reach this test, because TapItemRow returns from their
    // own cases.
    switch (kind) {
    case OptionKind::Action:
    case OptionKind::Choice:
    case OptionKind::OrderedList:
    case OptionKind::Font:
    case OptionKind::ListEntry:
        return true;
    default:
        return false;
    }
}

// The preview plays the sound once, at the volume the user set.
constexpr char16_t kPreviewScript[] = u"p";

} // namespace

OptionsScreen::OptionsScreen(OptionPageWindow& page, OptionItem& item)
    : ListControl(kElementId), page_(page), item_(item)
{
    if (const Skin* skin = SkinElement::skin())
        scrollBar().SetColour(*skin->GetColor(SkinColorId::IndexFillFirst));
}

OptionsScreen::~OptionsScreen()
{
    // Ends a preview this list started, so that the sound does not outlast the page.
    StopPreview();
}

OptionItem* OptionsScreen::InlineChoice() const
{
    // Only the first inline choice is spread over the list; a second one gets a plain row that
    // opens a page. RebuildRows numbers the entries and RowItem looks them up through this same
    // answer.
    for (size_t index = 0; index < item_.childCount(); ++index) {
        OptionItem* child = item_.child(index);
        if (child->kind() == OptionKind::Choice &&
            static_cast<ChoiceOptionItem*>(child)->displayMode() == ChoiceDisplay::Inline)
            return child;
    }
    return nullptr;
}

OptionItem* OptionsScreen::RowItem(int index) const
{
    if (index < 0 || size_t(index) >= rows_.size())
        return nullptr;
    // row.index counts the page item's children for an item row but the choice's entries for an
    // inline entry, so the row's kind decides which parent to ask. The count is tested again on
    // each call: a row built before children were removed gives null instead of reading past the
    // end.
    const Row& row = rows_[size_t(index)];
    if (row.kind == RowKind::Heading || row.index < 0)
        return nullptr;
    if (row.kind == RowKind::InlineEntry) {
        OptionItem* choice = InlineChoice();
        return choice && size_t(row.index) < choice->childCount() ? choice->child(size_t(row.index))
                                                                  : nullptr;
    }
    return size_t(row.index) < item_.childCount() ? item_.child(size_t(row.index)) : nullptr;
}

OptionItem* OptionsScreen::SelectedItem() const
{
    return RowItem(selectedIndex());
}

std::u16string OptionsScreen::GetSelectedName() const
{
    const OptionItem* selected = SelectedItem();
    return selected ? selected->name() : std::u16string();
}

std::u16string OptionsScreen::GetSelectedLink() const
{
    const OptionItem* selected = SelectedItem();
    if (selected == nullptr || selected->kind() != OptionKind::News)
        return {};
    return static_cast<const NewsOptionItem*>(selected)->link();
}

void OptionsScreen::SetSelectedPath(std::u16string_view path)
{
    // Works on whatever row is selected now, so the selection must still be on the path row when
    // the chosen path arrives; on another kind the call does nothing.
    OptionItem* selected = SelectedItem();
    if (selected == nullptr || selected->kind() != OptionKind::Path)
        return;
    static_cast<PathOptionItem*>(selected)->SetPath(path);
    InvalidateItem(selectedIndex());
}

void OptionsScreen::BuildNewsRows(std::vector<ListItem>& items)
{
    const LayoutSpacings& spacings = GetLayoutSpacings();
    // Measured over the width the row draws its texts in, between its
    // margins, so that no wrapped line falls below the row.
    const int width = this->width() - 2 * spacings.large;
    AppSettings& settings = AppSettings::Instance();
    const HFONT unreadFont = settings.GetFont(FontSlot::ContactLine);
    const HFONT readFont = settings.GetFont(FontSlot::CallStrip);
    for (size_t index = 0; index < item_.childCount(); ++index) {
        const OptionItem* child = item_.child(index);
        const bool unread =
            child->kind() == OptionKind::News && static_cast<const NewsOptionItem*>(child)->unread();
        // DrawNewsRow places its texts by the same sum and fonts, so the two must change together.
        // With large 8, small 2, a title 16 high and a text of two lines, 32 high, the row is 16 +
        // 16 + 32 + 2 = 66 high.
        const int height =
            2 * spacings.large + NewsTextHeight(unreadFont, child->name(), width, 0) +
            NewsTextHeight(unread ? unreadFont : readFont, child->valueText(), width, TextFlag::WordWrap) +
            spacings.small;
        // Header 0 is the page heading, which RebuildRows has added before it calls here.
        items.push_back(ListItem{.height = height, .headerIndex = 0});
        rows_.push_back(Row{RowKind::Item, int(index)});
    }
}

void OptionsScreen::RebuildRows(bool reset)
{
    // While this is set OnSelectionChanged leaves the menu bar alone, so the selection calls below
    // do not refresh it from half-built state; one refresh follows at the end.
    rebuilding_ = true;
    const int remembered = reset ? -1 : selectedIndex();
    const int headingHeight = SkinImageHeight(SkinImageId::GroupHeader);
    const int rowHeight = SkinImageHeight(SkinImageId::ListRow);
    std::vector<ListItem> items;
    rows_.clear();
    if (ActionWithCode(&item_, ActionCode::About)) {
        const int pictureHeight = SkinImageHeight(SkinImageId::AboutPicture);
        // The about panel is a single row that cannot be selected, at least as high as the list,
        // in which DrawAboutRow centres the picture.
        items.push_back(ListItem{.height = std::max(pictureHeight, height()), .selectable = false});
        rows_.push_back(Row{RowKind::Item, item_.childCount() > 0 ? 0 : -1});
    } else {
        items.push_back(ListItem{.height = headingHeight, .selectable = false});
        rows_.push_back(Row{RowKind::Heading, -1});
        if (ActionWithCode(&item_, ActionCode::News)) {
            BuildNewsRows(items);
        } else {
            // The row number of the heading that the following rows belong to. It starts at the
            // page heading, row 0; with two rows after that, a caption lands on row 3 and the rows
            // below it get headerIndex 3.
            int section = 0;
            for (size_t index = 0; index < item_.childCount(); ++index) {
                OptionItem* child = item_.child(index);
                if (child->kind() == OptionKind::Caption) {
                    section = int(items.size());
                    items.push_back(ListItem{.height = headingHeight, .selectable = false});
                    rows_.push_back(Row{RowKind::Item, int(index)});
                } else if (child == InlineChoice()) {
                    // The choice itself gets no row, only its entries do, so a choice without
                    // entries leaves no trace in the list.
                    for (size_t entry = 0; entry < child->childCount(); ++entry) {
                        items.push_back(ListItem{.height = rowHeight, .headerIndex = section});
                        rows_.push_back(Row{RowKind::InlineEntry, int(entry)});
                    }
                } else {
                    items.push_back(ListItem{.height = rowHeight, .headerIndex = section});
                    rows_.push_back(Row{RowKind::Item, int(index)});
                }
            }
        }
    }
    SetItems(std::move(items), reset ? OffsetReset::Reset : OffsetReset::Keep, HeaderReserve::On);
    if (reset && item_.kind() == OptionKind::Choice) {
        // The heading takes row 0, so entry 2 of the choice stands on row 3.
        const uint32_t chosen = static_cast<const ChoiceOptionItem&>(item_).selectedIndex();
        // Without a chosen entry no row is marked.
        SetSelection(chosen < item_.childCount() ? int(chosen) + 1 : -1, Search::Forward, HeaderPull::On);
    } else if (remembered >= 0) {
        // The list may have become shorter: if row 6 was selected and 5 rows are left, the search
        // starts at row 4 and goes backward.
        SetSelection(std::min(remembered, itemCount() - 1), Search::Backward, HeaderPull::Off);
    }
    rebuilding_ = false;
    page_.menuBar().UpdateCommandUI();
}

bool OptionsScreen::Notify(NotifyCode code)
{
    // Showing the page builds its rows afresh and drops the old selection; other codes only
    // repaint the rows there are.
    if (code == NotifyCode::Shown) {
        RebuildRows(true);
    } else {
        InvalidateItem(-1);
        Invalidate();
    }
    return ListControl::Notify(code);
}

void OptionsScreen::Process()
{
    // The press is over once kPressMs have passed. pressedRow_ is cleared before anything else
    // happens, so that the next pass does not open the chooser a second time.
    if (pressedRow_ >= 0 && GetTickTotal() - pressTime_ >= kPressMs) {
        const int row = pressedRow_;
        pressedRow_ = -1;
        InvalidateItem(row);
        // Only a path row acts when its press ends. The kinds that open a page did so in
        // TapItemRow, when the press began.
        if (const OptionItem* selected = SelectedItem(); selected && selected->kind() == OptionKind::Path) {
            page_.OpenPathChooser();
            return;
        }
    } else if (pressedRow_ >= 0) {
        // Asks for a pass at the end of the press: one begun at tick 1000 is due at 1300.
        RequestPassBy(pressTime_ + kPressMs);
    }
    ListControl::Process();
}

void OptionsScreen::StartPress(int index)
{
    pressedRow_ = index;
    pressTime_ = GetTickTotal();
    InvalidateItem(index);
}

void OptionsScreen::StopPreview()
{
    // Stop takes no argument to say which sound is meant, so it is called only for a preview this
    // list started.
    if (!playing_)
        return;
    SoundEngine::Stop();
    playing_ = false;
    InvalidateItem(selectedIndex());
}

void OptionsScreen::ToggleSwitch(OptionItem& item)
{
    // The callers pass check items and switched choices only; whatever is not a check is cast to a
    // choice without a test.
    if (item.kind() == OptionKind::Check) {
        auto& check = static_cast<CheckOptionItem&>(item);
        check.SetOn(!check.on());
    } else {
        auto& choice = static_cast<ChoiceOptionItem&>(item);
        choice.SetSwitch(!choice.switchOn());
    }
    // The dependents' rows grey or come back with it.
    InvalidateItem(-1);
    Invalidate();
}

void OptionsScreen::OnItemTap(int index, int x, int)
{
    try {
        // Kept before StopPreview clears playing_. Otherwise a tap on the stop icon would end the
        // preview and start it again at once.
        const bool wasPlaying = playing_;
        StopPreview();
        const ListItem* row = GetItem(index);
        if (row == nullptr || size_t(index) >= rows_.size())
            return;
        const bool selected = index == selectedIndex();
        // The right area is a square as wide as the row is high, the same one DrawEntryRow keeps
        // for the indicator. In a list 240 wide with rows 40 high it starts at x 200.
        const bool rightArea = x >= width() - row->height;
        OptionItem* item = RowItem(index);
        if (rows_[size_t(index)].kind == RowKind::InlineEntry) {
            // An entry is chosen by a tap on its mark, or by a tap anywhere on it once it is
            // selected. All rows are repainted, as the mark moves away from another one.
            if (selected || rightArea) {
                static_cast<ChoiceOptionItem*>(InlineChoice())
                    ->SetSelectedIndex(uint32_t(rows_[size_t(index)].index));
                InvalidateItem(-1);
                Invalidate();
            }
        } else if (item != nullptr && rows_[size_t(index)].kind == RowKind::Item) {
            // A disabled item can be selected but does not act: the first tap falls through to the
            // selection below, a further one ends here.
            if (selected && !item->IsEnabled())
                return;
            if (item->IsEnabled())
                TapItemRow(*item, index, x, selected, rightArea, wasPlaying);
        }
        // The first tap on the left part of a row thus only selects it, and the next one sets it
        // off.
        if (row->selectable && index != selectedIndex()) {
            OnSelectionChanging(index, selectedIndex());
            SetSelection(index, Search::Forward, HeaderPull::Off);
        }
    } catch (...) {
        // An exception from a tap ends here with a log entry instead of reaching the caller.
        WriteLogWarning(u"OS:T");
    }
}

void OptionsScreen::TapItemRow(OptionItem& item, int index, int x, bool selected, bool rightArea,
                               bool wasPlaying)
{
    switch (item.kind()) {
    case OptionKind::Group:
        // On a choice's page the groups are its entries. A selected entry tapped on the left is
        // chosen and the page closes; tapped on the right it is chosen and the page stays. An
        // unselected one is chosen only by its right area.
        if (item_.kind() == OptionKind::Choice && (selected || rightArea)) {
            static_cast<ChoiceOptionItem&>(item_).SetSelectedIndex(uint32_t(rows_[size_t(index)].index));
            InvalidateItem(-1);
            Invalidate();
        }
        if (selected && !(item_.kind() == OptionKind::Choice && rightArea)) {
            StartPress(index);
            page_.GoBack();
        }
        return;
    case OptionKind::Check:
        if (selected || rightArea)
            ToggleSwitch(item);
        return;
    case OptionKind::Choice:
        // The right area of a switched choice works the switch, even on an unselected row; the
        // rest of the row opens its page like other choices.
        if (rightArea && static_cast<ChoiceOptionItem&>(item).displayMode() == ChoiceDisplay::Switched) {
            ToggleSwitch(item);
            return;
        }
        break;
    case OptionKind::Text:
        if (selected)
            TapText(index, x);
        return;
    case OptionKind::Path:
        if (!selected)
            return;
        // The left part only starts the press, and Process opens the chooser when that ends. On
        // the right, a preview that was playing has already been stopped by OnItemTap, so nothing
        // is left to do.
        if (!rightArea) {
            StartPress(index);
        } else if (!wasPlaying) {
            StartPreview(static_cast<PathOptionItem&>(item));
        }
        return;
    default:
        break;
    }
    if (selected && OpensPage(item.kind())) {
        StartPress(index);
        page_.OpenItemPage(item);
    }
}

void OptionsScreen::StartPreview(const PathOptionItem& item)
{
    if (item.path().empty())
        return;
    SoundEngine::Play(TapiPhone::Instance(), item.path().c_str(), SoundEngine::kKeepLevel, kPreviewScript);
    // A file the device cannot play starts nothing: no stop icon for it.
    playing_ = SoundEngine::IsPlaying();
    InvalidateItem(selectedIndex());
}

bool OptionsScreen::IsEditingHere() const
{
    const EditControlManager& edit = EditControlManager::Instance();
    return edit.IsEditing() && edit.client() == static_cast<const EditClient*>(this);
}

RECT OptionsScreen::TextLine(int y, int height, LineEnd end) const
{
    const int third = SkinImageWidth(SkinImageId::ValueBox) / 3;
    int right = width() - third;
    if (end == LineEnd::ClearButton)
        right = std::min(right, width() - SkinImageWidth(SkinImageId::ClearButton));
    RECT measured{0, 0, width(), height};
    MeasureText(MeasuringDC(), AppSettings::Instance().GetFont(FontSlot::ContactLine), u"Text", measured, 0);
    const int line = std::min(height, int(measured.bottom - measured.top));
    const int top = y + (height - line) / 2;
    return {third, top, right, top + line};
}

void OptionsScreen::TapText(int index, int x)
{
    auto* text = static_cast<TextOptionItem*>(RowItem(index));
    const ListItem* row = GetItem(index);
    Skin* skin = SkinElement::skin();
    if (text == nullptr || row == nullptr || skin == nullptr)
        return;
    EditControlManager& edit = EditControlManager::Instance();
    // The open edit is ended before the item is emptied, so that nothing it still reports can
    // bring the old text back.
    if (!text->text().empty() && x >= width() - SkinImageWidth(SkinImageId::ClearButton)) {
        if (IsEditingHere())
            edit.EndEdit(true);
        text->SetText(u"");
        InvalidateItem(index);
        return;
    }
    // A further tap on the row while its box is open must not start the edit again.
    if (IsEditingHere())
        return;
    // Row tops count from the start of the list's contents, the edit box from the screen's. With
    // the list at 50, a row at 200 and a scroll offset of 80, the box's row starts at 170.
    const RECT screen = ScreenRect();
    const int top = int(screen.top) + row->top - scrollOffset();
    // The clear button shows once text is typed, so the box leaves it free
    // from the start, and a tap on it empties the box.
    const RECT line = TextLine(top, row->height, LineEnd::ClearButton);
    const RECT clear{screen.right - SkinImageWidth(SkinImageId::ClearButton), top, screen.right,
                     top + row->height};
    edit.BeginEdit(this, 0, text->text(),
                   {.box = {screen.left + line.left, line.top, screen.left + line.right, line.bottom},
                    .editArea = {screen.left, top, screen.right, top + row->height},
                    .clearArea = &clear,
                    .font = AppSettings::Instance().GetFont(FontSlot::ContactLine),
                    .background = skin->GetColor(SkinColorId::SearchEditBackground)->ToColorRef(),
                    .text = (*skin->GetColorSet(ColorSetId::RowText))[0].ToColorRef()});
    InvalidateItem(index);
}

void OptionsScreen::OnEditTextChanged(uint32_t, const std::u16string& text)
{
    OptionItem* selected = SelectedItem();
    if (selected == nullptr || selected->kind() != OptionKind::Text)
        return;
    // The item takes over the text with each report, not only when the edit ends. It goes to the
    // selected row, the only one for which TapItemRow opens a box.
    static_cast<TextOptionItem*>(selected)->SetText(text);
    InvalidateItem(selectedIndex());
}

void OptionsScreen::OnEditEnded()
{
    // DrawTextRow leaves the text out while the box is open, so the row has to be painted again
    // afterwards.
    InvalidateItem(selectedIndex());
    Invalidate();
}

void OptionsScreen::OnPlaybackNotify()
{
    InvalidateItem(selectedIndex());
}

void OptionsScreen::OnPlaybackDone()
{
    if (!playing_)
        return;
    playing_ = false;
    InvalidateItem(selectedIndex());
}

void OptionsScreen::OnSelectionChanged()
{
    ListControl::OnSelectionChanged();
    if (!rebuilding_)
        page_.menuBar().UpdateCommandUI();
}

void OptionsScreen::MoveSelection(SelectionMove move)
{
    if (move == SelectionMove::Up || move == SelectionMove::Down) {
        ListControl::MoveSelection(move);
        return;
    }
    // Left, Right and Action act once per press; only Up and Down go on while held.
    if (IsHeld(move))
        return;
    if (move == SelectionMove::Left) {
        page_.GoBack();
        return;
    }
    const int index = selectedIndex();
    const OptionItem* item = RowItem(index);
    if (item == nullptr)
        return;
    const bool inlineEntry = rows_[size_t(index)].kind == RowKind::InlineEntry;
    if (move == SelectionMove::Right) {
        const bool opens = item->kind() == OptionKind::Action || item->kind() == OptionKind::Choice ||
                           item->kind() == OptionKind::OrderedList || item->kind() == OptionKind::ListEntry ||
                           item->kind() == OptionKind::Path ||
                           (item->kind() == OptionKind::Group && item_.kind() == OptionKind::Choice);
        // The row is already selected, so a tap at x 0 opens it. A switched choice therefore opens
        // its page here instead of switching, and a path row goes to the chooser.
        if (opens && !inlineEntry)
            OnItemTap(index, 0, 0);
        return;
    }
    if (move != SelectionMove::Action)
        return;
    // Action aims at the right area where that is the row's quick function: marking an inline
    // entry, playing a path's sound, working a switch. Elsewhere x 0 serves, since a selected
    // check toggles and a selected text opens its box from there too.
    const bool rightArea =
        inlineEntry || item->kind() == OptionKind::Path ||
        (item->kind() == OptionKind::Choice &&
         static_cast<const ChoiceOptionItem*>(item)->displayMode() == ChoiceDisplay::Switched);
    OnItemTap(index, rightArea ? width() - 1 : 0, 0);
}
