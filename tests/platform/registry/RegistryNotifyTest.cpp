/*
 * Checks registry change notifications, which answer a change to a watched value either by a
 * callback on a separate thread or by a message posted to a window. In the callback tests Record
 * copies its arguments into the shared g_deliveries, while the test thread makes changes and then
 * blocks in WaitFor until enough have arrived. The window tests read their own thread's message
 * queue instead. Deliveries follow the order of the changes, so a test that expects silence goes
 * on to cause one delivery that must come and checks that nothing came before it. Handles put in
 * open_ are closed in TearDown.
 */
#include "RegistryTest.h"

#include "platform/base/errors.h"
#include "platform/kernel/thread.h"
#include "platform/registry/regext.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "support/ProgramPaths.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

using namespace std::literals;

namespace {

// Keeps its own copy of the value's bytes, because the test looks at them on another thread after
// the callback has returned.
struct Delivery {
    HREGNOTIFY notify = 0;
    DWORD userData = 0;
    // Nothing when the callback got no data pointer.
    std::optional<Bytes> data;
    DWORD threadId = 0;
};

// What the callbacks were given, in the order they came. They run on the
// notification thread, so a test waits for them with a bound in real time:
// this waits for another thread, it does not sleep.
class Deliveries {
public:
    void Add(Delivery delivery)
    {
        std::lock_guard guard(mutex_);
        deliveries_.push_back(std::move(delivery));
        added_.notify_all();
    }

    // Everything delivered once there are at least count deliveries, or when
    // the bound has passed.
    std::vector<Delivery> WaitFor(size_t count)
    {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping, so deliveries that came earlier count as well.
        // If the time runs out the result is shorter than asked for, which is why callers assert
        // the size before they index it. The list is copied while the lock is held.
        added_.wait_for(lock, 10s, [&] { return deliveries_.size() >= count; });
        return deliveries_;
    }

    void Clear()
    {
        std::lock_guard guard(mutex_);
        deliveries_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::vector<Delivery> deliveries_;
};

// Global because the callback is a plain function that cannot capture an object. It outlives the
// single test, so SetUp has to empty it.
Deliveries g_deliveries;

void Record(HREGNOTIFY notify, DWORD userData, const PBYTE data, const UINT size)
{
    Delivery delivery{.notify = notify, .userData = userData, .threadId = GetCurrentThreadId()};
    // The pointer and not the size tells a deleted value from an empty one: null leaves "data"
    // unset, while a pointer with size 0 gives an empty Bytes.
    if (data)
        delivery.data = Bytes(data, data + size);
    g_deliveries.Add(std::move(delivery));
}

class RegistryNotifyTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        g_deliveries.Clear();
    }

    void TearDown() override
    {
        // Some of these may have been closed by the test already. Closing again only returns
        // E_INVALIDARG, which is ignored here.
        for (const HREGNOTIFY notify : open_)
            RegistryCloseNotification(notify);
        RegistryTest::TearDown();
    }

    // Registers Record and remembers the handle for TearDown. The default argument takes the
    // caller's position, so a failure in here is traced to the line in the test that called it.
    HREGNOTIFY Notify(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD userData,
                      NOTIFICATIONCONDITION* condition = nullptr,
                      std::source_location where = std::source_location::current())
    {
        const testing::ScopedTrace trace(where.file_name(), int(where.line()), "Notify");
        HREGNOTIFY notify = 0;
        EXPECT_EQ(RegistryNotifyCallback(key, subKey, valueName, Record, userData, condition, &notify), S_OK);
        open_.push_back(notify);
        return notify;
    }

    // Makes the key if it is missing, so it can be used before the key exists or after it was
    // deleted. Each write goes through a handle of its own, so a notification cannot depend on the
    // handle it was registered with.
    void Write(LPCWSTR subKey, LPCWSTR name, DWORD type, const Bytes& data,
               std::source_location where = std::source_location::current())
    {
        const HKEY key = CreateKey(HKEY_CURRENT_USER, subKey, where);
        SetValue(key, name, type, data, where);
        RegCloseKey(key);
    }

    std::vector<HREGNOTIFY> open_;
};

} // namespace

TEST_F(RegistryNotifyTest, ValueWrittenCallsBackOnTheNotificationThreadWithTheNewValue)
{
    // The test has not made the key yet, so a notification must be accepted for a path that does
    // not exist and take effect once the first write creates it.
    const HREGNOTIFY notify = Notify(HKEY_CURRENT_USER, kProgramSettings, u"Today", 0x5eed);
    EXPECT_NE(notify, 0u);
    EXPECT_EQ(notify & 1, 0u);

    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(0x1234));
    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(0x5678));
    const auto delivered = g_deliveries.WaitFor(2);
    ASSERT_EQ(delivered.size(), 2u);
    for (const Delivery& delivery : delivered) {
        EXPECT_EQ(delivery.notify, notify);
        EXPECT_EQ(delivery.userData, 0x5eedu);
        EXPECT_NE(delivery.threadId, GetCurrentThreadId()) << "delivered on the notification thread";
        EXPECT_EQ(delivery.threadId, delivered.front().threadId) << "one notification thread";
    }
    // Each delivery carries the data of its own change. By the time the first callback runs the
    // second write may already be stored, so reading the value only then could yield 0x5678 twice.
    EXPECT_EQ(delivered[0].data, DwordBytes(0x1234));
    EXPECT_EQ(delivered[1].data, DwordBytes(0x5678));
}

TEST_F(RegistryNotifyTest, KeyIsTakenFromAnOpenHandleAndTheSubkeyBelowIt)
{
    const HKEY quillent = CreateKey(HKEY_CURRENT_USER, u"Software\\Quillent");
    const HREGNOTIFY below = Notify(quillent, u"Tolvar 3", u"Today", 1);
    // With neither a subkey nor a value name, this watches the default value of the key behind the
    // handle.
    const HREGNOTIFY itself = Notify(quillent, nullptr, nullptr, 2);

    SetValue(quillent, nullptr, REG_SZ, TextBytes(u"default\0"sv));
    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(7));
    const auto delivered = g_deliveries.WaitFor(2);
    ASSERT_EQ(delivered.size(), 2u);
    // "itself" was registered second but its value changed first, so the order follows the changes
    // and not the registrations.
    EXPECT_EQ(delivered[0].notify, itself);
    EXPECT_EQ(delivered[0].data, TextBytes(u"default\0"sv));
    EXPECT_EQ(delivered[1].notify, below);
    EXPECT_EQ(delivered[1].data, DwordBytes(7));
    RegCloseKey(quillent);
}

TEST_F(RegistryNotifyTest, DeletingTheValueOrItsKeyCallsBackWithoutData)
{
    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(1));
    const HREGNOTIFY notify = Notify(HKEY_CURRENT_USER, kProgramSettings, u"Today", 9);

    const HKEY key = OpenKey(HKEY_CURRENT_USER, kProgramSettings);
    ASSERT_EQ(RegDeleteValueW(key, u"Today"), ERROR_SUCCESS);
    RegCloseKey(key);
    // Puts the value back with no bytes in it. That is a change of its own, and it gives the key
    // deletion that follows a value to remove; together with the first deletion this makes three
    // deliveries.
    Write(kProgramSettings, u"Today", REG_BINARY, {});
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Quillent"), ERROR_SUCCESS);

    const auto delivered = g_deliveries.WaitFor(3);
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[0].notify, notify);
    EXPECT_EQ(delivered[0].data, std::nullopt) << "deleted: no data pointer";
    EXPECT_EQ(delivered[1].data, Bytes{}) << "an empty value still comes with a pointer";
    EXPECT_EQ(delivered[2].data, std::nullopt) << "gone with a key above it";
}

// Deliveries come in the order the changes were made, so once the last
// change is delivered, anything the earlier ones fired has come too.
TEST_F(RegistryNotifyTest, ChangesToOtherValuesAndRewritesOfTheSameDataDoNotCallBack)
{
    // Written before the notification exists, so it is not delivered. It sets the data that the
    // first write after the registration repeats.
    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(1));
    Notify(HKEY_CURRENT_USER, kProgramSettings, u"Today", 0);

    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(1));
    Write(kProgramSettings, u"Tomorrow", REG_DWORD, DwordBytes(2));
    // The same value name in the key above, then in a key below: the watch covers a single key and
    // extends neither way. Deleting the child with its "Today" must stay silent too.
    Write(u"Software\\Quillent", u"Today", REG_DWORD, DwordBytes(3));
    Write(u"Software\\Quillent\\Tolvar 3\\Child", u"Today", REG_DWORD, DwordBytes(4));
    const HKEY tolvar = OpenKey(HKEY_CURRENT_USER, kProgramSettings);
    ASSERT_EQ(RegDeleteKeyW(tolvar, u"Child"), ERROR_SUCCESS);
    RegCloseKey(tolvar);
    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(5));

    // This returns at the first delivery, so one unwanted delivery might be all it sees. The data
    // check catches that, as only the last change stores 5.
    const auto delivered = g_deliveries.WaitFor(1);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].data, DwordBytes(5));
}

TEST_F(RegistryNotifyTest, ClosedNotificationStopsCallingBack)
{
    const HREGNOTIFY closed = Notify(HKEY_CURRENT_USER, kProgramSettings, u"Today", 1);
    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(1));
    // Waits for the first delivery before closing, so that closing cannot overtake a callback that
    // is still due.
    ASSERT_EQ(g_deliveries.WaitFor(1).size(), 1u);

    EXPECT_EQ(RegistryCloseNotification(closed), S_OK);
    EXPECT_EQ(RegistryCloseNotification(closed), E_INVALIDARG) << "closed already";
    EXPECT_EQ(RegistryCloseNotification(0), E_INVALIDARG);
    // Watches the same value as the closed one. Its delivery shows that the second write has been
    // handled, and the closed notification should have added nothing by then.
    const HREGNOTIFY open = Notify(HKEY_CURRENT_USER, kProgramSettings, u"Today", 2);
    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(2));

    const auto delivered = g_deliveries.WaitFor(2);
    // The log was not cleared, so index 0 is still the delivery from before the closing.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].notify, open);
}

namespace {

// Starts as a value that is no real result, so S_OK can only have come from the callback.
HRESULT g_closedFromCallback = HRESULT(0xdeadbeef);

void CloseItself(HREGNOTIFY notify, DWORD userData, const PBYTE data, const UINT size)
{
    // Must come before Record. Adding the delivery takes the mutex that WaitFor also takes, so
    // once the test sees the delivery it can also read this result without a lock of its own.
    g_closedFromCallback = RegistryCloseNotification(notify);
    Record(notify, userData, data, size);
}

} // namespace

TEST_F(RegistryNotifyTest, CallbackMayCloseItsOwnNotification)
{
    HREGNOTIFY itself = 0;
    // Registered directly because Notify installs Record. The handle is not put in open_, as the
    // callback closes it.
    ASSERT_EQ(RegistryNotifyCallback(HKEY_CURRENT_USER, kProgramSettings, u"Today", CloseItself, 1, nullptr,
                                     &itself),
              S_OK);
    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(1));
    ASSERT_EQ(g_deliveries.WaitFor(1).size(), 1u);
    EXPECT_EQ(g_closedFromCallback, S_OK);

    const HREGNOTIFY other = Notify(HKEY_CURRENT_USER, kProgramSettings, u"Today", 2);
    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(2));
    const auto delivered = g_deliveries.WaitFor(2);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].notify, other) << "the notification that closed itself stays quiet";
}

TEST_F(RegistryNotifyTest, ConditionDecidesWhichChangesCallBack)
{
    const auto dword = [](REG_COMPARISONTYPE comparison, DWORD mask, DWORD target) {
        NOTIFICATIONCONDITION condition{.ctComparisonType = comparison, .dwMask = mask};
        condition.TargetValue.dw = target;
        return condition;
    };
    const auto text = [](REG_COMPARISONTYPE comparison, LPCWSTR target) {
        NOTIFICATIONCONDITION condition{.ctComparisonType = comparison, .dwMask = 0};
        condition.TargetValue.psz = target;
        return condition;
    };
    struct Case {
        const char* name;
        NOTIFICATIONCONDITION condition;
        DWORD type;
        Bytes data;
        bool fires;
    };
    // The mask is applied before comparing: 0x23 & 0x0F is 3 and matches the target 3, while 0x23
    // & 0xF0 is 0x20 and does not. Numbers compare unsigned, so 0xFFFFFFFF is greater than 10 and
    // not -1. A text target never fires for a number, nor a number target for text, but a binary
    // value is not compared at all and fires despite the condition.
    const Case cases[] = {
        {"any change", dword(REG_CT_ANYCHANGE, 0, 0), REG_DWORD, DwordBytes(3), true},
        {"equal", dword(REG_CT_EQUAL, ~0u, 5), REG_DWORD, DwordBytes(5), true},
        {"not equal", dword(REG_CT_EQUAL, ~0u, 5), REG_DWORD, DwordBytes(6), false},
        {"masked equal", dword(REG_CT_EQUAL, 0x0F, 3), REG_DWORD, DwordBytes(0x23), true},
        {"masked unequal", dword(REG_CT_EQUAL, 0xF0, 3), REG_DWORD, DwordBytes(0x23), false},
        {"not equal holds", dword(REG_CT_NOT_EQUAL, ~0u, 5), REG_DWORD, DwordBytes(6), true},
        {"greater", dword(REG_CT_GREATER, ~0u, 10), REG_DWORD, DwordBytes(11), true},
        {"greater, equal", dword(REG_CT_GREATER, ~0u, 10), REG_DWORD, DwordBytes(10), false},
        {"greater is unsigned", dword(REG_CT_GREATER, ~0u, 10), REG_DWORD, DwordBytes(0xFFFFFFFF), true},
        {"greater or equal", dword(REG_CT_GREATER_OR_EQUAL, ~0u, 10), REG_DWORD, DwordBytes(10), true},
        {"less", dword(REG_CT_LESS, ~0u, 10), REG_DWORD, DwordBytes(10), false},
        {"less or equal", dword(REG_CT_LESS_OR_EQUAL, ~0u, 10), REG_DWORD, DwordBytes(10), true},
        {"text equal ignores case", text(REG_CT_EQUAL, u"ready"), REG_SZ, TextBytes(u"READY\0"sv), true},
        {"text unequal", text(REG_CT_EQUAL, u"ready"), REG_SZ, TextBytes(u"Busy\0"sv), false},
        {"text greater", text(REG_CT_GREATER, u"b"), REG_SZ, TextBytes(u"C\0"sv), true},
        {"text contains", text(REG_CT_CONTAINS, u"EAD"), REG_SZ, TextBytes(u"Ready\0"sv), true},
        {"text starts with", text(REG_CT_STARTS_WITH, u"re"), REG_SZ, TextBytes(u"Ready\0"sv), true},
        {"text ends with", text(REG_CT_ENDS_WITH, u"re"), REG_SZ, TextBytes(u"Ready\0"sv), false},
        {"text compared up to its terminator", text(REG_CT_EQUAL, u"on"), REG_SZ, TextBytes(u"on\0off\0"sv),
         true},
        {"text target, number value", text(REG_CT_EQUAL, u"5"), REG_DWORD, DwordBytes(5), false},
        {"number target, text value", dword(REG_CT_EQUAL, ~0u, 5), REG_SZ, TextBytes(u"5\0"sv), false},
        {"contains, number value", dword(REG_CT_CONTAINS, ~0u, 5), REG_DWORD, DwordBytes(5), false},
        {"other types are not compared", dword(REG_CT_EQUAL, ~0u, 5), REG_BINARY, {1, 2}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        g_deliveries.Clear();
        // The table is const and the call takes a pointer to a condition it could modify, so it is
        // given a copy.
        NOTIFICATIONCONDITION condition = row.condition;
        const HREGNOTIFY conditioned = Notify(HKEY_CURRENT_USER, kProgramSettings, u"State", 1, &condition);
        // Has no condition, so it fires in every row and marks the end of the wait. It is
        // registered after the conditioned one and expected after it, so a conditioned delivery
        // that should not have come would be seen first.
        const HREGNOTIFY any = Notify(HKEY_CURRENT_USER, kProgramSettings, u"State", 2);
        Write(kProgramSettings, u"State", row.type, row.data);

        const auto delivered = g_deliveries.WaitFor(row.fires ? 2 : 1);
        ASSERT_EQ(delivered.size(), row.fires ? 2u : 1u);
        EXPECT_EQ(delivered.back().notify, any);
        if (row.fires) {
            EXPECT_EQ(delivered.front().notify, conditioned);
        }
        EXPECT_EQ(RegistryCloseNotification(conditioned), S_OK);
        EXPECT_EQ(RegistryCloseNotification(any), S_OK);
        // Done after both notifications are closed, so the deletion itself is not delivered into
        // the next row. It is needed because the two masked rows both write 0x23: without it the
        // second would rewrite the same data, which does not count as a change, and nothing would
        // fire.
        ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software"), ERROR_SUCCESS);
    }
}

TEST_F(RegistryNotifyTest, DeletedValueMeetsOnlyAnyChange)
{
    Write(kProgramSettings, u"State", REG_DWORD, DwordBytes(5));
    // A missing value could be taken as different from 5, or as 0, and would then meet this
    // condition. The test requires that a deletion is not compared at all.
    NOTIFICATIONCONDITION notEqual{.ctComparisonType = REG_CT_NOT_EQUAL, .dwMask = ~0u};
    notEqual.TargetValue.dw = 5;
    NOTIFICATIONCONDITION anyChange{.ctComparisonType = REG_CT_ANYCHANGE, .dwMask = 0};
    // Accepted with a null target because any change needs nothing to compare with.
    // RefusedRequestsWriteNothing has the same mask and null text under REG_CT_EQUAL, and there it
    // is refused.
    anyChange.TargetValue.psz = nullptr;
    Notify(HKEY_CURRENT_USER, kProgramSettings, u"State", 1, &notEqual);
    const HREGNOTIFY any = Notify(HKEY_CURRENT_USER, kProgramSettings, u"State", 2, &anyChange);

    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software"), ERROR_SUCCESS);
    const auto delivered = g_deliveries.WaitFor(1);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].notify, any);
}

TEST_F(RegistryNotifyTest, RefusedRequestsWriteNothing)
{
    const HKEY closedKey = CreateKey(HKEY_CURRENT_USER, kProgramSettings);
    RegCloseKey(closedKey);
    NOTIFICATIONCONDITION unknown{.ctComparisonType = REG_COMPARISONTYPE(42), .dwMask = ~0u};
    unknown.TargetValue.dw = 1;
    NOTIFICATIONCONDITION noText{.ctComparisonType = REG_CT_EQUAL, .dwMask = 0};
    noText.TargetValue.psz = nullptr;
    std::u16string tooDeep;
    // 600 names are more than the 512 levels that keys may nest, so this path could never come to
    // exist and is refused at registration.
    for (size_t i = 0; i < 600; ++i)
        tooDeep += u"k\\";
    struct Case {
        const char* name;
        HKEY key;
        LPCWSTR subKey;
        REGISTRYNOTIFYCALLBACK callback;
        NOTIFICATIONCONDITION* condition;
        // False passes null in place of the handle's address, and the check on the marker then
        // holds by itself.
        bool withHandle;
        HRESULT result;
    };
    const Case cases[] = {
        {"no handle to fill", HKEY_CURRENT_USER, kProgramSettings, Record, nullptr, false, E_INVALIDARG},
        {"no callback", HKEY_CURRENT_USER, kProgramSettings, nullptr, nullptr, true, E_INVALIDARG},
        {"closed key", closedKey, nullptr, Record, nullptr, true, E_INVALIDARG},
        {"no key", 0, kProgramSettings, Record, nullptr, true, E_INVALIDARG},
        {"unknown comparison", HKEY_CURRENT_USER, kProgramSettings, Record, &unknown, true, E_INVALIDARG},
        {"text comparison without text", HKEY_CURRENT_USER, kProgramSettings, Record, &noText, true,
         E_INVALIDARG},
        {"deeper than keys go", HKEY_CURRENT_USER, tooDeep.c_str(), Record, nullptr, true,
         HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        HREGNOTIFY notify = 0xdeadbeef;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(RegistryNotifyCallback(row.key, row.subKey, u"Today", row.callback, 0, row.condition,
                                         row.withHandle ? &notify : nullptr),
                  row.result);
        EXPECT_EQ(notify, 0xdeadbeefu);
        // As with the value reads, the error is told through the HRESULT alone and the last error
        // stays as it was.
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    }

    HREGNOTIFY notify = 0xdeadbeef;
    // The window is checked when the notification is requested, so a wrong handle is reported at
    // once and not at the first change.
    EXPECT_EQ(RegistryNotifyWindow(HKEY_CURRENT_USER, kProgramSettings, u"Today", 0x7FFFFFF0, WM_APP, 0,
                                   nullptr, &notify),
              E_INVALIDARG)
        << "no such window";
    EXPECT_EQ(notify, 0xdeadbeefu);
}

namespace {

// Adds a window created on the test's own thread. Posted messages land in that thread's queue, so
// the test reads them where it made the changes and needs neither g_deliveries nor a lock.
class RegistryNotifyWindowTest : public RegistryNotifyTest {
protected:
    void SetUp() override
    {
        RegistryNotifyTest::SetUp();
        WNDCLASSW windowClass{};
        // The window procedure has no part in the checks: the tests take messages straight from
        // the queue and never dispatch them.
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"RegistryNotifyWindow";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, u"RegistryNotifyWindow", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
    }

    void TearDown() override
    {
        DestroyWindow(window_);
        RegistryNotifyTest::TearDown();
    }

    // The next message posted to this thread's queue; it surely comes, as
    // each test waits only for a post that a change it made will bring.
    MSG NextMessage()
    {
        MSG message{};
        // GetMessageW returns 0 for WM_QUIT and -1 for an error, so only a positive result means
        // that an ordinary message was read. No window filter is set, which is why a caller that
        // cares about the window compares hwnd itself.
        EXPECT_GT(GetMessageW(&message, 0, 0, 0), 0);
        return message;
    }

    HWND window_ = 0;
};

} // namespace

TEST_F(RegistryNotifyWindowTest, ChangePostsTheMessageWithTheNewNumberAndTheUserData)
{
    HREGNOTIFY notify = 0;
    ASSERT_EQ(RegistryNotifyWindow(HKEY_CURRENT_USER, kProgramSettings, u"Today", window_, WM_APP + 7, 0xabcd,
                                   nullptr, &notify),
              S_OK);
    // These tests register without Notify, so the handle has to be added by hand for TearDown to
    // close it.
    open_.push_back(notify);

    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(0x1234));
    Write(kProgramSettings, u"Today", REG_SZ, TextBytes(u"text\0"sv));
    const HKEY key = OpenKey(HKEY_CURRENT_USER, kProgramSettings);
    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(0x42));
    ASSERT_EQ(RegDeleteValueW(key, u"Today"), ERROR_SUCCESS);
    RegCloseKey(key);

    // wParam carries the value only when it is a number; text and deletion both post 0. The four
    // messages are expected in the order of the four changes, and 0x42 between the two zeros keeps
    // those posts apart.
    const struct {
        const char* name;
        WPARAM wParam;
    } expected[] = {{"number", 0x1234}, {"text", 0}, {"number again", 0x42}, {"deleted", 0}};
    for (const auto& row : expected) {
        SCOPED_TRACE(row.name);
        const MSG message = NextMessage();
        EXPECT_EQ(message.hwnd, window_);
        EXPECT_EQ(message.message, WM_APP + 7);
        EXPECT_EQ(message.wParam, row.wParam);
        EXPECT_EQ(message.lParam, LPARAM(0xabcd));
    }
}

TEST_F(RegistryNotifyWindowTest, ClosedWindowNotificationPostsNothingMore)
{
    HREGNOTIFY closed = 0;
    HREGNOTIFY open = 0;
    ASSERT_EQ(RegistryNotifyWindow(HKEY_CURRENT_USER, kProgramSettings, u"Today", window_, WM_APP + 1, 1,
                                   nullptr, &closed),
              S_OK);
    ASSERT_EQ(RegistryCloseNotification(closed), S_OK);
    ASSERT_EQ(RegistryNotifyWindow(HKEY_CURRENT_USER, kProgramSettings, u"Today", window_, WM_APP + 2, 2,
                                   nullptr, &open),
              S_OK);
    open_.push_back(open);

    // One write concerns both registrations. The closed one came first, so its WM_APP + 1 would be
    // expected ahead in the queue; finding WM_APP + 2 as the next message shows that it stayed
    // silent.
    Write(kProgramSettings, u"Today", REG_DWORD, DwordBytes(5));
    EXPECT_EQ(NextMessage().message, WM_APP + 2);
}
