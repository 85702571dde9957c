/*
 * Checks the rules that elements in a tree follow for size, visibility, processing, notification
 * and shared resources. Recording elements write their hook calls into one journal, and a test
 * takes the entries after each action and compares them in order. Taking also empties the journal,
 * so entries from setting up have to be taken before the action under test. The redraw state, the
 * current skin and the measuring context belong to the element class as a whole, so the fixture
 * resets the first two around a test.
 */
#include "RecordingElement.h"
#include "UiTest.h"

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "support/TestSkin.h"
#include "ui/AppSkin.h"
#include "ui/DirtyRegion.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SkinElementTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ForgetElementState();
    }
    void TearDown() override
    {
        ForgetElementState();
        UiTest::TearDown();
    }

    // The rectangle comes before the id here, the other way round from the element's constructor.
    // The element belongs to the caller until AddChild or ShowPopup takes it.
    std::unique_ptr<RecordingElement> Element(const char* name, RECT rect = {}, int id = 0)
    {
        return std::make_unique<RecordingElement>(journal_, name, id, rect);
    }

    // Elements keep a reference to this and write to it even from their destructors, so it must
    // outlive them. It does for locals of a test and for members of a derived fixture, which are
    // destroyed before those of this class.
    Journal journal_;
};

// Compares edge by edge, so that a failure names the edge that differs.
void ExpectRect(const RECT& actual, const RECT& expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_F(SkinElementTest, MovingOrResizingToWhatItIsCallsNoHook)
{
    // The rectangle holds edges, not a size: 5, 6, 25, 36 is 20 wide and 30 high, the very size
    // passed to Resize below.
    auto element = Element("element", {5, 6, 25, 36});
    element->MoveTo(5, 6);
    element->Resize(20, 30);
    element->SetRect({5, 6, 25, 36});
    EXPECT_THAT(journal_.Take(), IsEmpty());

    // A new size keeps the position, and a new position the size.
    element->SetRect({5, 6, 45, 16});
    EXPECT_THAT(journal_.Take(), ElementsAre("element resized to 40x10"));
    element->SetRect({7, 8, 47, 18});
    EXPECT_THAT(journal_.Take(), ElementsAre("element moved to 7,8"));
    ExpectRect(element->rect(), {7, 8, 47, 18});
}

TEST_F(SkinElementTest, ResizeKeepsTheRectangleItHadBeforeForTheResizeHook)
{
    RECT seen{};
    struct Watcher : RecordingElement {
        using RecordingElement::RecordingElement;
        // Reads the previous rectangle while the hook runs, which is when an element needs it to
        // work out what changed.
        void OnResize(int width, int height) override
        {
            *seen = previousRect();
            RecordingElement::OnResize(width, height);
        }
        RECT* seen = nullptr;
    };
    auto watcher = std::make_unique<Watcher>(journal_, "watcher", 0, RECT{5, 6, 25, 36});
    watcher->seen = &seen;
    watcher->Resize(50, 60);
    ExpectRect(seen, {5, 6, 25, 36});
    ExpectRect(watcher->rect(), {5, 6, 55, 66});
}

TEST_F(SkinElementTest, ByDefaultEveryChildTakesItsParentsSizeAtItsOwnPosition)
{
    auto parent = Element("parent", {0, 0, 100, 100});
    RecordingElement* same = parent->AddChild(Element("same", {0, 0, 100, 100}));
    RecordingElement* offset = parent->AddChild(Element("offset", {10, 20, 30, 40}));
    RecordingElement* grandchild = offset->AddChild(Element("grandchild", {1, 2, 3, 4}));

    // No hook runs for an unchanged size, so the children are not touched either: the one at 10,20
    // keeps its 20 x 20 although its parent is 100 x 100.
    parent->Resize(100, 100);
    EXPECT_THAT(journal_.Take(), IsEmpty());
    parent->Resize(40, 50);
    // The order is depth first, parents before children, because an element writes its entry
    // before the base hook resizes its children. The grandchild takes 40 x 50 from its own parent,
    // so its right edge is 1 + 40 = 41 and its bottom 2 + 50 = 52.
    EXPECT_THAT(journal_.Take(), ElementsAre("parent resized to 40x50", "same resized to 40x50",
                                             "offset resized to 40x50", "grandchild resized to 40x50"));
    ExpectRect(same->rect(), {0, 0, 40, 50});
    ExpectRect(offset->rect(), {10, 20, 50, 70});
    ExpectRect(offset->previousRect(), {10, 20, 30, 40});
    ExpectRect(grandchild->rect(), {1, 2, 41, 52});
}

// Three levels: a parent with a child that has a child of its own, and a
// sibling that hid itself.
class VisibilityTest : public SkinElementTest {
protected:
    void SetUp() override
    {
        SkinElementTest::SetUp();
        parent_ = Element("parent", {0, 0, 100, 100});
        child_ = parent_->AddChild(Element("child"));
        grandchild_ = child_->AddChild(Element("grandchild"));
        hidden_ = parent_->AddChild(Element("hidden"));
        hidden_->SetVisible(false);
        // Building the tree and hiding one child has already written an entry and may have asked
        // for a redraw. Both are dropped, so that a test sees the effects of its own calls alone.
        ForgetElementState();
        journal_.Take();
    }

    // Owns the whole tree; the pointers below are valid as long as this element lives and keeps
    // its children.
    std::unique_ptr<RecordingElement> parent_;
    RecordingElement* child_ = nullptr;
    RecordingElement* grandchild_ = nullptr;
    RecordingElement* hidden_ = nullptr;
};

TEST_F(VisibilityTest, HidingAParentHidesTheShownDescendantsThroughIt)
{
    parent_->SetVisible(false);
    // The sibling is missing here because it was hidden already. It also stays Hidden rather than
    // HiddenByAncestor, and that difference decides what comes back when the parent is shown.
    EXPECT_THAT(journal_.Take(), ElementsAre("parent hidden", "child hidden", "grandchild hidden"));
    EXPECT_EQ(parent_->visibility(), Visibility::Hidden);
    EXPECT_EQ(child_->visibility(), Visibility::HiddenByAncestor);
    EXPECT_EQ(grandchild_->visibility(), Visibility::HiddenByAncestor);
    EXPECT_EQ(hidden_->visibility(), Visibility::Hidden);
}

TEST_F(VisibilityTest, AChildHiddenByItselfStaysHiddenWhenItsParentIsShownAgain)
{
    parent_->SetVisible(false);
    journal_.Take();

    parent_->SetVisible(true);
    EXPECT_THAT(journal_.Take(), ElementsAre("parent shown", "child shown", "grandchild shown"));
    EXPECT_EQ(child_->visibility(), Visibility::Shown);
    EXPECT_EQ(grandchild_->visibility(), Visibility::Shown);
    EXPECT_EQ(hidden_->visibility(), Visibility::Hidden);
}

TEST_F(VisibilityTest, ShowingAnElementWhoseAncestorIsHiddenWaitsForTheAncestor)
{
    parent_->SetVisible(false);
    journal_.Take();

    // The child was not hidden by itself, so this changes nothing: it keeps waiting for its parent
    // and no hook runs.
    child_->SetVisible(true);
    EXPECT_THAT(journal_.Take(), IsEmpty());
    EXPECT_EQ(child_->visibility(), Visibility::HiddenByAncestor);

    // Hidden by itself while the parent was hidden, it stays hidden after.
    child_->SetVisible(false);
    parent_->SetVisible(true);
    // The child's entry comes from its own SetVisible(false), which runs the hook although the
    // child was already out of sight. The grandchild gets no entry at all, since it is
    // HiddenByAncestor before and after.
    EXPECT_THAT(journal_.Take(), ElementsAre("child hidden", "parent shown"));
    EXPECT_EQ(child_->visibility(), Visibility::Hidden);
    EXPECT_EQ(grandchild_->visibility(), Visibility::HiddenByAncestor);
}

TEST_F(VisibilityTest, AChangeInvalidatesTheElementAndNoChangeDoesNot)
{
    parent_->SetVisible(true);
    EXPECT_TRUE(DirtyRegion::Pending().empty());
    EXPECT_FALSE(SkinElement::IsRedrawRequested());

    parent_->SetVisible(false);
    // Three elements change state, yet a single rectangle is pending, the parent's own; its
    // children were made with empty rectangles.
    ASSERT_EQ(DirtyRegion::Pending().size(), 1u);
    ExpectRect(DirtyRegion::Pending()[0], {0, 0, 100, 100});
    EXPECT_TRUE(SkinElement::IsRedrawRequested());
}

TEST_F(SkinElementTest, OnlyTheTopmostActivePopupAndItsChildrenAreProcessed)
{
    auto root = Element("root", {0, 0, 100, 100});
    RecordingElement* page = root->AddChild(Element("page"));
    page->AddChild(Element("list"));
    RecordingElement* inactive = root->AddChild(Element("inactive"));
    inactive->AddChild(Element("unreached"));
    inactive->SetActive(false);
    root->AddChild(Element("last"));

    root->ProcessTree();
    EXPECT_THAT(journal_.Take(),
                ElementsAre("root processed", "page processed", "list processed", "last processed"));

    // The popup takes its owner's place in the pass: the page and its list no longer run, while
    // the root and the page's sibling go on as before.
    RecordingElement* dialog = page->ShowPopup(Element("dialog"));
    dialog->AddChild(Element("button"));
    // Drops whatever showing the popup wrote, so that the next check sees the pass alone.
    journal_.Take();
    root->ProcessTree();
    EXPECT_THAT(journal_.Take(),
                ElementsAre("root processed", "dialog processed", "button processed", "last processed"));

    // An inactive popup stops its chain: neither it nor its owner runs.
    dialog->SetActive(false);
    root->ProcessTree();
    EXPECT_THAT(journal_.Take(), ElementsAre("root processed", "last processed"));
}

TEST_F(SkinElementTest, AChildAddedOrRemovedInAPassDoesNotUpsetThePass)
{
    auto root = Element("root");
    RecordingElement* first = root->AddChild(Element("first"));
    RecordingElement* second = root->AddChild(Element("second"));
    // Keeps the removed element alive after the action, so that the checks below may still use the
    // pointer to it.
    std::unique_ptr<SkinElement> removed;
    first->onProcess = [&](RecordingElement&) {
        // This runs while the root is going through its children. The second child is taken out
        // before its turn and does not run; the new one is appended and still runs in the same
        // pass. The action suits one pass only: a second would assign the null answer and delete
        // the element.
        removed = root->RemoveChild(second);
        root->AddChild(Element("added"));
    };

    root->ProcessTree();
    EXPECT_THAT(journal_.Take(), ElementsAre("root processed", "first processed", "added processed"));
    EXPECT_EQ(removed.get(), second);
    EXPECT_EQ(second->parent(), nullptr);
    // Removing an element that is no longer a child gives null.
    EXPECT_EQ(root->RemoveChild(second), nullptr);
}

TEST_F(SkinElementTest, NotifyPassesTheCodeDownUntilAChildRefuses)
{
    auto root = Element("root");
    RecordingElement* first = root->AddChild(Element("first"));
    first->AddChild(Element("grandchild"));
    RecordingElement* refusing = root->AddChild(Element("refusing"));
    root->AddChild(Element("last"));

    EXPECT_TRUE(root->Notify(NotifyCode::StyleChanged));
    // The journal shows the code as its number. The walk is depth first, so the grandchild comes
    // before its parent's sibling.
    EXPECT_THAT(journal_.Take(), ElementsAre("root notified 2", "first notified 2", "grandchild notified 2",
                                             "refusing notified 2", "last notified 2"));

    refusing->notifyAnswer = false;
    EXPECT_FALSE(root->Notify(NotifyCode::StyleLoaded));
    // The refusing element writes its entry before it answers. Its refusal keeps the code from the
    // last child and becomes the root's own answer.
    EXPECT_THAT(journal_.Take(), ElementsAre("root notified 1", "first notified 1", "grandchild notified 1",
                                             "refusing notified 1"));
}

TEST_F(SkinElementTest, TheMeasuringContextLivesFromTheFirstElementToTheLast)
{
    // Holds only while no element is alive anywhere in the program, so an element kept past an
    // earlier test would fail this.
    EXPECT_EQ(SkinElement::MeasuringDC(), 0u);
    auto first = Element("first");
    const HDC dc = SkinElement::MeasuringDC();
    ASSERT_NE(dc, 0u);
    EXPECT_GT(GetDeviceCaps(dc, LOGPIXELSY), 0);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 16);
    // A memory context with a 1 x 1 bitmap selected into it, seen by
    // swapping it out for a moment.
    const HBITMAP probe = CreateCompatibleBitmap(dc, 2, 2);
    // SelectObject hands back the bitmap selected until then. The next call puts it back and
    // returns the probe, which can be deleted only once it is out of the context.
    const HBITMAP bitmap = HBITMAP(SelectObject(dc, probe));
    ASSERT_EQ(SelectObject(dc, bitmap), HGDIOBJ(probe));
    EXPECT_TRUE(DeleteObject(probe));
    BITMAP info{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);

    auto second = Element("second");
    // The context is shared and not tied to the element that caused it: it survives the first
    // element as long as the second lives.
    first.reset();
    EXPECT_EQ(SkinElement::MeasuringDC(), dc);

    second.reset();
    EXPECT_EQ(SkinElement::MeasuringDC(), 0u);
    // A value that is not the expected error is set first, so that the code read afterwards must
    // come from the failed call. These checks come before another element is made, as a new
    // context could be given the same handle.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    auto third = Element("third");
    EXPECT_NE(SkinElement::MeasuringDC(), 0u);
}

TEST_F(SkinElementTest, ShowingOrHidingGivesUpTheImagesTheElementPinned)
{
    CreateDirectoryW(u"\\skins", nullptr);
    ASSERT_TRUE(WriteTestSkin(u"\\skins\\Test.qlt", {.width = uint32_t(GetScreenMetrics().shorterSide),
                                                     .height = uint32_t(GetScreenMetrics().longerSide)}));
    // Declared before the page and so destroyed after it, which keeps the skin valid for the page
    // even if an ASSERT ends the test early.
    AppSkin skin;
    ASSERT_TRUE(skin.Load(u"\\skins", u"qlt", u"Test"));
    SkinElement::SetSkin(&skin);
    const uint32_t pinned = AppSkin::PinnedImages()[0];
    auto page = Element("page");
    RecordingElement* hidden = page->AddChild(Element("hidden"));
    RecordingElement* other = page->AddChild(Element("other"));
    hidden->SetVisible(false);
    // The element passed along is the one that holds the image from now on.
    ASSERT_NE(skin.GetImage(pinned, page.get()), nullptr);
    const auto queued = [&] { return std::ranges::count(skin.releaseQueue(), pinned); };
    EXPECT_EQ(queued(), 0);

    // Only the page holds it: a child's change gives up nothing.
    other->SetVisible(false);
    EXPECT_EQ(queued(), 0);
    page->SetVisible(false);
    // Hiding the page queues the image once. Being queued does not free it: the decoded image is
    // still there.
    EXPECT_EQ(queued(), 1);
    EXPECT_TRUE(skin.IsImageDecoded(pinned));
    SkinElement::SetSkin(nullptr);
}

} // namespace
