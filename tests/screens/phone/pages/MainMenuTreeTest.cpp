/*
 * Compares the whole main menu, item by item, with a flat table: ids, kinds, texts, images,
 * concrete class and owner. The table is walked with one index for the tab and one for the place
 * in its menu, and the sizes are checked at the end. The second test swaps in the items used
 * during a call and then repeats the same walk after the main items are built again.
 */
#include "screens/phone/pages/MainMenuTest.h"

#include "screens/phone/pages/FlagBadgeMenuItem.h"
#include "screens/phone/pages/MissedCallsMenuItem.h"

#include <string>
#include <typeinfo>

namespace mainpages {
namespace {

using MainMenuTreeTest = MainMenuTest;

// The concrete class an item must have, as told by ClassOf.
enum class Class { Plain, MissedCalls, News };

// The images stand in the order normal, disabled, ticked, pressed background. A row that stops
// after them is a plain item inside a tab's menu.
struct Row {
    int32_t command;
    uint32_t kind;
    int32_t text;
    int32_t checkedText;
    int32_t images[4];
    Class itemClass = Class::Plain;
    // A tab: the rows after it up to the next tab are its menu.
    bool tab = false;
};

// Marks an id the item does not have. Command 6, for instance, has {383, N, 384, N}: a normal and
// a ticked image, but none for disabled or pressed.
constexpr int32_t N = kNoMenuId;

// Depth first, each tab before its menu.
const Row kTree[] = {
    {1, 10, 700, N, {313, 314, N, N}, Class::Plain, true},
    {9, 1, 740, N, {379, 380, N, N}},
    {12, 17, 741, N, {381, 382, N, N}},
    {10, 17, 705, N, {323, 324, N, N}},
    {11, 17, 706, N, {325, 326, N, N}},
    {8, 1, 724, N, {365, 366, N, N}},
    {6, 17, 742, 743, {383, N, 384, N}},
    {7, 21, 744, N, {385, 386, N, N}},
    {5, 1, 704, N, {321, 322, N, N}},
    {2, 10, 701, N, {315, 316, N, N}, Class::MissedCalls, true},
    {14, 1, 708, N, {333, 334, N, N}},
    {15, 17, 709, N, {335, 336, N, N}},
    {16, 1, 710, N, {337, 338, N, N}},
    {19, 1, 736, N, {392, 393, N, N}},
    {13, 21, 739, N, {387, N, N, N}},
    {17, 21, 738, N, {388, 389, N, N}},
    {18, 21, 737, N, {390, 391, N, N}},
    {20, 1, 704, N, {321, 322, N, N}},
    {3, 42, 702, N, {317, 318, N, N}, Class::Plain, true},
    {28, 1, 712, N, {331, 332, N, N}},
    {29, 1, 709, N, {335, 336, N, N}},
    {21, 5, 748, N, {311, 312, N, N}},
    {22, 1, 756, N, {546, 547, N, N}},
    {24, 1, 720, N, {345, 346, N, N}},
    {25, 1, 721, N, {347, 348, N, N}},
    {26, 1, 722, N, {349, 350, N, N}},
    {23, 1, 704, N, {321, 322, N, N}},
    {4, 42, 703, N, {319, 320, N, N}, Class::News, true},
    {34, 1, 747, N, {400, N, N, N}},
    {38, 1, 716, N, {329, 330, N, N}},
    {35, 1, 713, N, {339, 340, N, N}, Class::News},
    {39, 33, 717, N, {343, 344, N, N}},
    {31, 1, 745, N, {394, 395, N, N}},
    {32, 1, 746, N, {396, 397, N, N}},
    {40, 1, 756, N, {546, 547, N, N}},
    {33, 1, 704, N, {321, 322, N, N}},
};

// Compares the exact dynamic type, so an item of a derived class is not taken for a plain one.
Class ClassOf(const MenuItem& item)
{
    if (typeid(item) == typeid(MissedCallsMenuItem))
        return Class::MissedCalls;
    if (typeid(item) == typeid(FlagBadgeMenuItem))
        return Class::News;
    // An item of some other class gets a value that no row holds, and the comparison fails.
    return typeid(item) == typeid(MenuItem) ? Class::Plain : Class(-1);
}

// The owner is compared by address, for the tabs and for the items in their menus alike.
void ExpectItem(const MenuItem& item, const Row& row, const MenuBar& owner)
{
    SCOPED_TRACE("command " + std::to_string(row.command));
    EXPECT_EQ(item.command(), row.command);
    EXPECT_EQ(item.kind(), row.kind);
    EXPECT_EQ(item.textId(), row.text);
    EXPECT_EQ(item.checkedTextId(), row.checkedText);
    EXPECT_EQ(item.image(), row.images[0]);
    EXPECT_EQ(item.disabledImage(), row.images[1]);
    EXPECT_EQ(item.checkedImage(), row.images[2]);
    EXPECT_EQ(item.pressedBackground(), row.images[3]);
    EXPECT_EQ(ClassOf(item), row.itemClass);
    EXPECT_EQ(item.owner(), &owner);
}

// The table must begin with a tab, because a menu row looks up the tab before the current index.
void ExpectMainTree(MainMenuList& menu)
{
    const MenuItems& tabs = menu.items();
    size_t tab = 0;
    size_t sub = 0;
    for (const Row& row : kTree) {
        if (row.tab) {
            // A missing item ends the walk here instead of indexing past the end.
            ASSERT_LT(tab, tabs.size());
            ExpectItem(*tabs[tab], row, menu);
            ++tab;
            sub = 0;
            continue;
        }
        // The index has already moved past the tab: after the row of command 1 it is 1, so command
        // 9 is looked up in tabs[0] at place 0.
        const MenuItems& menuItems = tabs[tab - 1]->subItems();
        ASSERT_LT(sub, menuItems.size());
        ExpectItem(*menuItems[sub], row, menu);
        EXPECT_TRUE(menuItems[sub]->subItems().empty());
        ++sub;
    }
    // The walk alone would not notice items beyond the table's rows. Four tabs with eight commands
    // each make up its 36 rows.
    EXPECT_EQ(tabs.size(), 4u);
    for (const auto& each : tabs)
        EXPECT_EQ(each->subItems().size(), 8u);
}

TEST_F(MainMenuTreeTest, EachTabCarriesItsMenuOfEightCommandsWithTheirKindsTextsImagesAndBadges)
{
    ExpectMainTree(menu());
}

TEST_F(MainMenuTreeTest, TheInCallItemsReplaceTheTabsAndTheMainItemsComeBackWhole)
{
    // Starts from the main items built by the set-up; exactly two items may remain, neither with a
    // menu.
    menu().BuildInCallItems();
    const MenuItems& items = menu().items();
    ASSERT_EQ(items.size(), 2u);
    ExpectItem(*items[0], {43, 1, N, N, {407, 409, N, 408}}, menu());
    ExpectItem(*items[1], {44, 1, N, N, {404, 406, N, 405}}, menu());
    EXPECT_TRUE(items[0]->subItems().empty());
    EXPECT_TRUE(items[1]->subItems().empty());

    // Anything left over from the call items, or a menu filled twice, would break the order or the
    // sizes.
    menu().BuildMainItems();
    ExpectMainTree(menu());
}

} // namespace
} // namespace mainpages
