// The settings window drawn with the skin and texts the program ships, at
// both sizes the skin is drawn for; with TOLVAR_SHOTS set to a folder, each
// scene is saved there as a picture to look at.
#include "SettingsWindowTest.h"

#include "app/LanguageTable.h"
#include "phone/NewsFeed.h"
#include "platform/base/wstring.h"
#include "platform/device/ScreenPicture.h"
#include "platform/files/files.h"
#include "screens/phone/pages/MainMenuList.h"
#include "screens/settings/PictureView.h"
#include "ui/AppSkin.h"

#include <cstdlib>
#include <filesystem>

namespace settingswindow {
namespace {

constexpr char kShippedFiles[] = TOLVAR_DEVICE_FILES "/Program Files/Tolvar";

class SettingsWindowShotsTest : public SettingsWindowTest {
protected:
    void UseShippedLooks(int width, int height)
    {
        EditControlManager::Instance().EndEdit(false);
        CloseScreen();
        OpenScreen(width, height, {.red = 0x15, .green = 0x21, .blue = 0x3a, .alpha = 255});
        const std::string name = "Quillent Default " + std::to_string(width) + "x" + std::to_string(height);
        CreateDirectoryW(u"\\skins", nullptr);
        std::filesystem::copy_file(std::string(kShippedFiles) + "/skins/" + name + ".qlt",
                                   Host(u"\\skins") / (name + ".qlt"),
                                   std::filesystem::copy_options::overwrite_existing);
        skin_ = std::make_unique<AppSkin>();
        ASSERT_TRUE(skin_->Load(u"\\skins", u"qlt", platform::ToUtf16(name)));
        SkinElement::SetSkin(skin_.get());
        CreateDirectoryW(u"\\lang", nullptr);
        std::filesystem::copy_file(std::string(kShippedFiles) + "/lang/1033.lng", Host(u"\\lang\\1033.lng"),
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
        MainMenuList::InstallMenuStyles();
        owner_ = Place(std::make_unique<WindowOwner>());
        size_ = std::to_string(width) + "x" + std::to_string(height);
    }

    // Paints the tree and saves it as the scene's picture when asked to.
    void Shoot(const std::string& scene)
    {
        Settle();
        Paint();
        const char* folder = std::getenv("TOLVAR_SHOTS");
        if (!folder)
            return;
        const Surface::Pixels pixels = display_->backSurface().Lock();
        ASSERT_TRUE(pixels);
        platform::ScreenImage image{.width = width_, .height = height_};
        for (int y = 0; y < height_; ++y)
            image.pixels.insert(image.pixels.end(), pixels.Row(y), pixels.Row(y) + width_);
        EXPECT_TRUE(platform::SaveScreenPicture(image, std::filesystem::path(folder) /
                                                           ("settings-" + scene + "-" + size_ + ".png")));
    }

    void Back()
    {
        Top().GoBack();
        Settle();
    }

    std::string size_;
};

TEST_F(SettingsWindowShotsTest, EveryPageKindDrawsWithTheShippedSkin)
{
    NewsFeed::Items() = {
        {u"Tolvar 3.0 is here", u"Faster contacts, a new dial pad and fresh skins.", u"http://n/1"},
        {u"Tips", u"Hold a contact to call its default number.", u""}};
    NewsFeed::SetUnread(1);
    for (const auto [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        UseShippedLooks(width, height);
        Open();
        Shoot("first-page");

        OpenRow(1);
        auto& master = static_cast<CheckOptionItem&>(*Top().item().FindById(Id::Master));
        master.SetOn(false);
        TapRow(RowOf(Id::Text), 40);
        static_cast<TextOptionItem&>(*Top().item().FindById(Id::Text)).SetText(u"030");
        List().InvalidateItem(-1);
        Shoot("master-off-text-inline");
        List().SetScrollOffset(List().items()[4].top - 10, ListControl::Overscroll::Denied);
        List().InvalidateItem(-1);
        Shoot("pinned-caption");
        List().SetScrollOffset(0, ListControl::Overscroll::Denied);
        static_cast<TextOptionItem&>(*Top().item().FindById(Id::Text)).SetText(u"");
        TapRow(RowOf(Id::Sound), 10);
        Shoot("hint-and-sound");

        OpenRow(RowOf(Id::Choice));
        Shoot("choice-page");
        Back();
        Back();

        OpenRow(RowOf(Id::Masks));
        MenuItem* menu = MenuBar::FindItem(Top().menuBar().items(), OptionsMenuBar::MaskMenu);
        ASSERT_NE(menu, nullptr);
        Top().menuBar().SetOpenItem(MenuBar::Opening::Open, menu, Top().menuBar().items());
        Shoot("list-submenu");
        Top().menuBar().SetOpenItem(MenuBar::Opening::Close, menu, Top().menuBar().items());
        Back();

        OpenRow(RowOf(Id::News));
        EXPECT_EQ(Top().item().childCount(), 2u);
        Shoot("news");
        Back();

        OpenRow(RowOf(Id::About));
        Shoot("about");
        Back();

        const BitmapImage* preview = skin_->GetImage(SkinImageId::SkinPreview);
        ASSERT_NE(preview, nullptr);
        PictureView* view =
            Top().ShowPopup(std::make_unique<PictureView>(OptionPageWindow::kPreviewId, *preview));
        view->SetRect(RECT{0, 0, width, height});
        Shoot("skin-preview");
        view->ClosePopup(PopupResult::Accepted);
        Settle();
        CallMovingClock([&] { Top().menuBar().TriggerCommand(OptionsMenuBar::Cancel); });
        Settle();
        EXPECT_EQ(SettingsWindow::Current(), nullptr);
    }
    NewsFeed::Items().clear();
    NewsFeed::SetUnread(0);
}

} // namespace
} // namespace settingswindow
