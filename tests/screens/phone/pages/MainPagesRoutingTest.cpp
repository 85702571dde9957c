/*
 * Checks what the pages do when something outside them acts: a popup is accepted or cancelled,
 * contact details are asked for, the phone window changes page, or the window is activated or
 * deactivated. The last test measures the contacts header's text. The fixture adds a main window
 * whose queue shows whether quitting was requested. The table tests open a new screen for each
 * case, so that no popup, pushed page or selection carries over, and effects that take time are
 * given passes to finish.
 */
#include "screens/phone/pages/MainPagesTest.h"

#include "support/MovingClock.h"
#include "support/TextRecorder.h"

#include "companion/MainWindowIdentity.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "platform/windows.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/contacts/ContactPickerCommands.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/ContactPickerWindow.h"
#include "screens/contacts/ContactsPage.h"
#include "screens/contacts/FavouritesPage.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "ui/ContainerPanel.h"
#include "ui/EditClient.h"
#include "ui/EditControlManager.h"
#include "ui/MessageDialog.h"
#include "ui/TextDrawing.h"

#include <optional>
#include <string>

namespace mainpages {
namespace {

// What the popups' answers, the details and the activation change on the
// pages: the tab, the popup shown over them and the main window's queue.
class MainPagesRoutingTest : public MainPagesTest {
protected:
    // The class may already be registered by an earlier test, so the result of the registration is
    // not looked at; the assertion on the window tells whether the set-up worked.
    void SetUp() override
    {
        MainPagesTest::SetUp();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = kMainWindowClass;
        RegisterClassW(&windowClass);
        mainWindow_ =
            CreateWindowExW(0, kMainWindowClass, kMainWindowTitle, 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(mainWindow_, HWND(0));
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp.
        DestroyWindow(mainWindow_);
        MainPagesTest::TearDown();
    }

    // Empties the window's whole queue and tells whether the exit message was in it, so a second
    // call straight after returns false. It serves both to clear old messages and to check for new
    // ones.
    bool TakeQuit()
    {
        MSG message{};
        bool quit = false;
        while (PeekMessageW(&message, mainWindow_, 0, 0, PM_REMOVE))
            quit = quit || message.message == kMessageExit;
        return quit;
    }

    HWND mainWindow_ = 0;
};

// Accepts one popup in each case and looks at three effects: the current tab, the exit message and
// a new-contact panel.
TEST_F(MainPagesRoutingTest, AcceptedPopupsReachThePageThatAskedByTheirIdRequestAndTab)
{
    // Members a case leaves out take their defaults: a result of 1, no request, no quit and no new
    // contact.
    struct Case {
        const char* name;
        int id;
        int tab;
        // For a confirmation: the tapped button and what it was asked for.
        int result = 1;
        int request = 0;
        int expectedTab;
        bool quit = false;
        bool newContact = false;
    };
    // The same popup can act differently by tab: id 10 opens a new contact from tab 2 but nothing
    // from tabs 0 and 1. Only id 8 changes the tab, from 0 to 2.
    const Case cases[] = {
        {.name = "quit confirmed", .id = 7, .tab = 0, .request = 42, .expectedTab = 0, .quit = true},
        {.name = "quit declined", .id = 7, .tab = 0, .result = 2, .request = 42, .expectedTab = 0},
        {.name = "a confirmation of another request", .id = 7, .tab = 1, .request = 99, .expectedTab = 1},
        {.name = "contacts filter chosen", .id = 8, .tab = 0, .expectedTab = 2},
        {.name = "number target on the contacts", .id = 10, .tab = 2, .expectedTab = 2, .newContact = true},
        {.name = "number target on the favourites", .id = 10, .tab = 0, .expectedTab = 0},
        {.name = "number target on the call log", .id = 10, .tab = 1, .expectedTab = 1},
        {.name = "speed-dial contact", .id = 11, .tab = 3, .expectedTab = 3},
        {.name = "favourite contact", .id = 12, .tab = 0, .expectedTab = 0},
        {.name = "settings pages", .id = 16, .tab = 3, .expectedTab = 3},
        {.name = "an unknown popup", .id = 40, .tab = 1, .expectedTab = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the panel that an earlier case may have left over the pages.
        OpenScreen(240, 320);
        pages_->ShowPage(c.tab);
        // Clears the queue first, so that an exit message found later comes from this case's
        // popup.
        TakeQuit();
        std::unique_ptr<SkinElement> popup;
        // A confirmation needs a real dialog, since its answer is made of a result and a request
        // code besides the id. With id 7, only result 1 together with request 42 quits.
        if (c.id == 7) {
            auto dialog = std::make_unique<MessageDialog>(AppSettings::Instance(), MessageDialog::YesNo,
                                                          u"Quit", u"Quit?", c.id);
            dialog->SetResult(c.result);
            dialog->SetRequestCode(c.request);
            popup = std::move(dialog);
        } else if (c.id >= 10 && c.id <= 12) {
            // The picker is accepted with nothing chosen in it. For ids 11 and 12 the case
            // therefore expects no more than an unchanged tab and no panel.
            popup = std::make_unique<ContactPickerDialog>(c.id, ContactPickerDialog::Mode::NumberTarget, u"");
        } else {
            // For the remaining ids a bare element carrying the id is enough.
            popup = std::make_unique<SkinElement>(c.id);
        }
        // A confirmed request shows the wait cursor a moment first.
        if (c.id == 7 && c.result == 1)
            CallMovingClock([&] { pages_->OnMessageOk(popup.get()); });
        else
            pages_->OnMessageOk(popup.get());

        EXPECT_EQ(pages_->currentTab(), c.expectedTab);
        EXPECT_EQ(TakeQuit(), c.quit);
        // The cast also gives null when there is no popup at all, so one check covers both a
        // missing popup and one of another kind.
        auto* panel = dynamic_cast<ContainerPanel*>(pages_->popup());
        ASSERT_EQ(panel != nullptr, c.newContact);
        if (c.newContact) {
            auto* details = dynamic_cast<ContactDetailsWindow*>(panel->topPage());
            ASSERT_NE(details, nullptr);
            EXPECT_EQ(details->mode(), ContactDetailsWindow::Mode::NewContact);
            // A contact object is expected even though nothing was picked, as the new contact to
            // fill in.
            ASSERT_NE(details->contact(), nullptr);
            EXPECT_FALSE(details->contact()->IsSim()) << "no field was picked";
            EXPECT_EQ(pages_->visibility(), Visibility::Hidden) << "the pages hide behind the panel";
            EXPECT_EQ(panel->rect().right, width_) << "the panel covers the pages";
        }
    }
}

TEST_F(MainPagesRoutingTest, ACancelledSpeedDialPickerClearsThePendingKey)
{
    // The other picker is cancelled first, while key 5 is still pending. The other way round, the
    // key would already be 0 and the check would show nothing.
    pages_->ShowPage(MainPagesWindow::DialPad);
    DialPadScreen& dialPad = pages_->dialPad();
    dialPad.SetSpeedDialKey(5);
    ContactPickerDialog other(12, ContactPickerDialog::Mode::Favourite, u"");
    pages_->OnMessageCancel(&other);
    EXPECT_EQ(dialPad.speedDialKey(), 5) << "another picker leaves it";
    ContactPickerDialog speedDial(11, ContactPickerDialog::Mode::Favourite, u"");
    pages_->OnMessageCancel(&speedDial);
    EXPECT_EQ(dialPad.speedDialKey(), 0);
}

TEST_F(MainPagesRoutingTest, ThePickerHoldsNothingUntilChosenAndItsCancelClosesIt)
{
    pages_->ShowPage(MainPagesWindow::Favourites);
    // The pages take ownership and return a plain pointer, which must not be used once the popup
    // has been closed.
    auto* picker = pages_->ShowPopup(
        std::make_unique<ContactPickerDialog>(12, ContactPickerDialog::Mode::Favourite, u"Choose"));
    // No contact is a null pointer and no field is -1.
    EXPECT_EQ(picker->pickedContact(), nullptr);
    EXPECT_EQ(picker->pickedField(), -1);
    // Two passes without any input: a picker that closed by itself would be gone by now.
    Pass();
    Pass();
    ASSERT_EQ(pages_->popup(), picker) << "it waits for the user";
    // The cancel goes through the picker's own command, and a pass is run before the popup is
    // expected to be gone.
    picker->window().commands().TriggerCommand(PickerCommands::Cancel);
    Pass();
    EXPECT_EQ(pages_->popup(), nullptr);
}

// A given contact decides for the view of its fields; the calls view is for an entry alone. The
// entry is handed on in both.
TEST_F(MainPagesRoutingTest, OpenContactDetailsPushesTheContactOrTheCallsOfTheEntryOnThePhoneWindow)
{
    // Both objects are compared by address below: the details page must refer to these very
    // objects and not to copies.
    ContactRecord contact;
    contact.firstName = u"Ada";
    CallLogEntry entry;
    entry.Number = u"0301234";
    // The view and the call are not examined when nothing is pushed, so the first case leaves them
    // out.
    struct Case {
        const char* name;
        ContactRecord* contact;
        const CallLogEntry* entry;
        bool pushed;
        ContactDetailsWindow::View view;
        const CallLogEntry* call;
    };
    const Case cases[] = {
        {.name = "neither", .contact = nullptr, .entry = nullptr, .pushed = false},
        {.name = "a contact",
         .contact = &contact,
         .entry = nullptr,
         .pushed = true,
         .view = ContactDetailsWindow::View::Fields,
         .call = nullptr},
        {.name = "a contact and its call",
         .contact = &contact,
         .entry = &entry,
         .pushed = true,
         .view = ContactDetailsWindow::View::Fields,
         .call = &entry},
        {.name = "a number",
         .contact = nullptr,
         .entry = &entry,
         .pushed = true,
         .view = ContactDetailsWindow::View::Calls,
         .call = &entry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenScreen(240, 320);
        pages_->ShowPage(MainPagesWindow::Favourites);
        pages_->OpenContactDetails(c.contact, c.entry);
        // The pages themselves are the first page of the phone window, so a pushed details page
        // makes two.
        ASSERT_EQ(phone_->pageCount(), c.pushed ? 2u : 1u);
        if (!c.pushed)
            continue;
        // Read straight after the call, with no pass between, while the slide is still under way.
        EXPECT_EQ(phone_->slide(), ContainerPanel::Slide::Push) << "it slides in";
        auto* details = dynamic_cast<ContactDetailsWindow*>(phone_->topPage());
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->contact(), c.contact);
        EXPECT_EQ(details->view(), c.view);
        EXPECT_EQ(details->call(), c.call);
    }
}

TEST_F(MainPagesRoutingTest, TheDetailsPageLeavesOnATapAndShowPageTakesAPushedPageAway)
{
    CallLogEntry entry;
    entry.Number = u"0301234";
    pages_->ShowPage(MainPagesWindow::Favourites);
    pages_->OpenContactDetails(nullptr, &entry);
    // Waits for the page to finish sliding in before it is tapped. The limit of 40 passes keeps
    // the test from hanging if the slide never ends.
    for (int pass = 0; pass < 40 && phone_->slide() != ContainerPanel::Slide::None; ++pass)
        Pass();
    ASSERT_EQ(phone_->pageCount(), 2u);
    // The header row, right of the photo square.
    Tap({width_ - 4, 2});
    // Leaving takes some passes as well, so the page count is polled under the same limit.
    for (int pass = 0; pass < 40 && phone_->pageCount() > 1; ++pass)
        Pass();
    EXPECT_EQ(phone_->pageCount(), 1u);

    // This time the page is changed at once, while the details may still be sliding in.
    pages_->OpenContactDetails(nullptr, &entry);
    phone_->ShowPage(MainPagesWindow::CallLog);
    // Three passes at most, against 40 above: a page that slid out slowly would still be counted.
    for (int pass = 0; pass < 3 && phone_->pageCount() > 1; ++pass)
        Pass();
    EXPECT_EQ(phone_->pageCount(), 1u) << "taken away without a slide";
    // The call was made on the phone window, but it is the pages underneath that must change tab.
    EXPECT_EQ(pages_->currentTab(), MainPagesWindow::CallLog);
}

TEST_F(MainPagesRoutingTest, ShowPageOfThePhoneWindowResetsTheListsAndLeavesTheFavouritesAndTheDialPadAlone)
{
    CallLogPage& calls = pages_->callLogPage();
    FavouritesPage& favourites = pages_->favouritesPage();
    // Four rows give both lists room for a selection away from the first row; the shared base
    // class lets one loop fill them.
    for (ListControl* list : std::initializer_list<ListControl*>{&calls, &favourites})
        list->SetItems(std::vector<ListItem>(4, ListItem{.height = 20, .selectable = true}),
                       ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    pages_->dialPad().SetNumber(u"555");
    // Shown once before the selections are made, so the second call goes to a page that is already
    // current and must still reset the call log.
    phone_->ShowPage(MainPagesWindow::DialPad);
    // Both lists start at row 2, so the difference afterwards, 0 against 2, comes from ShowPage
    // alone.
    calls.SetSelection(2, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    favourites.SetSelection(2, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    phone_->ShowPage(MainPagesWindow::DialPad);
    EXPECT_EQ(calls.selectedIndex(), 0);
    EXPECT_EQ(favourites.selectedIndex(), 2) << "the favourites keep their place";
    EXPECT_EQ(pages_->dialPad().number(), u"555");
}

TEST_F(MainPagesRoutingTest, DeactivationHidesTheOpenEditBox)
{
    // A client that overrides nothing is enough, since only the edit window's visibility is
    // examined.
    class Field : public EditClient {
    } field;
    // A child window counts as visible only while its parents are, so a hidden host would make the
    // checks below meaningless.
    ShowWindow(mainWindow_, SW_SHOWNOACTIVATE);
    EditControlManager& manager = EditControlManager::Instance();
    manager.SetHost(0, mainWindow_);
    ASSERT_TRUE(
        manager.BeginEdit(&field, 1, u"typed", {.box = {0, 0, 200, 30}, .editArea = {0, 0, 200, 30}}));
    const HWND edit = manager.GetEditWindow();
    ASSERT_NE(edit, HWND(0));
    // Shown explicitly, so that the later change to hidden can only come from the pages.
    ShowWindow(edit, SW_SHOW);
    pages_->SetActive(true);
    EXPECT_TRUE(IsWindowVisible(edit)) << "activation leaves it";
    pages_->SetActive(false);
    EXPECT_FALSE(IsWindowVisible(edit));
    EXPECT_FALSE(pages_->isActive());
    // The manager is a singleton and outlives this test, while the field and the host window do
    // not. The edit has to end and the host be given up before they go.
    manager.EndEdit(false);
    manager.OnHostDestroying();
}

TEST_F(MainPagesRoutingTest, ActivationForgetsAPendingListTap)
{
    // The tapped part is read through the class, not through a page, so it is shared state that
    // has to be brought to a known value here.
    FavouritesPage& favourites = pages_->favouritesPage();
    pages_->ShowPage(MainPagesWindow::Favourites);
    favourites.SetItems(std::vector<ListItem>(4, ListItem{.height = 20, .selectable = true}),
                        ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    favourites.SetSelection(1, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    // Makes the pages inactive, so that the activation at the end is a real change.
    pages_->SetActive(false);
    // The tap on row 1 lands on its text part, which is the pending state to be forgotten.
    favourites.OnItemTap(1, 10, 5);
    ASSERT_EQ(PictureListScreen::tapPart(), PictureListScreen::TapPart::Text);
    pages_->SetActive(false);
    EXPECT_EQ(PictureListScreen::tapPart(), PictureListScreen::TapPart::Text) << "only on activation";
    pages_->SetActive(true);
    EXPECT_EQ(PictureListScreen::tapPart(), PictureListScreen::TapPart::None);
    EXPECT_TRUE(pages_->isActive());
}

TEST_F(MainPagesRoutingTest, TheHeaderShowsTheWholeLinesThatFitCentredAndNoTextInABoxBelowOneLine)
{
    // Measures one line in the header's own font, so the expected positions follow whatever font
    // height the system gives.
    RECT x{0, 0, 100, 0};
    ASSERT_TRUE(MeasureText(SkinElement::MeasuringDC(),
                            AppSettings::Instance().GetFont(FontSlot::SectionHeader), u"X", x, 0));
    const int line = int(x.bottom - x.top);
    ASSERT_GT(line, 0);
    // The box leaves 2 rows above and 4 below.
    struct Case {
        const char* name;
        int boxHeight;
        std::u16string text;
        // The lines drawn; 0 for no text.
        int lines;
    };
    // Long enough to need more than one line, so that the box height decides how many are shown.
    const std::u16string longText = u"Family friends colleagues neighbours and everyone else I know";
    const Case cases[] = {
        {.name = "one line in a roomy box", .boxHeight = 3 * line, .text = u"Family", .lines = 1},
        {.name = "a long text in two lines' room", .boxHeight = 2 * line + 3, .text = longText, .lines = 2},
        {.name = "a box lower than a line", .boxHeight = line - 1, .text = u"Family", .lines = 0},
    };
    TextRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Adds the 2 rows above and the 4 below, so that the box inside the header gets exactly
        // the height the case asks for.
        const int headerHeight = c.boxHeight + 6;
        OpenScreen(240, 320, headerHeight);
        pages_->contactsPage().SetHeader(true, c.text);
        pages_->ShowPage(MainPagesWindow::Contacts);
        // Cleared after the page change and just before painting, so that only texts of this paint
        // are looked at.
        recorder.Clear();
        Paint();
        std::optional<DrawnText> header;
        // The recorded text is matched whole, also when only some of its lines fit; the rectangle
        // is what limits the lines.
        for (const DrawnText& drawn : recorder.texts())
            if (drawn.text == c.text)
                header = drawn;
        if (c.lines == 0) {
            EXPECT_FALSE(header.has_value());
            continue;
        }
        ASSERT_TRUE(header.has_value());
        // One row less than the full lines. With a line of 16, a box of 48 and one line, the
        // height is 15 and the top 2 + 33 / 2 = 18; a box of 35 with two lines gives 31 and 2 + 4
        // / 2 = 4. An odd row left over goes below the text.
        const int height = c.lines * line - 1;
        EXPECT_EQ(header->rect.bottom - header->rect.top, height);
        EXPECT_EQ(header->rect.top, 2 + (c.boxHeight - height) / 2) << "centred in the box";
        EXPECT_EQ(header->rect.left, 5);
        EXPECT_EQ(header->rect.right, width_ - 2);
    }
}

} // namespace
} // namespace mainpages
