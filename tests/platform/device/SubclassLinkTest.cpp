#include "support/LinkedDeviceTest.h"

#include "platform/base/errors.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "probe/ProbeMessages.h"

#include <cstdio>
#include <string>

namespace {

// Three processes of one device: window_probe owns a window, subclass_probe
// subclasses it from a thread of its own, and the test process talks to the
// window as a third party. The test's own window answers kCalledBack by
// sending kDouble back to the subclassed window.
class SubclassLinkTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = u"TestWindow"};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        mine_ = CreateWindowExW(0, u"TestWindow", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(mine_, 0u);

        owner_ = Start({TOLVAR_PROBE_DIR "/window_probe", "serve"});
        unsigned window = 0;
        const std::string ready = owner_.ReadLine();
        ASSERT_EQ(std::sscanf(ready.c_str(), "ready %x", &window), 1) << ready;
        window_ = HWND(window);
        ownWindowProcedure_ = GetWindowLongW(window_, GWL_WNDPROC);

        char handle[16];
        std::snprintf(handle, sizeof handle, "%x", unsigned(window_));
        subclasser_ = Start({TOLVAR_PROBE_DIR "/subclass_probe", handle});
        ASSERT_EQ(subclasser_.ReadLine(), "ready");
    }

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kCalledBack)
            return SendMessageW(window_, kDouble, wParam, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // The owner's next line but for its painting, which comes when its
    // thread gets to it.
    std::string OwnerLine()
    {
        std::string line = owner_.ReadLine();
        while (line == "paint")
            line = owner_.ReadLine();
        return line;
    }

    static std::string SubLine(UINT message, WPARAM wParam)
    {
        return "sub " + std::to_string(message - WM_USER) + " " + std::to_string(wParam) + " setter";
    }

    Program owner_;
    Program subclasser_;
    HWND mine_ = 0;
    LONG_PTR ownWindowProcedure_ = 0;
    static inline HWND window_ = 0;
};

} // namespace

TEST_F(SubclassLinkTest, MessagesRunTheSubclassersProcedureOnItsThreadWhichReachesTheOwnersThroughTheToken)
{
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SendMessageW(window_, kDouble, 21, 0), 1042);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_EQ(subclasser_.ReadLine(), SubLine(kDouble, 21));

    ASSERT_TRUE(PostMessageW(window_, kPosted, 3, 4));
    EXPECT_EQ(subclasser_.ReadLine(), SubLine(kPosted, 3));
    EXPECT_EQ(owner_.ReadLine(), "posted 3 4")
        << "the owner's procedure got the posted message through the chain";

    EXPECT_EQ(SendMessageW(window_, kSwallow, 0, 0), 7);
    EXPECT_EQ(subclasser_.ReadLine(), SubLine(kSwallow, 0));
    ASSERT_TRUE(PostMessageW(window_, kPosted, 5, 6));
    EXPECT_EQ(subclasser_.ReadLine(), SubLine(kPosted, 5));
    EXPECT_EQ(owner_.ReadLine(), "posted 5 6") << "the swallowed message never reached the owner";
}

TEST_F(SubclassLinkTest, AThirdProcessReadsTheCurrentProcedureAsATokenItCanCall)
{
    const LONG_PTR current = GetWindowLongW(window_, GWL_WNDPROC);
    EXPECT_NE(current, 0);
    EXPECT_NE(current, ownWindowProcedure_) << "the subclasser's procedure is another than the owner's";
    EXPECT_EQ(GetWindowLongW(window_, GWL_WNDPROC), current) << "one token per procedure";

    EXPECT_EQ(CallWindowProcW(reinterpret_cast<WNDPROC>(current), window_, kDouble, 4, 0), 1008);
    EXPECT_EQ(subclasser_.ReadLine(), SubLine(kDouble, 4));
    EXPECT_EQ(CallWindowProcW(reinterpret_cast<WNDPROC>(ownWindowProcedure_), window_, kDouble, 4, 0), 8)
        << "the owner's own procedure runs alone";

    SetLastError(0xdeadbeef);
    EXPECT_EQ(CallWindowProcW(reinterpret_cast<WNDPROC>(current + 0x1000), window_, kDouble, 4, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << "a token nobody handed out";
    EXPECT_EQ(SetWindowLongW(window_, GWL_WNDPROC, current + 0x1000), 0);
}

TEST_F(SubclassLinkTest, SendsNestBothWaysThroughTheChain)
{
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
    } cases[] = {
        // The owner sends to this process, which sends back to the window:
        // subclasser, then owner again, while both wait.
        {.name = "owner calls back here", .message = kCallBack, .wParam = 0, .lParam = 5, .answer = 1011},
        // The subclasser sends to the window it subclassed, from inside its
        // own procedure.
        {.name = "subclasser sends to the window", .message = kSelfSend, .wParam = 21, .answer = 1043},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WPARAM wParam = c.message == kCallBack ? WPARAM(mine_) : c.wParam;
        EXPECT_EQ(SendMessageW(window_, c.message, wParam, c.lParam), c.answer);
    }
    EXPECT_EQ(subclasser_.ReadLine(), SubLine(kCallBack, WPARAM(mine_)));
    EXPECT_EQ(subclasser_.ReadLine(), SubLine(kDouble, 5));
    EXPECT_EQ(subclasser_.ReadLine(), SubLine(kSelfSend, 21));
    EXPECT_EQ(subclasser_.ReadLine(), SubLine(kDouble, 21));
}

TEST_F(SubclassLinkTest, PuttingThePreviousProcedureBackLeavesTheOwnerAlone)
{
    EXPECT_EQ(SendMessageW(window_, kUnhook, 0, 0), 1);
    EXPECT_EQ(subclasser_.ReadLine(), SubLine(kUnhook, 0));
    EXPECT_EQ(SendMessageW(window_, kDouble, 21, 0), 42);
    EXPECT_EQ(GetWindowLongW(window_, GWL_WNDPROC), ownWindowProcedure_);
}

TEST_F(SubclassLinkTest, TheSubclassersProceduresLeaveTheChainWhenItEnds)
{
    EXPECT_EQ(SendMessageW(window_, kQuit, 0, 0), 0) << "nobody answered: the subclasser ended";
    EXPECT_EQ(subclasser_.Wait(), 0);
    EXPECT_EQ(SendMessageW(window_, kDouble, 21, 0), 42);
    EXPECT_EQ(GetWindowLongW(window_, GWL_WNDPROC), ownWindowProcedure_);
}

TEST_F(SubclassLinkTest, ShowingTheWindowFromAnotherProcessReportsItThroughTheChainAndRespectsNoActivate)
{
    const HWND active = GetForegroundWindow();
    ASSERT_EQ(SetWindowLongW(window_, GWL_EXSTYLE, WS_EX_NOACTIVATE), 0);
    EXPECT_FALSE(ShowWindow(window_, SW_SHOW));
    EXPECT_EQ(OwnerLine(), "windowpos 0 0 100 100") << "the position travels through both hops";
    EXPECT_EQ(GetForegroundWindow(), active);

    ShowWindow(window_, SW_HIDE);
    EXPECT_EQ(OwnerLine(), "windowpos 0 0 100 100");
    SetWindowLongW(window_, GWL_EXSTYLE, 0);
    ShowWindow(window_, SW_SHOW);
    EXPECT_EQ(GetForegroundWindow(), window_);
    EXPECT_EQ(OwnerLine(), "activate 1");
    EXPECT_EQ(OwnerLine(), "setfocus");
    EXPECT_EQ(OwnerLine(), "windowpos 0 0 100 100");
}
