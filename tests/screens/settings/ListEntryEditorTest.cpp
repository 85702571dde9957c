// The editor of a list entry in a small host: a test skin whose value box is
// 30 x 24 and whose clear button is 16 x 16, the editor over the whole
// screen, and a host window for the edit box. Also drawn with the skin and
// texts the program ships; with TOLVAR_SHOTS set to a folder, those scenes
// are saved there as pictures to look at.
#include "support/ScreenTest.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "platform/files/files.h"
#include "platform/windows/window.h"
#include "screens/settings/EntryTextField.h"
#include "screens/settings/ExampleLabel.h"
#include "screens/settings/ListEntryEditor.h"
#include "screens/settings/ListEntryOptionItem.h"
#include "screens/settings/MakeMaskExample.h"
#include "ui/EditBox.h"
#include "ui/EditControlManager.h"
#include "ui/TextDrawing.h"

#include <filesystem>

namespace {

// The macro has to be a string literal, since it is joined to the path by placing the two side by
// side.
constexpr char kBuiltFiles[] = TOLVAR_DEVICE_FILES "/Program Files/Tolvar";
constexpr char16_t kHostClass[] = u"EntryEditorHost";
constexpr int kBoxWidth = 30;
constexpr int kBoxHeight = 24;
constexpr int kClearSide = 16;

// Small and capital x both count, and the count runs on across groups: the tenth placeholder
// becomes 0 and the twelfth 2. Other characters are copied and do not count, so the 1 in "+1"
// leaves the next x at 1.
TEST(MakeMaskExampleTest, EveryPlaceholderTakesTheLastDigitOfItsNumber)
{
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"xxx-xxxx", u"123-4567"},
        {u"+1 XXX xxx XXX", u"+1 123 456 789"},
        {u"xxxxxxxxxxxx", u"123456789012"},
        {u"(0)", u"(0)"},
        {u"", u""},
        {u"Xx yY", u"12 yY"},
    };
    for (const auto& [mask, example] : cases)
        EXPECT_EQ(MakeMaskExample(mask), example) << platform::ToUtf8(mask);
}

// Each test gets a fresh entry, an editor over it and a host window for the edit box. The editor
// writes to the entry while it is in use, so the tests read entry_ to see what was applied.
class ListEntryEditorTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        OpenScreen(240, 320);
        UseSkin({.width = 240,
                 .height = 320,
                 .sizes = {{SkinImageId::ValueBox, {kBoxWidth, kBoxHeight}},
                           {SkinImageId::ClearButton, {kClearSide, kClearSide}}}});
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = kHostClass};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        host_ = CreateWindowExW(0, kHostClass, u"", WS_VISIBLE, 0, 0, 240, 320, 0, 0, 0, nullptr);
        ASSERT_NE(host_, HWND(0));
        // The manager is shared by the whole program, so it must be given this test's window
        // before a tap can open the edit box.
        edit().SetHost(0, host_);
    }
    void TearDown() override
    {
        // An open edit has the editor's field as its client. It must end before CloseScreen takes
        // the field away, and the host window goes last, after everything that used it.
        edit().EndEdit(false);
        CloseScreen();
        DestroyWindow(host_);
        ScreenTest::TearDown();
    }

    static EditControlManager& edit() { return EditControlManager::Instance(); }

    ListEntryEditor& Open(std::unique_ptr<InfoLabel> label, bool nameFlag)
    {
        // The editor is handed the entry's address, so entry_ has to outlive it; as a member of
        // the fixture it does, since TearDown closes the screen first. The flag chooses what is
        // edited: the name if true, the value text if false.
        editor_ = Place(std::make_unique<ListEntryEditor>(&entry_, std::move(label), nameFlag));
        return *editor_;
    }
    void Type(const std::u16string& text)
    {
        // A failed ASSERT leaves just this helper, and the calling test goes on after it.
        ASSERT_TRUE(edit().IsEditing());
        edit().box()->SetText(text);
        // The client is told here directly, with the whole new text and not just the added
        // characters.
        edit().client()->OnEditTextChanged(edit().kind(), text);
    }

    // The button takes up the last 16 pixels of the field, so its middle is at (232, 12). The
    // other two points are in the field's text and well under the field.
    static constexpr POINT kOnClear{240 - kClearSide / 2, kBoxHeight / 2};
    static constexpr POINT kOnText{60, kBoxHeight / 2};
    static constexpr POINT kBelow{60, 200};

    // The name is a mask and the value is the example that belongs to it, so the two agree before
    // anything has been edited.
    ListEntryOptionItem entry_{0, nullptr, u"xxx-xx", u"123-45"};
    ListEntryEditor* editor_ = nullptr;
    HWND host_ = 0;
};

TEST_F(ListEntryEditorTest, TheFieldLiesAcrossTheTopAndTheLabelBelowIt)
{
    ListEntryEditor& editor = Open(std::make_unique<ExampleLabel>(), true);
    const RECT field = editor.field().rect();
    EXPECT_EQ(field.top, 0);
    EXPECT_EQ(field.right - field.left, 240);
    EXPECT_EQ(field.bottom, kBoxHeight);
    ASSERT_NE(editor.label(), nullptr);
    // At least the field's height, so the label may start lower but must not overlap the field.
    EXPECT_GE(editor.label()->rect().top, kBoxHeight);
    EXPECT_EQ(editor.label()->rect().bottom, 320);
    // The example starts where the field's text does, clear of the box's end.
    EXPECT_EQ(editor.label()->rect().left, kBoxWidth / 3);
    EXPECT_EQ(editor.label()->rect().right, 240 - kBoxWidth / 3);
    EXPECT_EQ(editor.field().text(), u"xxx-xx");
    EXPECT_EQ(editor.label()->text(), u"Example: 123-45");
}

TEST_F(ListEntryEditorTest, TheClearButtonEmptiesAFilledFieldAndAppliesIt)
{
    ListEntryEditor& editor = Open(std::make_unique<ExampleLabel>(), true);
    Paint();
    // With text in the field the button is drawn, and the pixel in its middle has the colour of
    // the test skin's image.
    EXPECT_EQ(At(kOnClear.x, kOnClear.y), TestSkinPixel565(SkinImageId::ClearButton));

    // With no edit going on, the button clears without opening one. The value text empties along
    // with the name, because it is the example made from a mask that is now empty.
    Tap(kOnClear);
    EXPECT_FALSE(edit().IsEditing());
    EXPECT_EQ(editor.field().text(), u"");
    EXPECT_EQ(entry_.name(), u"");
    EXPECT_EQ(entry_.valueText(), u"");
    EXPECT_EQ(editor.label()->text(), u"Example: ");
    Paint();
    EXPECT_NE(At(kOnClear.x, kOnClear.y), TestSkinPixel565(SkinImageId::ClearButton));

    // Empty, the same place opens the edit box.
    Tap(kOnClear);
    ASSERT_TRUE(edit().IsEditing());
    // The cast gives the address of the field's EditClient part, the type in which the manager
    // keeps its client.
    EXPECT_EQ(edit().client(), static_cast<EditClient*>(&editor.field()));
}

TEST_F(ListEntryEditorTest, ATapOnTheTextOpensTheBoxAndEveryChangeIsAppliedAtOnce)
{
    ListEntryEditor& editor = Open(std::make_unique<ExampleLabel>(), true);
    Tap(kOnText);
    ASSERT_TRUE(edit().IsEditing());
    EXPECT_EQ(edit().box()->GetText(), u"xxx-xx");
    // The manager gives a pointer, which is followed only because the ASSERT above has made sure
    // that an edit is open. The box runs from 30 / 3 = 10 to 240 - 16 = 224.
    const RECT box = *edit().GetEditRect();
    EXPECT_EQ(box.left, 10) << "inset by a third of the value box";
    EXPECT_EQ(box.right, 240 - kClearSide) << "the clear button free";

    Type(u"+49 xxx");
    EXPECT_EQ(entry_.name(), u"+49 xxx");
    EXPECT_EQ(entry_.valueText(), u"+49 123");
    EXPECT_EQ(editor.label()->text(), u"Example: +49 123");
    // The new X is the fourth placeholder of the mask, so the example gains a 4.
    Type(u"+49 xxx X");
    EXPECT_EQ(editor.label()->text(), u"Example: +49 123 4");

    // A tap outside the field ends the edit; the text stays, since it was already applied as it
    // was typed.
    Tap(kBelow);
    EXPECT_FALSE(edit().IsEditing());
    EXPECT_EQ(editor.field().text(), u"+49 xxx X");
}

TEST_F(ListEntryEditorTest, WithoutTheNameFlagTheValueTextIsEditedAndAPlainLabelStays)
{
    // Switched off, to show that the editor takes the stored value and not what the row would
    // display.
    entry_.SetOn(false);
    ListEntryEditor& editor = Open(std::make_unique<InfoLabel>(1), false);
    // The value itself, though an entry that is off shows none in its row.
    EXPECT_EQ(editor.field().text(), u"123-45");
    EXPECT_EQ(editor.label()->text(), u"123-45");
    Tap(kOnText);
    // Only the value changes: the name is not touched, and the plain label keeps the text it got
    // on opening.
    Type(u"987");
    EXPECT_EQ(entry_.valueText(), u"987");
    EXPECT_EQ(entry_.name(), u"xxx-xx");
    EXPECT_EQ(editor.label()->text(), u"123-45");

    // Setting the field's text from code reaches the entry just as typing does, and an empty value
    // is accepted.
    editor.field().SetText(u"");
    EXPECT_EQ(entry_.valueText(), u"");
}

TEST_F(ListEntryEditorTest, WithoutLabelTheEditorAppliesToTheNameAlone)
{
    ListEntryEditor& editor = Open(nullptr, true);
    EXPECT_EQ(editor.label(), nullptr);
    // The name is edited here as in the tests with an example, but the value stays at 123-45: it
    // is the example label that brings a new value with it.
    editor.field().SetText(u"Work");
    EXPECT_EQ(entry_.name(), u"Work");
    EXPECT_EQ(entry_.valueText(), u"123-45");
}

// With the shipped skin and English texts at both sizes the skin is drawn
// for.
TEST_F(ListEntryEditorTest, TheShippedSkinDrawsTheFieldAndTheExample)
{
    // The screen is opened anew in each round and replaces the one from SetUp, while entry_ is
    // kept from one size to the next.
    for (const auto& [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        OpenScreen(width, height, {.red = 0x15, .green = 0x21, .blue = 0x3a, .alpha = 255});
        UseShippedSkin(kBuiltFiles);
        // The four font style texts have consecutive ids, counted from FontStyleFirst.
        for (int text = StringId::FontStyleFirst; text < StringId::FontStyleFirst + 4; ++text)
            EXPECT_FALSE(GetLanguageString(text).empty());
        EXPECT_EQ(GetLanguageString(StringId::NoneText), u"None");

        const int margin = width / 24;
        // Added to the root directly and given its own rectangle, so that the background shows
        // around it: at 480 x 800 the margin is 20 and the editor spans (20, 60) to (460, 400).
        ListEntryEditor* editor = root_->AddChild(
            std::make_unique<ListEntryEditor>(&entry_, std::make_unique<ExampleLabel>(), true));
        editor->SetRect({margin, margin * 3, width - margin, height / 2});
        EXPECT_EQ(editor->field().height(), int(skin_->GetImageHeight(SkinImageId::ValueBox)));
        editor->field().SetText(u"+1 xxx xxx xxxx");
        // The mask has ten placeholders, so the last digit is 0. The 1 after the plus sign is the
        // mask's own.
        EXPECT_EQ(entry_.valueText(), u"+1 123 456 7890");
        Shoot("entry-editor");
    }
}

// The shipped skin at both sizes: the edit box stands on the line the field
// draws its text on, centred in the field at the height of the text, and
// ends before the clear button, whose tap empties the box and the entry
// while the typing goes on.
TEST_F(ListEntryEditorTest, TheEditBoxKeepsTheFieldsTextLineAndItsClearButton)
{
    for (const auto& [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        // The first round leaves its edit open. It has to end before OpenScreen replaces the
        // screen that holds its client.
        edit().EndEdit(false);
        OpenScreen(width, height, {.red = 0x15, .green = 0x21, .blue = 0x3a, .alpha = 255});
        UseShippedSkin(kBuiltFiles);
        ListEntryEditor& editor = Open(std::make_unique<ExampleLabel>(), true);
        // In screen coordinates, which the taps and the edit box's rectangle use as well.
        const RECT field = editor.field().ScreenRect();
        const int middle = int(field.top + field.bottom) / 2;
        Tap({width / 2, middle});
        ASSERT_TRUE(edit().IsEditing());
        Type(u"+1 xxx");

        // Starts with no height; measuring fills in the bottom, which gives the height of one line
        // in the field's font.
        RECT line{0, 0, width, 0};
        ASSERT_TRUE(MeasureText(SkinElement::MeasuringDC(),
                                AppSettings::Instance().GetFont(FontSlot::ContactLine), u"Text", line, 0));
        const RECT box = edit().box()->Rect();
        const int clear = int(skin_->GetImageWidth(SkinImageId::ClearButton));
        EXPECT_EQ(box.bottom - box.top, line.bottom - line.top) << "one line of text high";
        // Halves are kept by dividing by 2.0. A line and a field whose heights differ by an odd
        // number cannot share the same middle, hence the tolerance of one pixel.
        EXPECT_NEAR((box.top + box.bottom) / 2.0, (field.top + field.bottom) / 2.0, 1.0) << "centred";
        EXPECT_GE(box.left, field.left + int(skin_->GetImageWidth(SkinImageId::ValueBox)) / 3);
        EXPECT_LE(box.right, field.right - clear) << "the clear button free";
        Shoot("entry-editing");

        // Unlike a tap on the button with no edit open, this one must keep the edit going: the box
        // empties, and the empty text reaches the entry.
        Tap({int(field.right) - clear / 2, middle});
        ASSERT_TRUE(edit().IsEditing()) << "the clear button empties the box and the edit goes on";
        EXPECT_EQ(edit().box()->GetText(), u"");
        EXPECT_EQ(entry_.name(), u"");
    }
}

} // namespace
