#include "screens/contacts/ContactCardTest.h"

#include "support/TextRecorder.h"

#include "screens/contacts/ContactCardHeader.h"

#include "platform/base/wstring.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace contactcard;
using namespace CardField;
using Mode = ContactCardOwner::Mode;
using View = ContactCardOwner::View;
using testing::Contains;
using testing::Not;

constexpr std::u16string_view kLongNote =
    u"Met at the harbour fair; prefers calls after six, never on Sundays, and asks every time "
    u"about the boat, the garden and the grandchildren before getting to the point.";

class ContactCardDrawTest : public ContactCardTest {
protected:
    int HeightOf(uint32_t field) const { return card_->items()[size_t(ItemOfField(field))].height; }
};

// A one-line field takes the standard row; wrapped fields grow with their
// text, and a mode that keeps room at the right end measures narrower.
TEST_F(ContactCardDrawTest, FieldRowsGrowWithWrappedTextAndNarrowerModes)
{
    const std::unique_ptr<ContactRecord> contact = MakeContact({0, 13});
    Fill(*contact, Notes, kLongNote);
    contact->SetAddress(2, u"12 Long Harbour Road", u"Springfield", u"Westshire", u"12345", u"Freedonia");
    owner_.contact_ = contact.get();
    Open();
    const int oneLine = card_->FieldRowHeight(PhoneFirst, u"0301234567");
    EXPECT_EQ(HeightOf(0), oneLine);
    EXPECT_EQ(HeightOf(13), oneLine);
    EXPECT_GE(oneLine, kCardRowHeight);
    EXPECT_EQ(card_->FieldRowHeight(Notes, u"x"), kCardRowHeight);
    EXPECT_GT(HeightOf(Notes), 2 * oneLine);
    EXPECT_GT(HeightOf(HomeAddress), oneLine);
    // A field that does not wrap stays on one line however long.
    EXPECT_EQ(card_->FieldRowHeight(WebPage, kLongNote), oneLine);

    const int viewed = card_->FieldRowHeight(Notes, kLongNote);
    for (const Mode narrower : {Mode::NewContact, Mode::ChooseFields}) {
        owner_.mode_ = narrower;
        EXPECT_GE(card_->FieldRowHeight(Notes, kLongNote), viewed);
    }
    // A turn to a narrower card measures its rows again, and back.
    owner_.mode_ = Mode::View;
    const int wide = HeightOf(Notes);
    card_->Resize(120, 320);
    const int narrow = card_->FieldRowHeight(Notes, kLongNote);
    EXPECT_GT(narrow, viewed);
    EXPECT_EQ(HeightOf(Notes), narrow);
    EXPECT_EQ(HeightOf(0), card_->FieldRowHeight(PhoneFirst, u"0301234567"));
    // On a narrow card the editor's room at the right end costs a line.
    owner_.mode_ = Mode::NewContact;
    EXPECT_GT(card_->FieldRowHeight(Notes, kLongNote), narrow);
    owner_.mode_ = Mode::View;
    card_->Resize(240, 320);
    EXPECT_EQ(HeightOf(Notes), wide);
}

TEST_F(ContactCardDrawTest, FieldRowsShowTheirLabelAndValueAndTheTopItemTheName)
{
    const std::unique_ptr<ContactRecord> contact = MakeContact({3});
    Fill(*contact, Manager, u"Ms Bell");
    Fill(*contact, Notes, u"Call after six");
    contact->company = u"Harbour Works";
    owner_.contact_ = contact.get();
    Open();
    TextRecorder recorder;
    Paint();
    const std::vector<std::u16string> texts = recorder.strings();
    for (const std::u16string_view text : {u"Archer", u"Harbour Works", u"Phones", u"Home", u"030123453",
                                           u"More", u"Manager", u"Ms Bell", u"Notes", u"Call after six"})
        EXPECT_THAT(texts, Contains(std::u16string(text))) << platform::ToUtf8(text);
}

// Calls answered and missed, the fall-backs for a call without a number, and
// the day headers with their bucket and date.
TEST_F(ContactCardDrawTest, CallRowsShowNumberDurationOrMissedAndTheirTime)
{
    using callhistory::AsFileTime;
    using callhistory::At;
    std::vector<std::unique_ptr<CallLogEntry>> calls;
    const auto add = [&](CallKind kind, std::u16string number, std::u16string name, uint64_t start) {
        auto entry = std::make_unique<CallLogEntry>();
        entry->Kind = kind;
        entry->Number = std::move(number);
        entry->Name = std::move(name);
        entry->StartTime = AsFileTime(start);
        entry->EndTime = AsFileTime(start + 75 * (callhistory::kMinute / 60));
        owner_.calls_.push_back(entry.get());
        calls.push_back(std::move(entry));
    };
    add(CallKind::Incoming, u"0301234567", u"", At(0, 11, 5));
    add(CallKind::Missed, u"", u"Reception", At(-1, 9));
    add(CallKind::Outgoing, u"", u"", At(-40, 9));
    Open(View::Calls);
    TextRecorder recorder;
    Paint();
    const std::vector<std::u16string> texts = recorder.strings();
    for (const std::u16string_view text :
         {u"Today", u"Yesterday", u"Last month", u"0301234567", u"Duration 01:15", u"Reception",
          u"Missed call", u"Unknown number"})
        EXPECT_THAT(texts, Contains(std::u16string(text))) << platform::ToUtf8(text);
    EXPECT_THAT(texts, Contains(calls[0]->FormatStartTime()));
}

// The header of the first visible row's group stays at the top, the next
// header pushes it up, and a fast movement leaves it in place.
TEST_F(ContactCardDrawTest, TheStickyHeaderFollowsTheFirstVisibleGroup)
{
    const std::unique_ptr<ContactRecord> contact = MakeContact(
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 20, 22, 24, 26, 27, 28, 29, 30, 31, 32, 33});
    owner_.contact_ = contact.get();
    Open();
    const uint16_t band = TestSkinPixel565(SkinImageId::GroupHeader);
    const uint16_t row = TestSkinPixel565(SkinImageId::ListRow);

    Paint();
    EXPECT_NE(At(120, 1), band) << "the top item shows first";

    const int phones = card_->items()[size_t(ItemOfField(3))].top;
    card_->SetScrollOffset(phones, ListControl::Overscroll::Denied);
    Paint();
    EXPECT_EQ(At(120, 1), band);
    EXPECT_EQ(At(120, kCardHeaderHeight + 1), row);

    // The internet group's header stands 6 pixels below the top: the phones'
    // strip is pushed up to end there.
    const int internet = card_->items()[size_t(ItemOfField(10)) - 1].top;
    card_->SetScrollOffset(internet - 6, ListControl::Overscroll::Denied);
    Paint();
    EXPECT_EQ(At(120, 5), band);
    TextRecorder recorder;
    Paint();
    const auto pushed = std::ranges::find(recorder.texts(), std::u16string(u"Phones"), &DrawnText::text);
    ASSERT_NE(pushed, recorder.texts().end());
    EXPECT_LT(pushed->rect.top, 0);

    card_->ScrollBy(4 * 320, 2000);
    Pass();
    ASSERT_TRUE(card_->IsDragPastThreshold());
    recorder.Clear();
    Paint();
    const auto kept = std::ranges::find_if(recorder.texts(), [](const DrawnText& text) {
        return text.rect.top >= 0 && text.rect.bottom <= kCardHeaderHeight + 2 && text.text != u"";
    });
    EXPECT_NE(kept, recorder.texts().end());
}

// In the field chooser's mode each field row carries its include mark at
// its right end.
TEST_F(ContactCardDrawTest, ChoosingFieldsDrawsTheIncludeMarks)
{
    const std::unique_ptr<ContactRecord> contact = MakeContact({0, 13});
    owner_.contact_ = contact.get();
    owner_.mode_ = Mode::ChooseFields;
    Open();
    Paint();
    const int item = ItemOfField(13);
    const int y = card_->items()[size_t(item)].top + card_->items()[size_t(item)].height / 2;
    const uint16_t mark = TestSkinPixel565(SkinImageId::IncludeMark);
    bool found = false;
    for (int x = 240 - 40; x < 240; ++x)
        found |= At(x, y) == mark;
    EXPECT_TRUE(found);

    owner_.mode_ = Mode::View;
    card_->BuildRows(ListControl::OffsetReset::Keep);
    Paint();
    for (int x = 0; x < 240; ++x)
        ASSERT_NE(At(x, y), mark);
}

// The title strip keeps a title that fits on one line and wraps a longer one
// at words, both centred in the strip.
TEST_F(ContactCardDrawTest, TheHeaderStripWrapsOnlyATitleTooLongForOneLine)
{
    EXPECT_EQ(ContactCardHeader::GetHeaderHeight(), kCardHeaderHeight);
    for (const auto& [title, lines] : {std::pair{std::u16string(u"Contact"), 1},
                                       std::pair{std::u16string(u"Send the contact's card by message"), 2}}) {
        SCOPED_TRACE(platform::ToUtf8(title));
        auto* header = Place(std::make_unique<ContactCardHeader>(ContactCardHeader::kCardElementId, title));
        header->Resize(120, 40);
        TextRecorder recorder;
        Paint();
        const auto drawn = std::ranges::find(recorder.texts(), title, &DrawnText::text);
        ASSERT_NE(drawn, recorder.texts().end());
        const int height = int(drawn->rect.bottom - drawn->rect.top);
        EXPECT_GE(height, lines * drawn->extent.cy);
        EXPECT_LT(height, (lines + 1) * drawn->extent.cy);
        // Its shadow is drawn first, a pixel lower.
        EXPECT_NEAR(drawn->rect.top + drawn->rect.bottom, 40 + 1, 1);
        EXPECT_EQ(At(60, 1), TestSkinPixel565(SkinImageId::GroupHeader));
        root_->RemoveChild(header);
    }
}

} // namespace
