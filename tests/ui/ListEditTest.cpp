/*
 * Exercises a list together with the edit box that floats over one of its items. OpenBox() starts
 * an edit through the shared EditControlManager with the list as its client; the tests then
 * scroll, tap or destroy the list and look at whether the edit is still open, where the box lies
 * and what the list's journal recorded. The manager is one instance for all tests, so each of them
 * has to leave it without an open edit.
 */
#include "ListTest.h"

#include "platform/windows/window.h"
#include "ui/EditBox.h"
#include "ui/EditControlManager.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr char16_t kHostClass[] = u"ListEditHost";

// The list with an in-place edit box open over its third item, on a host
// window standing for the main window.
class ListEditTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = kHostClass};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        host_ = CreateWindowExW(0, kHostClass, u"", WS_VISIBLE, 0, 0, 480, 800, 0, 0, 0, nullptr);
        ASSERT_NE(host_, HWND(0));
        manager().SetHost(0, host_);
        list().SetItems(UniformItems(40, 30), ListControl::OffsetReset::Reset,
                        ListControl::HeaderReserve::Off);
        // Drops whatever the setup recorded, so that tests can compare the whole journal with
        // their own events.
        list().journal.clear();
    }
    void TearDown() override
    {
        // The edit ends while the host window and the list it refers to still exist; this also
        // runs after tests that have already ended it.
        manager().EndEdit(false);
        DestroyWindow(host_);
        ListTest::TearDown();
    }

    static EditControlManager& manager() { return EditControlManager::Instance(); }

    void OpenBox()
    {
        // With rows of 30 pixels, 60 is the top of item 2, the third one.
        const POINT topLeft = OnList(0, 60);
        const EditControlManager::Field field{
            .box = {topLeft.x, topLeft.y, topLeft.x + 200, topLeft.y + 30},
            .editArea = {topLeft.x, topLeft.y, topLeft.x + 200, topLeft.y + 30},
            .clearArea = &clearArea_};
        // The field holds only a pointer to this member, so it is enough to fill it before
        // BeginEdit. It covers the last 20 pixels of the box, from x 180.
        clearArea_ = {topLeft.x + 180, topLeft.y, topLeft.x + 200, topLeft.y + 30};
        ASSERT_TRUE(manager().BeginEdit(&list(), 1, u"typed", field));
    }
    // -1 stands for no open box.
    int BoxTop() const { return manager().GetEditRect() ? int(manager().GetEditRect()->top) : -1; }

    HWND host_ = 0;
    RECT clearArea_{};
};

TEST_F(ListEditTest, WithTheBoxOpenTheLastItemScrollsToTheTopWithoutBounceAndCarriesTheBox)
{
    OpenBox();
    const int top = BoxTop();
    // Item 39 starts at 1170, while a list of 1200 pixels and 300 height normally stops at 900.
    // The open box lifts that limit, and ending the edit makes the same offset out of bounds.
    const int lastTop = 39 * 30;
    list().SetScrollOffset(lastTop, ListControl::Overscroll::Allowed);
    EXPECT_EQ(list().scrollOffset(), lastTop);
    EXPECT_EQ(BoxTop(), top - lastTop) << "the box went up with its item";
    EXPECT_FALSE(list().IsOutOfBounds());
    Passes(100);
    EXPECT_EQ(list().scrollOffset(), lastTop);
    EXPECT_TRUE(manager().IsEditing());
    EXPECT_THAT(list().journal, IsEmpty());

    manager().EndEdit(false);
    EXPECT_TRUE(list().IsOutOfBounds()) << "without the box the page is the list's height again";
    Passes(100);
    EXPECT_EQ(list().scrollOffset(), 40 * 30 - 300);
}

TEST_F(ListEditTest, ATapOnTheBoxKeepsItAndATapElsewhereEndsIt)
{
    OpenBox();
    Tap(190, 75);
    EXPECT_TRUE(manager().IsEditing()) << "the clear area";
    EXPECT_EQ(manager().box()->GetText(), u"");
    Tap(50, 75);
    EXPECT_TRUE(manager().IsEditing()) << "the box itself";
    EXPECT_THAT(list().journal, IsEmpty());

    // Row 200 belongs to item 6, which would be selected if the tap went through.
    Tap(50, 200);
    EXPECT_FALSE(manager().IsEditing());
    EXPECT_THAT(list().journal, ElementsAre("edit ended")) << "no tap on the item under it";
    EXPECT_EQ(list().selectedIndex(), 0);
}

TEST_F(ListEditTest, ABoxWithoutAClearAreaKeepsItsTextWhereAnEarlierBoxHadOne)
{
    OpenBox();
    manager().EndEdit(false);
    const POINT topLeft = OnList(0, 60);
    const RECT box{topLeft.x, topLeft.y, topLeft.x + 200, topLeft.y + 30};
    ASSERT_TRUE(manager().BeginEdit(&list(), 1, u"typed", {.box = box, .editArea = box}));
    // The same point emptied the box in the test before, so a clear area kept from the first edit
    // would show here.
    Tap(190, 75);
    EXPECT_TRUE(manager().IsEditing());
    EXPECT_EQ(manager().box()->GetText(), u"typed");
}

TEST_F(ListEditTest, AMovingListEndsTheEdit)
{
    OpenBox();
    // Movement over time ends the edit, unlike the direct jump by SetScrollOffset, which takes the
    // box along.
    list().ScrollBy(100, 500);
    Pass();
    EXPECT_FALSE(manager().IsEditing());
    EXPECT_THAT(list().journal, ElementsAre("edit ended"));
}

TEST_F(ListEditTest, AListThatGoesEndsTheEditOfItsField)
{
    OpenBox();
    root_->RemoveChild(&list()).reset();
    // The list is destroyed by now, so the fixture must not keep pointing to it.
    list_ = nullptr;
    EXPECT_FALSE(manager().IsEditing());
    EXPECT_EQ(manager().client(), nullptr);
}

} // namespace
