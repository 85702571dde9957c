// Reading the option stream into a tree: round trips, the records a tree
// does not have, a kind that differs, another version, a restored order, the
// entries of the editable lists, and streams that are cut or damaged.
#include "screens/settings/OptionTreeTest.h"

#include <gmock/gmock.h>

namespace optiontree {
namespace {

using namespace sampletree;
using testing::ElementsAre;

// The id must belong to an item of type T in this tree. A failed lookup or cast is reported with
// the id.
template <typename T> T& Item(OptionItem& root, int32_t id)
{
    T* item = dynamic_cast<T*>(root.FindById(id));
    EXPECT_NE(item, nullptr) << id;
    return *item;
}

// Every value of the sample tree changed from how it is built.
void ChangeEveryValue(OptionItem& root)
{
    // The entries are handed over again because the index is set together with them.
    Item<ChoiceOptionItem>(root, Id::Choice).SetChoices(SizeChoices(), 2);
    Item<ChoiceOptionItem>(root, Id::Switched).SetSwitch(false);
    // Changes one state and leaves the order of the fields alone; the order has a test of its own.
    Item<ListEntryOptionItem>(root, Id::FieldFirst + 1).SetOn(false);
    Item<CheckOptionItem>(root, Id::Check).SetOn(false);
    Item<TextOptionItem>(root, Id::Text).SetText(u"Bea");
    Item<PathOptionItem>(root, Id::Sound).SetPath(u"\\Storage Card\\bell.mp3");
    auto& masks = Item<ActionOptionItem>(root, Id::Masks);
    // Entries read back from a stream have no id.
    masks.AddChild(std::make_unique<ListEntryOptionItem>(kNoOptionId, nullptr, u"(xxx) xxx", u"(123) 456"))
        ->SetOn(false);
    auto& templates = Item<ActionOptionItem>(root, Id::Templates);
    templates.AddChild(std::make_unique<TextOptionItem>(kNoOptionId, nullptr, u"Later", u"", u"%s"));
}

std::vector<int32_t> EntryIds(const OptionItem& list)
{
    // The ids in child order, which is how the tests see the order of a list.
    std::vector<int32_t> ids;
    for (size_t i = 0; i < list.childCount(); ++i)
        ids.push_back(list.child(i)->id());
    return ids;
}

class OptionStreamReadTest : public OptionTreeTest {
protected:
    // The font is changed in place of the sample's, which has no setter.
    static std::unique_ptr<ActionOptionItem> ChangedTree()
    {
        // Adds a second font under an id of its own, so the stream also holds a font record that
        // differs from the sample's.
        auto tree = MakeSampleTree();
        ChangeEveryValue(*tree);
        LOGFONTW font = SampleFont();
        font.lfHeight = -25;
        font.lfWeight = FW_BOLD;
        font.lfUnderline = 1;
        // Twelve units are the eleven letters of the name and its terminator, so nothing of the
        // sample's face name can show behind it.
        std::copy_n(u"Courier New", 12, font.lfFaceName);
        OptionItem* page = tree->FindById(Id::Page);
        page->AddChild(std::make_unique<FontOptionItem>(Id::Font + 1000, nullptr, u"Other", font));
        return tree;
    }
};

TEST_F(OptionStreamReadTest, ATreeReadsBackEveryValueItWrote)
{
    for (FileBuffering buffering : {FileBuffering::Direct, FileBuffering::Buffered}) {
        auto written = MakeSampleTree();
        ChangeEveryValue(*written);
        const std::string bytes = Write(*written);
        auto read = MakeSampleTree();
        // Makes sure the two trees differ before the read; otherwise equal dumps afterwards would
        // prove nothing.
        ASSERT_NE(DumpValues(*read), DumpValues(*written));
        EXPECT_TRUE(Read(*read, bytes, buffering));
        EXPECT_EQ(DumpValues(*read), DumpValues(*written));
    }
}

TEST_F(OptionStreamReadTest, TheFontRecordComesBackByteForByte)
{
    LOGFONTW font = SampleFont();
    font.lfHeight = -25;
    font.lfItalic = 1;
    font.lfQuality = CLEARTYPE_QUALITY;
    OptionItem written(0, nullptr, u"", u"", kNoOptionIcon);
    written.AddChild(std::make_unique<FontOptionItem>(Id::Font, nullptr, u"F", font));
    OptionItem read(0, nullptr, u"", u"", kNoOptionIcon);
    // The target starts with the sample's font and is kept by pointer, so the check below shows
    // that the read changed the existing item.
    auto* target = read.AddChild(std::make_unique<FontOptionItem>(Id::Font, nullptr, u"F", SampleFont()));
    EXPECT_TRUE(Read(read, Write(written)));
    // Compares the whole structure, including the face name's units behind the terminator.
    // LOGFONTW has no padding that could differ: 20, 8 and 64 bytes make 92.
    EXPECT_EQ(std::memcmp(&target->logfont(), &font, sizeof font), 0);
}

TEST_F(OptionStreamReadTest, AnOptionTheTreeLacksIsSkippedAndTheRestApplied)
{
    auto written = MakeSampleTree();
    ChangeEveryValue(*written);
    // Before and after the other options, and with a value of its own.
    written->AddChild(std::make_unique<TextOptionItem>(900, nullptr, u"gone", u"", u"%s"));
    OptionItem* page = written->FindById(Id::Page);
    page->AddChild(std::make_unique<ListEntryOptionItem>(901, nullptr, u"gone too", u"v"));
    auto read = MakeSampleTree();
    // An unknown id is not an error. The reader goes on with the next record and the read still
    // succeeds.
    EXPECT_TRUE(Read(*read, Write(*written)));
    EXPECT_EQ(read->FindById(900), nullptr);
    EXPECT_EQ(Item<TextOptionItem>(*read, Id::Text).text(), u"Bea");
    EXPECT_EQ(Item<PathOptionItem>(*read, Id::Sound).path(), u"\\Storage Card\\bell.mp3");
    // The written list has two templates, the sample's one and the added one. Stored entries
    // replace those of the tree; if they were appended there would be three.
    EXPECT_EQ(Item<ActionOptionItem>(*read, Id::Templates).childCount(), 2u);
}

TEST_F(OptionStreamReadTest, ARecordFoundOnlyBelowAnItemWithoutIdIsSkipped)
{
    OptionItem tree(0, nullptr, u"", u"", kNoOptionIcon);
    OptionItem* hidden =
        tree.AddChild(std::make_unique<OptionItem>(kNoOptionId, nullptr, u"", u"", kNoOptionIcon));
    // The item exists in the tree, but FindById does not reach it below a parent without an id, so
    // its record is treated like one for an option the tree lacks.
    auto* check = hidden->AddChild(std::make_unique<CheckOptionItem>(50, nullptr, u"K", u"", false, nullptr));
    auto* after = tree.AddChild(std::make_unique<CheckOptionItem>(51, nullptr, u"K", u"", false, nullptr));
    EXPECT_EQ(tree.FindById(50), nullptr);
    const std::string stream = Stream(2)
                                   .Record(50, OptionKind::Check, Bytes().Byte(1))
                                   .Record(51, OptionKind::Check, Bytes().Byte(1))
                                   .str();
    // Both records ask for on. The first is passed over, and the second must still be read from
    // the right position.
    EXPECT_TRUE(Read(tree, stream));
    EXPECT_FALSE(check->on());
    EXPECT_TRUE(after->on());
}

TEST_F(OptionStreamReadTest, AnOptionOfAnotherKindStopsTheReadAndKeepsWhatCameBefore)
{
    OptionItem written(0, nullptr, u"", u"", kNoOptionIcon);
    written.AddChild(std::make_unique<CheckOptionItem>(Id::Check, nullptr, u"K", u"", false, nullptr));
    // The sample's text option is a switch in this tree.
    written.AddChild(std::make_unique<CheckOptionItem>(Id::Text, nullptr, u"K", u"", true, nullptr));
    // This record is sound in itself. It stays unapplied because the read has stopped at the one
    // before it.
    written.AddChild(std::make_unique<PathOptionItem>(Id::Sound, nullptr, u"P", u"\\late.wav"));
    for (FileBuffering buffering : {FileBuffering::Direct, FileBuffering::Buffered}) {
        auto read = MakeSampleTree();
        // Unlike an unknown id, a known id with another kind makes the read fail. There is no
        // rollback: the check before it keeps its new value.
        EXPECT_FALSE(Read(*read, Write(written), buffering));
        EXPECT_FALSE(Item<CheckOptionItem>(*read, Id::Check).on()) << "applied before the mismatch";
        EXPECT_EQ(Item<TextOptionItem>(*read, Id::Text).text(), u"Ann");
        EXPECT_EQ(Item<PathOptionItem>(*read, Id::Sound).path(), u"\\Windows\\ring.wav");
    }
}

TEST_F(OptionStreamReadTest, AnotherVersionIsRefusedAndChangesNothing)
{
    auto written = MakeSampleTree();
    ChangeEveryValue(*written);
    std::string bytes = Write(*written);
    // The lowest byte of the version turns 1 into 2. All the records behind it stay valid, so the
    // refusal can come from the version alone.
    bytes[0] = 2;
    auto read = MakeSampleTree();
    const std::string before = DumpValues(*read);
    EXPECT_FALSE(Read(*read, bytes));
    EXPECT_EQ(DumpValues(*read), before);
}

TEST_F(OptionStreamReadTest, AStoredOrderIsRestoredOverTheEntriesInTheirCurrentOrder)
{
    struct Case {
        // Stored ids are unsigned as in the stream, and 999 matches no entry.
        std::vector<uint32_t> stored;
        std::vector<int32_t> expected;
    };
    const int32_t a = Id::FieldFirst, b = Id::FieldFirst + 1, c = Id::FieldFirst + 2;
    // Each case starts from C, B, A. With B and 999 stored, B moves to the front, 999 matches
    // nothing, and C and A follow in the order they had, which gives B, C, A and not B, A, C.
    const Case cases[] = {
        {{uint32_t(c), uint32_t(a), uint32_t(b)}, {c, a, b}},
        {{uint32_t(a), uint32_t(b), uint32_t(c)}, {a, b, c}},
        // An entry that is gone leaves its place; fewer ids leave the rest.
        {{uint32_t(b), 999}, {b, c, a}},
        {{}, {c, b, a}},
        // More ids than entries: the extra ones are read and passed over.
        {{uint32_t(a), uint32_t(b), uint32_t(c), uint32_t(a)}, {a, b, c}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.stored));
        auto tree = MakeSampleTree();
        // The entries as the user last ordered them: C, B, A.
        ASSERT_TRUE(Read(*tree, Stream(1)
                                    .Record(Id::Fields, OptionKind::OrderedList,
                                            Bytes().U32(3).U32(uint32_t(c)).U32(uint32_t(b)).U32(uint32_t(a)))
                                    .str()));
        // The starting order is itself set by a read, so it is checked before the case relies on
        // it.
        ASSERT_THAT(EntryIds(*tree->FindById(Id::Fields)), ElementsAre(c, b, a));
        Bytes value;
        // The value is a count and then that many ids. An empty case therefore still has four
        // bytes, and its record changes nothing.
        value.U32(uint32_t(test.stored.size()));
        for (uint32_t id : test.stored)
            value.U32(id);
        EXPECT_TRUE(Read(*tree, Stream(1).Record(Id::Fields, OptionKind::OrderedList, value).str()));
        EXPECT_EQ(EntryIds(*tree->FindById(Id::Fields)), test.expected);
    }
}

TEST_F(OptionStreamReadTest, AChoiceTakesItsSwitchAlwaysAndItsIndexOnlyWithinItsEntries)
{
    auto tree = MakeSampleTree();
    // Both reads go into the same item, so the second one starts from what the first one left.
    auto& choice = Item<ChoiceOptionItem>(*tree, Id::Switched);
    EXPECT_TRUE(
        Read(*tree, Stream(1).Record(Id::Switched, OptionKind::Choice, Bytes().U32(2).Byte(0)).str()));
    // Index 2 lies past the last entry and is dropped, so the selection stays at 1. The switch
    // byte of the same record is applied all the same, and the read counts as a success.
    EXPECT_EQ(choice.selectedIndex(), 1u);
    EXPECT_FALSE(choice.switchOn());
    EXPECT_TRUE(
        Read(*tree, Stream(1).Record(Id::Switched, OptionKind::Choice, Bytes().U32(0).Byte(1)).str()));
    // Index 0 is within the entries, so this time both parts of the value are taken.
    EXPECT_EQ(choice.selectedIndex(), 0u);
    EXPECT_TRUE(choice.switchOn());
}

TEST_F(OptionStreamReadTest, AnEditableListTakesTheEntriesStoredInPlaceOfItsOwn)
{
    auto tree = MakeSampleTree();
    auto& masks = Item<ActionOptionItem>(*tree, Id::Masks);
    auto& templates = Item<ActionOptionItem>(*tree, Id::Templates);
    // The two masks differ in their state byte, 0 and 1, and the second has an empty value. The
    // count of zero for the templates is a stored value too and removes the ones the tree came
    // with.
    const std::string stream =
        Stream(2)
            .Record(Id::Masks, OptionKind::Action,
                    Bytes().U32(2).U32(9).Str(u"xx").Byte(0).Str(u"12").U32(9).Str(u"x").Byte(1).Str(u""))
            .Record(Id::Templates, OptionKind::Action, Bytes().U32(0))
            .str();
    EXPECT_TRUE(Read(*tree, stream));
    ASSERT_EQ(masks.childCount(), 2u);
    EXPECT_EQ(templates.childCount(), 0u);
    const auto* first = dynamic_cast<ListEntryOptionItem*>(masks.child(0));
    ASSERT_NE(first, nullptr);
    // Entries are made anew while reading. The stream has no id for them, so they get kNoOptionId,
    // and their parent must be the list they were read into.
    EXPECT_EQ(first->id(), kNoOptionId);
    EXPECT_EQ(first->parent(), &masks);
    EXPECT_EQ(first->name(), u"xx");
    EXPECT_FALSE(first->on());
    EXPECT_EQ(first->valueText(), u"12");
    EXPECT_EQ(masks.child(1)->name(), u"x");

    // The entry behind first has left the list after this read, so it is not looked at again.
    EXPECT_TRUE(Read(*tree, Stream(1).Record(Id::Masks, OptionKind::Action, Bytes().U32(0)).str()));
    EXPECT_EQ(masks.childCount(), 0u);
    // A list that was emptied before can be filled again by a later record.
    EXPECT_TRUE(Read(
        *tree, Stream(1).Record(Id::Templates, OptionKind::Action, Bytes().U32(1).U32(5).Str(u"Hi")).str()));
    ASSERT_EQ(templates.childCount(), 1u);
    const auto* text = dynamic_cast<TextOptionItem*>(templates.child(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), u"Hi");
    // An entry made by the reader formats to its bare text, with nothing added around it.
    EXPECT_EQ(text->GetFormattedText(), u"Hi");
}

TEST_F(OptionStreamReadTest, SavedAfterTheNewsPageOpenedTheTreeLoadsAgain)
{
    auto written = MakeSampleTree(true);
    ChangeEveryValue(*written);
    const std::string bytes = Write(*written);
    auto read = MakeSampleTree(true);
    EXPECT_TRUE(Read(*read, bytes));
    EXPECT_EQ(DumpValues(*read), DumpValues(*written));
    // A tree without the news page gets the same changes; equal bytes then show that the page
    // leaves no trace in the stream.
    auto plain = MakeSampleTree(false);
    ChangeEveryValue(*plain);
    EXPECT_EQ(bytes, Write(*plain)) << "news entries add no record";
}

// A stream that is cut anywhere, or whose counts, lengths or ends do not
// hold together, is refused, with either reader.
TEST_F(OptionStreamReadTest, EveryTruncationOfAValidStreamReadsAsFalse)
{
    // The tree with the extra font is used, so the cuts also fall inside that record.
    const std::string bytes = Write(*ChangedTree());
    for (FileBuffering buffering : {FileBuffering::Direct, FileBuffering::Buffered}) {
        // Starts at no bytes at all and stops one short of the full length. A cut that falls
        // exactly between two records must fail as well, because the count in the header still
        // promises more.
        for (size_t length = 0; length < bytes.size(); ++length) {
            // A cut stream may have applied its first records before it fails, so each length gets
            // a new tree.
            auto tree = MakeSampleTree();
            ASSERT_FALSE(Read(*tree, bytes.substr(0, length), buffering)) << length;
        }
        auto tree = MakeSampleTree();
        // The same bytes uncut are accepted, which shows that the failures above come from the
        // cut.
        EXPECT_TRUE(Read(*tree, bytes, buffering));
    }
}

TEST_F(OptionStreamReadTest, DamagedStreamsAreRefusedAfterTheRecordsBeforeThem)
{
    // Each after a good record that switches the check off, which ends at
    // 21; the damaged record starts there.
    const auto after = [](const Bytes& damaged) {
        // The 21 is 8 header bytes, 12 for the record's end, id and kind, and one value byte. The
        // count of 2 covers the good record and the damaged one.
        return Bytes()
            .U32(1)
            .U32(2)
            .U32(21)
            .U32(Id::Check)
            .U32(uint32_t(OptionKind::Check))
            .Byte(0)
            .Append(damaged.str())
            .str();
    };
    struct Case {
        const char* what;
        std::string stream;
    };
    // The three cases with a wrong end use id 999, so they must fail on the end itself before an
    // unknown option could be skipped.
    const uint32_t text = uint32_t(OptionKind::Text);
    // The value is read before its end is compared: these two damage the
    // sound, which the test does not look at.
    const uint32_t path = uint32_t(OptionKind::Path);
    const uint32_t action = uint32_t(OptionKind::Action);
    // Where an end is meant to be right it is 21 plus the record's bytes: 12 and a four-byte
    // length make 37. For the sound, 12 and 8 for "ab" make 41, so an end of 45 is too long and 35
    // too short. The cut entry ends at 48, after its state byte and before its value text. An
    // order of 0x40000000 ids would take 2^32 bytes, which is zero in 32 bits, so a size check
    // must not multiply in that width.
    const Case cases[] = {
        {"an end before the record's start", after(Bytes().U32(13).U32(999).U32(text).U32(0))},
        {"an end at the record's start", after(Bytes().U32(21).U32(999).U32(text).U32(0))},
        {"an end beyond the file", after(Bytes().U32(500).U32(999).U32(text).U32(0))},
        {"a value shorter than its record",
         after(Bytes().U32(45).U32(Id::Sound).U32(path).Str(u"ab").U32(0))},
        {"a value longer than its record", after(Bytes().U32(35).U32(Id::Sound).U32(path).Str(u"ab"))},
        {"a string longer than the file", after(Bytes().U32(37).U32(Id::Text).U32(text).U32(0x7FFFFFFF))},
        {"an order longer than the file",
         after(Bytes().U32(37).U32(Id::Fields).U32(uint32_t(OptionKind::OrderedList)).U32(0x40000000))},
        {"a list longer than the file", after(Bytes().U32(37).U32(Id::Masks).U32(action).U32(0xFFFFFFFF))},
        {"a list entry of another kind",
         after(Bytes().U32(45).U32(Id::Masks).U32(action).U32(1).U32(4).U32(0))},
        {"a cut list entry",
         after(Bytes().U32(48).U32(Id::Masks).U32(action).U32(1).U32(9).Str(u"x").Byte(1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (FileBuffering buffering : {FileBuffering::Direct, FileBuffering::Buffered}) {
            auto tree = MakeSampleTree();
            // Taken before the read, because a list that fails part way must keep the number of
            // entries it had.
            const size_t masks = tree->FindById(Id::Masks)->childCount();
            EXPECT_FALSE(Read(*tree, c.stream, buffering));
            // Off shows that the good record was applied before the damaged one was reached.
            EXPECT_FALSE(Item<CheckOptionItem>(*tree, Id::Check).on());
            EXPECT_EQ(Item<TextOptionItem>(*tree, Id::Text).text(), u"Ann");
            EXPECT_EQ(tree->FindById(Id::Masks)->childCount(), masks);
        }
    }
    auto tree = MakeSampleTree();
    // The header is all there is, eight bytes, so a count this large has to be refused and not
    // trusted for a loop or an allocation.
    EXPECT_FALSE(Read(*tree, Bytes().U32(1).U32(0x20000000).str())) << "more records than bytes";
}

TEST_F(OptionStreamReadTest, AFaceNameWithoutTerminatorIsCutToItsLastUnit)
{
    Bytes value;
    value.U32(uint32_t(-12)).U32(0).U32(0).U32(0).U32(400);
    // The eight single bytes between the numbers and the face name, all zero.
    for (int i = 0; i < 8; ++i)
        value.Byte(0);
    // Fills all 32 units, so the stored name has no terminator anywhere.
    for (int i = 0; i < 32; ++i)
        value.Byte('W').Byte(0);
    auto tree = MakeSampleTree();
    // Such a name is not treated as damage: the record is accepted and its last unit gives way to
    // the terminator.
    EXPECT_TRUE(Read(*tree, Stream(1).Record(Id::Font, OptionKind::Font, value).str()));
    const LOGFONTW& font = Item<FontOptionItem>(*tree, Id::Font).logfont();
    // The string is built from a pointer and runs to the first zero unit, so it relies on that
    // terminator. Of 32 stored letters 31 remain.
    EXPECT_EQ(std::u16string(font.lfFaceName), std::u16string(31, u'W'));
}

} // namespace
} // namespace optiontree
