/*
 * Checks which colour sets a Today skin ends up with when it is of an older version and has a
 * parent, and when it is current. Skins are written into one folder, each with its own tint, so a
 * colour shows which file it came from. Sets named in DerivedRows must carry the old skin's tint,
 * and the remaining ones the parent's.
 */
#include "support/DeviceTest.h"
#include "support/TestSkin.h"

#include "app/ScreenMetrics.h"
#include "today/TodaySkin.h"

#include <filesystem>
#include <vector>

namespace {

constexpr char16_t kFolder[] = u"\\skins";
constexpr uint8_t kOldTint = 1;
constexpr uint8_t kParentTint = 2;

// The parent's colour sets an old skin makes: set, then its colours (0 for
// the default colour).
struct DerivedRow {
    uint32_t set;
    std::vector<uint32_t> colours;
};

std::vector<DerivedRow> DerivedRows()
{
    std::vector<DerivedRow> rows = {
        {0, {1}},
        {1, {2}},
        {8, {7}},
        {9, {8, 9}},
        {12, {10}},
        {13, {11, 12}},
        {14, {15}},
        {15, {16}},
        {16, {13}},
        {17, {14}},
        {25, {34}},
        {26, {35, 36}},
        {34, {65, 66, 67, 68}},
        {35, {96, 97, 98, 99}},
        {36, {92, 93, 94, 95}},
        {37, {100, 101, 102, 103}},
        {38, {104, 105, 106, 107}},
        {39, {4, 5, 6}},
        {40, {70, 71}},
        {41, {70}},
        {42, {73, 74, 75, 76}},
        {43, {77, 78, 79, 80}},
        {44, {81, 82, 83, 84}},
        {45, {108, 109, 110}},
    };
    // Sets 18 to 22 take two colours each: i = 0 gives 17 and 18, i = 4 gives 25 and 26.
    for (uint32_t i = 0; i <= 4; ++i)
        rows.push_back({18 + i, {17 + 2 * i, 18 + 2 * i}});
    // Sets 27 to 33 take four each, from 37 to 40 for set 27 up to 61 to 64 for set 33; set 34 in
    // the table above goes on at 65.
    for (uint32_t i = 0; i <= 6; ++i)
        rows.push_back({27 + i, {37 + 4 * i, 38 + 4 * i, 39 + 4 * i, 40 + 4 * i}});
    return rows;
}

class TodaySkinTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Skins are chosen for the screen as last read.
        UpdateScreenMetrics();
        std::filesystem::create_directories(Host(kFolder));
    }

    void Write(std::u16string_view name, const TestSkinOptions& options)
    {
        ASSERT_TRUE(WriteTestSkin(std::u16string(kFolder) + u"\\" + std::u16string(name) + u".qlt", options));
    }
};

} // namespace

TEST_F(TodaySkinTest, AnOldSkinMakesItsParentsColourSetsFromTheTableAndACurrentSkinKeepsItsOwn)
{
    // Written before the old skin is loaded, as it is the one to be found as its parent.
    Write(u"Current", {.tint = kParentTint});
    for (const uint32_t version : {kSkinVersion1200, kSkinVersion1210}) {
        SCOPED_TRACE(version);
        Write(u"Old", {.version = version, .tint = kOldTint});
        TodaySkin skin;
        ASSERT_TRUE(skin.Load(kFolder, u"qlt", u"Old"));
        ASSERT_NE(skin.parent(), nullptr);
        // Marks the sets named in the table, so that the second loop looks at the others, such as
        // 2 to 7.
        std::vector<bool> derived(kSkinColorSetCount, false);
        for (const DerivedRow& row : DerivedRows()) {
            SCOPED_TRACE(row.set);
            // Places a row does not name keep the default colour. Set 39 names three, so its
            // fourth is the default.
            ColorSet expected{kDefaultSkinColor, kDefaultSkinColor, kDefaultSkinColor, kDefaultSkinColor};
            for (size_t place = 0; place < row.colours.size(); ++place)
                expected[place] = TestSkinColor(row.colours[place], kOldTint);
            EXPECT_EQ(*skin.GetColorSet(row.set), expected);
            derived[row.set] = true;
        }
        for (uint32_t set = 0; set < kSkinColorSetCount; ++set) {
            if (!derived[set]) {
                EXPECT_EQ(*skin.GetColorSet(set), TestSkinColorSet(set, kParentTint)) << set;
            }
        }
    }

    TodaySkin current;
    ASSERT_TRUE(current.Load(kFolder, u"qlt", u"Current"));
    // A current skin needs no parent, so its sets are compared with its own tint throughout.
    EXPECT_EQ(current.parent(), nullptr);
    for (uint32_t set = 0; set < kSkinColorSetCount; ++set)
        EXPECT_EQ(*current.GetColorSet(set), TestSkinColorSet(set, kParentTint)) << set;
}
