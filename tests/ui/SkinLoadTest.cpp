/*
 * Checks what a skin holds after a load and which file a load ends up with. Tests write skin files
 * into the skins folder, load one by name, and read back tables, image sizes and the log; a tint
 * in the generated colours tells which file a value came from. A wanted file that is missing,
 * unfit or damaged gives way to the next usable one in listing order, and an old skin takes from a
 * parent what its own shorter tables lack. The loops that check warnings rebuild the folder and
 * delete the log on each pass, so that one case does not count in the next.
 */
#include "SkinTest.h"

#include "ui/AppSkin.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// What a table entry holds before a load fills it, as against kDefaultSkinColor, which is returned
// for a number outside the tables.
constexpr SkinColor kFresh{.red = 0, .green = 0, .blue = 0, .alpha = 255};
constexpr ColorSet kDefaultSet{kDefaultSkinColor, kDefaultSkinColor, kDefaultSkinColor, kDefaultSkinColor};

class SkinLoadTest : public SkinTest {};

} // namespace

TEST_F(SkinLoadTest, AFreshAppSkinHasTheCurrentTablesInOpaqueBlack)
{
    const auto check = [](const AppSkin& skin) {
        EXPECT_EQ(skin.imageCount(), 577u);
        EXPECT_EQ(skin.colorCount(), 119u);
        EXPECT_EQ(skin.colorSetCount(), 46u);
        EXPECT_EQ(*skin.GetColor(118), kFresh);
        EXPECT_EQ(*skin.GetColorSet(45), (ColorSet{kFresh, kFresh, kFresh, kFresh}));
        EXPECT_FALSE(skin.loaded());
        EXPECT_EQ(skin.GetFileName(), u"");
    };
    check(TheAppSkin());
    check(AppSkin());
}

TEST_F(SkinLoadTest, ASkinFitsWhenItsWidthIsTheShorterSideAndItsHeightSuitsTheLongerOne)
{
    // The width must equal the screen's shorter side, whichever way the screen is turned: on 800
    // by 480 a 480 by 800 skin fits. A longer side of 320 or 640 wants exactly that height, so 300
    // and 600 are refused. On longer sides of 400, 641 and 800 a shorter skin is accepted too, as
    // 320 on 400 or 640 on 641, while one pixel more than the screen, 801 on 800, is not.
    const struct {
        const char* name;
        int screenWidth, screenHeight;
        uint32_t width, height;
        bool fits;
    } cases[] = {
        {.name = "WVGA, own size",
         .screenWidth = 480,
         .screenHeight = 800,
         .width = 480,
         .height = 800,
         .fits = true},
        {.name = "WVGA, shorter VGA skin",
         .screenWidth = 480,
         .screenHeight = 800,
         .width = 480,
         .height = 640,
         .fits = true},
        {.name = "WVGA, turned skin",
         .screenWidth = 480,
         .screenHeight = 800,
         .width = 800,
         .height = 480,
         .fits = false},
        {.name = "WVGA, taller skin",
         .screenWidth = 480,
         .screenHeight = 800,
         .width = 480,
         .height = 801,
         .fits = false},
        {.name = "WVGA landscape, portrait skin",
         .screenWidth = 800,
         .screenHeight = 480,
         .width = 480,
         .height = 800,
         .fits = true},
        {.name = "QVGA, own size",
         .screenWidth = 240,
         .screenHeight = 320,
         .width = 240,
         .height = 320,
         .fits = true},
        {.name = "QVGA, shorter skin",
         .screenWidth = 240,
         .screenHeight = 320,
         .width = 240,
         .height = 300,
         .fits = false},
        {.name = "240x400, own size",
         .screenWidth = 240,
         .screenHeight = 400,
         .width = 240,
         .height = 400,
         .fits = true},
        {.name = "240x400, QVGA skin",
         .screenWidth = 240,
         .screenHeight = 400,
         .width = 240,
         .height = 320,
         .fits = true},
        {.name = "240x400, taller skin",
         .screenWidth = 240,
         .screenHeight = 400,
         .width = 240,
         .height = 401,
         .fits = false},
        {.name = "VGA, shorter skin",
         .screenWidth = 480,
         .screenHeight = 640,
         .width = 480,
         .height = 600,
         .fits = false},
        {.name = "longer side 641, shorter skin",
         .screenWidth = 480,
         .screenHeight = 641,
         .width = 480,
         .height = 640,
         .fits = true},
        {.name = "QVGA, wider skin",
         .screenWidth = 240,
         .screenHeight = 320,
         .width = 480,
         .height = 320,
         .fits = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetScreen(c.screenWidth, c.screenHeight);
        // FitsDisplay is given only the skin's size; the screen's comes from SetScreen, so that
        // has to be called first.
        EXPECT_EQ(Skin::FitsDisplay(c.width, c.height), c.fits);
    }
}

TEST_F(SkinLoadTest, UsableSkinsAreTheSupportedOnesThatFitInListingOrder)
{
    WriteSkin(u"Cobalt", {});
    WriteSkin(u"Amber", {.version = 1210});
    WriteSkin(u"Turned", {.width = 800, .height = 480});
    WriteSkin(u"Ancient", {.version = 1100});
    // Little-endian, these two bytes read 0x0514, which is 1300: the stub starts like a current
    // skin but ends before its size, so it must be left out.
    WriteHostFile(FormatString(u"%s\\Stub.qlt", kSkins), "\x14\x05");
    WriteHostFile(FormatString(u"%s\\Notes.txt", kSkins), "not a skin");

    // The list must be replaced, not appended to, so it starts with a name that has to vanish.
    std::vector<std::u16string> names = {u"left over"};
    AppSkin().FindUsableSkins(kSkins, u"qlt", names);
    EXPECT_THAT(names, ElementsAre(u"Amber", u"Cobalt"));

    // A plain skin takes every version.
    Skin(1, 1, 1).FindUsableSkins(kSkins, u"qlt", names);
    // Ancient comes in because only its version kept it out. Turned, the stub and the text file
    // stay out for a plain skin as well.
    EXPECT_THAT(names, ElementsAre(u"Amber", u"Ancient", u"Cobalt"));
}

TEST_F(SkinLoadTest, LoadReadsTheTablesAndTheImageSizesWithoutDecodingAnImage)
{
    WriteSkin(u"Cobalt", {.tint = 7,
                          .imageSize = {.width = 6, .height = 3},
                          .sizes = {{5, {.width = 31, .height = 17}}},
                          .missing = {8}});
    AppSkin skin;

    ASSERT_TRUE(Load(skin, u"Cobalt"));
    EXPECT_TRUE(skin.loaded());
    EXPECT_EQ(skin.GetFileName(), u"Cobalt.qlt");
    EXPECT_EQ(skin.version(), 1300u);
    EXPECT_EQ(skin.width(), 480u);
    EXPECT_EQ(skin.height(), 800u);
    EXPECT_EQ(skin.parent(), nullptr);
    EXPECT_EQ(*skin.GetColor(0), TestSkinColor(0, 7));
    EXPECT_EQ(*skin.GetColor(118), TestSkinColor(118, 7));
    EXPECT_EQ(*skin.GetColorSet(0), TestSkinColorSet(0, 7));
    EXPECT_EQ(*skin.GetColorSet(45), TestSkinColorSet(45, 7));
    EXPECT_EQ(skin.GetImageWidth(5), 31u);
    EXPECT_EQ(skin.GetImageHeight(5), 17u);
    EXPECT_EQ(skin.GetImageWidth(576), 6u);
    EXPECT_EQ(skin.GetImageHeight(576), 3u);
    EXPECT_TRUE(skin.HasImage(7));
    EXPECT_FALSE(skin.HasImage(8));
    EXPECT_EQ(skin.GetImageWidth(8), 0u);
    EXPECT_EQ(skin.GetImageHeight(8), 0u);
    // The sizes above must have come without decoding, since no slot is filled.
    for (uint32_t number = 0; number < skin.imageCount(); ++number)
        ASSERT_FALSE(skin.IsImageDecoded(number)) << number;
    EXPECT_TRUE(skin.releaseQueue().empty());
}

TEST_F(SkinLoadTest, LoadingTheLoadedFileAgainKeepsItsDecodedImages)
{
    WriteSkin(u"Cobalt", {});
    AppSkin skin;
    ASSERT_TRUE(Load(skin, u"Cobalt"));
    const BitmapImage* image = skin.GetImage(3);
    ASSERT_NE(image, nullptr);

    // A repeated load of the same name succeeds without emptying the slots, so the pointer handed
    // out earlier is still the one returned. A different name empties them, along with the release
    // queue.
    EXPECT_TRUE(Load(skin, u"Cobalt"));
    EXPECT_TRUE(skin.IsImageDecoded(3));
    EXPECT_EQ(skin.GetImage(3), image);

    WriteSkin(u"Amber", {.tint = 1});
    ASSERT_TRUE(Load(skin, u"Amber"));
    EXPECT_FALSE(skin.IsImageDecoded(3));
    EXPECT_TRUE(skin.releaseQueue().empty());
    EXPECT_EQ(*skin.GetColor(4), TestSkinColor(4, 1));
}

TEST_F(SkinLoadTest, ASkinThatCannotBeUsedGivesWayToTheFirstUsableSkin)
{
    const struct {
        const char* name;
        std::optional<TestSkinOptions> wanted;
        bool others;
        bool loads;
        // Null means that no line about Wanted may be logged: a missing file is replaced without
        // this warning.
        const char* warning;
    } cases[] = {
        {.name = "missing", .others = true, .loads = true},
        {.name = "turned",
         .wanted = TestSkinOptions{.width = 800, .height = 480},
         .others = true,
         .loads = true,
         .warning = "Warning: Skin \\Program Files\\Tolvar\\skins\\Wanted.qlt can't be use: "
                    "[v=1300,w=800,h=480] for display [dw=480,dh=800].\n"},
        {.name = "unsupported version",
         .wanted = TestSkinOptions{.version = 1100},
         .others = true,
         .loads = true,
         .warning =
             "Warning: Skin Wanted.qlt can't be use: [v=1100,w=480,h=800] for display [dw=480,dh=800].\n"},
        {.name = "turned, no other skin",
         .wanted = TestSkinOptions{.width = 800, .height = 480},
         .others = false,
         .loads = false,
         .warning = "Warning: Skin \\Program Files\\Tolvar\\skins\\Wanted.qlt can't be use: "
                    "[v=1300,w=800,h=480] for display [dw=480,dh=800].\n"},
        {.name = "missing, empty folder", .others = false, .loads = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFolderTree(kSkins);
        CreateFolderTree(kSkins, FolderCreation::WithParents);
        if (c.wanted)
            WriteSkin(u"Wanted", *c.wanted);
        if (c.others) {
            // Aaa turned lists first but does not fit, and Zinc fits but lists last, so Birch is
            // the first usable one. Its height of 640 also fits an 800 high screen, and its tint
            // of 1 is what the colour check looks for.
            WriteSkin(u"Zinc", {.tint = 2});
            WriteSkin(u"Birch", {.height = 640, .tint = 1});
            WriteSkin(u"Aaa turned", {.width = 800, .height = 480});
        }
        DeleteFileForced(GetLogFilePath());
        AppSkin skin;

        EXPECT_EQ(Load(skin, u"Wanted"), c.loads);
        EXPECT_EQ(skin.loaded(), c.loads);
        EXPECT_EQ(skin.GetFileName(), c.loads ? u"Birch.qlt" : u"");
        if (c.loads) {
            EXPECT_EQ(*skin.GetColor(9), TestSkinColor(9, 1));
        }
        // Logged once, whichever way the file was found.
        EXPECT_EQ(Count(Log(), "Wanted.qlt can't be use"), c.warning ? 1u : 0u) << Log();
        // The count above looks for the end of the path so that it matches both forms: an unfit
        // size is logged with the full path, an unsupported version with the file name alone.
        if (c.warning) {
            EXPECT_THAT(Log(), HasSubstr(c.warning));
        }
    }
}

TEST_F(SkinLoadTest, EverySkinFileNotDrawnForTheDisplayIsLoggedWithItsPathAndKeptInPlace)
{
    WriteSkin(u"Cobalt", {});
    WriteSkin(u"Turned", {.width = 800, .height = 480});
    WriteSkin(u"Ancient", {.version = 1100});
    AppSkin skin;

    ASSERT_TRUE(Load(skin, u"Cobalt"));
    const std::string log = Log();
    // Turned is reported although Cobalt itself fits and loads. Ancient, with a fitting size but
    // an unsupported version, adds no line here; that is logged when such a file is itself the one
    // asked for.
    EXPECT_EQ(Count(log, "can't be use"), 1u) << log;
    EXPECT_THAT(log, HasSubstr("Warning: Skin \\Program Files\\Tolvar\\skins\\Turned.qlt can't be use: "
                               "[v=1300,w=800,h=480] for display [dw=480,dh=800].\n"));
    EXPECT_TRUE(FileExists(SkinPath(u"Turned")));
}

TEST_F(SkinLoadTest, ALoadThatGivesWayToAnotherSkinLogsEachUnfitSkinOnce)
{
    WriteSkin(u"Birch", {});
    WriteSkin(u"Turned", {.width = 800, .height = 480});
    AppSkin skin;

    ASSERT_TRUE(Load(skin, u"Wanted"));
    EXPECT_EQ(skin.GetFileName(), u"Birch.qlt");
    const std::string log = Log();
    // Wanted does not exist, so the folder is searched for a replacement, and Turned must not be
    // reported a second time on the way.
    EXPECT_EQ(Count(log, "Turned.qlt can't be use"), 1u) << log;
}

TEST_F(SkinLoadTest, AnOldSkinBorrowsFromTheCurrentSkinNamedQuillentDefaultOrElseTheFirstListed)
{
    const struct {
        const char* name;
        // Listed after Bright in both cases. Quillent Default Night wins in spite of that because
        // its name begins with Quillent Default; a full match is not needed. Night has no such
        // name, so Bright wins by order.
        std::u16string_view second;
        const char16_t* parent;
    } cases[] = {
        {.name = "named default",
         .second = u"Quillent Default Night",
         .parent = u"Quillent Default Night.qlt"},
        {.name = "none named default", .second = u"Night", .parent = u"Bright.qlt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFolderTree(kSkins);
        CreateFolderTree(kSkins, FolderCreation::WithParents);
        WriteSkin(u"Aged", {.version = 1210});
        WriteSkin(u"Bright", {.tint = 1});
        WriteSkin(c.second, {.tint = 2});
        // Neither another old skin nor a skin of the right version that does
        // not fit can be the parent.
        WriteSkin(u"Aaa old", {.version = 1200});
        WriteSkin(u"Aab turned", {.width = 800, .height = 480});
        AppSkin skin;

        ASSERT_TRUE(Load(skin, u"Aged"));
        ASSERT_NE(skin.parent(), nullptr);
        EXPECT_EQ(skin.parent()->GetFileName(), c.parent);
        EXPECT_EQ(skin.parent()->version(), 1300u);
        EXPECT_EQ(skin.parent()->parent(), nullptr);
    }
}

TEST_F(SkinLoadTest, AnOldSkinHasItsOwnFixedTablesAndTakesTheRestFromItsParent)
{
    WriteSkin(u"Aged", {.version = 1210, .tint = 1, .imageSize = {.width = 5, .height = 5}});
    WriteSkin(u"Quillent Default", {.tint = 2, .imageSize = {.width = 9, .height = 9}});
    AppSkin skin;

    ASSERT_TRUE(Load(skin, u"Aged"));
    EXPECT_EQ(skin.version(), 1210u);
    EXPECT_EQ(skin.imageCount(), 483u);
    EXPECT_EQ(skin.colorCount(), 114u);
    EXPECT_EQ(skin.colorSetCount(), 0u);
    // The source changes between 113 and 114: the old skin has 114 colours, 0 to 113, and the next
    // number comes from the parent. Images change over between 482 and 483 in the same way.
    EXPECT_EQ(*skin.GetColor(113), TestSkinColor(113, 1));
    EXPECT_EQ(*skin.GetColor(114), TestSkinColor(114, 2));
    EXPECT_EQ(skin.GetImageWidth(482), 5u);
    EXPECT_EQ(skin.GetImageWidth(483), 9u);
    EXPECT_TRUE(skin.HasImage(576));
    EXPECT_FALSE(skin.HasImage(577));
    EXPECT_EQ(skin.parent()->imageCount(), 577u);
    EXPECT_EQ(skin.parent()->colorCount(), 119u);
    EXPECT_EQ(skin.parent()->colorSetCount(), 46u);
}

TEST_F(SkinLoadTest, AnOldSkinsColoursMakeItsParentsColourSets)
{
    WriteSkin(u"Aged", {.version = 1200, .tint = 1});
    WriteSkin(u"Quillent Default", {.tint = 2});
    AppSkin skin;
    ASSERT_TRUE(Load(skin, u"Aged"));
    const auto child = [](uint32_t number) { return TestSkinColor(number, 1); };

    // An old skin has no colour sets, so a set is put together from the old skin's colours
    // wherever a fixed table names them. Set 39 takes colours 4, 5 and 6 and fills its fourth
    // place with the default colour, not with the parent's. Sets 2 and 24 are not in that table
    // and come whole from the parent, with tint 2.
    const struct {
        const char* name;
        uint32_t set;
        ColorSet expected;
    } cases[] = {
        {.name = "one colour",
         .set = 41,
         .expected = {child(70), kDefaultSkinColor, kDefaultSkinColor, kDefaultSkinColor}},
        {.name = "two colours",
         .set = 40,
         .expected = {child(70), child(71), kDefaultSkinColor, kDefaultSkinColor}},
        {.name = "three colours", .set = 39, .expected = {child(4), child(5), child(6), kDefaultSkinColor}},
        {.name = "four colours", .set = 27, .expected = {child(37), child(38), child(39), child(40)}},
        {.name = "first row",
         .set = 0,
         .expected = {child(1), kDefaultSkinColor, kDefaultSkinColor, kDefaultSkinColor}},
        {.name = "last row", .set = 45, .expected = {child(108), child(109), child(110), kDefaultSkinColor}},
        {.name = "not in the table", .set = 2, .expected = TestSkinColorSet(2, 2)},
        {.name = "not in the table either", .set = 24, .expected = TestSkinColorSet(24, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(*skin.GetColorSet(c.set), c.expected);
    }
}

TEST_F(SkinLoadTest, AnOldSkinWithoutACurrentSkinOfAnotherNameDoesNotLoad)
{
    // None of these can be a parent: Aged and Older are both old versions, and Turned has the
    // current version but does not fit the screen.
    WriteSkin(u"Aged", {.version = 1210});
    WriteSkin(u"Older", {.version = 1200});
    WriteSkin(u"Turned", {.width = 800, .height = 480});
    AppSkin skin;

    EXPECT_FALSE(Load(skin, u"Aged"));
    EXPECT_FALSE(skin.loaded());
    EXPECT_EQ(skin.GetFileName(), u"");
}

TEST_F(SkinLoadTest, AParentThatFailsToLoadStaysAttachedWithItsFreshTables)
{
    WriteSkin(u"Aged", {.version = 1210, .tint = 1});
    SkinContent broken = MakeTestSkinContent({.tint = 2});
    // Far more colours than the file holds, so the parent passes the version and size check and
    // fails when its tables are read.
    broken.colorCountField = 1'000'000;
    WriteSkinContent(u"Quillent Default", broken);
    AppSkin skin;

    ASSERT_TRUE(Load(skin, u"Aged"));
    ASSERT_NE(skin.parent(), nullptr);
    EXPECT_FALSE(skin.parent()->loaded());
    // The child's load still counts as a success. Numbers it lacks fall through to the parent's
    // unfilled tables: black for colour 118 and set 2, no image 500. Set 41 is still built from
    // the child's colour 70.
    EXPECT_EQ(*skin.GetColor(118), kFresh);
    EXPECT_FALSE(skin.HasImage(500));
    EXPECT_EQ(*skin.GetColorSet(41),
              (ColorSet{TestSkinColor(70, 1), kDefaultSkinColor, kDefaultSkinColor, kDefaultSkinColor}));
    EXPECT_EQ(*skin.GetColorSet(2), (ColorSet{kFresh, kFresh, kFresh, kFresh}));
}

TEST_F(SkinLoadTest, AHeaderCountOfZeroKeepsTheTableSizeAndReadsThatManyEntries)
{
    SkinContent content = MakeTestSkinContent({.tint = 3});
    // Zero means the size the skin object was made with, 119 here. The colour sets sit behind the
    // colours in the file, so they read right only if those 119 were also counted when finding
    // them.
    content.colorCountField = 0;
    WriteSkinContent(u"Cobalt", content);
    AppSkin skin;

    ASSERT_TRUE(Load(skin, u"Cobalt"));
    EXPECT_EQ(skin.colorCount(), 119u);
    EXPECT_EQ(*skin.GetColor(0), TestSkinColor(0, 3));
    EXPECT_EQ(*skin.GetColor(118), TestSkinColor(118, 3));
    EXPECT_EQ(*skin.GetColorSet(0), TestSkinColorSet(0, 3));
    EXPECT_EQ(*skin.GetColorSet(45), TestSkinColorSet(45, 3));

    // A smaller skin object reads fewer colours, and its colour sets start
    // where its colours end.
    Skin small(577, 2, 46);
    ASSERT_TRUE(Load(small, u"Cobalt"));
    EXPECT_EQ(small.colorCount(), 2u);
    EXPECT_EQ(*small.GetColor(1), TestSkinColor(1, 3));
    EXPECT_EQ((*small.GetColorSet(0))[0], TestSkinColor(2, 3));
}

TEST_F(SkinLoadTest, NumbersBeyondEveryTableGetTheDefaults)
{
    WriteSkin(u"Cobalt", {});
    AppSkin skin;
    ASSERT_TRUE(Load(skin, u"Cobalt"));

    // 577 is the first number past the image table, the largest of the three. 0xFFFFFFFF would
    // wrap to 0 if one were added to it before the bounds check.
    for (const uint32_t number : {577u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(skin.GetImage(number), nullptr);
        EXPECT_FALSE(skin.HasImage(number));
        EXPECT_EQ(skin.GetImageWidth(number), 0u);
        EXPECT_EQ(skin.GetImageHeight(number), 0u);
        EXPECT_EQ(*skin.GetColor(number), kDefaultSkinColor);
        EXPECT_EQ(*skin.GetColorSet(number), kDefaultSet);
    }
    EXPECT_TRUE(skin.releaseQueue().empty());
}

TEST_F(SkinLoadTest, ADamagedSkinGivesWayToTheFirstUsableSkinThatLoads)
{
    // Without images the tables run to the file's end, so one entry too many
    // runs past it.
    const struct {
        const char* name;
        // Empty leaves the header count as generated; a value replaces the count without changing
        // the entries behind it.
        std::optional<uint32_t> imageCount, colorCount, colorSetCount;
        uint32_t version = 1300;
        // Cuts the finished file to this many bytes. 483 image offsets and 114 colours at four
        // bytes each come to 2388, and with version, width and height ahead of them 2400, so 2399
        // misses the last byte.
        std::optional<uintmax_t> cutTo;
        // With its images, cut to half its size.
        bool halved = false;
        // An empty file is reported differently: its version and size read as 0, so it is turned
        // away as unfit and not as damaged.
        const char* logged = "Warning: Skin Broken.qlt is damaged";
    } damages[] = {
        {.name = "image count", .imageCount = 0xFFFFFFFF},
        {.name = "colour count", .colorCount = 0x40000000},
        {.name = "one colour set too many", .colorSetCount = 47},
        {.name = "current header cut short", .cutTo = 20},
        {.name = "old tables cut short", .version = 1210, .cutTo = 2399},
        {.name = "an empty file", .cutTo = 0, .logged = "Broken.qlt can't be use: [v=0,w=0,h=0]"},
        {.name = "cut within its images", .halved = true},
    };
    // The damaged skin lists between the others, so that one usable skin is
    // tried before it and one after.
    const struct {
        const char* name;
        bool another, defaultSkin;
        const char16_t* loaded;
    } folders[] = {
        {.name = "another skin and the default skin",
         .another = true,
         .defaultSkin = true,
         .loaded = u"Aaa good.qlt"},
        {.name = "only the default skin", .defaultSkin = true, .loaded = u"Quillent Default.qlt"},
        {.name = "no other skin"},
    };
    for (const auto& folder : folders) {
        for (const auto& damage : damages) {
            SCOPED_TRACE(testing::Message() << folder.name << ", " << damage.name);
            DeleteFolderTree(kSkins);
            CreateFolderTree(kSkins, FolderCreation::WithParents);
            if (folder.another)
                WriteSkin(u"Aaa good", {.tint = 5});
            if (folder.defaultSkin)
                WriteSkin(u"Quillent Default", {.tint = 6});
            SkinContent content = MakeTestSkinContent({.version = damage.version});
            if (!damage.halved)
                content.images.clear();
            content.imageCountField = damage.imageCount;
            content.colorCountField = damage.colorCount;
            content.colorSetCountField = damage.colorSetCount;
            WriteSkinContent(u"Broken", content);
            const std::filesystem::path broken = Host(SkinPath(u"Broken"));
            if (damage.cutTo)
                std::filesystem::resize_file(broken, *damage.cutTo);
            if (damage.halved)
                std::filesystem::resize_file(broken, std::filesystem::file_size(broken) / 2);
            DeleteFileForced(GetLogFilePath());
            AppSkin skin;

            EXPECT_EQ(Load(skin, u"Broken"), folder.loaded != nullptr);
            EXPECT_EQ(skin.loaded(), folder.loaded != nullptr);
            EXPECT_EQ(skin.GetFileName(), folder.loaded ? folder.loaded : u"");
            // An old Broken can take Quillent Default as its parent before failing. That same file
            // may then be the replacement, and it must stand without a parent, with the current
            // 577 images rather than 483.
            EXPECT_EQ(skin.parent(), nullptr) << "nothing of the damaged skin is kept";
            EXPECT_EQ(skin.imageCount(), 577u);
            if (folder.loaded) {
                EXPECT_EQ(*skin.GetColor(9), TestSkinColor(9, folder.another ? 5 : 6));
            }
            // An old skin without a current one to borrow from fails before
            // its tables are read.
            const bool tablesRead = folder.defaultSkin || damage.version == 1300;
            EXPECT_THAT(Log(),
                        HasSubstr(tablesRead ? damage.logged
                                             : "Warning: Skin Broken.qlt has no skin of version 1300"));
        }
    }
}

TEST_F(SkinLoadTest, ADamagedSkinTakenInsteadOfAMissingOneGivesWayToTheNext)
{
    SkinContent content = MakeTestSkinContent({});
    // The version and size are still good, so Aaa broken passes as usable and, listing first, is
    // picked for the missing Wanted. Its failure must move the search on and not end the load.
    content.imageCountField = 0xFFFFFFFF;
    WriteSkinContent(u"Aaa broken", content);
    WriteSkin(u"Quillent Default", {.tint = 6});
    AppSkin skin;

    ASSERT_TRUE(Load(skin, u"Wanted"));
    EXPECT_EQ(skin.GetFileName(), u"Quillent Default.qlt");
    EXPECT_EQ(*skin.GetColor(9), TestSkinColor(9, 6));
    EXPECT_THAT(Log(), HasSubstr("Warning: Skin Aaa broken.qlt is damaged"));
}

TEST_F(SkinLoadTest, ASkinWithAnImageNotWhollyInTheFileGivesWayAsADamagedOne)
{
    WriteSkin(u"Cobalt", {});
    // Taken from an unaltered file, since the offsets below are measured from its end. Overriding
    // an offset changes a table entry in place, so the size must come out equal, which the loop
    // asserts.
    const uint32_t size = uint32_t(FileSizeOf(SkinPath(u"Cobalt")));
    const struct {
        const char* name;
        // An image starts with a 13-byte header. At size - 12 one header byte is missing; at size
        // - 13 the header fits exactly and none of the bytes after it do. 0xFFFFFFF0 plus 13 is
        // 0xFFFFFFFD, so three more bytes would wrap a 32-bit sum to 0 and make the image look as
        // if it lay inside the file. Zero stands for no override.
        uint32_t offset;
        bool loads;
    } cases[] = {
        {.name = "beyond the file", .offset = size + 1000},
        {.name = "far beyond the file", .offset = 0xFFFFFFF0},
        {.name = "its header cut short", .offset = size - 12},
        {.name = "its bytes cut short", .offset = size - 13},
        {.name = "the last image where it is", .offset = 0, .loads = true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        DeleteFolderTree(kSkins);
        CreateFolderTree(kSkins, FolderCreation::WithParents);
        WriteSkin(u"Quillent Default", {.tint = 6});
        SkinContent content = MakeTestSkinContent({});
        if (row.offset)
            content.offsetOverrides = {{5, row.offset}};
        WriteSkinContent(u"Cobalt", content);
        ASSERT_EQ(FileSizeOf(SkinPath(u"Cobalt")), size);
        DeleteFileForced(GetLogFilePath());
        AppSkin skin;

        ASSERT_TRUE(Load(skin, u"Cobalt"));
        EXPECT_EQ(skin.GetFileName(), row.loads ? u"Cobalt.qlt" : u"Quillent Default.qlt");
        EXPECT_TRUE(skin.HasImage(5));
        EXPECT_NE(skin.GetImage(5), nullptr);
        if (!row.loads) {
            EXPECT_THAT(Log(), HasSubstr("Warning: Skin Cobalt.qlt is damaged: it ends before its images"));
        }
    }
}
