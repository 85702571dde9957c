/*
 * Checks the pixels that a menu bar and its opened menu leave on the back surface. A test builds a
 * bar, sets item states, paints, and reads single pixels; TestSkinPixel565 gives the colour by
 * which an image of the test skin is recognised. The skin and the label text have to be in place
 * before MakeBar, and items added by hand need an owner and a layout before they are painted.
 * Where a pixel says too little, an item that notes the cells it was given and a recorder of drawn
 * texts are read instead.
 */
#include "MenuTest.h"

#include "app/AppSettings.h"
#include "support/TextRecorder.h"
#include "ui/FittedFont.h"
#include "ui/TextDrawing.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>

namespace menutest {
namespace {

// Whether any pixel of the rectangle has the colour.
bool Shows(const Surface& surface, const RECT& rect, uint16_t pixel)
{
    // The right and bottom edges are excluded and no bounds are checked, so the rectangle has to
    // lie within the surface. Only an exact match counts: blended glyph edges are passed over, and
    // one pixel of the full colour is enough.
    const Surface::Pixels pixels = surface.Lock();
    for (int y = int(rect.top); y < rect.bottom; ++y)
        for (int x = int(rect.left); x < rect.right; ++x)
            if (pixels.Row(y)[x] == pixel)
                return true;
    return false;
}

uint16_t TextPixel(uint32_t colourSet)
{
    return TestSkinColorSet(colourSet)[0].To565();
}

TEST_F(MenuTest, AnItemIsDrawnOnTheBackgroundItsStateChooses)
{
    // Fields left out are 0 and mean the ordinary case: the label kLabel, no special images, the
    // item's own image, no overlay. For the image ids 0 is turned into kNoMenuId below; a row that
    // wants no label has to ask for kNoMenuId itself.
    const struct {
        const char* name;
        uint32_t kind;
        uint32_t state;
        int32_t textId;
        int32_t disabledImage;
        int32_t checkedImage;
        int32_t pressedBackground;
        uint16_t background;
        uint16_t image;
        // The toggle overlay under the image; 0 for none.
        uint16_t overlay;
        // The colour set the label must show. It goes with the background: 1 with the normal one
        // or the item's own, 2 with A, 3 with B. Disabled takes 4 even when the item is pressed
        // too, while Covered keeps 1. 0 expects no label.
        uint32_t labelColours;
    } cases[] = {
        {.name = "normal", .kind = 1, .background = TestSkinPixel565(kBackground), .labelColours = 1},
        {.name = "pressed",
         .kind = 1,
         .state = MenuState::Pressed,
         .background = TestSkinPixel565(kBackgroundA),
         .labelColours = 2},
        {.name = "a pressed unchecked radio item",
         .kind = 8,
         .state = MenuState::Pressed,
         .background = TestSkinPixel565(kBackgroundB),
         .labelColours = 3},
        {.name = "pressed but disabled, with a disabled image",
         .kind = 1,
         .state = MenuState::Pressed | MenuState::Disabled,
         .disabledImage = kDisabledImage,
         .background = TestSkinPixel565(kBackground),
         .image = TestSkinPixel565(kDisabledImage),
         .labelColours = 4},
        {.name = "disabled without a disabled image: only its label says so",
         .kind = 1,
         .state = MenuState::Disabled,
         .background = TestSkinPixel565(kBackground),
         .labelColours = 4},
        {.name = "covered, its disabled image missing from the skin",
         .kind = 1,
         .state = MenuState::Covered,
         .disabledImage = kAbsentImage,
         .background = TestSkinPixel565(kBackground),
         .labelColours = 1},
        {.name = "an unchecked toggle",
         .kind = 4,
         .background = TestSkinPixel565(kBackground),
         .overlay = TestSkinPixel565(kToggleOff),
         .labelColours = 1},
        {.name = "a checked toggle without a checked image",
         .kind = 4,
         .state = MenuState::Checked,
         .background = TestSkinPixel565(kBackgroundB),
         .labelColours = 3},
        {.name = "a checked toggle with a checked image",
         .kind = 4,
         .state = MenuState::Checked,
         .checkedImage = kCheckedImage,
         .background = TestSkinPixel565(kBackground),
         .image = TestSkinPixel565(kCheckedImage),
         .labelColours = 1},
        {.name = "a checked radio item",
         .kind = 8,
         .state = MenuState::Checked,
         .background = TestSkinPixel565(kBackgroundA),
         .labelColours = 2},
        {.name = "open",
         .kind = 2,
         .state = MenuState::Open,
         .background = TestSkinPixel565(kBackgroundA),
         .labelColours = 2},
        {.name = "without a label no background",
         .kind = 1,
         .textId = kNoMenuId,
         .background = TestSkinPixel565(kBarMiddle)},
        {.name = "its own pressed background",
         .kind = 1,
         .state = MenuState::Pressed,
         .pressedBackground = kOwnPressed,
         .background = TestSkinPixel565(kOwnPressed),
         .labelColours = 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBar({});
        MenuItem* item = MenuBar::AddItem(
            bar().items(),
            std::make_unique<MenuItem>(10, c.kind, c.textId == 0 ? kLabel : c.textId, kItemImage,
                                       c.disabledImage == 0 ? kNoMenuId : c.disabledImage,
                                       c.checkedImage == 0 ? kNoMenuId : c.checkedImage,
                                       c.pressedBackground == 0 ? kNoMenuId : c.pressedBackground));
        MenuBar::SetOwner(&bar(), bar().items());
        item->SetFlags(c.state);
        // The item was added after MakeBar had built its empty bar, so this call is what gives it
        // its cell.
        bar().UpdateLayout(MenuBar::Layout::Keep);
        Paint();

        const POINT origin = BarOrigin();
        const MenuItem::Cell& cell = item->cell();
        const int x = origin.x + cell.x;
        const int y = origin.y + cell.y;
        // Three points near the left edge of the cell, each where one layer shows: row 37 lies
        // below the image and the label, row 2 in the image, and row 25 where a toggle's overlay
        // would be. Column 2 is left of the label box, which begins at 5, so no glyph can disturb
        // them.
        EXPECT_EQ(ScreenAt(x + 2, y + 37), c.background) << "background";
        EXPECT_EQ(ScreenAt(x + 2, y + 2), c.image ? c.image : TestSkinPixel565(kItemImage)) << "image";
        EXPECT_EQ(ScreenAt(x + 2, y + 25), c.overlay ? c.overlay : c.background) << "overlay";
        const RECT label{x + 5, y + 20, x + 95, y + 36};
        if (c.labelColours)
            EXPECT_TRUE(Shows(display().backSurface(), label, TextPixel(c.labelColours))) << "label colours";
        else
            EXPECT_FALSE(Shows(display().backSurface(), label, TextPixel(1))) << "no label";
    }
}

TEST_F(MenuTest, AStyleBackgroundTheSkinLacksFallsBackToTheNormalOneAndThenToNone)
{
    const struct {
        const char* name;
        std::set<uint32_t> missing;
        uint16_t background;
    } cases[] = {
        {.name = "no background A", .missing = {kBackgroundA}, .background = TestSkinPixel565(kBackground)},
        {.name = "no backgrounds at all",
         .missing = {kBackgroundA, kBackground},
         .background = TestSkinPixel565(kBarMiddle)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSkin(c.missing);
        MakeBar({1});
        Top(0).SetFlags(MenuState::Pressed);
        Paint();
        // The background point of the test above: with both images gone, the bar's middle image
        // shows through the item.
        const POINT at = OnTop(0, 2, 37);
        EXPECT_EQ(ScreenAt(at.x, at.y), c.background);
    }
}

TEST_F(MenuTest, TheBarIsDrawnFromItsStartMiddleAndEndImagesOrItsOwnBackground)
{
    MakeBar({1});
    const int top = kScreenHeight - kBarThickness;
    EXPECT_EQ(ScreenAt(2, top), TestSkinPixel565(kBarTop));
    // Rows 3 and 42 already show the middle image and row 43 the end image. Reading the last
    // column as well shows that the images reach across the whole width.
    EXPECT_EQ(ScreenAt(2, top + 3), TestSkinPixel565(kBarMiddle));
    EXPECT_EQ(ScreenAt(kScreenWidth - 1, top + 42), TestSkinPixel565(kBarMiddle));
    EXPECT_EQ(ScreenAt(kScreenWidth - 1, top + 43), TestSkinPixel565(kBarBottom));

    // Replacing the root destroys the old bar with it, so bar_ is pointed at a new one and the
    // fixture is not left with a dangling pointer.
    root_ = std::make_unique<SkinElement>(-1);
    root_->Resize(kScreenWidth, kScreenHeight);
    bar_ = root_->AddChild(std::make_unique<TestBar>());
    auto own = std::make_unique<MenuBar>(6, kOwnPressed);
    MenuBar* ownBar = root_->AddChild(std::move(own));
    MenuBar::AddItem(ownBar->items(), Item(1, 1));
    MenuBar::SetOwner(ownBar, ownBar->items());
    // The rectangle is only 10 pixels high, yet the pixel checked below lies further up,
    // kBarThickness - 3 from the bottom: the bar takes its thickness by itself.
    ownBar->SetRect({0, kScreenHeight - 10, kScreenWidth, kScreenHeight});
    Paint();
    EXPECT_EQ(ScreenAt(2, top + 3), TestSkinPixel565(kOwnPressed));
}

TEST_F(MenuTest, AnOpenMenuIsDrawnAboveTheBarAfterItsSlide)
{
    MakeBar({2, 1, 4});
    MenuItems& subs = Top(0).subItems();
    // Together with the items MakeBar gave the menu these make two rows, which the extent below
    // counts on.
    for (int i = 3; i < 6; ++i)
        MenuBar::AddItem(subs, Item(103 + i, MenuKind::Command, kSubImage));
    MenuBar::SetOwner(&bar(), subs);
    bar().TriggerCommand(10);

    // A quarter of the way, the popup's top half shows above the bar.
    Passes(5);
    const int extent = kPopupMargins + 2 * kPopupCellHeight;
    // Five passes bring the popup out by half its extent, so its top edge stands extent / 2 above
    // the bar. The pixel check after it means nothing at another offset, hence the assertion.
    ASSERT_EQ(bar().slideOffset(), extent / 2);
    const int barTop = kScreenHeight - kBarThickness;
    EXPECT_EQ(ScreenAt(2, barTop - extent / 2), TestSkinPixel565(kPopupTop));
    FinishSlide();
    EXPECT_EQ(ScreenAt(2, barTop - extent), TestSkinPixel565(kPopupTop));
    EXPECT_EQ(ScreenAt(2, barTop - 1), TestSkinPixel565(kPopupBottom));
    // The second row holds the last two sub-items with images.
    const MenuItem& last = *subs.back();
    const POINT image = OnSub(last, 2, 2);
    EXPECT_EQ(ScreenAt(image.x, image.y), TestSkinPixel565(kSubImage));
    // The last item's cell starts right under the popup's top image, so later rows are placed
    // above earlier ones and the first stands nearest the bar.
    EXPECT_EQ(last.cell().y, kPopupTopHeight);
    const POINT open = OnTop(0, 2, 37);
    EXPECT_EQ(ScreenAt(open.x, open.y), TestSkinPixel565(kBackgroundA)) << "the open soft key";
}

TEST_F(MenuTest, ABarIsCopiedAgainWhenSomethingPaintsOverIt)
{
    MakeBar({1});
    // Nothing about the bar itself changes here. Its pixels are lost from the back surface, and
    // the full redraw requested next has to make Paint put them back.
    UiTest::Paint(display().backSurface(), 0);
    SkinElement::RequestFullRedraw();
    Paint();
    EXPECT_EQ(ScreenAt(2, kScreenHeight - kBarThickness), TestSkinPixel565(kBarTop));
}

// Covers its whole cell with one colour and notes each cell it was given.
class OverlayItem : public MenuItem {
public:
    static constexpr SkinColor kColour{0x12, 0x34, 0x56, 0xFF};

    OverlayItem(int32_t command, int32_t text) : MenuItem(command, MenuKind::Command, text, kItemImage) {}
    void DrawOverlay(Surface& surface, const Cell& cell) override
    {
        cells.push_back({cell.x, cell.y, cell.width, cell.height});
        surface.FillRect(cell.x, cell.y, cell.width, cell.height, kColour);
    }

    std::vector<std::array<int, 4>> cells;
};

TEST_F(MenuTest, AnItemsOverlayIsDrawnLastInItsCellOnTheBarAndInTheMenu)
{
    MakeBar({2});
    auto* top =
        static_cast<OverlayItem*>(MenuBar::AddItem(bar().items(), std::make_unique<OverlayItem>(20, kLabel)));
    auto* unlabelled = static_cast<OverlayItem*>(
        MenuBar::AddItem(Top(0).subItems(), std::make_unique<OverlayItem>(21, kNoMenuId)));
    MenuBar::SetOwner(&bar(), bar().items());
    bar().UpdateLayout(MenuBar::Layout::Force);
    Pass();
    const auto asRect = [](const MenuItem::Cell& cell) {
        return std::array<int, 4>{cell.x, cell.y, cell.width, cell.height};
    };
    // The single pass above must draw the bar's overlay exactly once, and with the very cell the
    // layout gave the item.
    ASSERT_EQ(top->cells.size(), 1u);
    EXPECT_EQ(top->cells[0], asRect(top->cell()));
    const POINT label = OnTop(1);
    EXPECT_EQ(ScreenAt(label.x, label.y), OverlayItem::kColour.To565()) << "over the image and the label";
    EXPECT_TRUE(unlabelled->cells.empty()) << "a closed menu is not drawn";

    bar().TriggerCommand(10);
    FinishSlide();
    ASSERT_FALSE(unlabelled->cells.empty());
    // The menu may be drawn on several passes while it slides, so only the last cell noted is
    // compared. That cell is a place in the menu's own surface, which is why OnSub is needed to
    // get a point on the screen.
    EXPECT_EQ(unlabelled->cells.back(), asRect(unlabelled->cell()));
    const POINT inMenu = OnSub(*unlabelled);
    EXPECT_EQ(ScreenAt(inMenu.x, inMenu.y), OverlayItem::kColour.To565()) << "in the menu's surface";
}

} // namespace
TEST_F(MenuTest, ALabelTooWideForItsBoxIsDrawnSmallerWithAMarginAndAShortOneAsItIs)
{
    // The label box is 90 pixels wide; a label keeps 5 of them clear at
    // either end.
    constexpr int kRoom = 90 - 2 * 5;
    const struct {
        std::u16string label;
        bool shrinks;
    } cases[] = {
        {.label = u"Menu", .shrinks = false},
        {.label = u"Save number to a contact", .shrinks = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.label));
        WriteUtf16File(u"\\lang\\1033.lng", u"||60|" + c.label + u"||\n");
        ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
        // Has to exist before MakeBar: the test never calls Paint, so the labels it looks for are
        // those drawn while the bar is made.
        const TextRecorder recorder;
        MakeBar({MenuKind::Command, MenuKind::Command});
        // Measured once the bar stands, with the context its elements measure on.
        RECT natural{0, 0, 1000, 0};
        // A width of 1000 leaves either label all the room it wants, so natural becomes its size
        // in the unshrunk font, against which both rows are judged.
        ASSERT_TRUE(MeasureText(SkinElement::MeasuringDC(), AppSettings::Instance().GetFont(80), c.label,
                                natural, TextFlag::VerticalCentre | TextFlag::Centre));
        int drawn = 0;
        for (const DrawnText& text : recorder.texts()) {
            if (text.text != c.label)
                continue;
            ++drawn;
            EXPECT_LE(text.extent.cx, kRoom);
            if (c.shrinks) {
                EXPECT_LT(text.extent.cy, natural.bottom - natural.top);
                EXPECT_GE(text.extent.cy, FittedFont::kSmallestCell);
            } else {
                EXPECT_EQ(text.extent.cy, natural.bottom - natural.top);
                EXPECT_EQ(text.extent.cx, natural.right - natural.left);
            }
        }
        // Without this count a label that was never drawn would pass, since the loop would have
        // checked nothing.
        EXPECT_GT(drawn, 0);
    }
}

} // namespace menutest
