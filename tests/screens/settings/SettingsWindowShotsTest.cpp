// The settings window drawn with the skin and texts the program ships, at
// both sizes the skin is drawn for; with TOLVAR_SHOTS set to a folder, each
// scene is saved there as a picture to look at.
#include "SettingsWindowTest.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "phone/NewsFeed.h"
#include "platform/files/files.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/phone/pages/MainMenuList.h"
#include "screens/settings/FontChooser.h"
#include "screens/settings/PictureView.h"
#include "ui/AppSkin.h"
#include "ui/EditBox.h"
#include "ui/EditControlManager.h"
#include "ui/TextDrawing.h"

#include <filesystem>

namespace settingswindow {
namespace {

// The two literals are joined by the compiler, so TOLVAR_DEVICE_FILES has to expand to a string
// literal.
constexpr char kShippedFiles[] = TOLVAR_DEVICE_FILES "/Program Files/Tolvar";

class SettingsWindowShotsTest : public SettingsWindowTest {
protected:
    // Replaces the test skin and the 240 x 320 screen of the base SetUp. It has to run before
    // Open, which shows the window on owner_ at the current screen size; the owner is new each
    // time, so it holds no earlier answers.
    void UseShippedLooks(int width, int height)
    {
        // An edit still open would belong to the screen that is about to be replaced.
        EditControlManager::Instance().EndEdit(false);
        OpenScreen(width, height, {.red = 0x15, .green = 0x21, .blue = 0x3a, .alpha = 255});
        UseShippedSkin(kShippedFiles);
        MainMenuList::InstallMenuStyles();
        owner_ = Place(std::make_unique<WindowOwner>());
    }

    void ShootScene(const std::string& scene)
    {
        // Lets a slide or a redraw finish, so that the picture shows the scene at rest.
        Settle();
        Shoot("settings-" + scene);
    }

    void Back()
    {
        Top().GoBack();
        Settle();
    }
};

TEST_F(SettingsWindowShotsTest, EveryPageKindDrawsWithTheShippedSkin)
{
    NewsFeed::Items() = {
        {u"Tolvar 3.0 is here", u"Faster contacts, a new dial pad and fresh skins.", u"http://n/1"},
        {u"Tips", u"Hold a contact to call its default number.", u""}};
    NewsFeed::SetUnread(1);
    for (const auto& [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        UseShippedLooks(width, height);
        Open();
        ShootScene("first-page");

        OpenRow(1);
        auto& master = static_cast<CheckOptionItem&>(*Top().item().FindById(Id::Master));
        // Switches off the box that "Dependent" was built to depend on, so the scene shows that
        // row under a master that is off.
        master.SetOn(false);
        TapRow(RowOf(Id::Text), 40);
        static_cast<TextOptionItem&>(*Top().item().FindById(Id::Text)).SetText(u"030");
        // The text was set on the item and not typed, so the list is invalidated by hand before
        // the picture is taken.
        List().InvalidateItem(-1);
        ShootScene("master-off-text-inline");
        // Asks for a position 10 pixels above the top of row 4, so that a strip of the row before
        // stays in view. With the first child in row 1, row 4 is the "Choices" heading.
        List().SetScrollOffset(List().items()[4].top - 10, ListControl::Overscroll::Denied);
        List().InvalidateItem(-1);
        ShootScene("pinned-caption");
        List().SetScrollOffset(0, ListControl::Overscroll::Denied);
        // Emptied again, so that the row has its hint to show instead of "030".
        static_cast<TextOptionItem&>(*Top().item().FindById(Id::Text)).SetText(u"");
        TapRow(RowOf(Id::Sound), 10);
        ShootScene("hint-and-sound");

        OpenRow(RowOf(Id::Choice));
        ShootScene("choice-page");
        // Two steps, from the choices to "Page" and from there to the root: RowOf searches the top
        // page only, and the masks row is on the root.
        Back();
        Back();

        OpenRow(RowOf(Id::Masks));
        MenuItem* menu = MenuBar::FindItem(Top().menuBar().items(), OptionsMenuBar::MaskMenu);
        ASSERT_NE(menu, nullptr);
        // The submenu is opened and closed through the menu bar itself, without a tap, and is
        // closed again before the page is left.
        Top().menuBar().SetOpenItem(MenuBar::Opening::Open, menu, Top().menuBar().items());
        ShootScene("list-submenu");
        Top().menuBar().SetOpenItem(MenuBar::Opening::Close, menu, Top().menuBar().items());
        Back();

        OpenRow(RowOf(Id::News));
        EXPECT_EQ(Top().item().childCount(), 2u);
        ShootScene("news");
        Back();

        OpenRow(RowOf(Id::About));
        ShootScene("about");
        Back();

        OpenRow(RowOf(Id::Fonts));
        LOGFONTW font{};
        // A negative lfHeight asks for a character height rather than a cell height. It is 40 at
        // width 480 and 20 at width 240, in step with the screen.
        font.lfHeight = -(width >= 480 ? 40 : 20);
        font.lfWeight = FW_BOLD;
        font.lfQuality = CLEARTYPE_QUALITY;
        // Copies the 12 letters of the name without a terminator; the zeroed LOGFONTW supplies it.
        std::copy_n(u"DejaVu Serif", 12, font.lfFaceName);
        // Set before the row is opened, so that the chooser comes up with this font.
        static_cast<FontOptionItem&>(*Top().item().FindById(Id::Fonts + 1)).SetLogfont(font);
        OpenRow(RowOf(Id::Fonts + 1));
        ShootScene("font-chooser");
        Tap(POINT{width / 2, Top().fontChooser()->preview().ScreenRect().top + 10});
        ShootScene("font-faces");
        // Three steps: out of the faces, the chooser and the fonts page, back to the root.
        Back();
        Back();
        Back();

        const BitmapImage* preview = skin_->GetImage(SkinImageId::SkinPreview);
        ASSERT_NE(preview, nullptr);
        // Shown straight as a popup with the picture of the skin in use, not through the menu's
        // preview command.
        PictureView* view =
            Top().ShowPopup(std::make_unique<PictureView>(OptionPageWindow::kPreviewId, *preview));
        view->SetRect(RECT{0, 0, width, height});
        ShootScene("skin-preview");
        view->ClosePopup(PopupResult::Accepted);
        Settle();
        CallMovingClock([&] { Top().menuBar().TriggerCommand(OptionsMenuBar::Cancel); });
        Settle();
        // The window has to be gone before the next size replaces the screen and opens another.
        EXPECT_EQ(SettingsWindow::Current(), nullptr);
    }
    // The feed is static and this fixture does not clear it on the way out, so the test does.
    NewsFeed::Items().clear();
    NewsFeed::SetUnread(0);
}

// A text row edited in place looks as it does drawn: the edit box stands on
// the line the row draws its text on, centred in the row at the height of
// the text, and ends before the clear button, whose tap empties the box
// while the typing goes on.
TEST_F(SettingsWindowShotsTest, ATextRowEditedInPlaceKeepsItsTextLineAndItsClearButton)
{
    EditControlManager& edit = EditControlManager::Instance();
    for (const auto& [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        UseShippedLooks(width, height);
        Open();
        OpenRow(1);
        // The box must hold some text, or finding it empty after the tap on the clear button would
        // prove nothing.
        static_cast<TextOptionItem&>(*Top().item().FindById(Id::Text)).SetText(u"030");
        const int row = RowOf(Id::Text);
        // The first tap selects the row, the second starts the edit.
        TapRow(row, width / 2);
        TapRow(row, width / 2);
        ASSERT_TRUE(edit.IsEditing());

        // Only the height matters here: without wrapping, one word gives the height of one line in
        // this font.
        RECT line{0, 0, width, 0};
        ASSERT_TRUE(MeasureText(SkinElement::MeasuringDC(),
                                AppSettings::Instance().GetFont(FontSlot::ContactLine), u"Text", line, 0));
        const RECT box = edit.box()->Rect();
        EXPECT_EQ(box.bottom - box.top, line.bottom - line.top) << "one line of text high";
        // Divided by 2.0 to keep half pixels: a box from 101 to 120 has its centre at 110.5, which
        // still matches a row centre of 110.
        EXPECT_NEAR((box.top + box.bottom) / 2.0, RowCentre(row), 1.0) << "centred in the row";
        EXPECT_GE(box.left, SkinImageWidth(SkinImageId::ValueBox) / 3) << "inside the value box";
        EXPECT_LE(box.right, width - SkinImageWidth(SkinImageId::ClearButton)) << "the clear button free";
        ShootScene("text-editing");

        // Aims at the middle of the button at the right edge: one 16 pixels wide on a 240-pixel
        // screen would be tapped at x 232.
        TapRow(row, width - SkinImageWidth(SkinImageId::ClearButton) / 2);
        ASSERT_TRUE(edit.IsEditing()) << "the clear button empties the box and the edit goes on";
        EXPECT_EQ(edit.box()->GetText(), u"");
        // The edit is still open at this point; CancelWindow ends it before it closes the pages.
        CancelWindow();
    }
}

} // namespace
} // namespace settingswindow
