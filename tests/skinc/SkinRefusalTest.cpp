/*
 * Feeds the compiler sources it must turn down and checks both the message and the output file,
 * then does the same for skins that lack numbers the program uses. The output is filled with a
 * known text before a refused compile, so that a refusal which touched it would show. The last
 * tests take names and numbers from SkinManifest itself, so they follow the resource manifest when
 * it changes.
 */
#include "SkinCompilerTest.h"

#include "skinc/SkinManifest.h"

#include <set>

namespace {

// Has a width and height of its own, so an image line that names it needs no design size.
constexpr char kSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">
  <rect width="2" height="2" fill="#336699"/>
</svg>)";

constexpr char kHead[] = "name Test\nsize 240 320\n";

} // namespace

// Runs one faulty manifest per row. Most rows hold a single mistake, so the expected message can
// come from that mistake alone. The text is searched for within the messages, so the path in front
// of "skin.skin" does not matter.
TEST_F(SkinCompilerTest, RefusesASourceThatDisagreesWithTheResourceManifestOrItself)
{
    WriteSource("art/a.svg", kSvg);
    // Exists on purpose: the refusal must come from the format and not from a missing file.
    WriteSource("art/a.gif", "GIF89a");
    // Cut off inside its first tag, so the parser has to fail.
    WriteSource("art/broken.svg", "<svg");
    // Parses, but gives only a view box, which holds no size in pixels.
    WriteSource("art/unsized.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2"/>)");
    // Tables are numbered from 0, so the first number refused equals the count: 577 images end at
    // 576, and 119 colours at 118. Within a run the name counts from its first number:
    // IndexStripFirst is 133, so 135 is IndexStripFirst+2. Where the expected text stops at
    // "(first at ", the place that follows is left unchecked.
    const struct {
        const char* name;
        const char* lines;
        // A row that names no head gets the usual one. The row without a size needs its own,
        // because the size line is in the head.
        const char* head = kHead;
        // The current version unless a row asks for an old layout, whose tables are shorter: image
        // 484 fits a version 1300 skin but not a version 1210 one.
        uint32_t version = 1300;
        const char* expected;
    } cases[] = {
        {.name = "an image called by another manifest name",
         .lines = "image 89 ListRowSelected art/a.svg\n",
         .expected = "skin.skin:3: image 89 is ListRow in the resource manifest, not ListRowSelected"},
        {.name = "a number inside a run called by the wrong step",
         .lines = "image 135 IndexStripFirst+1 art/a.svg\n",
         .expected = "image 135 is IndexStripFirst+2 in the resource manifest, not IndexStripFirst+1"},
        {.name = "a name for a number the manifest does not name",
         .lines = "image 360 Logo art/a.svg\n",
         .expected = "image 360 has no name in the resource manifest; call it -, not Logo"},
        {.name = "an image beyond the table",
         .lines = "image 577 - art/a.svg\n",
         .expected = "image 577 is beyond the 577 images of a version 1300 skin"},
        {.name = "a colour beyond the table",
         .lines = "color 119 - #000000\n",
         .expected = "colour 119 is beyond the 119 colours of a version 1300 skin"},
        {.name = "a colour set beyond the table",
         .lines = "colorset 46 - #000000 #000000 #000000 #000000\n",
         .expected = "colour set 46 is beyond the 46 colour sets of a version 1300 skin"},
        {.name = "an image beyond the old layout's 483",
         .lines = "image 484 DatePickerFrame art/a.svg\n",
         .version = 1210,
         .expected = "image 484 is beyond the 483 images of a version 1210 skin"},
        {.name = "a colour beyond the old layout's 114",
         .lines = "color 114 - #000000\n",
         .version = 1200,
         .expected = "colour 114 is beyond the 114 colours of a version 1200 skin"},
        {.name = "a colour set in the old layout",
         .lines = "colorset 0 - #000000 #000000 #000000 #000000\n",
         .version = 1210,
         .expected = "colour set 0: a version 1210 skin has no colour sets"},
        {.name = "a number given twice",
         .lines = "image 89 ListRow art/a.svg\nimage 89 ListRow art/a.svg\n",
         .expected = "skin.skin:4: image 89 is given twice (first at "},
        {.name = "a colour of five digits",
         .lines = "color 1 - #12345\n",
         .expected = "\"#12345\" is not a colour"},
        {.name = "a colour name not defined above",
         .lines = "color 1 - accent\ndefine accent #2f80ed\n",
         .expected = "\"accent\" is not a colour"},
        {.name = "artwork that is not there",
         .lines = "image 89 ListRow art/none.svg\n",
         .expected = "art/none.svg does not exist"},
        {.name = "artwork of another format",
         .lines = "image 89 ListRow art/a.gif\n",
         .expected = "art/a.gif is neither an SVG nor a PNG file"},
        {.name = "an SVG that does not parse",
         .lines = "image 89 ListRow art/broken.svg\n",
         .expected = "art/broken.svg cannot be read as SVG"},
        {.name = "an SVG without a size and none given",
         .lines = "image 89 ListRow art/unsized.svg\n",
         .expected = "art/unsized.svg has no width and height in pixels"},
        {.name = "a design size of nothing",
         .lines = "image 89 ListRow art/a.svg 0x5\n",
         .expected = "\"0x5\" is not a design size"},
        {.name = "too few arguments",
         .lines = "image 89 ListRow\n",
         .expected = "image takes 3 to 4 arguments, not 2"},
        {.name = "a quote not closed",
         .lines = "image 89 ListRow \"art/a.svg\n",
         .expected = "a quoted argument is not closed"},
        {.name = "an unknown directive",
         .lines = "colour 1 - #000000\n",
         .expected = "unknown directive \"colour\""},
        {.name = "the size given twice",
         .lines = "size 480 800\n",
         .expected = "skin.skin:3: size is given twice (first at "},
        {.name = "no size", .lines = "", .head = "name Test\n", .expected = "the manifest gives no size"},
        {.name = "a manifest that includes itself",
         .lines = "include skin.skin\n",
         .expected = "skin.skin includes itself"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        WriteManifest(row.lines, row.head);
        // Written again for every row, so that each refusal is judged by itself and not by what an
        // earlier row left.
        WriteHostFile(kOutput, "left alone");
        EXPECT_FALSE(Compile(row.version));
        EXPECT_NE(Messages().find(row.expected), std::string::npos) << Messages();
        // A refused source must leave the skin of an earlier compile as it was, neither emptied
        // nor removed.
        EXPECT_EQ(ReadHostFile(kOutput), "left alone");
    }
}

// The names of images 89 and 90 are one place off, and colour 3 has a wrong name too. A compile
// that stopped at the first mistake would make the user run it once for each.
TEST_F(SkinCompilerTest, ReportsEveryWrongNameOfASourceAtOnce)
{
    WriteSource("art/a.svg", kSvg);
    WriteManifest("image 89 ListRowSelected art/a.svg\n"
                  "image 90 ListRow art/a.svg\n"
                  "color 3 Background #000000\n");
    EXPECT_FALSE(Compile());
    // One message for each of the three lines, with no closing summary.
    EXPECT_EQ(messages_.size(), 3u) << Messages();
}

// Compiles the same partial skin twice, without and with the requirement, so that the refusal can
// only come from the missing numbers. The messages must list what is missing, leave out the two
// images given and not ask for optional ones.
TEST_F(SkinCompilerTest, RequiredManifestListsEveryProgramNumberTheSkinLacks)
{
    WriteSource("art/a.svg", kSvg);
    WriteManifest("image 89 ListRow art/a.svg\n"
                  "image 134 IndexStripFirst+1 art/a.svg\n");
    ASSERT_TRUE(Compile(1300, false)) << "without the requirement a partial skin is fine: " << Messages();

    // The first compile succeeded and wrote a skin here, so the text is put in its place before
    // the refused one.
    WriteHostFile(kOutput, "left alone");
    EXPECT_FALSE(Compile(1300, true));
    EXPECT_EQ(ReadHostFile(kOutput), "left alone");
    const std::string messages = Messages();
    EXPECT_NE(messages.find("  image 133 IndexStripFirst: index strip"), std::string::npos) << messages;
    EXPECT_NE(messages.find("  image 556 SubmenuArrow: arrow of a menu item"), std::string::npos) << messages;
    // The space after the number keeps "image 89 " from matching a longer number that begins with
    // 89.
    EXPECT_EQ(messages.find("image 89 "), std::string::npos) << messages;
    EXPECT_EQ(messages.find("image 134 "), std::string::npos) << messages;
    EXPECT_EQ(messages.find("image 18 "), std::string::npos) << "an optional image: " << messages;
    // Just the listing lines are counted, not any other message around them. The prefix "  image "
    // is eight characters long, so the number starts at index 8, and stoul stops at the space
    // after it.
    std::set<uint32_t> listed;
    for (const std::string& message : messages_) {
        if (message.starts_with("  image "))
            listed.insert(uint32_t(std::stoul(message.substr(8))));
    }
    size_t used = 0;
    for (const SkinRange& range : SkinManifest::Ranges(SkinTable::Image))
        used += range.count;
    // Of all the images the program uses, the two given and the optional ones are not listed. The
    // sum is right only while 89 and 134 are not optional themselves, or they would be taken off
    // twice.
    EXPECT_EQ(listed.size(), used - 2 - kOptionalSkinImages.size());
}

// Builds a manifest with a line for each number of the three tables, optional images included, so
// a range added to the resource manifest is covered without a change here.
TEST_F(SkinCompilerTest, RequiredManifestAcceptsASkinWithEveryProgramNumber)
{
    WriteSource("art/a.svg", kSvg);
    std::string lines;
    // The end of a range is exclusive: one starting at 133 with a count of 3 covers 133 to 135.
    for (const SkinRange& range : SkinManifest::Ranges(SkinTable::Image))
        for (uint32_t number = range.first; number < range.first + range.count; ++number)
            lines += "image " + std::to_string(number) + " " +
                     SkinManifest::NameOf(SkinTable::Image, number) + " art/a.svg\n";
    for (const SkinRange& range : SkinManifest::Ranges(SkinTable::Color))
        for (uint32_t number = range.first; number < range.first + range.count; ++number)
            lines += "color " + std::to_string(number) + " " +
                     SkinManifest::NameOf(SkinTable::Color, number) + " #102030\n";
    for (const SkinRange& range : SkinManifest::Ranges(SkinTable::ColorSet))
        for (uint32_t number = range.first; number < range.first + range.count; ++number)
            lines += "colorset " + std::to_string(number) + " " +
                     SkinManifest::NameOf(SkinTable::ColorSet, number) + " #102030 #102030 #102030 #102030\n";
    WriteManifest(lines);
    // Also shows that the names NameOf gives are the ones the compiler accepts, steps such as "+1"
    // included.
    EXPECT_TRUE(Compile(1300, true)) << Messages();
}
