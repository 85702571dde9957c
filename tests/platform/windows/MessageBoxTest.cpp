/*
 * Calls MessageBoxW without a user: a box takes its answer from a queue filled by
 * QueueMessageBoxAnswer, or its first button when the queue is empty or the answer does not fit.
 * ShownMessageBoxes then gives the boxes in the order shown, with their text, type, owner and
 * answer. Calls with a bad type or owner must return 0 and leave both the record and the queue
 * untouched.
 */
#include "InputTest.h"

#include "platform/device/DeviceControl.h"
#include "platform/windows/messagebox.h"

using platform::control::QueueMessageBoxAnswer;
using platform::control::ShownMessageBoxes;

namespace {

// No owner and fixed strings, so the result depends on the type and the queued answers alone.
int Show(UINT type)
{
    return MessageBoxW(0, u"text", u"caption", type);
}

// Windows are needed only as owners.
class MessageBoxTest : public InputTest {};

} // namespace

TEST_F(MessageBoxTest, MessageBoxTakesItsFirstButtonByDefault)
{
    const struct {
        const char* name;
        UINT type;
        int answer;
    } cases[] = {
        {.name = "ok", .type = MB_OK, .answer = IDOK},
        {.name = "ok cancel", .type = MB_OKCANCEL, .answer = IDOK},
        {.name = "abort retry ignore", .type = MB_ABORTRETRYIGNORE, .answer = IDABORT},
        {.name = "yes no cancel", .type = MB_YESNOCANCEL, .answer = IDYES},
        {.name = "yes no", .type = MB_YESNO, .answer = IDYES},
        {.name = "retry cancel", .type = MB_RETRYCANCEL, .answer = IDRETRY},
        {.name = "second button as default", .type = MB_YESNO | MB_DEFBUTTON2, .answer = IDYES},
        {.name = "with icon and flags",
         .type = MB_OKCANCEL | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST,
         .answer = IDOK},
    };
    // Nothing is queued here, so the first button answers. MB_DEFBUTTON2 does not change that:
    // yes/no still gives IDYES.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Show(c.type), c.answer);
    }
}

TEST_F(MessageBoxTest, MessageBoxIsRecordedWithItsAnswer)
{
    const HWND owner = Window({0, 0, 50, 50});
    EXPECT_EQ(MessageBoxW(owner, u"Delete the note?", u"Notes", MB_YESNO | MB_ICONQUESTION), IDYES);
    // Null strings are accepted: the record shows the caption "Error" and an empty text.
    EXPECT_EQ(MessageBoxW(0, nullptr, nullptr, MB_OK), IDOK);

    const std::vector<platform::MessageBoxRecord> shown = ShownMessageBoxes();
    // Stops the test here on a wrong count, as the lines below index both records.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].owner, owner);
    EXPECT_EQ(shown[0].caption, u"Notes");
    EXPECT_EQ(shown[0].text, u"Delete the note?");
    EXPECT_EQ(shown[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(shown[0].answer, IDYES);
    EXPECT_EQ(shown[1].owner, 0u);
    EXPECT_EQ(shown[1].caption, u"Error");
    EXPECT_EQ(shown[1].text, u"");
    EXPECT_EQ(shown[1].answer, IDOK);
}

TEST_F(MessageBoxTest, QueuedAnswersAreTakenInOrder)
{
    // One answer is taken per box: IDNO and IDCANCEL fit the first two, while IDRETRY meets a
    // yes/no box that has no such button.
    ASSERT_TRUE(QueueMessageBoxAnswer(IDNO));
    ASSERT_TRUE(QueueMessageBoxAnswer(IDCANCEL));
    ASSERT_TRUE(QueueMessageBoxAnswer(IDRETRY));

    EXPECT_EQ(Show(MB_YESNO), IDNO);
    EXPECT_EQ(Show(MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(Show(MB_YESNO), IDYES) << "a box without the queued button takes its first";
    EXPECT_EQ(Show(MB_RETRYCANCEL), IDRETRY) << "the answer it had no button for was used up";

    std::vector<int> answers;
    // The record holds the answer a box really gave, so the third entry is IDYES and not the
    // queued IDRETRY.
    for (const auto& record : ShownMessageBoxes())
        answers.push_back(record.answer);
    EXPECT_EQ(answers, (std::vector<int>{IDNO, IDCANCEL, IDYES, IDRETRY}));
}

TEST_F(MessageBoxTest, OnlyButtonAnswersCanBeQueued)
{
    // 0 and 8 lie just outside the button ids IDOK (1) to IDNO (7).
    EXPECT_FALSE(QueueMessageBoxAnswer(0));
    EXPECT_FALSE(QueueMessageBoxAnswer(IDNO + 1));
    // The first button answers, so neither refused value entered the queue.
    EXPECT_EQ(Show(MB_OKCANCEL), IDOK);
}

TEST_F(MessageBoxTest, BadMessageBoxIsNeitherShownNorAnswered)
{
    const HWND gone = Window({0, 0, 50, 50});
    ASSERT_TRUE(DestroyWindow(gone));
    // Queued before the bad calls, so that the last line of the test can show that none of them
    // used it up.
    ASSERT_TRUE(QueueMessageBoxAnswer(IDCANCEL));
    // Type 6 is one above MB_RETRYCANCEL (5), the last set of buttons the other tests use.
    const struct {
        const char* name;
        HWND owner;
        UINT type;
        DWORD error;
    } cases[] = {
        {.name = "unknown buttons", .owner = 0, .type = 6, .error = ERROR_INVALID_PARAMETER},
        {.name = "unknown icon", .owner = 0, .type = MB_OK | 0x50, .error = ERROR_INVALID_PARAMETER},
        {.name = "owner gone", .owner = gone, .type = MB_OK, .error = ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(MessageBoxW(c.owner, u"text", u"caption", c.type), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_TRUE(ShownMessageBoxes().empty());
    EXPECT_EQ(Show(MB_OKCANCEL), IDCANCEL);
}
