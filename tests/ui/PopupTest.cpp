/*
 * Checks how an element shows popups one at a time, queues the others and gets rid of closed ones.
 * Elements write what happens to them into a shared journal, and the tests compare its lines in
 * order, so the sequence of calls is itself under test. Closing a popup acts at once: the owner is
 * answered and shown again, and the next popup takes its place. Deletion is put off to the owner's
 * next ProcessTree, which lets a popup close itself while it is being processed.
 */
#include "RecordingElement.h"
#include "UiTest.h"

#include "ui/DirtyRegion.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// An owner of popups in the middle of a screen, with a child of its own.
class PopupTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Redraw requests are kept in static state that outlives a single element, so it is reset
        // before the test and again after the elements are gone.
        ForgetElementState();
        owner_ = std::make_unique<RecordingElement>(journal_, "owner", 1, RECT{10, 20, 110, 220});
        child_ =
            owner_->AddChild(std::make_unique<RecordingElement>(journal_, "child", 2, RECT{0, 0, 100, 200}));
    }
    void TearDown() override
    {
        owner_.reset();
        ForgetElementState();
        UiTest::TearDown();
    }

    // The 30 x 40 size differs from the owner's 100 x 200 on purpose: the journal then shows that
    // a popup is resized to cover its owner.
    std::unique_ptr<RecordingElement> Popup(const char* name, int id)
    {
        return std::make_unique<RecordingElement>(journal_, name, id, RECT{0, 0, 30, 40});
    }

    // Declared before owner_ so that it is destroyed after it: elements still write "deleted"
    // lines while they go away.
    Journal journal_;
    std::unique_ptr<RecordingElement> owner_;
    RecordingElement* child_ = nullptr;
};

TEST_F(PopupTest, APopupCoversItsOwnerAndIsTheOnlyOneProcessed)
{
    // The owner is Hidden by itself, the child HiddenByAncestor, so the child comes back when the
    // owner does. Hiding comes before the popup is placed at the owner's 10,20 and given its size.
    RecordingElement* popup = owner_->ShowPopup(Popup("popup", 10), OwnerView::Hidden);
    EXPECT_THAT(journal_.Take(), ElementsAre("owner hidden", "child hidden", "popup moved to 10,20",
                                             "popup resized to 100x200", "popup notified 0"));
    EXPECT_EQ(owner_->popup(), popup);
    EXPECT_EQ(popup->parent(), owner_.get());
    EXPECT_EQ(owner_->visibility(), Visibility::Hidden);
    EXPECT_EQ(child_->visibility(), Visibility::HiddenByAncestor);

    owner_->ProcessTree();
    EXPECT_THAT(journal_.Take(), ElementsAre("popup processed"));
}

TEST_F(PopupTest, ASecondPopupWaitsAndShowsWhenTheFirstClosesWhichGoesOnTheOwnersNextPass)
{
    RecordingElement* first = owner_->ShowPopup(Popup("first", 10), OwnerView::Hidden);
    RecordingElement* second = owner_->ShowPopup(Popup("second", 11), OwnerView::Hidden);
    journal_.Take();
    EXPECT_EQ(owner_->popup(), first);
    EXPECT_EQ(owner_->queuedPopupCount(), 1u);
    EXPECT_EQ(second->parent(), owner_.get());

    // The answer comes before anything else changes, then the owner is shown and the waiting popup
    // is placed. The journal has no "first deleted" yet, as that belongs to the next pass.
    first->ClosePopup(PopupResult::Accepted);
    EXPECT_THAT(journal_.Take(),
                ElementsAre("owner accepted by first", "owner shown", "child shown", "second moved to 10,20",
                            "second resized to 100x200", "second notified 0"));
    EXPECT_EQ(owner_->popup(), second);
    EXPECT_EQ(owner_->queuedPopupCount(), 0u);
    // The waiting popup's request to hide the owner was not kept.
    EXPECT_EQ(owner_->visibility(), Visibility::Shown);
    EXPECT_TRUE(SkinElement::IsFullRedrawRequested());

    // A new paint starts here, so the one pending rectangle checked below stems from the pass that
    // deletes the closed popup. It is the owner's own area, whose bottom is 20 + 200 = 220.
    DirtyRegion::BeginPaint();
    owner_->ProcessTree();
    EXPECT_THAT(journal_.Take(), ElementsAre("first deleted", "second processed"));
    // The owner is painted again where the closed popup was.
    EXPECT_TRUE(SkinElement::IsRedrawRequested());
    ASSERT_EQ(DirtyRegion::Pending().size(), 1u);
    EXPECT_EQ(DirtyRegion::Pending()[0].left, 10);
    EXPECT_EQ(DirtyRegion::Pending()[0].bottom, 220);
    owner_->ProcessTree();
    EXPECT_THAT(journal_.Take(), ElementsAre("second processed"));
}

TEST_F(PopupTest, ClosingAQueuedPopupTakesItOutOfTheQueueWithoutDisturbingTheCurrentOne)
{
    RecordingElement* current = owner_->ShowPopup(Popup("current", 10), OwnerView::Hidden);
    RecordingElement* waiting = owner_->ShowPopup(Popup("waiting", 11));
    owner_->ShowPopup(Popup("last", 12));
    journal_.Take();

    // The popup leaves the queue at once but lives until the owner's next pass, so the pointer is
    // still valid for the second close below. The owner stays hidden because the current popup is
    // untouched.
    waiting->ClosePopup(PopupResult::Cancelled);
    EXPECT_THAT(journal_.Take(), ElementsAre("owner cancelled by waiting"));
    EXPECT_EQ(owner_->popup(), current);
    EXPECT_EQ(owner_->queuedPopupCount(), 1u);
    EXPECT_EQ(owner_->visibility(), Visibility::Hidden);
    EXPECT_EQ(owner_->FindChild(11), nullptr);
    EXPECT_FALSE(SkinElement::IsFullRedrawRequested());

    // A second close of the same popup finds it nowhere.
    waiting->ClosePopup(PopupResult::Accepted);
    EXPECT_THAT(journal_.Take(), IsEmpty());

    owner_->ProcessTree();
    EXPECT_THAT(journal_.Take(), ElementsAre("waiting deleted", "current processed"));

    // The queue now holds just "last", which takes over during this close. The following pass
    // deletes the old popup before it processes the new one.
    current->ClosePopup(PopupResult::Accepted);
    owner_->ProcessTree();
    EXPECT_THAT(journal_.Take(), ElementsAre("owner accepted by current", "owner shown", "child shown",
                                             "last moved to 10,20", "last resized to 100x200",
                                             "last notified 0", "current deleted", "last processed"));
}

TEST_F(PopupTest, ClosingIsIgnoredForWhatIsNoPopup)
{
    const struct {
        const char* name;
        SkinElement* element;
    } cases[] = {
        {.name = "a child", .element = child_},
        {.name = "an element without a parent", .element = owner_.get()},
    };
    // Both elements are asked to close as if they were popups. An empty journal shows that no
    // owner was answered, and the child count that the child was not detached.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.element->ClosePopup(PopupResult::Accepted);
        EXPECT_THAT(journal_.Take(), IsEmpty());
        EXPECT_EQ(owner_->childCount(), 1u);
        EXPECT_FALSE(SkinElement::IsFullRedrawRequested());
    }
}

TEST_F(PopupTest, APopupThatClosesInItsOwnPassLivesUntilTheNextOne)
{
    RecordingElement* popup = owner_->ShowPopup(Popup("popup", 10));
    popup->AddChild(std::make_unique<RecordingElement>(journal_, "button", 20));
    // The popup closes itself while ProcessTree is still working on it and has yet to reach its
    // button. Deleting it right here would leave that loop with freed elements, which is why the
    // deletion waits for the next pass.
    popup->onProcess = [](RecordingElement& self) { self.ClosePopup(PopupResult::Accepted); };
    journal_.Take();

    owner_->ProcessTree();
    // The popup's children still run in the pass that closed it.
    EXPECT_THAT(journal_.Take(),
                ElementsAre("popup processed", "owner accepted by popup", "button processed"));
    EXPECT_EQ(owner_->popup(), nullptr);

    // With no popup left, the pass first deletes the closed one with its button and then reaches
    // the owner and its child again.
    owner_->ProcessTree();
    EXPECT_THAT(journal_.Take(),
                ElementsAre("popup deleted", "button deleted", "owner processed", "child processed"));
}

TEST_F(PopupTest, APopupShownFromTheOwnersAnswerWaitsForTheClosingOneToGo)
{
    RecordingElement* first = owner_->ShowPopup(Popup("first", 10), OwnerView::Hidden);
    RecordingElement* next = nullptr;
    // The answer arrives in the middle of closing, so the new popup goes through the queue
    // although it is shown before ClosePopup returns. That is why its Hidden request is dropped
    // and the owner ends up Shown, as with any popup that had to wait.
    owner_->onAnswer = [&](RecordingElement& self) {
        next = self.ShowPopup(Popup("next", 11), OwnerView::Hidden);
    };
    journal_.Take();

    first->ClosePopup(PopupResult::Accepted);
    EXPECT_THAT(journal_.Take(),
                ElementsAre("owner accepted by first", "owner shown", "child shown", "next moved to 10,20",
                            "next resized to 100x200", "next notified 0"));
    EXPECT_EQ(owner_->popup(), next);
    EXPECT_EQ(owner_->queuedPopupCount(), 0u);
    EXPECT_EQ(owner_->visibility(), Visibility::Shown);
}

// Ids 1 and 3 are not found because the search covers neither the element itself nor its
// grandchildren. Id 2 belongs to both the child and a queued popup, which makes the order of the
// search visible.
TEST_F(PopupTest, FindChildLooksAtPopupsOnlyWhileOneShowsAndAtChildrenOneLevelDeep)
{
    child_->AddChild(std::make_unique<RecordingElement>(journal_, "grandchild", 3));
    RecordingElement* current = owner_->ShowPopup(Popup("current", 10));
    RecordingElement* waiting = owner_->ShowPopup(Popup("waiting", 11));
    // A popup whose id is also a child's comes first.
    RecordingElement* twin = owner_->ShowPopup(Popup("twin", 2));

    const struct {
        const char* name;
        int id;
        SkinElement* found;
    } cases[] = {
        {.name = "the current popup", .id = 10, .found = current},
        {.name = "a queued popup", .id = 11, .found = waiting},
        {.name = "popups before children", .id = 2, .found = twin},
        {.name = "not a grandchild", .id = 3, .found = nullptr},
        {.name = "not the element itself", .id = 1, .found = nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(owner_->FindChild(c.id), c.found);
    }

    // Taking the current popup away leaves the queue without a popup showing.
    std::unique_ptr<SkinElement> taken = owner_->RemoveChild(current);
    EXPECT_EQ(taken.get(), current);
    EXPECT_EQ(current->parent(), nullptr);
    EXPECT_EQ(owner_->FindChild(11), nullptr);
    EXPECT_EQ(owner_->FindChild(2), child_);
}

TEST_F(PopupTest, DeletingAnOwnerDeletesClosedQueuedAndCurrentPopupsThenChildren)
{
    RecordingElement* closed = owner_->ShowPopup(Popup("closed", 10));
    owner_->ShowPopup(Popup("current", 11));
    owner_->ShowPopup(Popup("queued", 12));
    owner_->AddChild(std::make_unique<RecordingElement>(journal_, "second child", 3));
    // This close fills all three places a popup can be in: "closed" awaits its deletion, "current"
    // moves up to be shown and "queued" stays in the queue.
    closed->ClosePopup(PopupResult::Cancelled);
    journal_.Take();

    // The order does not follow the order of showing: the queued popup goes before the current
    // one. Children come last, in the order they were added.
    owner_.reset();
    EXPECT_THAT(journal_.Take(), ElementsAre("owner deleted", "closed deleted", "queued deleted",
                                             "current deleted", "child deleted", "second child deleted"));
}

TEST_F(PopupTest, ResizingAnOwnerResizesItsPopup)
{
    RecordingElement* popup = owner_->ShowPopup(Popup("popup", 10));
    journal_.Take();

    // The popup is resized before the owner reports its own new size and ends up at the same 60 x
    // 70, so it still covers the owner.
    owner_->Resize(60, 70);
    EXPECT_THAT(journal_.Take(),
                ElementsAre("popup resized to 60x70", "owner resized to 60x70", "child resized to 60x70"));
    EXPECT_EQ(popup->width(), 60);
    EXPECT_EQ(popup->height(), 70);
}

} // namespace
