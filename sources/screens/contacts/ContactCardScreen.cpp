#include "screens/contacts/ContactCardScreen.h"

#include "app/DateTime.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactCardFields.h"
#include "ui/EditControlManager.h"
#include "ui/MenuBar.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <tuple>

using namespace CardField;

// Collects the items and rows of one build.
class ContactCardScreen::Builder {
public:
    explicit Builder(ContactCardScreen& card) : card_(card) {}

    void Top()
    {
        Add(ItemKind::Top, -1, SkinImageHeight(SkinImageId::CallerArea), false);
        header_ = -1;
    }
    void Header(Group group)
    {
        header_ = int(items_.size());
        Add(ItemKind::Header, int(group), SkinImageHeight(SkinImageId::GroupHeader), false);
    }
    void Row(ItemKind kind, uint32_t field, std::u16string text, int height)
    {
        Add(kind, int(card_.rows_.size()), height, true);
        card_.rows_.push_back({field, std::move(text)});
    }
    void FieldRow(uint32_t field, std::u16string text)
    {
        const int height = card_.FieldRowHeight(field, text);
        Row(ItemKind::Field, field, std::move(text), height);
    }
    void AddRow(uint32_t field, int label)
    {
        std::u16string text = GetLanguageString(label);
        const int height = card_.FieldRowHeight(field, text);
        Row(ItemKind::Add, field, std::move(text), height);
    }
    int itemCount() const { return int(items_.size()); }
    std::vector<ListItem> Take() { return std::move(items_); }

private:
    void Add(ItemKind kind, int value, int height, bool selectable)
    {
        items_.push_back(ListItem{.value = uint32_t(value),
                                  .height = height,
                                  .headerIndex = selectable ? header_ : -1,
                                  .selectable = selectable});
        card_.itemInfo_.push_back({kind, value});
    }

    ContactCardScreen& card_;
    std::vector<ListItem> items_;
    int header_ = -1;
};

namespace {

// The fields of a group that the add row fills, in order.
struct Run {
    uint32_t first;
    uint32_t last;
};
constexpr Run kPhoneRun{PhoneFirst, PhoneLast};
constexpr Run kSecondaryRun{SecondaryFirst, SecondaryLast};
constexpr Run kEmailRun{EmailFirst, EmailLast};
constexpr Run kAddressRun{WorkAddress, PostalAddress};

// The group's next field: the one after the unbroken run of shown fields
// from the group's first, or the first when it is not shown. None when the
// run fills the group.
std::optional<uint32_t> NextField(const std::array<bool, Count>& shown, Run run)
{
    uint32_t field = run.first;
    while (field <= run.last && shown[field])
        ++field;
    return field <= run.last ? std::optional(field) : std::nullopt;
}

bool HiddenWhenChoosingFields(uint32_t field)
{
    return (field >= PhoneLast && field <= SecondaryLast) || (field >= Anniversary && field <= Assistant);
}

} // namespace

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
    rows_.clear();
    markedFields_.clear();
    itemInfo_.clear();
    Builder build(*this);
    build.Top();
    int selected = -1;
    const ContactRecord* contact = owner_.contact();
    const Mode mode = owner_.mode();
    if (view_ == View::Fields && contact) {
        const bool creating = mode == Mode::NewContact || mode == Mode::EditContact;
        std::array<std::u16string, Count> texts;
        std::array<bool, Count> shown{};
        for (uint32_t field = 0; field < Count; ++field) {
            texts[field] = CardFieldText(*contact, field);
            shown[field] =
                !texts[field].empty() && !(mode == Mode::ChooseFields && HiddenWhenChoosingFields(field));
        }
        if (contact->IsSim()) {
            for (const auto& [field, label, group] :
                 {std::tuple{PhoneFirst, StringId::AddPhoneLabel, Group::Phones},
                  std::tuple{RingTone, StringId::RingToneLabel, Group::More}}) {
                if (!shown[field] && !creating)
                    continue;
                build.Header(group);
                if (shown[field])
                    build.FieldRow(field, std::move(texts[field]));
                else
                    build.AddRow(field, label);
            }
        } else {
            std::optional<Group> lastGroup;
            for (uint32_t field = 0; field < Count; ++field) {
                if (creating) {
                    const auto addNext = [&](Run run, int label) {
                        if (const std::optional<uint32_t> next = NextField(shown, run))
                            build.AddRow(*next, label);
                    };
                    const auto addIfEmpty = [&](uint32_t empty, int label) {
                        if (!shown[empty])
                            build.AddRow(empty, label);
                    };
                    switch (field) {
                    case PhoneFirst:
                        build.Header(Group::Phones);
                        break;
                    case SecondaryFirst:
                        addNext(kPhoneRun, StringId::AddPhoneLabel);
                        build.Header(Group::Internet);
                        break;
                    case EmailFirst:
                        addNext(kSecondaryRun, StringId::AddSecondaryLabel);
                        break;
                    case WebPage:
                        addNext(kEmailRun, StringId::AddEmailLabel);
                        addIfEmpty(WebPage, StringId::WebPageLabel);
                        break;
                    case WorkAddress:
                        build.Header(Group::Addresses);
                        break;
                    case WorkFax:
                        addNext(kAddressRun, StringId::AddAddressLabel);
                        build.Header(Group::More);
                        break;
                    case Birthday:
                        addIfEmpty(Birthday, StringId::BirthdayLabel);
                        break;
                    case RingTone:
                        addIfEmpty(RingTone, StringId::RingToneLabel);
                        break;
                    case Categories:
                        addIfEmpty(Categories, StringId::CategoriesLabel);
                        break;
                    case Notes:
                        build.Header(Group::Notes);
                        addIfEmpty(Notes, StringId::NotesLabel);
                        break;
                    default:
                        break;
                    }
                }
                if (!shown[field])
                    continue;
                const Group group = CardFieldGroup(field);
                if (!creating && lastGroup != group)
                    build.Header(group);
                lastGroup = group;
                build.FieldRow(field, std::move(texts[field]));
                markedFields_.push_back({field, true});
            }
        }
    } else if (view_ == View::Calls) {
        const std::vector<const CallLogEntry*>& calls = owner_.calls();
        const int height = FieldRowHeight(PhoneFirst, u"Phone");
        const CallLogEntry* wanted = owner_.callToSelect();
        for (size_t i = 0; i < calls.size(); ++i) {
            const CallLogEntry& call = *calls[i];
            if (i == 0 || !IsSameLocalDay(call.StartTime, calls[i - 1]->StartTime))
                build.Header(Group::CallDay);
            const uint32_t field =
                contact ? PhoneIndexToCardField(PhoneNumber::MatchContact(*contact, call.Number))
                        : PhoneFirst;
            if (&call == wanted)
                selected = build.itemCount();
            build.Row(ItemKind::Field, field, call.Number, height);
        }
    }
    owner_.ClearCallToSelect();
    SetItems(build.Take(), reset, HeaderReserve::On);
    if (selected >= 0)
        SetSelection(selected, Search::Forward, HeaderPull::On);
    if (MenuBar* bar = owner_.menuBar())
        bar->UpdateCommandUI();
}

ContactCardScreen::ItemKind ContactCardScreen::KindOf(int index) const
{
    return index >= 0 && size_t(index) < itemInfo_.size() ? itemInfo_[size_t(index)].kind : ItemKind::Top;
}

int ContactCardScreen::RowOf(int index) const
{
    const ItemKind kind = KindOf(index);
    if (kind != ItemKind::Field && kind != ItemKind::Add && kind != ItemKind::InPlaceText)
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
    return {int(rows_[size_t(row)].field), std::abs(scrollOffset() - items()[size_t(selectedIndex())].top)};
}

void ContactCardScreen::RestoreScrollPosition(int distance, int field)
{
    for (int index = 0; index < itemCount(); ++index) {
        const int row = RowOf(index);
        if (row < 0 || rows_[size_t(row)].field != uint32_t(field))
            continue;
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
    if (view_ == View::Fields && (mode == Mode::NewContact || mode == Mode::EditContact))
        return true;
    const int row = SelectedRowIndex();
    if (row < 0)
        return false;
    const uint32_t field = rows_[size_t(row)].field;
    return field <= PhoneLast || (field >= EmailFirst && field <= WebPage);
}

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
    if (panel.top > screen.top)
        Resize(width(), int(panel.top - screen.top));
    SetScrollOffset(scrollOffset() - dy, Overscroll::Allowed);
}

void ContactCardScreen::OnPlaybackNotify()
{
    playing_ = true;
    InvalidateItem(selectedIndex());
}

void ContactCardScreen::OnPlaybackDone()
{
    playing_ = false;
    InvalidateItem(selectedIndex());
}
