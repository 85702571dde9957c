#include "support/ScreenTest.h"
#include "support/TestPictures.h"

#include "app/FileHelpers.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "platform/com/com.h"
#include "platform/windows/keyboard.h"
#include "screens/contacts/ContactPhotoView.h"

#include <string>
#include <string_view>

namespace {

constexpr SkinColor kWhite{.red = 255, .green = 255, .blue = 255};
constexpr uint16_t kWhite565 = 0xFFFF;
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;
// 18 : 1, left half red, right half blue.
constexpr UINT kWideWidth = 72;
constexpr UINT kWideHeight = 4;

// What the view answers its owner.
class PhotoViewOwner : public SkinElement {
public:
    PhotoViewOwner() : SkinElement(1) {}
    void OnMessageOk(SkinElement* popup) override { accepted += popup->id() == ContactPhotoView::kElementId; }
    int accepted = 0;
};

// A portrait screen, a skin whose shade has alpha and a contact whose photo
// file the test writes.
class ContactPhotoViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        OpenScreen(240, 320, kWhite);
        TestSkinOptions options{.width = 240, .height = 320};
        options.withAlpha = {SkinImageId::PhotoViewShade};
        UseSkin(options);
        ContactsDatabase::SetDataFolder(u"\\Data");
        ASSERT_TRUE(CreateFolderTree(ContactsDatabase::ImagesFolder(), FolderCreation::WithParents));
        contact_.id = -1;
        contact_.photoFileName = u"photo.bmp";
        owner_ = Place(std::make_unique<PhotoViewOwner>());
        // A fresh display's first paint leaves the background unfilled: its
        // clip is only set as that paint begins.
        Paint();
    }
    void TearDown() override
    {
        CloseScreen();
        CoUninitialize();
        ScreenTest::TearDown();
    }

    void WritePhoto(std::string_view bytes) { WriteHostFile(contact_.PhotoPath(), bytes); }
    void WriteWidePhoto()
    {
        const std::vector<BYTE> bmp = MakeBmp(
            Pixels::Quarters(kWideWidth, kWideHeight, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF));
        WritePhoto(std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()));
    }

    ContactPhotoView* Show() { return owner_->ShowPopup(std::make_unique<ContactPhotoView>(&contact_)); }

    static uint16_t Frame565() { return TestSkinColor(SkinColorId::DialogBackground).To565(); }

    ContactRecord contact_;
    PhotoViewOwner* owner_ = nullptr;
};

void ExpectRect(const RECT& actual, const RECT& expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

} // namespace

// Margin 12 (5 % of the width), inner box 216 x 296: the 18 : 1 photo takes
// the whole inner width and 12 rows in the middle of the box.
TEST_F(ContactPhotoViewTest, AWidePhotoFillsTheInnerWidthCentredAndFramedOverTheShade)
{
    WriteWidePhoto();
    const ContactPhotoView* view = Show();
    ExpectRect(view->pictureRect(), {12, 154, 228, 166});
    Paint();

    EXPECT_EQ(At(60, 160), kRed565) << "the photo's left half";
    EXPECT_EQ(At(180, 160), kBlue565) << "the photo's right half";
    for (const POINT& frame : {POINT{12, 154}, POINT{120, 154}, POINT{227, 160}, POINT{120, 165},
                               POINT{12, 160}, POINT{227, 165}}) {
        SCOPED_TRACE(testing::Message() << frame.x << ", " << frame.y);
        EXPECT_EQ(At(frame.x, frame.y), Frame565());
    }
    EXPECT_EQ(At(13, 155), kRed565) << "one pixel of frame";
    EXPECT_EQ(At(226, 164), kBlue565);

    // Dimmed alike all around the picture, the margin included: the white
    // background with the shade's colour blended in, neither of them alone.
    const uint16_t shaded = At(0, 0);
    EXPECT_NE(shaded, kWhite565);
    EXPECT_NE(shaded, TestSkinPixel565(SkinImageId::PhotoViewShade));
    EXPECT_LT(shaded >> 11, 0x1Fu) << "red darker";
    EXPECT_LT((shaded >> 5) & 0x3F, 0x3Fu) << "green darker";
    for (const POINT& outside :
         {POINT{120, 153}, POINT{120, 166}, POINT{11, 160}, POINT{228, 160}, POINT{239, 319}}) {
        SCOPED_TRACE(testing::Message() << outside.x << ", " << outside.y);
        EXPECT_EQ(At(outside.x, outside.y), shaded);
    }
}

TEST_F(ContactPhotoViewTest, EachResizeLoadsThePictureAgainForTheNewSize)
{
    WriteWidePhoto();
    const ContactPhotoView* view = Show();
    ExpectRect(view->pictureRect(), {12, 154, 228, 166});

    // Landscape 384 x 240: margin 12, box 360 x 216.
    owner_->SetRect({0, 0, 384, 240});
    ExpectRect(view->pictureRect(), {12, 110, 372, 130});

    // The photo's file changed meanwhile: the next size shows what it holds.
    WritePhoto("not a picture");
    owner_->SetRect({0, 0, 240, 320});
    ExpectRect(view->pictureRect(), {});
}

TEST_F(ContactPhotoViewTest, TheOpeningTapDoesNotCloseTheViewTheNextTapAndAKeyDo)
{
    WriteWidePhoto();
    const POINT point{120, 40};
    Down(point);
    Show();
    // The opening tap's release, with no press seen by the view.
    Release(point);
    EXPECT_EQ(owner_->accepted, 0);
    ASSERT_NE(owner_->popup(), nullptr);

    Tap(point);
    EXPECT_EQ(owner_->accepted, 1);
    EXPECT_EQ(owner_->popup(), nullptr);

    Show();
    Pass();
    EXPECT_EQ(owner_->accepted, 1);
    Key(VK_RETURN);
    EXPECT_EQ(owner_->accepted, 2);
    EXPECT_EQ(owner_->popup(), nullptr);
}

TEST_F(ContactPhotoViewTest, APhotoThatDoesNotDecodeLeavesTheViewEmpty)
{
    const std::vector<BYTE> bmp =
        MakeBmp(Pixels::Quarters(8, 8, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no picture at all", "not a picture"},
        {"its pixels cut off", std::string(reinterpret_cast<const char*>(bmp.data()), 60)},
        {"an empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WritePhoto(c.bytes);
        Show();
        auto* view = static_cast<ContactPhotoView*>(owner_->popup());
        ExpectRect(view->pictureRect(), {});
        Paint();
        EXPECT_FALSE(InkOver(kWhite565, 0, 320).has_value()) << "nothing drawn";
        view->ClosePopup(PopupResult::Accepted);
        Pass();
    }

    // Nor does a contact without a photo.
    contact_.photoFileName = u"";
    Show();
    ExpectRect(static_cast<ContactPhotoView*>(owner_->popup())->pictureRect(), {});
}
