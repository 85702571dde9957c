// The file chooser as its callers see it: a popup of an owner that records
// how it ended and what it chose, over a device whose folders the test lays
// out, on a test skin whose label bands are 40 pixels high, more than a
// line of their font.
#include "support/MovingClock.h"
#include "support/ScreenTest.h"
#include "support/TestPictures.h"
#include "support/TestSkin.h"
#include "support/TextRecorder.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/Resources.h"
#include "image/Image.h"
#include "platform/com/com.h"
#include "screens/phone/pages/MainMenuList.h"
#include "screens/settings/FileChooserMenuBar.h"
#include "screens/settings/FileChooserTitle.h"
#include "screens/settings/FileChooserWindow.h"
#include "screens/settings/FileListControl.h"
#include "screens/settings/ImageCropMenuBar.h"
#include "screens/settings/ImageCropWindow.h"
#include "ui/MenuItem.h"
#include "ui/WaitCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chooserwindow {
namespace {

// Goes into the skins as the height of size entry 102; the expected label and list positions are
// built from it.
constexpr int kLabel = 40;
constexpr std::u16string_view kMedia = u"\\Program Files\\Media";
constexpr std::u16string_view kProgram = u"\\Program Files";

// What the chooser answered, read in the callbacks as a caller reads it.
struct ChooserAnswer {
    PopupResult result = PopupResult::Cancelled;
    std::u16string path;
    // Width, then height; stays empty when the chooser closed without a cropped picture.
    std::optional<std::pair<uint32_t, uint32_t>> pictureSize;
};

class ChooserOwner : public SkinElement {
public:
    ChooserOwner() : SkinElement(0) {}
    void OnMessageOk(SkinElement* popup) override { Record(popup, PopupResult::Accepted); }
    void OnMessageCancel(SkinElement* popup) override { Record(popup, PopupResult::Cancelled); }

    // Empty until a chooser ends, so a test can tell "still open" from "cancelled". A later
    // chooser overwrites it; a test that waits for a second answer resets it first.
    std::optional<ChooserAnswer> answer;

private:
    // Both callbacks end here and differ only in the result. Path and picture size are copied out
    // during the callback, so the answer does not depend on the window afterwards. A popup of
    // another type leaves the answer as it was.
    void Record(SkinElement* popup, PopupResult result)
    {
        const auto* chooser = dynamic_cast<const FileChooserWindow*>(popup);
        if (!chooser)
            return;
        answer = ChooserAnswer{result, chooser->GetSelectedPath(), std::nullopt};
        if (const Image* picture = chooser->croppedPicture())
            answer->pictureSize = std::pair{picture->width(), picture->height()};
    }
};

class FileChooserWindowTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The pictures chooser lists and decodes through the imaging component.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        // A chooser given an empty start folder falls back to the program folder, which the Home
        // test relies on.
        SetAppFolder(kProgramFolder, kProgram);
        SetAppFolder(kMediaFolder, kMedia);
        // The list reads real folders on the host's disk, so the default start folder has to exist
        // before a chooser opens.
        std::filesystem::create_directories(Host(kMedia));
        OpenScreen(480, 800);
        UseSkin({.width = 480, .height = 800, .sizes = {{102, {4, kLabel}}, {3, {10, 10}}}});
        // Text 520 is what the path label shows at the device's root, where the folder's own path
        // is empty.
        UseTexts(u"||520|My Device||\n||731|Up||\n||733|Open||\n||718|Cancel||\n||719|OK||\n");
        // Paired with the End in TearDown.
        CallMovingClock([] { WaitCursor::Begin(); });
        owner_ = Place(std::make_unique<ChooserOwner>());
    }
    void TearDown() override
    {
        // The screen closes before COM is uninitialised, because COM objects have to be released
        // while it is still running.
        CloseScreen();
        WaitCursor::End();
        CoUninitialize();
        ScreenTest::TearDown();
    }

    // Opens a chooser for purpose 0 without a file filter; tests that need another purpose or a
    // filter build the window themselves. The window is handed over to the owner, and chooser_
    // only points at it.
    FileChooserWindow* Show(ChooserMode mode, std::u16string start = std::u16string(kMedia),
                            std::u16string caption = {})
    {
        chooser_ = owner_->ShowPopup(
            std::make_unique<FileChooserWindow>(mode, 0, std::move(start), 5, std::u16string_view(), caption),
            OwnerView::Hidden);
        return chooser_;
    }
    // The command must exist on the bar, since the found item is dereferenced at once.
    MenuItem& Key(int command) { return *MenuBar::FindItem(chooser_->menuBar().items(), command); }
    void Command(int command) { chooser_->menuBar().TriggerCommand(command); }
    // Writes a BMP of a single colour, so only its size matters: 64 by 48 makes 3072 equal pixels.
    void Picture(std::u16string_view path, UINT width, UINT height)
    {
        const std::vector<BYTE> bmp =
            MakeBmp(Pixels{width, height, std::vector<uint32_t>(size_t(width) * height, 0xFF3060A0)});
        // The length is passed along because a BMP contains zero bytes, at which a plain C string
        // would end.
        WriteHostFile(path, std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()));
    }

    ChooserOwner* owner_ = nullptr;
    // The chooser shown last. Tests that call ShowPopup themselves assign it too, so that Key and
    // Command reach the right menu bar.
    FileChooserWindow* chooser_ = nullptr;
};

TEST_F(FileChooserWindowTest, TheLabelsStandOnTopAndTheListTakesTheRoomOfAMissingCaption)
{
    // With a caption the bands stack up as caption 0 to 40, path 40 to 80, then the list down to
    // the menu bar.
    Show(ChooserMode::Folders, std::u16string(kMedia), u"Save in");
    ASSERT_NE(chooser_->captionLabel(), nullptr);
    EXPECT_EQ(chooser_->captionLabel()->rect().top, 0);
    EXPECT_EQ(chooser_->captionLabel()->height(), kLabel);
    EXPECT_EQ(chooser_->captionLabel()->text(), u"Save in");
    EXPECT_EQ(chooser_->pathLabel().rect().top, kLabel);
    EXPECT_EQ(chooser_->list().rect().top, 2 * kLabel);
    // Kept for the comparison below, as chooser_ will point at another window by then.
    const int withCaption = chooser_->list().height();
    EXPECT_EQ(chooser_->list().rect().bottom, chooser_->menuBar().rect().top);
    EXPECT_EQ(chooser_->menuBar().rect().bottom, 800);
    chooser_->ClosePopup(PopupResult::Cancelled);
    Pass();

    Show(ChooserMode::Folders);
    EXPECT_EQ(chooser_->captionLabel(), nullptr);
    EXPECT_EQ(chooser_->pathLabel().rect().top, 0);
    EXPECT_EQ(chooser_->list().rect().top, kLabel);
    // The list's bottom stays at the menu bar while its top moves from 80 up to 40, so it gains
    // exactly one band.
    EXPECT_EQ(chooser_->list().height(), withCaption + kLabel);
}

TEST_F(FileChooserWindowTest, EachLabelsTextStandsInTheMiddleOfItsBand)
{
    Show(ChooserMode::Folders, std::u16string(kMedia), u"Save in");
    Pass();
    // Has to exist before Paint, or the labels' draw calls would go unrecorded.
    TextRecorder recorder;
    Paint();
    const struct {
        const char* name;
        std::u16string text;
        int bandTop;
    } cases[] = {
        {.name = "the caption", .text = u"Save in", .bandTop = 0},
        {.name = "the path", .text = std::u16string(kMedia), .bandTop = kLabel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawn = std::ranges::find(recorder.texts(), c.text, &DrawnText::text);
        ASSERT_NE(drawn, recorder.texts().end());
        // If the line filled the band, the space above and below would be nil and the centring
        // check would prove nothing.
        ASSERT_LT(drawn->extent.cy, kLabel) << "a line lower than the band";
        // A room of the line's own height, as far from the band's top as
        // from its bottom; DrawTextW would leave a taller one's line at its top.
        EXPECT_NEAR(drawn->rect.bottom - drawn->rect.top, drawn->extent.cy, 1);
        EXPECT_NEAR(drawn->rect.top - c.bandTop, c.bandTop + kLabel - drawn->rect.bottom, 1);
    }
}

TEST_F(FileChooserWindowTest, ThePathLabelFollowsTheFolderAndUpIsDisabledAtTheRoot)
{
    Show(ChooserMode::Files);
    Pass();
    EXPECT_EQ(chooser_->pathLabel().text(), kMedia);
    EXPECT_FALSE(Key(FileChooserMenuBar::Up).Has(MenuState::Disabled));
    // The first Up leads from \Program Files\Media to \Program Files, the second to the root,
    // whose path is the empty string.
    Command(FileChooserMenuBar::Up);
    Command(FileChooserMenuBar::Up);
    Pass();
    EXPECT_EQ(chooser_->list().currentFolder(), u"");
    EXPECT_EQ(chooser_->pathLabel().text(), u"My Device");
    EXPECT_TRUE(Key(FileChooserMenuBar::Up).Has(MenuState::Disabled));
}

TEST_F(FileChooserWindowTest, ADisabledKeyIsDrawnInTheBarsDisabledLabelColours)
{
    namespace I = SkinImageId;
    // The test skin's neighbouring colour sets draw alike in 5-6-5: the
    // disabled labels take the last set's colours, which stand apart.
    constexpr uint32_t kNormal = ColorSetId::MenuBarLabels;
    // Doubles as the source of the colours copied in below and as the set the pixel search looks
    // for.
    constexpr uint32_t kDisabled = kSkinColorSetCount - 1;
    const TestImageSize key{.width = 100, .height = 60};
    UseSkin({.width = 480,
             .height = 800,
             .sizes = {{102, {4, kLabel}},
                       {I::MenuBarCell, key},
                       {I::MenuBarLabelBox, {90, 30}},
                       {I::MenuBarImageBand, {1, 30}},
                       {I::TemplatesBackKey, key},
                       {I::ChooserUpKey, key},
                       {I::OptionsResetKey, key},
                       {I::TemplatesSendKey, key}}},
            [](SkinContent& content) {
                // The third set after the normal labels' one is what disabled labels are drawn
                // with. It gets the last set's colours here, so a disabled label cannot be
                // mistaken for a normal one.
                content.colorSets[ColorSetId::MenuBarLabels + 3] = content.colorSets[kDisabled];
            });
    MainMenuList::InstallMenuStyles();
    Show(ChooserMode::Files);
    Pass();
    // Whether the up key's cell on the screen shows the text colour of the
    // colour set.
    const auto upLabelIn = [&](uint32_t colourSet) {
        // Painting on each call makes the search see the key's present state, not pixels left from
        // before the folder changed.
        Paint();
        const MenuBar& bar = chooser_->menuBar();
        const MenuItem::Cell& cell = Key(FileChooserMenuBar::Up).cell();
        // The cell's position is relative to the menu bar, while At reads screen pixels, so the
        // bar's corner is added.
        const int left = bar.rect().left + cell.x;
        const int top = bar.rect().top + cell.y;
        // The screen is compared in 5-6-5, so the colour is reduced the same way first; the full
        // value would not match.
        const uint16_t text = TestSkinColorSet(colourSet)[0].To565();
        for (int y = top; y < top + cell.height; ++y)
            for (int x = left; x < left + cell.width; ++x)
                if (At(x, y) == text)
                    return true;
        return false;
    };
    ASSERT_FALSE(Key(FileChooserMenuBar::Up).Has(MenuState::Disabled));
    // Each state is checked for both colours: one must be there and the other must not. A label
    // drawn in the wrong set fails twice, and a colour that is always somewhere in the cell cannot
    // pass.
    EXPECT_TRUE(upLabelIn(kNormal));
    EXPECT_FALSE(upLabelIn(kDisabled));

    Command(FileChooserMenuBar::Up);
    Command(FileChooserMenuBar::Up);
    Pass();
    ASSERT_TRUE(Key(FileChooserMenuBar::Up).Has(MenuState::Disabled));
    EXPECT_FALSE(upLabelIn(kNormal));
    EXPECT_TRUE(upLabelIn(kDisabled));
}

TEST_F(FileChooserWindowTest, HomeGoesToTheStartFolderOrToTheProgramFolderWithoutOne)
{
    std::filesystem::create_directories(Host(u"\\export"));
    Show(ChooserMode::Files, u"\\export");
    Command(FileChooserMenuBar::Home);
    EXPECT_EQ(chooser_->list().currentFolder(), u"\\export");
    chooser_->ClosePopup(PopupResult::Cancelled);
    Pass();

    // This chooser shares purpose 0 with the one before, which ended in \export. Home is still
    // expected to lead to the fallback start folder and not back there.
    Show(ChooserMode::Files, u"");
    EXPECT_EQ(chooser_->startFolder(), kProgram);
    Command(FileChooserMenuBar::Home);
    EXPECT_EQ(chooser_->list().currentFolder(), kProgram);
}

TEST_F(FileChooserWindowTest, TheFoldersChooserReturnsTheFolderShownEvenAnEmptyOne)
{
    std::filesystem::create_directories(Host(u"\\Program Files\\Media\\Empty"));
    Show(ChooserMode::Folders);
    EXPECT_EQ(Key(FileChooserMenuBar::Choose).textId(), StringId::TemplatesSend);
    // Empty is the only folder the test puts into Media, so it is row 0.
    chooser_->list().OpenItem(0);
    ASSERT_EQ(chooser_->list().currentFolder(), u"\\Program Files\\Media\\Empty");
    // Refreshes the keys by hand, as no Pass runs between opening the folder and the check.
    chooser_->menuBar().UpdateCommandUI();
    // In this mode the folder shown is itself the answer, so a list without rows still leaves
    // something to choose. The next test expects the opposite of a files chooser.
    EXPECT_FALSE(Key(FileChooserMenuBar::Choose).Has(MenuState::Disabled));
    Command(FileChooserMenuBar::Choose);
    ASSERT_TRUE(owner_->answer);
    EXPECT_EQ(owner_->answer->result, PopupResult::Accepted);
    EXPECT_EQ(owner_->answer->path, u"\\Program Files\\Media\\Empty");
}

TEST_F(FileChooserWindowTest, OtherChoosersOpenTheSelectedRowAndCannotChooseInAnEmptyFolder)
{
    std::filesystem::create_directories(Host(u"\\Program Files\\Media\\Empty"));
    WriteHostFile(u"\\Program Files\\Media\\a.qopt", "x");
    // Built here because Show takes no filter; this one lists only qopt files.
    chooser_ = owner_->ShowPopup(
        std::make_unique<FileChooserWindow>(ChooserMode::Files, 2, std::u16string(kMedia), 6, u"qopt"),
        OwnerView::Hidden);
    EXPECT_EQ(Key(FileChooserMenuBar::Choose).textId(), StringId::ChooserOpen);
    // The folder Empty takes row 0, so the file is row 1.
    chooser_->list().SetSelection(1, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    Command(FileChooserMenuBar::Choose);
    ASSERT_TRUE(owner_->answer);
    EXPECT_EQ(owner_->answer->path, u"\\Program Files\\Media\\a.qopt");

    // Without the reset the accepted answer from above would satisfy the later check that an
    // answer has arrived.
    owner_->answer.reset();
    Pass();
    Show(ChooserMode::Files);
    chooser_->list().ShowFolder(u"\\Program Files\\Media\\Empty");
    chooser_->menuBar().UpdateCommandUI();
    EXPECT_TRUE(Key(FileChooserMenuBar::Choose).Has(MenuState::Disabled));
    Command(FileChooserMenuBar::Cancel);
    ASSERT_TRUE(owner_->answer);
    EXPECT_EQ(owner_->answer->result, PopupResult::Cancelled);
}

TEST_F(FileChooserWindowTest, ACancelledCropLeavesTheChooserOpenAndAnAcceptedOneClosesItWithTheCutOut)
{
    // Wider than high, so that a quarter turn shows in the size of the cut-out.
    Picture(u"\\Program Files\\Media\\photo.bmp", 64, 48);
    Show(ChooserMode::Pictures);
    // Folder rows come first, so their count is the index of the first picture row.
    chooser_->list().OpenItem(chooser_->list().folderRowCount());
    auto* crop = dynamic_cast<ImageCropWindow*>(chooser_->popup());
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->path(), u"\\Program Files\\Media\\photo.bmp");
    auto& cropKeys = *dynamic_cast<ImageCropMenuBar*>(crop->FindChild(ImageCropMenuBar::kElementId));
    cropKeys.TriggerCommand(ImageCropMenuBar::Close);
    Pass();
    // Closing the crop window ends only the inner popup: the chooser is still the owner's popup,
    // in the same folder, and has reported nothing.
    EXPECT_EQ(owner_->popup(), chooser_);
    EXPECT_EQ(chooser_->popup(), nullptr);
    EXPECT_EQ(chooser_->list().currentFolder(), kMedia);
    EXPECT_FALSE(owner_->answer);

    chooser_->list().OpenItem(chooser_->list().folderRowCount());
    crop = dynamic_cast<ImageCropWindow*>(chooser_->popup());
    ASSERT_NE(crop, nullptr);
    // The quarter turn swaps the sides, so the 64 by 48 picture comes back as 48 by 64.
    crop->Turn(Turning::Clockwise);
    dynamic_cast<ImageCropMenuBar*>(crop->FindChild(ImageCropMenuBar::kElementId))
        ->TriggerCommand(ImageCropMenuBar::Accept);
    ASSERT_TRUE(owner_->answer);
    EXPECT_EQ(owner_->answer->result, PopupResult::Accepted);
    EXPECT_EQ(owner_->answer->path, u"\\Program Files\\Media\\photo.bmp");
    ASSERT_TRUE(owner_->answer->pictureSize);
    EXPECT_EQ(owner_->answer->pictureSize->first, 48u);
    EXPECT_EQ(owner_->answer->pictureSize->second, 64u);
}

TEST_F(FileChooserWindowTest, ACropWithoutAPictureStillClosesTheChooserAcceptedWithNone)
{
    Show(ChooserMode::Pictures);
    // The file does not exist, so no row could open it. The test sets the path and opens the crop
    // window directly, with no picture.
    chooser_->SetChosenPath(u"\\Program Files\\Media\\gone.jpg");
    chooser_->ShowCropWindow(nullptr, u"\\Program Files\\Media\\gone.jpg");
    // Accepting the inner popup closes the chooser as accepted too; the missing picture shows only
    // as an empty size.
    chooser_->popup()->ClosePopup(PopupResult::Accepted);
    ASSERT_TRUE(owner_->answer);
    EXPECT_EQ(owner_->answer->result, PopupResult::Accepted);
    EXPECT_FALSE(owner_->answer->pictureSize);
}

TEST_F(FileChooserWindowTest, EachPurposeOpensWhereItsLastChooserLeft)
{
    std::filesystem::create_directories(Host(u"\\Program Files\\Media\\Sounds"));
    chooser_ = owner_->ShowPopup(
        std::make_unique<FileChooserWindow>(ChooserMode::Audio, kSoundsSlot, std::u16string(kMedia), 5),
        OwnerView::Hidden);
    // The folder the list shows when the chooser closes is what gets remembered, even though it is
    // cancelled.
    chooser_->list().ShowFolder(u"\\Program Files\\Media\\Sounds");
    Command(FileChooserMenuBar::Cancel);
    Pass();
    // Purpose 0 has its own memory and opens at its start folder, untouched by the sounds chooser.
    Show(ChooserMode::Pictures);
    EXPECT_EQ(chooser_->list().currentFolder(), kMedia);
    Command(FileChooserMenuBar::Cancel);
    Pass();
    chooser_ = owner_->ShowPopup(
        std::make_unique<FileChooserWindow>(ChooserMode::Audio, kSoundsSlot, std::u16string(kMedia), 5),
        OwnerView::Hidden);
    // The start folder passed in was Media again; the remembered folder takes precedence over it.
    EXPECT_EQ(chooser_->list().currentFolder(), u"\\Program Files\\Media\\Sounds");
}

} // namespace
} // namespace chooserwindow
