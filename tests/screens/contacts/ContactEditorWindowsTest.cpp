// The contact editor's own windows over a card: the add-field list, the date
// window and the notes window, and removing a field.
#include "screens/contacts/ContactCardTest.h"

#include "app/DateTime.h"
#include "platform/oleaut/oleaut.h"
#include "platform/shell/shell.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/window.h"
#include "screens/contacts/AddFieldList.h"
#include "screens/contacts/AddFieldWindow.h"
#include "screens/contacts/ContactFieldTrees.h"
#include "screens/contacts/ContactFieldWindow.h"
#include "screens/contacts/DateFieldLabel.h"
#include "screens/contacts/DateFieldWindow.h"
#include "screens/contacts/FieldDoneMenuBar.h"
#include "screens/contacts/NotesTextArea.h"
#include "screens/contacts/NotesWindow.h"
#include "screens/settings/TextOptionItem.h"
#include "support/MovingClock.h"
#include "ui/ContainerPanel.h"
#include "ui/DateTimePicker.h"
#include "ui/DirtyRegion.h"
#include "ui/EditBox.h"
#include "ui/EditClient.h"
#include "ui/EditControlManager.h"
#include "ui/MessageDialog.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace contactcard;
using namespace CardField;
using Mode = ContactCardOwner::Mode;

// The date label is half as high as its two-part bar.
constexpr int kDateLabelHeight = 40;
constexpr int kPickerFrameHeight = 90;

// The page under the editor's windows: it hands a finished window to the
// card and forgets what a window going back was opened for, as the details
// window does.
class EditorPage : public Screen {
public:
    explicit EditorPage(ContactCardScreen*& card) : Screen(-1), card_(card) {}
    void OnPageClosing(Screen* above) override
    {
        if (!card_)
            return;
        if (auto* field = dynamic_cast<ContactFieldWindow*>(above))
            field->finished() ? card_->ApplyFieldWindow(*field) : card_->ForgetPendingWindow();
        else if (auto* date = dynamic_cast<DateFieldWindow*>(above))
            date->finished() ? card_->ApplyFieldWindow(*date) : card_->ForgetPendingWindow();
        else if (auto* notes = dynamic_cast<NotesWindow*>(above); notes && notes->finished())
            card_->ApplyFieldWindow(*notes);
    }

private:
    ContactCardScreen*& card_;
};

SYSTEMTIME Day(WORD year, WORD month, WORD day)
{
    return SYSTEMTIME{.wYear = year, .wMonth = month, .wDay = day};
}

double DateNumber(const SYSTEMTIME& day)
{
    DATE date = 0;
    EXPECT_TRUE(SystemTimeToVariantTime(&day, &date));
    return date;
}

class ContactEditorWindowsTest : public ContactCardTest {
protected:
    void SetUp() override
    {
        ContactCardTest::SetUp();
        TestSkinOptions options = CardSkinOptions();
        options.sizes.insert({
            {SkinImageId::StyleBar, {48, 2 * kDateLabelHeight}},
            {SkinImageId::DatePickerFrame, {60, kPickerFrameHeight}},
            {SkinImageId::DatePickerColumn, {60, 30}},
        });
        UseSkin(options);
        UseTexts(
            std::u16string(kCardTexts) +
            u"||581|Delete contact||\n||606|Remove this ring tone?||\n||816|Delete the selected entry?||\n"
            u"||871|Add field||\n");
        panel_ = Place(std::make_unique<ContainerPanel>(-1));
        panel_->PushPage(std::make_unique<EditorPage>(card_));
        owner_.panel_ = panel_;
        owner_.mode_ = Mode::EditContact;
    }
    void TearDown() override
    {
        if (editHost_) {
            DestroyWindow(editHost_);
            UnregisterClassW(kEditHostClass, 0);
        }
        ContactCardTest::TearDown();
    }
    // The notes' edit box needs a window to live in, as the main window is
    // on the device.
    void HostEdits()
    {
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = kEditHostClass};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        editHost_ =
            CreateWindowExW(0, kEditHostClass, u"", WS_VISIBLE, 0, 0, width_, height_, 0, 0, 0, nullptr);
        ASSERT_NE(editHost_, HWND(0));
        EditControlManager::Instance().SetHost(0, editHost_);
    }
    void Settle()
    {
        for (int pass = 0; pass < 8; ++pass) {
            Advance(ContainerPanel::kSlideMs);
            panel_->Process();
        }
    }
    void Show(std::unique_ptr<ContactRecord> contact)
    {
        contact_ = std::move(contact);
        owner_.contact_ = contact_.get();
        Open();
    }
    template <typename Window> Window* Top() const { return dynamic_cast<Window*>(panel_->topPage()); }
    // The picker brought to rest on the day, as the user turns it.
    static void Pick(DateFieldWindow& window, const SYSTEMTIME& day)
    {
        window.picker().SetValue(day);
        window.OnDateChanged(window.picker());
    }

    ContainerPanel* panel_ = nullptr;
    static constexpr char16_t kEditHostClass[] = u"NotesHost";
    std::unique_ptr<ContactRecord> contact_;
    HWND editHost_ = 0;
};

// Done without a change stores no birthday, so that a window opened on
// today for an empty birthday leaves it empty; any chosen date is stored,
// today included.
TEST_F(ContactEditorWindowsTest, TheBirthdayIsStoredWhenItsDateChangedTodayIncluded)
{
    const SYSTEMTIME today = GetLocalSystemTime();
    const double todayNumber = DateNumber(Day(today.wYear, today.wMonth, today.wDay));
    struct Case {
        const char* name;
        bool hadBirthday;
        std::optional<SYSTEMTIME> picked;
        double expected;
    };
    const Case cases[] = {
        {"a birthday moved to today", true, Day(today.wYear, today.wMonth, today.wDay), todayNumber},
        {"a birthday left as it was", true, std::nullopt, 30000.0},
        {"an empty birthday, Done on today", false, std::nullopt, NoDate},
        {"an empty birthday given a date", false, Day(2001, 5, 17), DateNumber(Day(2001, 5, 17))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(MakeContact(c.hadBirthday ? std::initializer_list<uint32_t>{0, Birthday}
                                       : std::initializer_list<uint32_t>{0}));
        Select(Birthday, !c.hadBirthday);
        card_->OpenDateWindow(!c.hadBirthday);
        Settle();
        DateFieldWindow* window = Top<DateFieldWindow>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->header().title(), u"Birthday");
        if (c.picked)
            Pick(*window, *c.picked);
        window->Finish();
        Settle();
        EXPECT_EQ(contact_->birthday, c.expected);
        EXPECT_EQ(SelectedField(), Birthday);
        EXPECT_EQ(card_->KindOf(card_->selectedIndex()) == ContactCardScreen::ItemKind::Add,
                  c.expected == NoDate);
    }
}

// The anniversary is offered by the add-field list: on Done it is stored on
// the date shown, today included.
TEST_F(ContactEditorWindowsTest, AnAddedAnniversaryIsStoredOnTheDateShownTodayIncluded)
{
    Show(MakeContact({0}));
    card_->AddMoreField(2);
    Settle();
    DateFieldWindow* window = Top<DateFieldWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->header().title(), u"Anniversary");
    EXPECT_EQ(card_->pendingField(), int(Anniversary));
    window->Finish();
    Settle();
    const SYSTEMTIME today = GetLocalSystemTime();
    EXPECT_EQ(contact_->anniversary, DateNumber(Day(today.wYear, today.wMonth, today.wDay)));
    EXPECT_EQ(SelectedField(), Anniversary);
    EXPECT_EQ(card_->pendingField(), -1);
}

// The list skips the filled fields; choosing reports the fixed entry number
// of the chosen row, so the right field is opened and the filled one before
// it is left alone.
TEST_F(ContactEditorWindowsTest, ChoosingAnAddFieldRowReportsItsEntryNotItsPlaceInTheList)
{
    Show(MakeContact({0, WorkFax, Manager}));
    AddFieldWindow& chooser = *Place(std::make_unique<AddFieldWindow>(*contact_));
    chooser.Notify(NotifyCode::Shown);
    EXPECT_EQ(chooser.list().entries(), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(chooser.list().selectedIndex(), 0);
    CallMovingClock([&] { chooser.Choose(); });
    ASSERT_EQ(chooser.chosenEntry(), 1);

    card_->AddMoreField(chooser.chosenEntry());
    Settle();
    ContactFieldWindow* field = Top<ContactFieldWindow>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->root().name(), u"Home fax");
    dynamic_cast<TextOptionItem&>(*field->root().FindById(FieldOption::Text)).SetText(u"0309876");
    field->Finish();
    Settle();
    EXPECT_EQ(std::u16string(contact_->homeFax), u"0309876");
    EXPECT_EQ(std::u16string(contact_->workFax), u"0301111111");

    // With every further field filled the list is empty and choosing opens
    // nothing.
    Show(MakeContact({WorkFax, HomeFax, Anniversary, Manager, OtherTextFirst, OtherTextFirst + 1,
                      OtherTextFirst + 2, OtherTextLast, Spouse, Assistant}));
    AddFieldWindow& full = *Place(std::make_unique<AddFieldWindow>(*contact_));
    full.Notify(NotifyCode::Shown);
    EXPECT_TRUE(full.list().entries().empty());
    CallMovingClock([&] { full.Choose(); });
    EXPECT_EQ(full.chosenEntry(), -1);
    card_->AddMoreField(full.chosenEntry());
    EXPECT_EQ(panel_->pageCount(), 1u);
    EXPECT_EQ(card_->pendingField(), -1);
}

// A further field's window that goes back without Done leaves nothing
// pending: the next window's result goes to its own field.
TEST_F(ContactEditorWindowsTest, AnAddedFieldsWindowGoingBackLeavesTheNextWindowItsOwnField)
{
    Show(MakeContact({0, 3}));
    card_->AddMoreField(0);
    Settle();
    panel_->PopPage(ContainerPanel::Animation::On);
    Settle();
    EXPECT_EQ(card_->pendingField(), -1);
    Select(3);
    card_->OpenPhoneWindow(false);
    Settle();
    ContactFieldWindow* phone = Top<ContactFieldWindow>();
    ASSERT_NE(phone, nullptr);
    dynamic_cast<TextOptionItem&>(*phone->root().FindById(FieldOption::PhoneText)).SetText(u"0305555");
    phone->Finish();
    Settle();
    EXPECT_EQ(contact_->GetPhone(3), u"0305555");
    EXPECT_TRUE(contact_->workFax.empty());
}

// Removing asks first, the ring tone in words of its own; the field is then
// emptied by the setter of its kind and the selection stays where it was.
TEST_F(ContactEditorWindowsTest, RemovingAFieldAsksFirstThenEmptiesItInPlace)
{
    struct Case {
        uint32_t field;
        std::u16string_view question;
    };
    const Case cases[] = {
        {3, u"Delete the selected entry?"},           {EmailFirst + 1, u"Delete the selected entry?"},
        {HomeAddress, u"Delete the selected entry?"}, {Birthday, u"Delete the selected entry?"},
        {RingTone, u"Remove this ring tone?"},        {Manager, u"Delete the selected entry?"},
        {Notes, u"Delete the selected entry?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Show(
            MakeContact({0, 3, EmailFirst, EmailFirst + 1, HomeAddress, Birthday, RingTone, Manager, Notes}));
        Select(c.field);
        const int before = card_->selectedIndex();
        owner_.popups.clear();
        card_->ConfirmClearField();
        ASSERT_EQ(owner_.popups.size(), 1u);
        const auto* dialog = dynamic_cast<const MessageDialog*>(owner_.popups.back().get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->id(), ContactCardScreen::kClearFieldConfirmationId);
        EXPECT_EQ(dialog->requestCode(), int(c.field));
        EXPECT_EQ(dialog->caption(), u"Delete contact");
        EXPECT_EQ(dialog->text(), c.question);
        EXPECT_FALSE(CardFieldText(*contact_, c.field).empty()) << "nothing goes before the answer";

        card_->ClearSelectedField();
        EXPECT_TRUE(CardFieldText(*contact_, c.field).empty());
        EXPECT_LE(std::abs(card_->selectedIndex() - before), 1) << "the place is kept";
        EXPECT_GE(card_->SelectedRowIndex(), 0);
    }
}

// The label follows the picker; in a window too low for both the label
// goes and the picker stands in the middle, never over the header.
TEST_F(ContactEditorWindowsTest, ADateWindowTooLowForItsLabelCentresThePickerAlone)
{
    DateFieldWindow& window = *Place(std::make_unique<DateFieldWindow>(u"Birthday", Day(1990, 3, 14)));
    window.Notify(NotifyCode::Shown);
    const std::u16string shown = window.label().text();
    EXPECT_FALSE(shown.empty());
    Pick(window, Day(1991, 4, 15));
    EXPECT_NE(window.label().text(), shown);
    EXPECT_TRUE(window.Changed());

    const RECT& label = window.label().rect();
    const RECT& picker = window.picker().rect();
    EXPECT_EQ(window.label().visibility(), Visibility::Shown);
    EXPECT_EQ(label.bottom - label.top, kDateLabelHeight);
    EXPECT_GT(label.top, kCardHeaderHeight);
    EXPECT_EQ(picker.top - label.bottom, label.top - kCardHeaderHeight) << "three equal gaps";
    EXPECT_EQ(picker.left, (240 - window.picker().GetTotalWidth()) / 2);

    const int barHeight = window.menuBar().height();
    const int low = kCardHeaderHeight + barHeight + window.picker().GetColumnHeight() + 4;
    window.SetRect({0, 0, 240, low});
    EXPECT_NE(window.label().visibility(), Visibility::Shown);
    const int free = low - barHeight;
    EXPECT_EQ(window.picker().rect().top,
              std::max(kCardHeaderHeight, (free - window.picker().GetColumnHeight()) / 2));
}

// The left key ends a date or notes window as its Done does.
TEST_F(ContactEditorWindowsTest, TheLeftKeyFinishesTheDateAndNotesWindowsLikeDone)
{
    Show(MakeContact({0, Anniversary}));
    Select(Anniversary);
    card_->OpenDateWindow(false);
    Settle();
    DateFieldWindow* date = Top<DateFieldWindow>();
    ASSERT_NE(date, nullptr);
    Pick(*date, Day(2010, 6, 12));
    Key(VK_LEFT);
    Settle();
    EXPECT_EQ(contact_->anniversary, DateNumber(Day(2010, 6, 12)));
    EXPECT_EQ(card_->SelectedRowText(), contact_->AnniversaryText());

    Select(Notes, true);
    card_->OpenNotesWindow();
    Settle();
    NotesWindow* notes = Top<NotesWindow>();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->header().title(), u"Notes");
    notes->SetText(u"Gate code 4711\r\nBring the boat keys");
    Key(VK_LEFT);
    Settle();
    EXPECT_EQ(std::u16string(contact_->notes), u"Gate code 4711\r\nBring the boat keys");
    EXPECT_EQ(SelectedField(), Notes);
}

// Typing a note raises the input panel: the window then keeps to the part
// of the screen above it, the soft keys standing on the panel and painted
// whole there, and the text area and its edit box end above them. With the
// panel down again the area reaches the soft keys at the screen's foot.
TEST_F(ContactEditorWindowsTest, TheNotesAreaEndsAboveTheInputPanelWhileItIsUp)
{
    EditControlManager& edit = EditControlManager::Instance();
    ASSERT_NO_FATAL_FAILURE(HostEdits());
    NotesWindow& notes = *Place(std::make_unique<NotesWindow>(u"Notes", u"Gate code 4711"));
    const RECT whole = notes.textArea().ScreenRect();
    EXPECT_EQ(whole.bottom, height_ - notes.menuBar().height());

    const RECT area = notes.textArea().ScreenRect();
    Tap({(area.left + area.right) / 2, (area.top + area.bottom) / 2});
    ASSERT_TRUE(edit.IsEditing());
    Paint();
    // The main window hands the panel's notice on as it does on the device.
    edit.OnInputPanelChange();
    const RECT panel = edit.GetInputPanelRect();
    ASSERT_GT(panel.top, whole.top) << "the panel is up";
    ASSERT_LT(panel.top, whole.bottom);
    const RECT raised = notes.textArea().ScreenRect();
    EXPECT_EQ(raised.top, whole.top);
    EXPECT_EQ(raised.bottom, panel.top - notes.menuBar().height());
    EXPECT_EQ(notes.menuBar().ScreenRect().bottom, panel.top);
    EXPECT_LE(edit.box()->Rect().bottom, raised.bottom) << "the box stays inside the area";
    const RECT bar = notes.menuBar().ScreenRect();
    EXPECT_TRUE(std::ranges::any_of(DirtyRegion::Pending(), [&](const RECT& rect) {
        return rect.left <= bar.left && rect.right >= bar.right && rect.top <= bar.top &&
               rect.bottom >= bar.bottom;
    })) << "the bar is painted whole where it moved to";

    edit.EndEdit(true);
    edit.OnInputPanelChange();
    EXPECT_EQ(notes.textArea().ScreenRect().bottom, whole.bottom);
    root_->RemoveChild(&notes);
}

// Done while a note is still being typed ends the edit first: the input
// panel goes down and the card below takes the typed text, its row then in
// view whole at the card's foot.
TEST_F(ContactEditorWindowsTest, DoneWhileANoteIsTypedEndsTheEditBeforeTheCardTakesTheNote)
{
    EditControlManager& edit = EditControlManager::Instance();
    ASSERT_NO_FATAL_FAILURE(HostEdits());
    Show(MakeContact({0, 1, 3, EmailFirst, HomeAddress, Birthday, Manager}));
    Select(Notes, true);
    card_->OpenNotesWindow();
    Settle();
    NotesWindow* notes = Top<NotesWindow>();
    ASSERT_NE(notes, nullptr);
    const RECT area = notes->textArea().ScreenRect();
    Tap({(area.left + area.right) / 2, (area.top + area.bottom) / 2});
    ASSERT_TRUE(edit.IsEditing());
    edit.OnInputPanelChange();
    const std::u16string typed =
        u"Gate code 4711\r\nBring the boat keys\r\nCall after six\r\nNever on Sundays";
    edit.box()->SetText(typed);
    edit.client()->OnEditTextChanged(edit.kind(), typed);

    notes->Finish();
    EXPECT_FALSE(edit.IsEditing());
    SIPINFO panel{};
    panel.cbSize = kSipInfoSize;
    ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &panel, 0));
    EXPECT_EQ(panel.fdwFlags & SIPF_ON, 0u) << "the input panel went down";
    Settle();
    EXPECT_EQ(std::u16string(contact_->notes), typed);
    ASSERT_EQ(SelectedField(), Notes);
    const ListItem& row = card_->items()[size_t(card_->selectedIndex())];
    EXPECT_GE(row.top, card_->scrollOffset());
    EXPECT_LE(row.top + row.height, card_->scrollOffset() + card_->height());
}

// In the editor the header's photo square chooses a photo and the rest of
// it names the contact; a row's right end opens its editor at once, a tap
// on another row only selects it, and a tap on the selected one opens it.
TEST_F(ContactEditorWindowsTest, EditorTapsOpenThePhotoTheNameOrTheRowsEditor)
{
    Show(MakeContact({0, 3}));
    const RECT card = card_->ScreenRect();
    const auto rowPoint = [&](uint32_t field, bool rightEnd) {
        const ListItem& item = card_->items()[size_t(ItemOfField(field))];
        return POINT{rightEnd ? card.right - 2 : card.left + 60,
                     card.top + item.top - card_->scrollOffset() + item.height / 2};
    };
    Tap({card.left + kPhotoSide / 2, card.top + kPhotoSide / 2});
    EXPECT_THAT(owner_.commands, testing::ElementsAre(ContactCardOwner::Photo));
    Tap({card.right - 20, card.top + kPhotoSide / 2});
    Settle();
    EXPECT_NE(Top<ContactFieldWindow>(), nullptr) << "the name window";
    EXPECT_TRUE(card_->nameWindowPending());
    panel_->PopPage(ContainerPanel::Animation::Off);
    Settle();

    Tap(rowPoint(3, false));
    Settle();
    EXPECT_EQ(SelectedField(), 3u);
    EXPECT_EQ(panel_->pageCount(), 1u) << "the first tap only selects";
    Tap(rowPoint(3, false));
    Settle();
    ASSERT_NE(Top<ContactFieldWindow>(), nullptr);
    EXPECT_EQ(Top<ContactFieldWindow>()->kind(), ContactFieldWindow::Kind::Phone);
    panel_->PopPage(ContainerPanel::Animation::Off);
    Settle();

    Tap(rowPoint(1, true));
    Settle();
    EXPECT_EQ(SelectedField(), 1u);
    ASSERT_NE(Top<ContactFieldWindow>(), nullptr);
    EXPECT_EQ(Top<ContactFieldWindow>()->kind(), ContactFieldWindow::Kind::Phone)
        << "the right end opens the editor at once";
}

} // namespace
