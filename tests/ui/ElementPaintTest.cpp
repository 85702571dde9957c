/*
 * Checks how a change to a skin element becomes a clipped repaint of the tree. Invalidate adds a
 * rectangle to the pending ones in DirtyRegion and asks for a redraw, BeginPaint turns the pending
 * rectangles into the display's clip and clears the requests, and DrawTree then draws what meets
 * that clip. The tests read the result from the journal's lines and from the pixels of the back
 * surface. The pending rectangles, the request flags and the redraw hook are reached through
 * static calls and belong to no single tree, so the fixture resets element state on both sides of
 * a test.
 */
#include "RecordingElement.h"
#include "UiTest.h"

#include "ui/DirtyRegion.h"

#include <gmock/gmock.h>

#include <source_location>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The default argument is evaluated at the call, so where holds the caller's line and a failure in
// a table loop points there. The sides are compared one by one, so the message names the side that
// differs.
void ExpectRect(const RECT& actual, const RECT& expected,
                std::source_location where = std::source_location::current())
{
    SCOPED_TRACE(testing::Message() << "checked at line " << where.line());
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

constexpr SkinColor kWhite{.red = 255, .green = 255, .blue = 255};
constexpr SkinColor kPaintRed{.red = 255};
constexpr SkinColor kBlue{.blue = 255};

// A 40 x 30 back surface holding a white root with a red child in the top
// left corner and a blue one in the middle.
class ElementPaintTest : public DirectDrawUiTest {
protected:
    void SetUp() override
    {
        DirectDrawUiTest::SetUp();
        display().CreatePrimarySurface(40, 30);
        // Leftover state has to go before the tree exists: the tests count pending rectangles and
        // redraw requests from zero.
        ForgetElementState();
        root_ = std::make_unique<RecordingElement>(journal_, "root", -1, RECT{0, 0, 40, 30});
        root_->fill = kWhite;
        red_ = root_->AddChild(std::make_unique<RecordingElement>(journal_, "red", 1, RECT{0, 0, 10, 10}));
        red_->fill = kPaintRed;
        blue_ =
            root_->AddChild(std::make_unique<RecordingElement>(journal_, "blue", 2, RECT{20, 10, 30, 20}));
        blue_->fill = kBlue;
    }
    void TearDown() override
    {
        // The tree goes first, while the display still exists, and before the reset, so that
        // nothing its destruction leaves behind reaches the next test.
        root_.reset();
        ForgetElementState();
        DirectDrawUiTest::TearDown();
    }

    // Runs one frame's paint. When BeginPaint returns false nothing is drawn and the journal stays
    // as it was. The name hides UiTest::Paint, which therefore has to be called with its class
    // name.
    void Paint()
    {
        if (DirtyRegion::BeginPaint())
            root_->DrawTree(display().backSurface(), 0, 0);
    }

    // Handed to the elements when they are made, so it is declared before root_ and outlives the
    // tree.
    Journal journal_;
    std::unique_ptr<RecordingElement> root_;
    // Owned by the tree under root_, like blue_; both pointers dangle once root_ is reset.
    RecordingElement* red_ = nullptr;
    RecordingElement* blue_ = nullptr;
};

TEST_F(ElementPaintTest, ManyInvalidationsBetweenTwoPaintsAskForOneRedraw)
{
    int requests = 0;
    SkinElement::SetRedrawHook([&] { ++requests; });
    red_->Invalidate();
    blue_->Invalidate();
    const RECT part{1, 1, 2, 2};
    root_->Invalidate(&part);
    // Hiding an element dirties its rectangle too, which makes this the fourth pending one, while
    // the hook has still been called just once.
    blue_->SetVisible(false);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(DirtyRegion::Pending().size(), 4u);

    Paint();
    EXPECT_FALSE(SkinElement::IsRedrawRequested());
    EXPECT_EQ(requests, 1);
    // The paint has cleared the request, so the first of these two calls reaches the hook again
    // and the second joins the request already open.
    red_->Invalidate();
    red_->Invalidate();
    EXPECT_EQ(requests, 2);
}

TEST_F(ElementPaintTest, AHookHearsOfRequestsMadeAfterItCameEvenWhenOneWasLeftPending)
{
    // With no hook the request is still recorded, which sets up the state that the new hook meets
    // below.
    SkinElement::SetRedrawHook(nullptr);
    red_->Invalidate();
    ASSERT_TRUE(SkinElement::IsRedrawRequested()) << "a request nobody heard of";

    int requests = 0;
    SkinElement::SetRedrawHook([&] { ++requests; });
    blue_->Invalidate();
    EXPECT_EQ(requests, 1) << "the new hook must hear of the next request";
}

TEST_F(ElementPaintTest, InvalidateAddsTheRectangleInScreenCoordinates)
{
    // Each origin is added on the way up: the root at 10,20, the panel at 5,6 and the item at 1,2
    // put the item at 16,28. The popup lies at 5,6 inside the panel, so it starts at 10+5+5,
    // 20+6+6, which is 20,32.
    root_->MoveTo(10, 20);
    RecordingElement* panel =
        root_->AddChild(std::make_unique<RecordingElement>(journal_, "panel", 3, RECT{5, 6, 25, 26}));
    RecordingElement* item =
        panel->AddChild(std::make_unique<RecordingElement>(journal_, "item", 4, RECT{1, 2, 11, 12}));
    RecordingElement* popup = panel->ShowPopup(std::make_unique<RecordingElement>(journal_, "popup", 5));
    const RECT part{0, 0, 3, 4};
    const struct {
        const char* name;
        SkinElement* element;
        const RECT* rect;
        RECT dirty;
    } cases[] = {
        {.name = "a root as it lies", .element = root_.get(), .rect = nullptr, .dirty = {10, 20, 50, 50}},
        {.name = "all of a grandchild", .element = item, .rect = nullptr, .dirty = {16, 28, 26, 38}},
        {.name = "part of a grandchild", .element = item, .rect = &part, .dirty = {16, 28, 19, 32}},
        // The popup takes its owner's position in its owner's coordinates.
        {.name = "a popup", .element = popup, .rect = nullptr, .dirty = {20, 32, 40, 52}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Called for its side effect: it empties the pending list of what building the tree or the
        // previous case left, so that one rectangle remains to be looked at.
        DirtyRegion::BeginPaint();
        c.element->Invalidate(c.rect);
        ASSERT_EQ(DirtyRegion::Pending().size(), 1u);
        ExpectRect(DirtyRegion::Pending()[0], c.dirty);
    }
}

TEST_F(ElementPaintTest, BeginPaintClipsToWhatChangedOrToEverythingOnAFullRedraw)
{
    // The union takes the smallest left and top and the largest right and bottom: 1, 1, 7 and 12.
    // The empty rectangle has no width; if it counted, the clip would grow from {5, 6, 7, 8} to
    // {5, 6, 30, 40}.
    const struct {
        const char* name;
        std::vector<RECT> dirty;
        bool full;
        bool painting;
        RECT clip;
    } cases[] = {
        {.name = "nothing changed", .dirty = {}, .full = false, .painting = false, .clip = {}},
        {.name = "one rectangle",
         .dirty = {{1, 2, 3, 4}},
         .full = false,
         .painting = true,
         .clip = {1, 2, 3, 4}},
        {.name = "the union of all",
         .dirty = {{5, 6, 7, 8}, {1, 10, 2, 12}, {3, 1, 4, 2}},
         .full = false,
         .painting = true,
         .clip = {1, 1, 7, 12}},
        {.name = "an empty rectangle adds nothing",
         .dirty = {{30, 30, 30, 40}, {5, 6, 7, 8}},
         .full = false,
         .painting = true,
         .clip = {5, 6, 7, 8}},
        {.name = "a full redraw",
         .dirty = {{1, 2, 3, 4}},
         .full = true,
         .painting = true,
         .clip = {0, 0, 40, 30}},
        {.name = "a full redraw without changes",
         .dirty = {},
         .full = true,
         .painting = true,
         .clip = {0, 0, 40, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A clip that no case produces, so that a BeginPaint with nothing to paint can be seen to
        // leave the display's clip alone.
        const RECT sentinel{11, 12, 13, 14};
        display().SetClipRect(&sentinel);
        for (const RECT& rect : c.dirty)
            DirtyRegion::Add(rect);
        if (c.full)
            SkinElement::RequestFullRedraw();
        // Asked for in the case without changes as well, because BeginPaint has to clear the
        // request even when it returns false.
        SkinElement::RequestRedraw();

        EXPECT_EQ(DirtyRegion::BeginPaint(), c.painting);
        EXPECT_THAT(DirtyRegion::Pending(), IsEmpty());
        EXPECT_FALSE(SkinElement::IsRedrawRequested());
        EXPECT_FALSE(SkinElement::IsFullRedrawRequested());
        if (c.painting) {
            ExpectRect(DirtyRegion::ClipRect(), c.clip);
            ExpectRect(display().clipRect(), c.clip);
        } else {
            ExpectRect(display().clipRect(), sentinel);
        }
    }
}

TEST_F(ElementPaintTest, TheDirtyRegionClipsThePaint)
{
    SkinElement::RequestFullRedraw();
    Paint();
    EXPECT_THAT(journal_.Take(), ElementsAre("root drawn at 0,0", "red drawn at 0,0", "red foreground",
                                             "blue drawn at 20,10", "blue foreground", "root foreground"));
    EXPECT_EQ(At(display().backSurface(), 5, 5), kPaintRed.To565());
    EXPECT_EQ(At(display().backSurface(), 25, 15), kBlue.To565());
    EXPECT_EQ(At(display().backSurface(), 35, 25), kWhite.To565());

    // Blackens the surface behind the elements' backs, so that each pixel the next paint touches
    // stands out.
    UiTest::Paint(display().backSurface(), 0);
    // In blue's own coordinates. Blue lies at 20,10, so the clip becomes {28, 10, 30, 12}.
    const RECT corner{8, 0, 10, 2};
    blue_->Invalidate(&corner);
    Paint();
    // The red child lies outside the clip and is skipped altogether.
    EXPECT_THAT(journal_.Take(), ElementsAre("root drawn at 0,0", "blue drawn at 20,10", "blue foreground",
                                             "root foreground"));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 28 && x < 30 && y >= 10 && y < 12;
            ASSERT_EQ(At(display().backSurface(), x, y), inside ? kBlue.To565() : 0) << x << ", " << y;
        }
}

TEST_F(ElementPaintTest, AnElementOutsideTheClipDrawsNeitherItsChildrenNorItsPopups)
{
    // The child sticks out of its parent into the clip; the popup lies in
    // the clip as well.
    RecordingElement* away =
        root_->AddChild(std::make_unique<RecordingElement>(journal_, "away", 3, RECT{35, 25, 40, 30}));
    // Relative to its parent at 35,25 this is {0, 0, 5, 5} on the screen, exactly the clip used
    // below.
    away->AddChild(std::make_unique<RecordingElement>(journal_, "sticking out", 4, RECT{-35, -25, -30, -20}));
    RecordingElement* popup = away->ShowPopup(std::make_unique<RecordingElement>(journal_, "popup", 5));
    popup->MoveTo(-35, -25);
    // Drops the rectangles pending so far; left in, they could widen the clip until it reached the
    // away element.
    DirtyRegion::BeginPaint();
    const RECT corner{0, 0, 5, 5};
    root_->Invalidate(&corner);
    journal_.Take();
    DirtyRegion::BeginPaint();

    // DrawTree is called directly because BeginPaint has already run; Paint would call it again,
    // find nothing pending and draw nothing.
    root_->DrawTree(display().backSurface(), 0, 0);
    EXPECT_THAT(journal_.Take(),
                ElementsAre("root drawn at 0,0", "red drawn at 0,0", "red foreground", "root foreground"));
}

TEST_F(ElementPaintTest, APopupIsDrawnAfterItsOwnerWhichItMayHide)
{
    RecordingElement* page =
        root_->AddChild(std::make_unique<RecordingElement>(journal_, "page", 3, RECT{0, 0, 40, 30}));
    RecordingElement* dialog = page->ShowPopup(std::make_unique<RecordingElement>(journal_, "dialog", 4));
    // Hides the dialog but not the page: the dialog was shown with the default view of its owner,
    // so the page is still drawn, and the question takes the dialog's place after it.
    dialog->ShowPopup(std::make_unique<RecordingElement>(journal_, "question", 5), OwnerView::Hidden);
    red_->ShowPopup(std::make_unique<RecordingElement>(journal_, "cover", 6), OwnerView::Hidden);
    journal_.Take();

    SkinElement::RequestFullRedraw();
    Paint();
    EXPECT_THAT(journal_.Take(),
                ElementsAre("root drawn at 0,0", "cover drawn at 0,0", "cover foreground",
                            "blue drawn at 20,10", "blue foreground", "page drawn at 0,0", "page foreground",
                            "question drawn at 0,0", "question foreground", "root foreground"));
}

} // namespace
