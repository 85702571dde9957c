/*
 * Builds the card's list and answers questions about its rows. BuildRows has a ContactCardBuilder
 * fill it from the owner's record or calls. Afterwards an item index leads through itemInfo_ to
 * its kind and, by RowOf, to an entry of rows_, so the three lists must change together. The edit
 * and playback callbacks act on the selected row. BuildRows has to run before there are rows to
 * ask about; until then the row queries give -1 or empty text.
 */
#include "screens/contacts/ContactCardScreen.h"

#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "screens/contacts/ContactCardBuilder.h"
#include "screens/contacts/ContactCardFields.h"
#include "ui/EditControlManager.h"
#include "ui/MenuBar.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"

#include <algorithm>
#include <cstdlib>

using namespace CardField;

ContactCardScreen::ContactCardScreen(ContactCardOwner& owner, View view)
    : ListControl(kElementId), owner_(owner), view_(view)
{
    if (Skin* skin = SkinElement::skin())
        if (const SkinColor* colour = skin->GetColor(SkinColorId::IndexFillFirst))
            scrollBar().SetColour(*colour);
}

ContactCardScreen::~ContactCardScreen() = default;

void ContactCardScreen::BuildRows(OffsetReset reset)
{
    // Noted before the rows are measured, so that OnResize can tell whether their heights still
    // fit.
    measuredWidth_ = MeasuringWidth();
    ContactCardBuilder build(*this);
    int selected = -1;
    if (const ContactRecord* contact = owner_.contact(); view_ == View::Fields && contact) {
        if (contact->IsSim())
            build.SimFields(*contact, owner_.mode());
        else
            build.StoreFields(*contact, owner_.mode());
    } else if (view_ == View::Calls) {
        // The contact may be null here, for a number that belongs to none.
        selected = build.Calls(owner_.calls(), contact, owner_.callToSelect());
    }
    // Cleared only after the builder has read it, and by a build of the fields view too.
    owner_.ClearCallToSelect();
    SetItems(build.Take(), reset, HeaderReserve::On);
    // The index counts in the new items, so it can be selected only once SetItems has them.
    if (selected >= 0)
        SetSelection(selected, Search::Forward, HeaderPull::On);
    if (MenuBar* bar = owner_.menuBar())
        bar->UpdateCommandUI();
}

void ContactCardScreen::OnResize(int width, int height)
{
    ListControl::OnResize(width, height);
    // A change of height alone, as when OnEditShift makes room for the input panel, keeps the
    // measured rows.
    if (width == measuredWidth_)
        return;
    measuredWidth_ = width;
    if (rows_.empty())
        return;
    // Works on a copy: headers and the top item keep their heights, and SetItems takes the whole
    // list again.
    std::vector<ListItem> measured = items();
    // The call rows are all as high: measured once.
    const int callHeight = view_ == View::Calls ? RowHeight({}) : 0;
    for (int index = 0; index < itemCount(); ++index)
        if (const int row = RowOf(index); row >= 0)
            measured[size_t(index)].height =
                view_ == View::Calls ? callHeight : RowHeight(rows_[size_t(row)]);
    SetItems(std::move(measured), OffsetReset::Keep, HeaderReserve::On);
}

ContactCardScreen::ItemKind ContactCardScreen::KindOf(int index) const
{
    // An index out of range, such as -1 for no selection, counts as Top, which RowOf turns into -1
    // without touching the list.
    return index >= 0 && size_t(index) < itemInfo_.size() ? itemInfo_[size_t(index)].kind : ItemKind::Top;
}

int ContactCardScreen::RowOf(int index) const
{
    const ItemKind kind = KindOf(index);
    // A header's value is its group, not a row, so it must not get through as an index into rows_.
    if (kind != ItemKind::Field && kind != ItemKind::Add && kind != ItemKind::InPlace)
        return -1;
    return itemInfo_[size_t(index)].value;
}

int ContactCardScreen::SelectedRowIndex() const
{
    return rows_.empty() ? -1 : RowOf(selectedIndex());
}

std::u16string ContactCardScreen::SelectedRowText() const
{
    const int row = SelectedRowIndex();
    return row >= 0 ? rows_[size_t(row)].text : std::u16string();
}

std::u16string ContactCardScreen::SelectedFieldLabel() const
{
    const int row = SelectedRowIndex();
    if (row < 0)
        return {};
    const uint32_t field = rows_[size_t(row)].field;
    if (field >= Manager && field <= Assistant)
        return {};
    const int label = field == Notes ? StringId::NotesLabel : CardFieldLabel(field);
    return label != 0 ? GetLanguageString(label) : std::u16string();
}

int ContactCardScreen::RowPhoneIndex(int row) const
{
    if (row < 0 || size_t(row) >= rows_.size())
        return -1;
    return CardFieldToPhoneIndex(rows_[size_t(row)].field);
}

ContactCardScreen::ScrollPosition ContactCardScreen::SaveScrollPosition() const
{
    const int row = SelectedRowIndex();
    if (row < 0)
        return {};
    // With the row's top at 300 and the offset at 120 the distance is 180. A row scrolled off at
    // 100 gives 20, not -20.
    return {int(rows_[size_t(row)].field), std::abs(items()[size_t(selectedIndex())].top - scrollOffset())};
}

// Distance comes first here, while ScrollPosition holds the field first; both are int, so a swap
// would compile. If no row has the field, offset and selection stay.
void ContactCardScreen::RestoreScrollPosition(int distance, int field)
{
    for (int index = 0; index < itemCount(); ++index) {
        const int row = RowOf(index);
        if (row < 0 || rows_[size_t(row)].field != uint32_t(field))
            continue;
        // Top 300 less 180 gives back offset 120; the row at 100 gets offset 80 and so shows 20
        // below the top.
        SetScrollOffset(items()[size_t(index)].top - distance, Overscroll::Denied);
        SetSelection(index, Search::Forward, HeaderPull::Off);
        return;
    }
}

int ContactCardScreen::FindTopItem() const
{
    const auto top = std::ranges::find(itemInfo_, ItemKind::Top, &ItemInfo::kind);
    return top == itemInfo_.end() ? -1 : int(top - itemInfo_.begin());
}

bool ContactCardScreen::CanEditSelected() const
{
    const Mode mode = owner_.mode();
    // True without looking at the selection, so callers must check for a row themselves.
    if (view_ == View::Fields && (mode == Mode::NewContact || mode == Mode::EditContact))
        return true;
    const int row = SelectedRowIndex();
    if (row < 0)
        return false;
    const uint32_t field = rows_[size_t(row)].field;
    // A field numbered anywhere from the first e-mail to the web page passes, including one added
    // between them later.
    return field <= PhoneLast || (field >= EmailFirst && field <= WebPage);
}

// Changes the row's copy, not the record: BuildRows would replace the typed text.
void ContactCardScreen::OnEditTextChanged(uint32_t, const std::u16string& text)
{
    const int row = SelectedRowIndex();
    if (row >= 0)
        rows_[size_t(row)].text = text;
}

void ContactCardScreen::OnEditShift(int dy, int)
{
    const RECT panel = EditControlManager::Instance().GetInputPanelRect();
    const RECT screen = ScreenRect();
    // With the panel at 200 and the screen top at 50 the list becomes 150 high; a panel at or
    // above the top would leave no height.
    if (panel.top > screen.top)
        Resize(width(), int(panel.top - screen.top));
    // A shift of -30 turns offset 100 into 130, which moves the rows up by 30.
    SetScrollOffset(scrollOffset() - dy, Overscroll::Allowed);
}

void ContactCardScreen::OnPlaybackNotify()
{
    playing_ = true;
    InvalidateItem(selectedIndex());
}

// A tone that ends by itself clears the flag too, so the next tap plays it again instead of
// stopping it.
void ContactCardScreen::OnPlaybackDone()
{
    playing_ = false;
    InvalidateItem(selectedIndex());
}
