/*
 * Has a separate probe process send requests to the main window of this process and checks the
 * answers. SetUp builds the display, skin, window, frame, named event and one contact. RunProbe
 * starts the probe and keeps dispatching messages on the test's thread until the probe has ended,
 * because a send from another process returns only once this thread has handled it. A test then
 * compares the lines the probe printed and looks at the state left here: the dial pad's tab and
 * number, the orders given to the simulated telephony, or the event's data.
 */
#include "support/LinkedDeviceTest.h"
#include "support/TestSkin.h"
#include "support/TextRecorder.h"

#include "app/AppSettings.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "companion/MainWindowIdentity.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/NameFormat.h"
#include "data/PhoneNumber.h"
#include "phone/MessageWriter.h"
#include "phone/TapiLine.h"
#include "platform/device/TelephonyService.h"
#include "platform/tapi/TapiControl.h"
#include "platform/windows.h"
#include "program/Application.h"
#include "program/FrameWindow.h"
#include "program/MainWindow.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "ui/AppSkin.h"
#include "ui/Display.h"
#include "ui/SkinElement.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kProbe = std::string(TOLVAR_PHONE_PROBE_DIR) + "/sender_lookup_probe";
// Posted to a thread and not to a window, so RunProbe has to recognise it in its loop; dispatching
// it would do nothing.
constexpr UINT kProbeEnded = WM_APP + 1;
constexpr char16_t kClassName[] = u"QLTolvar";
// Put in the event's data before a request. A refused lookup leaves 0 there, so a value other than
// 0 is needed to tell an event left alone from a refusal.
constexpr DWORD_PTR kUntouchedData = 0x5A5A;
// The probe takes the data kinds as text.
const std::string kPhoneLink = std::to_string(kCopyDataPhoneLink);
const std::string kSenderLookup = std::to_string(kCopyDataSenderLookup);
// One past the phone link's kind. The case that uses it holds only while the main window gives
// that number no meaning.
const std::string kOtherKind = std::to_string(kCopyDataPhoneLink + 1);

// This process is the main program: it owns the main window with its frame,
// the rule event and the contacts, and serves the window while another
// process of the device sends it the other deliverables' requests.
class MainWindowRequestsTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        UpdateScreenMetrics();
        display_ = std::make_unique<Display>();
        ASSERT_TRUE(display_->Open());
        CreateDirectoryW(u"\\skins", nullptr);
        const ScreenMetrics& screen = GetScreenMetrics();
        // The skin takes the screen's size, so the metrics have to be updated before this.
        ASSERT_TRUE(WriteTestSkin(u"\\skins\\Test.qlt",
                                  {.width = uint32_t(screen.width), .height = uint32_t(screen.height)}));
        ASSERT_TRUE(skin_.Load(u"\\skins", u"qlt", u"Test"));
        // The skin is shared through a pointer to this fixture's member, so TearDown has to clear
        // it before the member goes.
        SkinElement::SetSkin(&skin_);
        const WNDCLASSW windowClass{.lpfnWndProc = MainWndProc, .lpszClassName = kClassName};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        CreateApplicationLock();
        AdvanceClock(5000);
        UpdateTicks();

        // Held by no member: TearDown finds the frame through Current() and deletes it. It may
        // have another window by then, or be gone altogether.
        auto* frame = new FrameWindow();
        ASSERT_TRUE(frame->Create(kClassName, u"Tolvar"));
        ASSERT_TRUE(frame->Init());
        frame->SetStartingUp(false);

        // An auto-reset event, not signalled at first: the one wait that succeeds also takes the
        // signal, which lets a test check that the probe used it up. The name is what lets another
        // process open it.
        ruleEvent_ = CreateEventW(nullptr, FALSE, FALSE, kRuleEventName);
        ASSERT_NE(ruleEvent_, 0u);
        SetRuleEvent(ruleEvent_);
        SetEventData(ruleEvent_, kUntouchedData);

        ContactRecord::SetFileAsAllContacts(NameFormat::FileAs);
        // One x for each of eleven digits: +79161234567 is shown as +7 (916) 123-45-67, the form
        // the expected answers contain.
        PhoneNumber::SetPatterns({u"+x (xxx) xxx-xx-xx"});
        ContactsDatabase::Reset();
        auto anna = std::make_unique<ContactRecord>();
        anna->id = -10;
        anna->fileAs = u"Anna Berg";
        // The lookup cases write this number as +7 916 123 45 67 and as 89161234567 too, and both
        // have to find this contact.
        anna->SetPhone(0, u"+79161234567");
        ASSERT_NE(ContactsDatabase::AddToMap(std::move(anna)), nullptr);
        MessageWriter::SetSenderLookup(MessageWriter::kDefaultPhoneCounter, MessageWriter::kDefaultPattern);
    }
    void TearDown() override
    {
        // The line goes first, while the frame is still there.
        TapiLine::Shutdown();
        if (FrameWindow* frame = FrameWindow::Current()) {
            // Read before the delete, since the window outlives its frame here and is destroyed
            // after it. The window procedure therefore gets its last messages with no current
            // frame.
            const HWND window = frame->window();
            delete frame;
            DestroyWindow(window);
        }
        // Withdrawn from the program before the handle is closed, so that the program keeps no
        // closed handle.
        SetRuleEvent(0);
        if (ruleEvent_)
            CloseHandle(ruleEvent_);
        ContactsDatabase::Reset();
        PhoneNumber::SetPatterns({});
        SkinElement::SetRedrawHook(nullptr);
        SkinElement::SetSkin(nullptr);
        display_.reset();
        DeleteApplicationLock();
        LinkedDeviceTest::TearDown();
    }

    // Runs the probe while this thread serves the main window; its output.
    std::vector<std::string> RunProbe(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{kProbe};
        command.insert(command.end(), arguments.begin(), arguments.end());
        Program probe = Start(command);
        std::string output;
        // Taken here because inside the lambda the same call would give the reader's own id, and
        // the message would never reach this loop.
        const DWORD self = GetCurrentThreadId();
        // Reading and waiting both block, so they have a thread of their own while this one serves
        // the window. If this thread waited instead, the probe's send and the wait would hold each
        // other up.
        std::thread reader([&] {
            output = probe.ReadRest();
            probe.Wait();
            PostThreadMessageW(self, kProbeEnded, 0, 0);
        });
        MSG message{};
        while (GetMessageW(&message, 0, 0, 0) > 0 && message.message != kProbeEnded)
            DispatchMessageW(&message);
        // The output is used only after the join, when the reader can no longer be writing to it.
        reader.join();
        std::vector<std::string> lines;
        std::istringstream stream(output);
        // A newline at the end adds no empty line, so a probe that prints one line gives a vector
        // of one.
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }

    using Lines = std::vector<std::string>;

    std::u16string DialPadNumber() { return (MainPagesWindow::Current())->dialPad().number(); }
    int CurrentTab() { return (MainPagesWindow::Current())->currentTab(); }

    std::unique_ptr<Display> display_;
    AppSkin skin_;
    HANDLE ruleEvent_ = 0;
};

TEST_F(MainWindowRequestsTest, PhoneLinksOpenTheDialPadOrDial)
{
    // The cases depend on their order, as the dial pad keeps its number between them: "tel:" alone
    // finds +7 916 from the case before, and 12#34 stays from the fourth case to the last. A
    // fourth argument stands for the byte count or the pointer. With 14 bytes, seven two-byte
    // characters arrive, "tel:555", so the number is 555. Tab 3 is the dial pad, and tab 0 shows
    // that no page was opened.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int tab;
        std::u16string number;
    } cases[] = {
        {.name = "tel: with a number",
         .arguments = {"send", kPhoneLink, "tel:+7 916"},
         .tab = 3,
         .number = u"+7 916"},
        {.name = "tel: alone keeps the number",
         .arguments = {"send", kPhoneLink, "tel:"},
         .tab = 3,
         .number = u"+7 916"},
        {.name = "no terminator inside cbData",
         .arguments = {"send", kPhoneLink, "tel:5551234", "14"},
         .tab = 3,
         .number = u"555"},
        {.name = "any other text", .arguments = {"send", kPhoneLink, "12#34"}, .tab = 3, .number = u"12#34"},
        {.name = "cbData 0 is ignored",
         .arguments = {"send", kPhoneLink, "tel:999", "0"},
         .tab = 0,
         .number = u"12#34"},
        {.name = "a null pointer is ignored",
         .arguments = {"send", kPhoneLink, "tel:999", "null"},
         .tab = 0,
         .number = u"12#34"},
        {.name = "dtmf: alone", .arguments = {"send", kPhoneLink, "dtmf:"}, .tab = 0, .number = u"12#34"},
        {.name = "dtmf: digits go to the call",
         .arguments = {"send", kPhoneLink, "dtmf:123"},
         .tab = 0,
         .number = u"12#34"},
        {.name = "callto: dials without a page",
         .arguments = {"send", kPhoneLink, "callto:5551234"},
         .tab = 0,
         .number = u"12#34"},
        {.name = "another data kind",
         .arguments = {"send", kOtherKind, "tel:999"},
         .tab = 0,
         .number = u"12#34"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Another tab first, so that opening the dial pad shows.
        (FrameWindow::Current())->ActivateApp(0);
        // The probe prints the same line whether a request is taken or ignored, so only the tab
        // and the number below tell the two apart.
        EXPECT_EQ(RunProbe(c.arguments), Lines{"sent 0"});
        EXPECT_EQ(CurrentTab(), c.tab);
        EXPECT_EQ(platform::ToUtf8(DialPadNumber()), platform::ToUtf8(c.number));
    }
}

TEST_F(MainWindowRequestsTest, ANumberLinkLongerThanTheFieldIsCutAsTypingAndDrawnFromOneMeasurementAFont)
{
    // The digits run 0 to 6 over and over. Within a run each digit occurs once, so a text cut at a
    // wrong place ends on another digit, unless it is off by a multiple of seven.
    std::string digits;
    for (int digit = 0; digit < 100000; ++digit)
        digits.push_back(char('0' + digit % 7));
    const std::string kept = digits.substr(0, DialPadScreen::kMaxNumberLength);
    (FrameWindow::Current())->ActivateApp(0);
    EXPECT_EQ(RunProbe({"send", kPhoneLink, "tel:" + digits}), Lines{"sent 0"});
    EXPECT_EQ(CurrentTab(), 3);
    EXPECT_EQ(platform::ToUtf8(DialPadNumber()), kept);

    // Fonts in which even what is kept is too wide: the field shows its end.
    AppSettings& settings = AppSettings::Instance();
    for (int i = 0; i < 3; ++i) {
        LOGFONTW font{};
        // Heights of -40, -32 and -24, so each later slot holds a smaller font for the drawing to
        // fall back on.
        font.lfHeight = -40 + 8 * i;
        settings.SetFont(size_t(FontSlot::DialNumberFirst + i), font);
    }
    DialPadScreen& dialPad = (MainPagesWindow::Current())->dialPad();
    Surface surface;
    ASSERT_TRUE(surface.Create(uint32_t(dialPad.width()), uint32_t(dialPad.height())));
    // Has to exist before the drawing, as it collects the strings while they are drawn.
    const TextRecorder recorder;
    const uint64_t measuredBefore = TextMeasurementCount();
    dialPad.DrawForeground(surface, 0, 0);
    EXPECT_EQ(TextMeasurementCount() - measuredBefore, 3u) << "once in each font, not once a digit left out";
    const std::vector<std::u16string> drawn = recorder.strings();
    // The leading dots stand for the front that was left out, and they pick the number out of the
    // other texts on the page.
    const auto number =
        std::ranges::find_if(drawn, [](const std::u16string& text) { return text.starts_with(u"..."); });
    ASSERT_NE(number, drawn.end());
    std::string shownDigits;
    // Skips the three dots and keeps digits only, so that separators in the shown number do not
    // disturb the comparison.
    for (const char16_t unit : number->substr(3))
        if (unit >= u'0' && unit <= u'9')
            shownDigits.push_back(char(unit));
    // Needed beside the next check, because every text ends with an empty one.
    EXPECT_GT(shownDigits.size(), 5u);
    EXPECT_TRUE(kept.ends_with(shownDigits)) << shownDigits;
}

TEST_F(MainWindowRequestsTest, ADtmfLinkFromAnotherProcessSendsTheDigitsOnTheCurrentCall)
{
    using platform::CallAction;
    ASSERT_TRUE(TapiLine::Initialize(0, {}));
    platform::CallOutcome call;
    ASSERT_EQ(device().telephony().Act({.action = CallAction::Incoming, .text = u"+4930123"}, call),
              ERROR_SUCCESS);
    platform::CallOutcome answered;
    ASSERT_EQ(device().telephony().Act({.action = CallAction::Answer, .call = call.call}, answered),
              ERROR_SUCCESS);
    // The line has to have heard of the answered call before the link comes, or there would be no
    // current call to take the digits.
    ASSERT_TRUE(platform::control::WaitForLineCallbacks());

    EXPECT_EQ(RunProbe({"send", kPhoneLink, "dtmf:123"}), Lines{"sent 0"});
    std::vector<platform::CallOrder> requests;
    ASSERT_EQ(device().telephony().Requests(requests), ERROR_SUCCESS);
    ASSERT_FALSE(requests.empty());
    // The newest order is the one the link caused; the incoming call and its answer were made
    // before it.
    EXPECT_EQ(requests.back().action, CallAction::Digits);
    EXPECT_EQ(requests.back().call, call.call);
    EXPECT_EQ(platform::ToUtf8(requests.back().text), "123");
}

TEST_F(MainWindowRequestsTest, TheSenderLookupAnswersThroughTheEventAndTheMemoryItNames)
{
    // With its terminator, 4096 characters: 60 of markers, sender and
    // replacement, and the rest.
    const std::string fill(4096 - 61, 'x');
    // The answer for Bank has 7 + 4 + 9 + 10 characters up to the subject and 30 for the
    // replacement, 60 in all. With 4035 of fill and the terminator that makes 4096 characters, or
    // 8192 bytes; one more x makes 8194 and is refused. In the cut request, 62 bytes are 31
    // characters, which end inside the last marker at "%su". A refusal still signals the event,
    // with data 0, so the asking process does not wait in vain.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        Lines expected;
    } cases[] = {
        {.name = "an unknown number and no known number in the subject",
         .arguments = {"request", "", "+79990000000", "Call me on 5551234"},
         .expected = {"sent 0", "wait 0", "data 0"}},
        {.name = "a known sender with spaces and a leading plus",
         .arguments = {"request", "+7 916 123 45 67", "", "Hi"},
         .expected = {"sent 0", "wait 0", "data set",
                      "answer %name%=Anna Berg%number%=\"Anna Berg\" <+7 (916) 123-45-67>%subject%=Hi"}},
        {.name = "a known number in the subject",
         .arguments = {"request", "Bank", "", "Ring 89161234567 now"},
         .expected = {"sent 0", "wait 0", "data set",
                      "answer %name%=Bank%number%=%subject%=Ring Anna Berg <89161234567> now"}},
        {.name = "an answer of exactly 8192 bytes",
         .arguments = {"request", "Bank", "", "+79161234567" + fill},
         .expected = {"sent 0", "wait 0", "data set",
                      "answer %name%=Bank%number%=%subject%=Anna Berg <+7 (916) 123-45-67>" + fill}},
        {.name = "an answer of 8194 bytes",
         .arguments = {"request", "Bank", "", "+79161234567" + fill + "x"},
         .expected = {"sent 0", "wait 0", "data 0"}},
        {.name = "markers out of order",
         .arguments = {"send", kSenderLookup, "%subject%=+79161234567%number%=%name%=+79161234567", "await"},
         .expected = {"sent 0", "wait 0", "data 0"}},
        {.name = "markers repeated in the name",
         .arguments = {"request", "%subject%=%number%=", "+79161234567", "+79161234567"},
         .expected = {"sent 0", "wait 0", "data set",
                      "answer %name%=%subject%=%number%=%number%=+79161234567%subject%=Anna Berg <+7 (916) "
                      "123-45-67>"}},
        {.name = "a request cut inside cbData",
         .arguments = {"send", kSenderLookup, "%name%=+79161234567%number%=%subject%=", "62", "await"},
         .expected = {"sent 0", "wait 0", "data 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, so that data left by the case before cannot pass for an answer.
        SetEventData(ruleEvent_, kUntouchedData);
        const Lines lines = RunProbe(c.arguments);
        EXPECT_EQ(lines, c.expected);
        // A timeout also shows that the event was signalled no more than once for the request.
        EXPECT_EQ(WaitForSingleObject(ruleEvent_, 0), WAIT_TIMEOUT) << "the probe took the event";
    }
    EXPECT_FALSE(IsFailureFlagSet());
    EXPECT_NE(FrameWindow::Current(), nullptr) << "no request shut the program down";
}

TEST_F(MainWindowRequestsTest, ASenderLookupWithoutDataLeavesTheEventAlone)
{
    // Unlike a malformed request, one without any data does not even signal the event.
    for (const std::string bytes : {"0", "null"}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(RunProbe({"send", kSenderLookup, "%name%=+79161234567%number%=%subject%=", bytes}),
                  Lines{"sent 0"});
        EXPECT_EQ(WaitForSingleObject(ruleEvent_, 0), WAIT_TIMEOUT);
        EXPECT_EQ(GetEventData(ruleEvent_), kUntouchedData);
    }
}

TEST_F(MainWindowRequestsTest, AfterCloseTheNewHiddenWindowAnswersOtherProcesses)
{
    // The probe is given no window handle, so after the close it has to find the new window by
    // itself, although that one is hidden.
    const HWND old = (FrameWindow::Current())->window();
    EXPECT_EQ(SendMessageW(old, WM_CLOSE, 0, 0), 0);
    const HWND made = (FrameWindow::Current())->window();
    ASSERT_NE(made, old);
    EXPECT_FALSE(IsWindowVisible(made));
    EXPECT_EQ(RunProbe({"send", kPhoneLink, "tel:42"}), Lines{"sent 0"});
    EXPECT_EQ(DialPadNumber(), u"42");
}

} // namespace
