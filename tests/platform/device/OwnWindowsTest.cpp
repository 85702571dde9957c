/*
 * Feeds handwritten window pushes to a process's copy of its own windows and checks what the copy
 * then answers. A push is a kind byte followed by its content, and Follow says whether the push
 * was one for the copy. Each test starts from the same small tree below kRoot, and answers about
 * visibility and place depend on the whole chain of parents. If a parent is missing from the copy,
 * there is no answer at all.
 */
#include "platform/device/remote/OwnWindows.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/WindowWire.h"
#include "platform/windows/window.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <tuple>

using namespace platform;
using namespace platform::wire;

namespace {

constexpr HWND kRoot = 0x10;
constexpr HWND kTop = 0x20;
constexpr HWND kChild = 0x24;
constexpr HWND kHidden = 0x28;
constexpr HWND kUnderHidden = 0x2C;
// A window of this process in another process's window, which the copy
// does not hold.
constexpr HWND kInOthers = 0x30;
// Never pushed to the copy, so the chain of parents from kInOthers ends here before it reaches
// kRoot.
constexpr HWND kOthers = 0x34;

std::vector<uint8_t> FactsPush(HWND handle, HWND parent, DWORD style, RECT rect,
                               WindowPush kind = WindowPush::Facts)
{
    WindowFacts facts;
    facts.handle = handle;
    facts.className = u"Own";
    facts.parent = parent;
    facts.style = style;
    facts.rect = rect;
    facts.threadId = 7;
    facts.processId = 0x10000;
    WireWriter push;
    push.U8(uint8_t(kind));
    WriteFacts(push, facts);
    return push.Take();
}

// The result tells only that the push was meant for the copy, not that it could be read.
bool Follow(OwnWindows& own, const std::vector<uint8_t>& push)
{
    WireReader reader(push);
    return own.Follow(reader);
}

class OwnWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The left edge of kTop lies 5 short of a LONG's end, so places inside it would overflow
        // unless they are held at the limit.
        for (const auto& push : {FactsPush(kTop, kRoot, WS_VISIBLE, {INT_MAX - 5, 10, INT_MAX, 30}),
                                 FactsPush(kChild, kTop, WS_VISIBLE | WS_CHILD, {7, 3, 17, 13}),
                                 FactsPush(kHidden, kTop, WS_CHILD, {0, 0, 5, 5}),
                                 FactsPush(kUnderHidden, kHidden, WS_VISIBLE | WS_CHILD, {1, 1, 2, 2}),
                                 FactsPush(kInOthers, kOthers, WS_VISIBLE | WS_CHILD, {0, 0, 1, 1})})
            ASSERT_TRUE(Follow(own_, push));
    }

    OwnWindows own_;
};

} // namespace

TEST_F(OwnWindowsTest, AnswersOnlyWhatItsCopyHoldsUpToTheRoot)
{
    struct Case {
        const char* name;
        HWND window;
        std::optional<bool> visible;
        std::optional<std::tuple<LONG, LONG, LONG, LONG>> screen;
    };
    // The child's 7 and 17 are added to INT_MAX - 5 and both stop at INT_MAX, while 3 and 13 plus
    // 10 give 13 and 23. Under the hidden window the place is still known: 1 and 2 give INT_MAX -
    // 4 and INT_MAX - 3. Cases without visible and screen expect no answer, which is different
    // from false.
    const Case cases[] = {
        {.name = "a top-level window, its right edge at a LONG's end",
         .window = kTop,
         .visible = true,
         .screen = std::tuple(INT_MAX - 5, 10, INT_MAX, 30)},
        {.name = "a child, past a LONG's range on the screen",
         .window = kChild,
         .visible = true,
         .screen = std::tuple(INT_MAX, 13, INT_MAX, 23)},
        {.name = "under a hidden parent",
         .window = kUnderHidden,
         .visible = false,
         .screen = std::tuple(INT_MAX - 4, 11, INT_MAX - 3, 12)},
        {.name = "in another process's window", .window = kInOthers},
        {.name = "not in the copy", .window = kOthers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(own_.IsVisible(c.window, kRoot), c.visible);
        const auto rect = own_.ScreenRect(c.window, kRoot);
        ASSERT_EQ(rect.has_value(), c.screen.has_value());
        if (rect) {
            EXPECT_EQ(std::tuple(rect->left, rect->top, rect->right, rect->bottom), *c.screen);
        }
    }
}

TEST_F(OwnWindowsTest, AForgottenWindowIsGoneAndAnUnreadablePushEmptiesTheCopy)
{
    WireWriter forget;
    forget.U8(uint8_t(WindowPush::Forget)).U32(kChild);
    ASSERT_TRUE(Follow(own_, forget.Take()));
    EXPECT_FALSE(own_.Has(kChild));
    EXPECT_TRUE(own_.Has(kTop));

    auto cut = FactsPush(kChild, kTop, WS_VISIBLE, {0, 0, 1, 1});
    // The kind byte is still whole, so the push is recognised as facts and fails only at its last
    // byte.
    cut.pop_back();
    EXPECT_TRUE(Follow(own_, cut)) << "a facts push is the copy's, read or not";
    EXPECT_FALSE(own_.Has(kTop)) << "a copy that missed a change cannot be trusted";
}

TEST_F(OwnWindowsTest, AWindowWithoutItsTitleIsKnownButItsFactsAreAskedFor)
{
    ASSERT_TRUE(Follow(own_, FactsPush(kChild, kTop, WS_CHILD, {7, 3, 17, 13}, WindowPush::UntitledFacts)));

    EXPECT_TRUE(own_.Has(kChild));
    EXPECT_FALSE(own_.Find(kChild)) << "its title is the table's";
    const auto thread = own_.Thread(kChild);
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->processId, 0x10000u);
    EXPECT_EQ(thread->threadId, 7u);
    // The new style lacks WS_VISIBLE, so the answer changes from true to a known false, not to no
    // answer.
    EXPECT_EQ(own_.IsVisible(kChild, kRoot), false);
    EXPECT_TRUE(own_.ClientOrigin(kChild, kRoot));

    ASSERT_TRUE(Follow(own_, FactsPush(kChild, kTop, WS_CHILD, {7, 3, 17, 13})));
    EXPECT_TRUE(own_.Find(kChild)) << "a title that fits again is kept again";
}

TEST_F(OwnWindowsTest, OtherPushesAreLeftUnreadForTheMessages)
{
    WireWriter post;
    post.U8(uint8_t(WindowPush::Post)).U32(7);
    const auto bytes = post.Take();
    WireReader reader(bytes);
    // The reader must stay where it was, so that the message code can read the same push from its
    // kind byte on.
    EXPECT_FALSE(own_.Follow(reader));
    uint8_t kind = 0;
    ASSERT_TRUE(reader.U8(kind));
    EXPECT_EQ(kind, uint8_t(WindowPush::Post));
    EXPECT_TRUE(own_.Has(kTop));
}
