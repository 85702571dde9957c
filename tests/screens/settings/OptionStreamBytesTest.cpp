// The option stream byte by byte against the layout: records of every stored
// kind, the pre-order of a nested tree with its absolute end positions, and
// trees that store nothing.
#include "screens/settings/OptionTreeTest.h"

#include <functional>

namespace optiontree {
namespace {

using sampletree::Choices;

// The font record field by field: five 32-bit numbers, eight bytes, then the
// face name's 32 units.
Bytes FontBytes(int32_t height, int32_t weight, uint8_t italic, uint8_t underline, uint8_t quality,
                std::u16string_view face)
{
    // The result is 92 bytes: 20 for the numbers, 8 for the single bytes and 64 for the face name.
    Bytes bytes;
    // The order is that of LOGFONTW: height, width, escapement, orientation, weight. A negative
    // height keeps its bit pattern through the cast.
    bytes.U32(uint32_t(height)).U32(0).U32(0).U32(0).U32(uint32_t(weight));
    bytes.Byte(italic).Byte(underline).Byte(0).Byte(0).Byte(0).Byte(0).Byte(quality).Byte(0);
    // Units past the end of the name are written as zero, so a short name still fills its 32
    // places. Each unit goes low byte first.
    for (size_t i = 0; i < 32; ++i) {
        const char16_t unit = i < face.size() ? face[i] : 0;
        bytes.Byte(uint8_t(unit)).Byte(uint8_t(unit >> 8));
    }
    return bytes;
}

struct RecordCase {
    const char* what;
    // A std::function rather than a plain function pointer, because the font case captures its
    // font and a capturing lambda does not convert to a pointer.
    std::function<void(OptionItem& root)> build;
    std::string expected;
};

class OptionStreamBytesTest : public OptionTreeTest {};

TEST_F(OptionStreamBytesTest, EachStoredKindWritesItsRecord)
{
    // Cleared first, so the fields not set below match the zeros FontBytes writes, and the six
    // units copied into the face name are followed by a terminator.
    LOGFONTW font{};
    font.lfHeight = -12;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    font.lfQuality = CLEARTYPE_QUALITY;
    std::copy_n(u"Tahoma", 6, font.lfFaceName);
    const RecordCase cases[] = {
        {"choice",
         [](OptionItem& root) {
             // The value is the selected index, 2, in 32 bits and then one byte for the switch.
             // The names of the entries are not stored.
             root.AddChild(std::make_unique<ChoiceOptionItem>(
                 5, nullptr, u"C", kNoOptionIcon, Choices({u"a", u"b", u"c"}), 2, false, nullptr, 0));
         },
         Stream(1).Record(5, OptionKind::Choice, Bytes().U32(2).Byte(0)).str()},
        {"switched choice",
         [](OptionItem& root) {
             // A negative id is stored like any other, and the switch byte is 1 here.
             root.AddChild(std::make_unique<ChoiceOptionItem>(-7, nullptr, u"C", kNoOptionIcon,
                                                              Choices({u"a", u"b"}), 1, true, nullptr,
                                                              ChoiceDisplay::Switched));
         },
         Stream(1).Record(-7, OptionKind::Choice, Bytes().U32(1).Byte(1)).str()},
        {"ordered list and its entries",
         [](OptionItem& root) {
             std::vector<std::unique_ptr<ListEntryOptionItem>> entries;
             // The ids run 8, 7 so that the expected bytes show the order of the list and not a
             // sorted one. The list's own value is a count and these ids; each entry then follows
             // with a record of its own, which makes three records.
             entries.push_back(std::make_unique<ListEntryOptionItem>(8, nullptr, u"Name", u""));
             entries.push_back(std::make_unique<ListEntryOptionItem>(7, nullptr, u"Mail", u"x@y"));
             // Turns off the entry with id 7, whose record therefore has 0 between its name and
             // its value. This has to come before the entries are moved into the list.
             entries.back()->SetOn(false);
             root.AddChild(
                 std::make_unique<OrderedListOptionItem>(5, nullptr, u"L", u"", std::move(entries), 2));
         },
         Stream(3)
             .Record(5, OptionKind::OrderedList, Bytes().U32(2).U32(8).U32(7))
             .Record(8, OptionKind::ListEntry, Bytes().Str(u"Name").Byte(1).Str(u""))
             .Record(7, OptionKind::ListEntry, Bytes().Str(u"Mail").Byte(0).Str(u"x@y"))
             .str()},
        {"check",
         [](OptionItem& root) {
             // One byte holds the state; the name and the text beside it are not part of the
             // record.
             root.AddChild(std::make_unique<CheckOptionItem>(5, nullptr, u"K", u"v", true, nullptr));
         },
         Stream(1).Record(5, OptionKind::Check, Bytes().Byte(1)).str()},
        {"text",
         [](OptionItem& root) {
             // The text alone is stored, without the hint or the format, so the stream does not
             // contain the angle brackets.
             root.AddChild(std::make_unique<TextOptionItem>(5, nullptr, u"Grüße", u"hint", u"<%s>"));
         },
         Stream(1).Record(5, OptionKind::Text, Bytes().Str(u"Grüße")).str()},
        {"font",
         [font](OptionItem& root) {
             // FW_BOLD appears as 700 and CLEARTYPE_QUALITY as 5 in the expected bytes.
             root.AddChild(std::make_unique<FontOptionItem>(5, nullptr, u"F", font));
         },
         Stream(1).Record(5, OptionKind::Font, FontBytes(-12, 700, 1, 0, 5, u"Tahoma")).str()},
        {"list entry",
         [](OptionItem& root) {
             // An entry is on unless it is told otherwise, hence the byte 1 between the two
             // strings.
             root.AddChild(std::make_unique<ListEntryOptionItem>(5, nullptr, u"xx-xx", u"12-34"));
         },
         Stream(1).Record(5, OptionKind::ListEntry, Bytes().Str(u"xx-xx").Byte(1).Str(u"12-34")).str()},
        {"path",
         [](OptionItem& root) {
             root.AddChild(std::make_unique<PathOptionItem>(5, nullptr, u"P", u"\\My Documents\\a.wav"));
         },
         Stream(1).Record(5, OptionKind::Path, Bytes().Str(u"\\My Documents\\a.wav")).str()},
        {"empty path",
         [](OptionItem& root) { root.AddChild(std::make_unique<PathOptionItem>(5, nullptr, u"P", u"")); },
         Stream(1).Record(5, OptionKind::Path, Bytes().U32(0)).str()},
        {"mask list",
         [](OptionItem& root) {
             // With this action code the children go inside the item's own value and get no
             // records, so the stream counts one. The value is the number of entries, then for
             // each a kind number, 9, followed by name, state byte and value text.
             auto* list = root.AddChild(std::make_unique<ActionOptionItem>(
                 5, nullptr, u"M", u"", kNoOptionIcon, ActionCode::DisplayMasks));
             // The id of such an entry is not written, so an entry read back cannot have it.
             list->AddChild(std::make_unique<ListEntryOptionItem>(0, nullptr, u"xxx", u"123"));
             list->AddChild(std::make_unique<ListEntryOptionItem>(0, nullptr, u"x x", u"1 2"))->SetOn(false);
         },
         Stream(1)
             .Record(
                 5, OptionKind::Action,
                 Bytes().U32(2).U32(9).Str(u"xxx").Byte(1).Str(u"123").U32(9).Str(u"x x").Byte(0).Str(u"1 2"))
             .str()},
        {"empty mask list",
         [](OptionItem& root) {
             // An empty list still gets a record with a count of zero. Reading that record is what
             // empties a list that has entries.
             root.AddChild(std::make_unique<ActionOptionItem>(5, nullptr, u"M", u"", kNoOptionIcon,
                                                              ActionCode::DisplayMasks));
         },
         Stream(1).Record(5, OptionKind::Action, Bytes().U32(0)).str()},
        {"template list",
         [](OptionItem& root) {
             // Template entries are shorter than masks: the kind number 5 and the text, with no
             // state byte. An empty text is a length of zero with no units after it and still
             // counts as an entry.
             auto* list = root.AddChild(std::make_unique<ActionOptionItem>(
                 5, nullptr, u"T", u"", kNoOptionIcon, ActionCode::TextTemplates));
             list->AddChild(std::make_unique<TextOptionItem>(kNoOptionId, nullptr, u"Busy", u"", u"%s"));
             list->AddChild(std::make_unique<TextOptionItem>(kNoOptionId, nullptr, u"", u"", u"%s"));
         },
         Stream(1).Record(5, OptionKind::Action, Bytes().U32(2).U32(5).Str(u"Busy").U32(5).U32(0)).str()},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root for each case keeps the positions independent of the cases before. The root
        // has an id but gets no record, so the counts cover what lies below it.
        OptionItem root(1, nullptr, u"Root", u"", kNoOptionIcon);
        c.build(root);
        EXPECT_EQ(Write(root), c.expected);
    }
}

TEST_F(OptionStreamBytesTest, ANestedTreeIsWrittenInPreOrderWithAbsoluteEnds)
{
    OptionItem root(0, nullptr, u"Root", u"", kNoOptionIcon);
    // A group's record has no value, and its end does not take in its children: they follow as
    // records on the same level.
    OptionItem* outer = root.AddChild(std::make_unique<OptionItem>(1, nullptr, u"Outer", u"", kNoOptionIcon));
    outer->AddChild(std::make_unique<CheckOptionItem>(2, nullptr, u"K", u"", true, nullptr));
    OptionItem* inner =
        outer->AddChild(std::make_unique<OptionItem>(3, nullptr, u"Inner", u"", kNoOptionIcon));
    inner->AddChild(std::make_unique<TextOptionItem>(4, nullptr, u"deep", u"", u"%s"));
    // A page that is no option itself still has its options stored.
    auto* plain =
        root.AddChild(std::make_unique<ActionOptionItem>(6, nullptr, u"Page", u"", kNoOptionIcon, 0));
    plain->AddChild(std::make_unique<CheckOptionItem>(7, nullptr, u"K", u"", false, nullptr));
    // A choice's entries belong to its value.
    root.AddChild(std::make_unique<ChoiceOptionItem>(8, nullptr, u"C", kNoOptionIcon, Choices({u"a"}), 0,
                                                     false, nullptr, 0));
    // The smallest id but four is added last and is written last: the order comes from the place
    // in the tree, not from the id.
    root.AddChild(std::make_unique<CheckOptionItem>(5, nullptr, u"K", u"", false, nullptr));

    // Items 0 and 6 are missing here: the root is not written, and neither is the page with action
    // code 0, though its child 7 is.
    const std::string expected = Stream(7)
                                     .Record(1, OptionKind::Group, Bytes())
                                     .Record(2, OptionKind::Check, Bytes().Byte(1))
                                     .Record(3, OptionKind::Group, Bytes())
                                     .Record(4, OptionKind::Text, Bytes().Str(u"deep"))
                                     .Record(7, OptionKind::Check, Bytes().Byte(0))
                                     .Record(8, OptionKind::Choice, Bytes().U32(0).Byte(0))
                                     .Record(5, OptionKind::Check, Bytes().Byte(0))
                                     .str();
    // The first record ends after its 12 bytes, the second after 13 more.
    ASSERT_EQ(expected.substr(8, 4), Bytes().U32(20).str());
    // Ends count from the start of the stream, not of the record: 8 header bytes and 12 make 20,
    // then 12 and one value byte make 33. Both asserts look at the expected bytes, so a fault in
    // the helper that builds them is not taken for one in the writer.
    ASSERT_EQ(expected.substr(20, 4), Bytes().U32(33).str());
    EXPECT_EQ(Write(root, FileBuffering::Direct), expected);
    // Buffering may change how the bytes reach the file but not the bytes or the ends inside them.
    EXPECT_EQ(Write(root, FileBuffering::Buffered), expected);
}

TEST_F(OptionStreamBytesTest, ATreeOfUnstoredItemsWritesTheVersionAndACountOfNothing)
{
    OptionItem root(0, nullptr, u"Root", u"", kNoOptionIcon);
    // Even a root without children gives a full header.
    EXPECT_EQ(Write(root), Stream(0).str());

    auto* about =
        root.AddChild(std::make_unique<ActionOptionItem>(1, nullptr, u"About", u"", kNoOptionIcon, 6));
    about->AddChild(std::make_unique<SettingsPageItem>(nullptr));
    auto* news =
        root.AddChild(std::make_unique<ActionOptionItem>(2, nullptr, u"News", u"", kNoOptionIcon, 3));
    news->AddChild(std::make_unique<NewsOptionItem>(nullptr, u"Title", u"Text", true, u"http://x"));
    const std::string bytes = Write(root);
    // Spelled out as version 1 and count 0 instead of through Stream, so the header is also
    // checked without that helper.
    EXPECT_EQ(bytes, Bytes().U32(1).U32(0).str());
    EXPECT_EQ(bytes.size(), 8u);
}

} // namespace
} // namespace optiontree
