/*
 * Builds the card as lists that grow in step: the builder's items and the card's itemInfo_ share
 * one index, and the value in itemInfo_ leads on to a row, or to a group for a header.
 * Constructing the builder empties the card's lists, one of StoreFields, SimFields or Calls then
 * appends to them, and Take hands over the finished items. Header remembers its own index, and the
 * selectable rows added after it carry that index until the next header.
 */
#include "screens/contacts/ContactCardBuilder.h"

#include "app/DateTime.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "screens/common/ScreenDrawing.h"

#include <array>
#include <optional>
#include <tuple>

using namespace CardField;

namespace {

// The fields of a group that its add row fills, in order.
struct FieldRun {
    // Both ends belong to the run.
    uint32_t first;
    uint32_t last;
};
constexpr FieldRun kPhoneRun{PhoneFirst, PhoneLast};
constexpr FieldRun kSecondaryRun{SecondaryFirst, SecondaryLast};
constexpr FieldRun kEmailRun{EmailFirst, EmailLast};
constexpr FieldRun kAddressRun{WorkAddress, PostalAddress};

using Shown = std::array<bool, Count>;

// The run's next field: the one after the unbroken run of shown fields from
// its first, or the first when that is not shown. None when the run is full.
std::optional<uint32_t> NextField(const Shown& shown, FieldRun run)
{
    // A gap is offered before the end: in a run of three with the first and third shown, the loop
    // stops at the second.
    uint32_t field = run.first;
    while (field <= run.last && shown[field])
        ++field;
    return field <= run.last ? std::optional(field) : std::nullopt;
}

// Fields the field chooser leaves out: a card sent by message carries the
// main ones.
bool HiddenWhenChoosingFields(uint32_t field)
{
    // Both ranges rest on the order of the field values; the first begins at the last phone field
    // and takes in the whole secondary run.
    return (field >= PhoneLast && field <= SecondaryLast) || (field >= Anniversary && field <= Assistant);
}

bool IsCreating(ContactCardOwner::Mode mode)
{
    // Editing counts as creating, so both modes get the fixed headers and the add rows.
    return mode == ContactCardOwner::Mode::NewContact || mode == ContactCardOwner::Mode::EditContact;
}

} // namespace

ContactCardBuilder::ContactCardBuilder(ContactCardScreen& card) : card_(card)
{
    // These lists belong to the card and may hold an earlier build. They must restart together
    // with the empty items_, or the indexes kept in them would point at old entries.
    card_.rows_.clear();
    card_.markedFields_.clear();
    card_.itemInfo_.clear();
    Add(ItemKind::Top, -1, SkinImageHeight(SkinImageId::CallerArea), false);
}

void ContactCardBuilder::StoreFields(const ContactRecord& contact, Mode mode)
{
    const bool creating = IsCreating(mode);
    std::array<std::u16string, Count> texts;
    Shown shown{};
    for (uint32_t field = 0; field < Count; ++field) {
        texts[field] = CardFieldText(contact, field);
        // A field hidden from the chooser is treated as an empty one from here on.
        shown[field] =
            !texts[field].empty() && !(mode == Mode::ChooseFields && HiddenWhenChoosingFields(field));
    }
    const auto addNext = [&](FieldRun run, int label) {
        if (const std::optional<uint32_t> next = NextField(shown, run))
            AddRow(*next, label);
    };
    const auto addIfEmpty = [&](uint32_t field, int label) {
        if (!shown[field])
            AddRow(field, label);
    };
    std::optional<Group> lastGroup;
    for (uint32_t field = 0; field < Count; ++field) {
        // A group's add rows end it, before the next group's header.
        if (creating) {
            // Each case runs before its field's own row, so a run's add row is placed at the first
            // field after the run. With only the first phone shown, reaching SecondaryFirst adds a
            // row for the second phone and then opens the next group. A new field placed between
            // two runs has to keep these positions right.
            switch (field) {
            case PhoneFirst:
                Header(Group::Phones);
                break;
            case SecondaryFirst:
                addNext(kPhoneRun, StringId::AddPhoneLabel);
                Header(Group::Internet);
                break;
            case EmailFirst:
                addNext(kSecondaryRun, StringId::AddSecondaryLabel);
                break;
            case WebPage:
                addNext(kEmailRun, StringId::AddEmailLabel);
                // Only an empty field gets its add row here; a filled one gets its field row
                // below, so it appears once either way.
                addIfEmpty(WebPage, StringId::WebPageLabel);
                break;
            case WorkAddress:
                Header(Group::Addresses);
                break;
            case WorkFax:
                addNext(kAddressRun, StringId::AddAddressLabel);
                Header(Group::More);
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
                Header(Group::Notes);
                addIfEmpty(Notes, StringId::NotesLabel);
                break;
            default:
                break;
            }
        }
        if (!shown[field])
            continue;
        const Group group = CardFieldGroup(field);
        // Outside creating, a header is made when the group changes from that of the last shown
        // field, so groups without shown fields get none. Fields of one group must follow each
        // other, or its header would repeat.
        if (!creating && lastGroup != group)
            Header(group);
        lastGroup = group;
        // The text is moved out, so the add rows of later cases go by the shown flags and not by
        // the texts.
        Row(ItemKind::Field, field, std::move(texts[field]));
        // One mark for each field row. Choosing fields makes no add rows, so there a mark has the
        // same index as its row, which the drawing relies on.
        card_.markedFields_.push_back({field, true});
    }
}

void ContactCardBuilder::SimFields(const ContactRecord& contact, Mode mode)
{
    for (const auto& [field, label, group] : {std::tuple{PhoneFirst, StringId::AddPhoneLabel, Group::Phones},
                                              std::tuple{RingTone, StringId::RingToneLabel, Group::More}}) {
        std::u16string text = CardFieldText(contact, field);
        if (text.empty() && !IsCreating(mode))
            continue;
        const bool choosing = mode == Mode::ChooseFields;
        if (choosing && HiddenWhenChoosingFields(field))
            continue;
        // Reached only when a row follows, so a header never stands alone here.
        Header(group);
        if (text.empty()) {
            AddRow(field, label);
            continue;
        }
        Row(ItemKind::Field, field, std::move(text));
        // A SIM contact's card sent without its number would carry its name
        // alone.
        if (choosing)
            card_.markedFields_.push_back({field, true});
    }
}

int ContactCardBuilder::Calls(const std::vector<const CallLogEntry*>& calls, const ContactRecord* contact,
                              const CallLogEntry* wanted)
{
    // The call rows are all as high: measured once.
    const int height = card_.RowHeight({});
    int selected = -1;
    for (size_t i = 0; i < calls.size(); ++i) {
        const CallLogEntry& call = *calls[i];
        // Only neighbours are compared, so calls of one day must be adjacent in the list or the
        // day gets a second header.
        if (i == 0 || !IsSameLocalDay(call.StartTime, calls[i - 1]->StartTime))
            Header(Group::CallDay);
        const uint32_t field =
            contact ? PhoneIndexToCardField(PhoneNumber::MatchContact(*contact, call.Number)) : PhoneFirst;
        // Taken before the row is added, so it is the index the row will get. With two calls today
        // and one yesterday, the items are top 0, header 1, calls 2 and 3, header 4, call 5; the
        // third call gives 5.
        if (&call == wanted)
            selected = int(items_.size());
        Row(ItemKind::Field, field, call.Number, height);
    }
    return selected;
}

void ContactCardBuilder::Header(Group group)
{
    // Set before Add, while the size is still the header's own index.
    header_ = int(items_.size());
    Add(ItemKind::Header, int(group), SkinImageHeight(SkinImageId::GroupHeader), false);
}

void ContactCardBuilder::Row(ItemKind kind, uint32_t field, std::u16string text)
{
    // The text is lent to a temporary row for measuring and then moved on, without a copy.
    ContactCardScreen::CardRow row{field, std::move(text)};
    const int height = card_.RowHeight(row);
    Row(kind, field, std::move(row.text), height);
}

void ContactCardBuilder::Row(ItemKind kind, uint32_t field, std::u16string text, int height)
{
    // The row's number is the size before the push, so Add has to come first.
    Add(kind, int(card_.rows_.size()), height, true);
    card_.rows_.push_back({field, std::move(text)});
}

void ContactCardBuilder::AddRow(uint32_t field, int label)
{
    Row(ItemKind::Add, field, GetLanguageString(label));
}

void ContactCardBuilder::Add(ItemKind kind, int value, int height, bool selectable)
{
    // Items that cannot be selected, the top and the headers, belong to no header and carry -1.
    items_.push_back(ListItem{.value = uint32_t(value),
                              .height = height,
                              .headerIndex = selectable ? header_ : -1,
                              .selectable = selectable});
    card_.itemInfo_.push_back({kind, value});
}
