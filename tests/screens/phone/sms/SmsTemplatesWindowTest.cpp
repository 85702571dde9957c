/*
 * Tests the window that offers SMS templates and, in its general mode, the commands for a new SMS,
 * a new MMS and a contact card. It opens as a popup over an Owner element, and running a row sends
 * a message, opens the messaging client or shows the contact picker. The result is read at both
 * ends: from the device's messaging service, which records what was sent or composed, and from the
 * Owner, which hears ok or cancel. The templates and flags come from the shared settings, so each
 * test sets what it needs before it opens the window.
 */
#include "screens/phone/pages/MainPagesTest.h"

#include "app/SettingsFlags.h"
#include "support/MovingClock.h"

#include "phone/MessageWriter.h"
#include "platform/device/MessagingService.h"
#include "screens/contacts/ContactPickerCommands.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/ContactPickerWindow.h"
#include "screens/phone/sms/SmsTemplatesCommands.h"
#include "screens/phone/sms/SmsTemplatesList.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"

#include <string>
#include <vector>

namespace {

using namespace mainpages;
using Kind = SmsTemplatesList::RowKind;
using Mode = SmsTemplatesWindow::Mode;

constexpr DWORD kFailed = 0x80004005;
// The names expected in a sent message's via field: this one for the path through the message
// stores, the next for the SMS interface.
constexpr std::u16string_view kStore = u"SMS";
constexpr std::u16string_view kInterface = u"SMS interface";

// Records how the templates window closed on the screen that showed it.
class Owner : public SkinElement {
public:
    Owner() : SkinElement(-1) {}
    std::vector<std::string> heard;
    // Only the outcome and its order are kept; which element closed is not.
    void OnMessageOk(SkinElement*) override { heard.push_back("ok"); }
    void OnMessageCancel(SkinElement*) override { heard.push_back("cancel"); }
};

class SmsTemplatesWindowTest : public MainPagesTest {
protected:
    void SetUp() override
    {
        MainPagesTest::SetUp();
        owner_ = root_->AddChild(std::make_unique<Owner>());
        // Covers the whole screen, the size that RowPoint and the layout checks reckon with.
        owner_->SetRect(RECT{0, 0, width_, height_});
        // Read once, so that the defaults are in and the test's own replace them.
        AppSettings::Instance().GetSmsTemplates();
        AppSettings::Instance().SetSmsTemplates({u"Call you later", u"On my way"});
    }

    SmsTemplatesWindow* Open(Mode mode)
    {
        // The owner element takes the window over, so the returned pointer is good only until the
        // popup has closed. The number carries blanks and brackets on purpose, to show how a
        // recipient is cleaned.
        return owner_->ShowPopup(std::make_unique<SmsTemplatesWindow>(mode, u"Anna", u"+49 (30) 123"));
    }
    // Headers are included, so a place in this vector is also the row's index in the list.
    static std::vector<Kind> Kinds(const SmsTemplatesWindow& window)
    {
        std::vector<Kind> kinds;
        for (const SmsTemplatesList::Row& row : window.list().rows())
            kinds.push_back(row.kind);
        return kinds;
    }
    MenuItem* SendKey(SmsTemplatesWindow& window)
    {
        // The callers use the result without a null check, so the bar must hold a send item in
        // every mode.
        return MenuBar::FindItem(window.commands().items(), SmsTemplatesCommands::Send);
    }
    // The middle of the list's row.
    POINT RowPoint(const SmsTemplatesWindow& window, int index)
    {
        const ListItem* item = window.list().GetItem(index);
        // The item's top counts from the start of the list's content, so the scrolled distance
        // comes off. With top 60, height 30 and a scroll of 20 the middle lies at 60 - 20 + 15 =
        // 55.
        return {width_ / 2, item->top - window.list().scrollOffset() + item->height / 2};
    }
    // A tap on a row; the pass that runs a pending action waits on the clock.
    void TapRow(const SmsTemplatesWindow& window, int index)
    {
        const POINT point = RowPoint(window, index);
        Down(point);
        Release(point);
        CallMovingClock([&] { Pass(); });
    }
    std::vector<platform::ComposeRequest> ComposeRequests()
    {
        std::vector<platform::ComposeRequest> requests;
        // An expectation, since gtest's assertions return without a value and cannot stand in a
        // function that returns one.
        EXPECT_EQ(device().messaging().ComposeRequests(requests), ERROR_SUCCESS);
        return requests;
    }
    std::vector<platform::OutgoingMessage> Sent()
    {
        std::vector<platform::OutgoingMessage> sent;
        // The messages gather over a whole test, so a test that sends several times compares with
        // an earlier count.
        EXPECT_EQ(device().messaging().Sent(sent), ERROR_SUCCESS);
        return sent;
    }

    // Not owned: the root element holds it as a child.
    Owner* owner_ = nullptr;
};

TEST_F(SmsTemplatesWindowTest, TheModesListTheirRows)
{
    // A case that leaves out its templates gets an empty vector, which also clears the two that
    // SetUp put in.
    const struct {
        const char* name;
        Mode mode;
        std::vector<std::u16string> templates;
        std::vector<Kind> kinds;
        bool sendEnabled;
    } cases[] = {
        {.name = "general, with templates",
         .mode = Mode::General,
         .templates = {u"Call you later", u"On my way"},
         .kinds = {Kind::Header, Kind::NewSms, Kind::NewMms, Kind::ContactCard, Kind::Header, Kind::Template,
                   Kind::Template},
         .sendEnabled = true},
        {.name = "general, no templates: the three commands only",
         .mode = Mode::General,
         .kinds = {Kind::Header, Kind::NewSms, Kind::NewMms, Kind::ContactCard},
         .sendEnabled = true},
        {.name = "call reply: the templates only",
         .mode = Mode::CallReply,
         .templates = {u"Call you later"},
         .kinds = {Kind::Header, Kind::Template},
         .sendEnabled = true},
        {.name = "call reply without templates: an empty list, only back works",
         .mode = Mode::CallReply,
         .kinds = {},
         .sendEnabled = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings::Instance().SetSmsTemplates(c.templates);
        SmsTemplatesWindow* window = Open(c.mode);
        EXPECT_EQ(Kinds(*window), c.kinds);
        // With no rows the selected index is negative, and the send key must be disabled exactly
        // then.
        EXPECT_EQ(window->list().selectedIndex() >= 0, c.sendEnabled);
        EXPECT_EQ(!SendKey(*window)->Has(MenuState::Disabled), c.sendEnabled);
        // These two keys stay disabled in both modes, whatever is selected.
        for (int32_t empty : {SmsTemplatesCommands::EmptyFirst, SmsTemplatesCommands::EmptySecond})
            EXPECT_TRUE(MenuBar::FindItem(window->commands().items(), empty)->Has(MenuState::Disabled));
        EXPECT_EQ(window->commands().rect().bottom, height_) << "the bar across the bottom";
        EXPECT_EQ(window->list().rect().bottom, window->commands().rect().top);
        // Closes the popup and runs a pass, so that the next case opens its window on a free
        // owner.
        window->ClosePopup(PopupResult::Cancelled);
        Pass();
    }
}

TEST_F(SmsTemplatesWindowTest, ATapSelectsARowAndASecondTapSendsItsTemplateAndClosesAccepted)
{
    SmsTemplatesWindow* window = Open(Mode::CallReply);
    Pass();
    // Row 0 is the header and row 1 the first template, selected at opening; row 2, "On my way",
    // therefore needs a tap to select it first.
    TapRow(*window, 2);
    EXPECT_EQ(window->list().selectedIndex(), 2);
    EXPECT_TRUE(Sent().empty()) << "the first tap only selects";
    EXPECT_TRUE(owner_->heard.empty());

    TapRow(*window, 2);
    const std::vector<platform::OutgoingMessage> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, u"On my way");
    EXPECT_EQ(owner_->heard, (std::vector<std::string>{"ok"}));
}

TEST_F(SmsTemplatesWindowTest, WithDoubleTapActsOnlyTwoTapsWithin400MsOnTheSelectedRowRunIt)
{
    // The flag makes the time between taps count; without it a tap on the selected row is enough.
    AppSettings::Instance().SetFlag(SettingsFlag::DoubleTapActs, true);
    SmsTemplatesWindow* window = Open(Mode::CallReply);
    Pass();
    ASSERT_EQ(window->list().selectedIndex(), 1);
    TapRow(*window, 1);
    // 100 ms beyond the limit, before counting what the passes add, so the second tap comes too
    // late to run the row.
    AdvanceClock(SmsTemplatesList::kDoubleTapMs + 100);
    TapRow(*window, 1);
    EXPECT_TRUE(owner_->heard.empty()) << "too far apart";
    // The late tap leaves the tap time at 0, and the tap that follows it closely runs the row,
    // once.
    EXPECT_EQ(window->list().tapTime(), 0u);
    TapRow(*window, 1);
    EXPECT_EQ(owner_->heard, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(SmsTemplatesWindowTest, ATemplateGoesByThePathFlag36PutsFirstAndTheOtherOnFailure)
{
    const struct {
        const char* name;
        bool smsInterfaceFirst;
        bool failFirst;
        std::u16string_view via;
    } cases[] = {
        {.name = "stores first", .smsInterfaceFirst = false, .failFirst = false, .via = kStore},
        {.name = "stores fail", .smsInterfaceFirst = false, .failFirst = true, .via = kInterface},
        {.name = "SMS interface first", .smsInterfaceFirst = true, .failFirst = false, .via = kInterface},
        {.name = "SMS interface fails", .smsInterfaceFirst = true, .failFirst = true, .via = kStore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings::Instance().SetFlag(SettingsFlag::SmsInterfaceFirst, c.smsInterfaceFirst);
        // The fault goes to the step of whichever path is tried first. In "stores fail" that is
        // Submit, so the message must arrive by the SMS interface instead.
        const platform::MessagingStep failing =
            c.smsInterfaceFirst ? platform::MessagingStep::SmsSend : platform::MessagingStep::Submit;
        // Setting ERROR_SUCCESS as the fault lets the step work normally.
        ASSERT_EQ(device().messaging().SetFault(failing, c.failFirst ? kFailed : ERROR_SUCCESS),
                  ERROR_SUCCESS);
        // Earlier cases have left their messages in the record, so only the growth by one tells
        // that this case sent exactly once and not by both paths.
        const size_t before = Sent().size();
        owner_->heard.clear();
        SmsTemplatesWindow* window = Open(Mode::CallReply);
        CallMovingClock([&] { window->RunSelected(); });
        Pass();
        const std::vector<platform::OutgoingMessage> sent = Sent();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().via, c.via);
        EXPECT_EQ(owner_->heard, (std::vector<std::string>{"ok"}));
        // A fault left over would spoil later cases: if Submit still failed from "stores fail",
        // "SMS interface fails" would have no working path left.
        ASSERT_EQ(device().messaging().SetFault(failing, ERROR_SUCCESS), ERROR_SUCCESS);
    }
}

TEST_F(SmsTemplatesWindowTest, NewSmsAndMmsOpenTheMessagingClientAndBackClosesNotAccepted)
{
    SmsTemplatesWindow* window = Open(Mode::General);
    Pass();
    // The header at row 0 is passed over, so the window opens on the row for a new SMS.
    ASSERT_EQ(window->list().selectedIndex(), 1);
    CallMovingClock([&] { window->RunSelected(); });
    Pass();
    // The first window has closed itself as accepted, so the second command needs a fresh one.
    window = Open(Mode::General);
    // Row 2 is the new MMS, as the list of kinds for the general mode shows.
    window->list().SetSelection(2, ListControl::Search::Forward, ListControl::HeaderPull::On);
    CallMovingClock([&] { window->RunSelected(); });
    Pass();
    const std::vector<platform::ComposeRequest> requests = ComposeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].messageClass, u"IPM.SMStext");
    // The name stands in quotes and the number in angle brackets. "+49 (30) 123" keeps its plus
    // and digits and loses the rest: +4930123.
    EXPECT_EQ(requests[0].to, u"\"Anna\" <+4930123>");
    EXPECT_EQ(requests[1].to, u"\"Anna\" <+4930123>");
    // The MMS needs only a message class other than the one for SMS; its exact text is left open.
    EXPECT_NE(requests[1].messageClass, u"IPM.SMStext");
    EXPECT_EQ(owner_->heard, (std::vector<std::string>{"ok", "ok"}));

    window = Open(Mode::General);
    CallMovingClock([&] { window->commands().TriggerCommand(SmsTemplatesCommands::Back); });
    Pass();
    EXPECT_EQ(owner_->heard, (std::vector<std::string>{"ok", "ok", "cancel"}));
    EXPECT_EQ(owner_->popup(), nullptr);
}

TEST_F(SmsTemplatesWindowTest, TheContactCardRowOpensThePickerOverTheHiddenWindow)
{
    SmsTemplatesWindow* window = Open(Mode::General);
    // Row 3 is the contact card, the last of the three commands.
    window->list().SetSelection(3, ListControl::Search::Forward, ListControl::HeaderPull::On);
    CallMovingClock([&] { window->RunSelected(); });
    // Read before any pass, so the picker must be open as soon as the row has run.
    SkinElement* picker = window->popup();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->id(), SmsTemplatesWindow::kContactPickerId);
    // The window is only hidden, not closed: it remains the owner's popup and carries the picker
    // as its own.
    EXPECT_EQ(window->visibility(), Visibility::Hidden);
    Pass();
    Pass();
    auto* dialog = dynamic_cast<ContactPickerDialog*>(picker);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mode(), ContactPickerDialog::Mode::Recipient);
    // Cancels in the picker's inner window, whose closing must end the dialog around it but not
    // the templates window.
    dialog->window().commands().TriggerCommand(PickerCommands::Cancel);
    Pass();
    EXPECT_EQ(window->popup(), nullptr) << "a picker that chose nothing";
    EXPECT_EQ(owner_->popup(), window) << "leaves the window open";
    EXPECT_TRUE(ComposeRequests().empty());
}

} // namespace
