/*
 * Checks which items the contact card builds for a contact or a list of calls, what a selected row
 * reports, and how selection and scroll position come through a rebuild. A table of shapes pairs a
 * mode, a contact kind and filled fields with the expected list of items; the single tests cover
 * texts, labels, phone indexes and the calls view. The tests set the contact, mode and calls on
 * the owner first, then open the card and read its items and rows. After a later change to the
 * owner they call BuildRows, because the rows stand as last built.
 */
#include "screens/contacts/ContactCardTest.h"

#include "platform/base/wstring.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace contactcard;
using namespace CardField;
using Mode = ContactCardOwner::Mode;
using View = ContactCardOwner::View;
using testing::ElementsAre;
using testing::ElementsAreArray;

// One line of the table: the fields filled in a contact of the given kind, and the items the card
// must show for them in the given mode. In the expected items "top" is the first item, "#3" the
// header of group 3, "13" the row of filled field 13, and "+14" an add row that offers field 14.
// Fields 10, 11 and 13 while a contact is made give "10", "11", "+12", "13", "+14": one group can
// hold several runs, each with an add row of its own.
struct Shape {
    // Becomes part of the test's name, so it has to be unique in the table and made of characters
    // googletest accepts there, such as letters and digits.
    const char* name;
    Mode mode;
    std::vector<uint32_t> fields;
    ContactKind kind;
    // In order from the top of the card. Group 3 stands before group 2, since the field numbers
    // decide the order and not the group numbers.
    std::vector<std::string> items;
};

// The groups come in the order of the fields; outside the creating modes a
// header stands before the first shown field of its group and no empty field
// or add row shows; while a contact is made every header shows, and each
// group's add row offers the first gap of its run.
const Shape kShapes[] = {
    {"EmptyViewed", Mode::View, {}, ContactKind::Store, {"top"}},
    {"EmptyMade",
     Mode::NewContact,
     {},
     ContactKind::Store,
     {"top", "#1", "+0", "#3", "+10", "+13", "+16", "#2", "+17", "#4", "+22", "+24", "+25", "#5", "+33"}},
    {"EveryGroupViewed",
     Mode::View,
     {0, 3, 10, 13, 16, 17, 20, 22, 24, 25, 26, 30, 33},
     ContactKind::Store,
     {"top", "#1", "0", "3", "#3", "10", "13", "16", "#2", "17", "#4", "20", "22", "24", "25", "26", "30",
      "#5", "33"}},
    {"PhonesWithAGapEdited",
     Mode::EditContact,
     {0, 1, 3},
     ContactKind::Store,
     {"top", "#1", "0", "1", "3", "+2", "#3", "+10", "+13", "+16", "#2", "+17", "#4", "+22", "+24", "+25",
      "#5", "+33"}},
    {"FirstPhoneMissing",
     Mode::NewContact,
     {1, 2, 11, 14, 18},
     ContactKind::Store,
     {"top", "#1", "1",  "2",   "+0", "#3",  "11",  "+10", "14", "+13",
      "+16", "#2", "18", "+17", "#4", "+22", "+24", "+25", "#5", "+33"}},
    {"RunsFilledUp",
     Mode::NewContact,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 24, 25, 33},
     ContactKind::Store,
     {"top", "#1", "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "#3", "10", "11",
      "12",  "13", "14", "15", "16", "#2", "17", "18", "19", "#4", "22", "24", "25", "#5", "33"}},
    {"SecondRunsGap",
     Mode::NewContact,
     {10, 11, 13, 17, 19},
     ContactKind::Store,
     {"top", "#1", "+0", "#3",  "10", "11",  "+12", "13",  "+14", "+16",
      "#2",  "17", "19", "+18", "#4", "+22", "+24", "+25", "#5",  "+33"}},
    {"ChoosingHidesTheLesserFields",
     Mode::ChooseFields,
     {0, 9, 10, 11, 12, 13, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33},
     ContactKind::Store,
     {"top", "#1", "0", "#3", "13", "#4", "22", "#5", "33"}},
    {"SimViewed", Mode::View, {0, 13, 24, 33}, ContactKind::Sim, {"top", "#1", "0", "#4", "24"}},
    {"SimChosenFrom", Mode::ChooseFields, {0, 24}, ContactKind::Sim, {"top", "#1", "0"}},
    {"SimNumberOnly", Mode::View, {0}, ContactKind::Sim, {"top", "#1", "0"}},
    {"SimMade", Mode::NewContact, {13}, ContactKind::Sim, {"top", "#1", "+0", "#4", "+24"}},
};

class ContactCardShapeTest : public ContactCardTest, public testing::WithParamInterface<Shape> {};

// Compares the whole item list, so a missing, surplus or misplaced header or add row fails as well
// as a wrong field.
TEST_P(ContactCardShapeTest, BuildsTheGroupsAndRowsOfTheShape)
{
    const Shape& shape = GetParam();
    const std::unique_ptr<ContactRecord> contact = MakeContact({}, shape.kind);
    for (const uint32_t field : shape.fields)
        Fill(*contact, field);
    owner_.contact_ = contact.get();
    owner_.mode_ = shape.mode;
    Open();
    EXPECT_THAT(Items(), ElementsAreArray(shape.items));

    // The marked fields follow the field rows, all of them marked; a SIM
    // contact has none but while its fields are chosen for sending.
    std::vector<uint32_t> fieldRows;
    // Add rows are of another kind than Field and are left out, so the marks are compared with
    // filled fields only. Items and rows are numbered apart, because the top item and the headers
    // count as items too; RowOf leads from one numbering to the other.
    for (int i = 0; i < card_->itemCount(); ++i)
        if (card_->KindOf(i) == ContactCardScreen::ItemKind::Field)
            fieldRows.push_back(card_->rows()[size_t(card_->RowOf(i))].field);
    std::vector<uint32_t> marked;
    for (const ContactCardScreen::MarkedField& entry : card_->markedFields()) {
        EXPECT_TRUE(entry.marked);
        marked.push_back(entry.field);
    }
    // SimViewed shows fields 0 and 24 yet expects no mark, while SimChosenFrom expects the mark of
    // its one field row, 0.
    if (shape.kind == ContactKind::Sim && shape.mode != Mode::ChooseFields)
        EXPECT_THAT(marked, testing::IsEmpty());
    else
        EXPECT_EQ(marked, fieldRows);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ContactCardShapeTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ContactCardTest, RowsCarryTheirTextsAndAddRowsTheirLabels)
{
    const std::unique_ptr<ContactRecord> contact = MakeContact({1, 17, 21, 24, 28});
    owner_.contact_ = contact.get();
    owner_.mode_ = Mode::NewContact;
    Open();
    // Goes from field to item to row. ItemOfField finds add rows too, which is how the empty
    // fields 0 and 33 can be looked up below.
    const auto text = [&](uint32_t field) {
        return platform::ToUtf8(card_->rows()[size_t(card_->RowOf(ItemOfField(field)))].text);
    };
    EXPECT_EQ(text(1), "030123451");
    EXPECT_EQ(text(17), "Text R\nSpringfield 12345");
    EXPECT_EQ(text(21), "0302222222");
    EXPECT_EQ(text(24), "Bells.wav");
    EXPECT_EQ(text(28), "Text ]");
    // Field 1 is filled and field 0 is not, so the first gap of the phones is 0 and the add row
    // stands for it.
    EXPECT_EQ(text(0), "Add number");
    EXPECT_EQ(text(33), "Notes");
}

TEST_F(ContactCardTest, TheSelectedRowGivesItsTextLabelPhoneAndWhetherItCanBeEdited)
{
    const std::unique_ptr<ContactRecord> contact = MakeContact({0, 3, 13, 16, 17, 26, 31, 33});
    owner_.contact_ = contact.get();
    Open();
    EXPECT_EQ(card_->FindTopItem(), 0);
    // The card opens with its first row selected, although item 0 is the top item and item 1 a
    // header.
    EXPECT_EQ(card_->SelectedRowIndex(), 0);

    struct Case {
        uint32_t field;
        const char* label;
        int phone;
        bool editable;
    };
    // These values hold for Mode::View, where the phones, the e-mail and the web page can be
    // edited but the address and the notes cannot. A phone index of -1 marks a row that is no
    // phone, and fields 26 and 31 have an empty label.
    for (const Case& c : {Case{0, "Mobile", 0, true}, Case{3, "Home", 3, true}, Case{13, "E-mail", -1, true},
                          Case{16, "Web page", -1, true}, Case{17, "Work address", -1, false},
                          Case{26, "", -1, false}, Case{31, "", -1, false}, Case{33, "Notes", -1, false}}) {
        SCOPED_TRACE(c.field);
        card_->SetSelection(ItemOfField(c.field), ListControl::Search::Forward, ListControl::HeaderPull::On);
        const int row = card_->SelectedRowIndex();
        ASSERT_GE(row, 0);
        EXPECT_EQ(card_->rows()[size_t(row)].field, c.field);
        EXPECT_EQ(card_->SelectedRowText(), card_->rows()[size_t(row)].text);
        EXPECT_EQ(platform::ToUtf8(card_->SelectedFieldLabel()), c.label);
        EXPECT_EQ(card_->RowPhoneIndex(row), c.phone);
        EXPECT_EQ(card_->CanEditSelected(), c.editable);
    }
    EXPECT_EQ(card_->RowPhoneIndex(-1), -1);

    owner_.mode_ = Mode::EditContact;
    card_->BuildRows(ListControl::OffsetReset::Keep);
    // The item has to be looked up again, because editing adds rows above it: field 17 is item 8
    // when viewed and item 11 here, after the add rows for 1, 10 and 14.
    card_->SetSelection(ItemOfField(17), ListControl::Search::Forward, ListControl::HeaderPull::On);
    EXPECT_TRUE(card_->CanEditSelected());
}

// An empty contact in Mode::View leaves the top item alone, so each query has to cope with a
// selection that has no row: index -1, empty texts, and a saved position with field -1 and
// distance 0.
TEST_F(ContactCardTest, ACardWithoutRowsSelectsNothing)
{
    const std::unique_ptr<ContactRecord> contact = MakeContact({});
    owner_.contact_ = contact.get();
    Open();
    EXPECT_EQ(card_->SelectedRowIndex(), -1);
    EXPECT_EQ(card_->SelectedRowText(), u"");
    EXPECT_EQ(card_->SelectedFieldLabel(), u"");
    EXPECT_FALSE(card_->CanEditSelected());
    const ContactCardScreen::ScrollPosition position = card_->SaveScrollPosition();
    EXPECT_EQ(position.field, -1);
    EXPECT_EQ(position.distance, 0);
}

// Phone indexes 0 to 9 equal their field numbers. Outside that range the two directions answer
// differently: NoPhone for a field, -1 for an index. The values -1 and 10 test both edges.
TEST_F(ContactCardTest, PhoneIndexesAndCardFieldsMapOntoEachOther)
{
    for (int index = 0; index < 10; ++index) {
        EXPECT_EQ(PhoneIndexToCardField(index), uint32_t(index));
        EXPECT_EQ(CardFieldToPhoneIndex(uint32_t(index)), index);
    }
    for (const int other : {-1, 10, 34})
        EXPECT_EQ(PhoneIndexToCardField(other), NoPhone);
    for (const uint32_t other : {10u, 20u, 33u, 34u})
        EXPECT_EQ(CardFieldToPhoneIndex(other), -1);
}

// The place of the selected field survives a rebuild in which rows above it
// appear or go.
TEST_F(ContactCardTest, ARestoredPositionKeepsTheSelectedFieldWhereItStood)
{
    const std::unique_ptr<ContactRecord> contact =
        MakeContact({0, 1, 13, 17, 18, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33});
    owner_.contact_ = contact.get();
    owner_.mode_ = Mode::EditContact;
    Open();
    card_->SetSelection(ItemOfField(22), ListControl::Search::Forward, ListControl::HeaderPull::On);
    // Puts the top of the row 50 pixels below the top of the view, which is the distance saved
    // next. The offset must be reachable without overscroll here and after both changes below, or
    // the row could not stand at 50.
    card_->SetScrollOffset(card_->items()[size_t(ItemOfField(22))].top - 50, ListControl::Overscroll::Denied);
    const ContactCardScreen::ScrollPosition saved = card_->SaveScrollPosition();
    EXPECT_EQ(saved.field, 22);
    EXPECT_EQ(saved.distance, 50);

    // The plus sign turns each lambda into a plain function pointer; without it the two would have
    // different types and could not share one list. The changes add up on the same contact: the
    // first puts three more rows above field 22, the second clears two phones and an e-mail from
    // that result.
    for (const auto& change : {+[](ContactRecord& c) {
                                   Fill(c, 2);
                                   Fill(c, 3);
                                   Fill(c, 14);
                               },
                               +[](ContactRecord& c) {
                                   c.SetPhone(0, u"");
                                   c.SetPhone(1, u"");
                                   c.SetEmail(1, u"");
                               }}) {
        change(*contact);
        // Asks for a reset of the offset, so it is left to RestoreScrollPosition to bring back
        // both the selection and the 50 pixels.
        card_->BuildRows(ListControl::OffsetReset::Reset);
        card_->RestoreScrollPosition(saved.distance, saved.field);
        const int item = ItemOfField(22);
        EXPECT_EQ(card_->selectedIndex(), item);
        EXPECT_EQ(card_->items()[size_t(item)].top - card_->scrollOffset(), 50);
    }
}

// Calls of three days, newest first: a header starts each local day, the
// rows name the phone each number is, and the call the window asked for is
// selected once.
TEST_F(ContactCardTest, TheCallsViewGroupsCallsByLocalDayAndSelectsTheAskedCall)
{
    using callhistory::AsFileTime;
    using callhistory::At;
    const std::unique_ptr<ContactRecord> contact = MakeContact({0, 1});
    const auto call = [](CallKind kind, std::u16string number, uint64_t start) {
        auto entry = std::make_unique<CallLogEntry>();
        entry->Kind = kind;
        entry->Number = std::move(number);
        entry->StartTime = AsFileTime(start);
        // Ends the call 75 seconds after its start; multiplying before dividing keeps the integer
        // arithmetic exact.
        entry->EndTime = AsFileTime(start + 75 * callhistory::kMinute / 60);
        return entry;
    };
    // Owns the entries for the whole test, as the owner is given bare pointers to them.
    std::vector<std::unique_ptr<CallLogEntry>> calls;
    calls.push_back(call(CallKind::Incoming, u"030123450", At(0, 11)));
    calls.push_back(call(CallKind::Missed, u"030123451", At(0, 0, 30)));
    // Late yesterday in local time, which is the same UTC day as today's
    // early call.
    calls.push_back(call(CallKind::Outgoing, u"0309999999", At(-1, 23, 30)));
    calls.push_back(call(CallKind::Incoming, u"030123450", At(-40, 9)));
    for (const auto& entry : calls)
        owner_.calls_.push_back(entry.get());
    owner_.contact_ = contact.get();
    owner_.callToSelect_ = calls[2].get();
    Open(View::Calls);
    // Today's two calls match phones 0 and 1 of the contact. Yesterday's number is none of the
    // contact's and gives 34, and the call 40 days back is phone 0 again under a third header.
    EXPECT_THAT(Items(), ElementsAre("top", "#6", "0", "1", "#6", "34", "#6", "0"));
    // Item 5 is yesterday's call, calls[2]: the top item, two headers and today's two calls come
    // before it.
    EXPECT_EQ(card_->selectedIndex(), 5);
    // The request is cleared once it is met; otherwise the rebuild below would select item 5 again
    // instead of keeping item 2.
    EXPECT_EQ(owner_.callToSelect_, nullptr);
    for (const ListItem& item : card_->items())
        if (item.selectable) {
            // Call rows are as high as a one-line phone row, whether the number belongs to the
            // contact or not.
            EXPECT_EQ(item.height, card_->FieldRowHeight(PhoneFirst, u"Phone"));
        }

    // A rebuild no longer jumps to it; without a contact every call is the
    // first phone.
    card_->SetSelection(2, ListControl::Search::Forward, ListControl::HeaderPull::On);
    owner_.contact_ = nullptr;
    card_->BuildRows(ListControl::OffsetReset::Keep);
    EXPECT_EQ(card_->selectedIndex(), 2);
    EXPECT_THAT(Items(), ElementsAre("top", "#6", "0", "0", "#6", "0", "#6", "0"));
}

} // namespace
