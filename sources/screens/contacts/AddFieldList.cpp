/*
 * Lists the contact's fields that are still empty and turns a tap or key on a row into a choice.
 * BuildRows runs at each Shown notice and fills entries_ with positions in kAddFieldEntries;
 * drawing and SelectedEntry go through that mapping from row to entry. Taps and the action key
 * only go to tap_, and Process asks it whether to call the window's Choose, which reads the
 * selected entry back from here.
 */
#include "screens/contacts/AddFieldList.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/AddFieldWindow.h"
#include "ui/BitmapImage.h"
#include "ui/MenuBar.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

using namespace CardField;

// The position in this table is the number that SelectedEntry reports, so moving a line changes
// the meaning of the numbers after it.
const std::array<AddFieldEntry, 10> kAddFieldEntries{{
    {WorkFax, StringId::WorkFaxLabel, SkinImageId::CardFaxIcon},
    {HomeFax, StringId::HomeFaxLabel, SkinImageId::CardFaxIcon},
    {Anniversary, StringId::AnniversaryLabel, SkinImageId::CardAnniversaryIcon},
    {Manager, StringId::ManagerLabel, SkinImageId::CardPersonIcon},
    {OtherTextFirst, StringId::OtherTextLabelFirst, SkinImageId::CardOfficeIcon},
    {OtherTextFirst + 1, StringId::OtherTextLabelFirst + 1, SkinImageId::CardIdIcon},
    {OtherTextFirst + 2, StringId::OtherTextLabelFirst + 2, SkinImageId::CardIdIcon},
    {OtherTextLast, StringId::OtherTextLabelFirst + 3, SkinImageId::CardPersonIcon},
    {Spouse, StringId::SpouseLabel, SkinImageId::CardSpouseIcon},
    {Assistant, StringId::AssistantLabel, SkinImageId::CardPersonIcon},
}};

namespace {

// Between the icon and the label.
constexpr int kAddFieldMargin = 8;

} // namespace

AddFieldList::AddFieldList(AddFieldWindow& window) : ListControl(kElementId), window_(window)
{
    // Without a skin, or without this colour in it, the scroll bar keeps the colour it has.
    if (Skin* skin = SkinElement::skin())
        if (const SkinColor* colour = skin->GetColor(SkinColorId::IndexFillFirst))
            scrollBar().SetColour(*colour);
}

AddFieldList::~AddFieldList() = default;

int AddFieldList::SelectedEntry() const
{
    const int selected = selectedIndex();
    return selected >= 0 && size_t(selected) < entries_.size() ? entries_[size_t(selected)] : -1;
}

void AddFieldList::BuildRows()
{
    // With only WorkFax and Anniversary filled in, entries_ becomes 1 and then 3 to 9, so row 0
    // stands for entry 1.
    entries_.clear();
    for (size_t entry = 0; entry < kAddFieldEntries.size(); ++entry)
        if (CardFieldText(window_.contact(), kAddFieldEntries[entry].field).empty())
            entries_.push_back(int(entry));
    // One item for each entry, in the same order: DrawItem uses the row's index directly as an
    // index into entries_.
    std::vector<ListItem> items(entries_.size(), ListItem{.height = SkinImageHeight(SkinImageId::ListRow)});
    SetItems(std::move(items), OffsetReset::Reset, HeaderReserve::Off);
    if (!entries_.empty())
        SetSelection(0, Search::Forward, HeaderPull::Off);
}

bool AddFieldList::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown) {
        // A failure while building is logged and stops here, so the base class still gets the
        // notice.
        try {
            BuildRows();
        } catch (...) {
            WriteLogWarning(u"AFL:N");
        }
    }
    return ListControl::Notify(code);
}

void AddFieldList::Process()
{
    // This list is still used after Choose returns, so closing the popup must not destroy it at
    // once.
    if (tap_.Process(*this))
        window_.Choose();
    ListControl::Process();
}

void AddFieldList::MoveSelection(SelectionMove move)
{
    // Moves other than the action, up and down end here and do not reach the base list.
    if (move == SelectionMove::Action)
        tap_.OnKey(*this, IsHeld(move));
    else if (move == SelectionMove::Up || move == SelectionMove::Down)
        ListControl::MoveSelection(move);
}

void AddFieldList::OnItemTap(int index, int x, int yInItem)
{
    tap_.OnItemTap(*this, window_.menuBar(), index);
    ListControl::OnItemTap(index, x, yInItem);
}

void AddFieldList::DrawItem(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    // Without a skin, or for an index that has no row, nothing is painted, not even the
    // background.
    if (!skin || index < 0 || size_t(index) >= entries_.size())
        return;
    const AddFieldEntry& entry = kAddFieldEntries[size_t(entries_[size_t(index)])];
    tap_.DrawBackground(*this, surface, y, index, height);
    // The label starts at 8 when there is no icon; after an icon 20 wide it starts at 1 + 20 + 8 =
    // 29.
    int left = kAddFieldMargin;
    if (const BitmapImage* icon = skin->GetImage(uint32_t(entry.icon), this)) {
        icon->Draw(surface, 1, y + (height - int(icon->height())) / 2);
        left = 1 + int(icon->width()) + kAddFieldMargin;
    }
    const bool selected = index == selectedIndex();
    // The selected row's colour set is taken as the one right after RowText, so the two ids must
    // stay next to each other.
    const ColorSet* colours = skin->GetColorSet(uint32_t(ColorSetId::RowText + (selected ? 1 : 0)));
    if (!colours)
        return;
    surface.DrawTextInColorSet(AppSettings::Instance().GetFont(FontSlot::ContactLine),
                               TextFlag::VerticalCentre | TextFlag::Ellipsis, GetLanguageString(entry.label),
                               RECT{left, y, width() - kAddFieldMargin, y + height}, *colours);
}
