// The contact card as the program ships it: the default skin and the English
// texts, at both screen sizes the skin is drawn for. With TOLVAR_SHOTS set
// to a folder, each scene is also saved there as a picture to look at.
#include "screens/contacts/ContactCardTest.h"

#include "app/FileHelpers.h"
#include "app/LanguageTable.h"
#include "data/ContactsDatabase.h"
#include "platform/base/wstring.h"
#include "platform/com/com.h"
#include "platform/device/ScreenPicture.h"
#include "platform/files/files.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactPhotoView.h"
#include "support/TestPictures.h"
#include "ui/AppSkin.h"
#include "ui/Display.h"
#include "ui/Skin.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace contactcard;
using namespace CardField;
using Mode = ContactCardOwner::Mode;
using View = ContactCardOwner::View;

constexpr char kBuiltFiles[] = TOLVAR_DEVICE_FILES "/Program Files/Tolvar";

class ContactCardDefaultSkinTest : public ContactCardTest {
protected:
    void SetUp() override
    {
        ContactCardTest::SetUp();
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    }
    void TearDown() override
    {
        owner_.photo_.reset();
        ContactCardTest::TearDown();
        CoUninitialize();
    }

    // The screen of this size with the default skin drawn for it and the
    // English texts.
    void UseDefaultSkin(int width, int height)
    {
        OpenScreen(width, height);
        const std::string name = "Quillent Default " + std::to_string(width) + "x" + std::to_string(height);
        CreateDirectoryW(u"\\skins", nullptr);
        std::filesystem::copy_file(std::string(kBuiltFiles) + "/skins/" + name + ".qlt",
                                   Host(u"\\skins") / (name + ".qlt"),
                                   std::filesystem::copy_options::overwrite_existing);
        skin_ = std::make_unique<AppSkin>();
        ASSERT_TRUE(skin_->Load(u"\\skins", u"qlt", platform::ToUtf16(name)));
        SkinElement::SetSkin(skin_.get());
        CreateDirectoryW(u"\\lang", nullptr);
        std::filesystem::copy_file(std::string(kBuiltFiles) + "/lang/1033.lng", Host(u"\\lang\\1033.lng"),
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
        card_ = nullptr;
    }

    // Paints the tree and, when asked for, saves it.
    void Shoot(const std::string& scene)
    {
        Paint();
        const char* folder = std::getenv("TOLVAR_SHOTS");
        if (!folder)
            return;
        const Surface::Pixels pixels = display_->backSurface().Lock();
        ASSERT_TRUE(pixels);
        platform::ScreenImage image{.width = width_, .height = height_};
        for (int y = 0; y < height_; ++y)
            image.pixels.insert(image.pixels.end(), pixels.Row(y), pixels.Row(y) + width_);
        const std::string name =
            scene + "-" + std::to_string(width_) + "x" + std::to_string(height_) + ".png";
        EXPECT_TRUE(platform::SaveScreenPicture(image, std::filesystem::path(folder) / name));
    }

    // A contact with a photo: a sunset of bands, wider than high.
    std::unique_ptr<ContactRecord> WithPhoto(std::unique_ptr<ContactRecord> contact)
    {
        ContactsDatabase::SetDataFolder(u"\\Data");
        CreateFolderTree(ContactsDatabase::ImagesFolder(), FolderCreation::WithParents);
        Pixels pixels{160, 120, {}};
        for (UINT y = 0; y < pixels.height; ++y)
            for (UINT x = 0; x < pixels.width; ++x)
                pixels.argb.push_back(0xFF000000u | (uint32_t(255 - y) << 16) | (uint32_t(90 + y) << 8) |
                                      uint32_t(60 + x / 2));
        contact->photoFileName = u"sunset.png";
        const std::vector<BYTE> png = MakePng(pixels, PngKind::Rgb);
        WriteHostFile(contact->PhotoPath(),
                      std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        const int side = SkinImageHeight(SkinImageId::CallerPhoto);
        EXPECT_TRUE(contact->LoadPhotoImage(uint32_t(side), PhotoBox::Fill, &owner_.photo_, nullptr));
        return contact;
    }
};

TEST_F(ContactCardDefaultSkinTest, EveryFieldHasItsIconLabelAndGroupTitleInTheShippedSkinAndTexts)
{
    for (const auto [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        UseDefaultSkin(width, height);
        Skin* skin = SkinElement::skin();
        for (uint32_t field = 0; field < Count; ++field) {
            SCOPED_TRACE(field);
            const int icon = CardFieldIcon(field, false);
            if (field != Anniversary)
                ASSERT_NE(skin->GetImage(uint32_t(icon)), nullptr);
            if (field != Notes)
                EXPECT_FALSE(GetLanguageString(CardFieldLabel(field)).empty());
            EXPECT_FALSE(GetLanguageString(CardGroupTitle(CardFieldGroup(field))).empty());
        }
        ASSERT_NE(skin->GetImage(SkinImageId::CardSimPhoneIcon), nullptr);
    }
}

TEST_F(ContactCardDefaultSkinTest, ScenesAtBothSizes)
{
    using callhistory::AsFileTime;
    using callhistory::At;
    for (const auto [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        UseDefaultSkin(width, height);
        owner_ = {};

        std::unique_ptr<ContactRecord> full = WithPhoto(MakeContact({0, 1, 3, 22, 24}));
        Fill(*full, EmailFirst, u"alice.archer@harbour.example");
        Fill(*full, WebPage, u"https://harbour.example/alice");
        Fill(*full, Manager, u"Beatrice Bell");
        Fill(*full, Spouse, u"Sam Archer");
        full->firstName = u"Alice";
        full->fileAs = u"Archer, Alice";
        full->company = u"Harbour Works";
        full->SetAddress(2, u"12 Long Harbour Road", u"Springfield", u"Westshire", u"12345", u"Freedonia");
        Fill(*full, Categories, u"Business, Sailing club, Neighbours");
        Fill(*full, Notes,
             u"Met at the harbour fair; prefers calls after six, never on Sundays, and asks every time about "
             u"the "
             u"boat, the garden and the grandchildren before getting to the point.");
        owner_.contact_ = full.get();
        Open();
        Shoot("card-photo-top");
        ContactPhotoView* view = root_->ShowPopup(std::make_unique<ContactPhotoView>(full.get()));
        ASSERT_NE(view, nullptr);
        EXPECT_GT(view->pictureRect().right, view->pictureRect().left);
        Shoot("photo-view");
        view->ClosePopup(PopupResult::Accepted);
        card_->SetScrollOffset(card_->contentHeight() - height, ListControl::Overscroll::Denied);
        Shoot("card-photo-end");

        std::unique_ptr<BitmapImage> photo = std::move(owner_.photo_);
        const std::unique_ptr<ContactRecord> plain = MakeContact({0});
        Fill(*plain, EmailFirst, u"archer@example.org");
        owner_.contact_ = plain.get();
        Open();
        Shoot("card-no-photo");

        const std::unique_ptr<ContactRecord> sim = MakeContact({0, 24}, ContactKind::Sim);
        sim->lastName = u"Bob SIM";
        owner_.contact_ = sim.get();
        Open();
        Shoot("card-sim");

        std::vector<std::unique_ptr<CallLogEntry>> calls;
        for (const auto& [kind, number, start] :
             {std::tuple{CallKind::Incoming, u"030123450", At(0, 11, 5)},
              std::tuple{CallKind::Missed, u"030123451", At(0, 8, 40)},
              std::tuple{CallKind::Outgoing, u"030123450", At(-1, 18, 15)},
              std::tuple{CallKind::Missed, u"030123453", At(-1, 9, 2)},
              std::tuple{CallKind::Outgoing, u"030123450", At(-9, 14, 30)}}) {
            auto entry = std::make_unique<CallLogEntry>();
            entry->Kind = kind;
            entry->Number = number;
            entry->StartTime = AsFileTime(start);
            entry->EndTime = AsFileTime(start + 272 * (callhistory::kMinute / 60));
            owner_.calls_.push_back(entry.get());
            calls.push_back(std::move(entry));
        }
        owner_.contact_ = full.get();
        owner_.photo_ = std::move(photo);
        owner_.callToSelect_ = calls[2].get();
        Open(View::Calls);
        Shoot("card-calls");
        owner_.calls_.clear();

        owner_.mode_ = Mode::ChooseFields;
        Open();
        card_->markedFields()[1].marked = false;
        card_->InvalidateItem(-1);
        Shoot("card-choose-fields");
        owner_.mode_ = Mode::View;
        owner_.contact_ = nullptr;
        root_->RemoveChild(card_);
        card_ = nullptr;
    }
}

} // namespace
