/*
 * Checks what the call information view paints: the backdrop behind the calls, the caller's photo
 * and marks, and the lines of text. A test puts contacts and call records into the shared lists,
 * calls Rebuild so that the page makes its entries from them, then paints and reads back single
 * pixels or the recorded strings. Contacts are matched by number, so 555123 is a known caller and
 * 777 an unknown one. Category pictures also leave decoded copies in folders below the temp
 * folder, which several tests use to tell a fresh decoding from a stored one.
 */
#include "screens/phone/incall/InCallTest.h"

#include "app/AppFolders.h"
#include "app/FileHelpers.h"
#include "app/SettingsFlags.h"
#include "image/Image.h"
#include "support/TextRecorder.h"

#include <algorithm>
#include <vector>

namespace {

// The low three bits of the red part are zero, so nothing is lost in the 16-bit format: 0xF8 >> 3
// is 0x1F, and Red() gives 0xF800.
constexpr uint32_t kRed = 0x00F80000;

class CallInfoViewTest : public InCallTest {
protected:
    void SetUp() override
    {
        InCallTest::SetUp();
        // Decoded category pictures go below this folder, into dlrp for portrait and dlrl for
        // landscape.
        SetAppFolder(kTempFolder, u"\\temp");
        // Both flags start off, so a test that needs the icon or the company line turns it on
        // itself.
        for (size_t flag : {SettingsFlag::ShowContactNumber, SettingsFlag::ShowCompany})
            AppSettings::Instance().SetFlag(flag, false);
    }

    CallInfoView& view() { return page_->view(); }

    // The texts the caller area draws, top to bottom, each once however
    // many effects draw it.
    std::vector<std::u16string> PaintedTexts()
    {
        const TextRecorder recorder;
        Paint();
        std::vector<std::u16string> texts = recorder.strings();
        // Merges neighbouring repeats only. Two calls from 777 still give 777 twice, because a
        // state line lies between them.
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        return texts;
    }

    // A category with a solid red picture of its own that the contact
    // belongs to.
    static void GiveCategoryPicture(ContactRecord& contact, std::u16string name, std::u16string file)
    {
        Image picture;
        ASSERT_TRUE(picture.SetData(30, 40, nullptr, false));
        for (uint32_t y = 0; y < 40; ++y)
            for (uint32_t x = 0; x < 30; ++x)
                picture.SetPixel(x, y, kRed);
        // The file goes to the root folder, while the category keeps just the bare name. It has to
        // be saved before the name is moved into the category below.
        ASSERT_TRUE(picture.SaveFile(u"\\" + file));
        auto category = std::make_unique<CategoryRecord>();
        category->id = DWORD(CategoryDatabase::Categories().size() + 1);
        category->name = name;
        category->picture = std::move(file);
        CategoryDatabase::AddToMap(std::move(category));
        // The contact belongs to the category by name, so both must hold the same text; that is
        // why the category took a copy above.
        contact.categories = std::move(name);
    }

    // Below the caller area only the picture behind it shows.
    uint16_t Backdrop() { return At(kWidth / 2, kHeight - 10); }

    static uint16_t Red() { return uint16_t(((kRed >> 19) & 0x1F) << 11); }
};

// The skin's picture comes before the category's, and the plain colour is left when neither
// exists.
TEST_F(CallInfoViewTest, TheBackdropIsTheCategoryPictureTheSkinsPictureOrThePlainColour)
{
    struct Case {
        const char* name;
        bool skinBackdrop;
        bool categoryPicture;
        uint16_t expected;
    };
    const Case cases[] = {
        {"a category picture", false, true, Red()},
        {"no category picture", false, false, TestSkinColor(SkinColorId::CallViewBackground).To565()},
        {"the skin's backdrop wins", true, true, TestSkinPixel565(SkinImageId::CallerBackdrop)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old view goes before its skin is replaced, and the folder and both databases are
        // emptied. Otherwise the friends.bmp decoded in the first case would still be there in the
        // second, which expects no such file.
        root_.reset();
        DeleteFolderTree(u"\\temp");
        CategoryDatabase::Reset();
        ContactsDatabase::Reset();
        ContactsDatabase::SetReady(true);
        // The set names the images the skin lacks, so an empty set means that it has a backdrop.
        LoadCallSkin(c.skinBackdrop ? std::set<uint32_t>{} : std::set<uint32_t>{SkinImageId::CallerBackdrop});
        root_ = std::make_unique<SkinElement>(-1);
        root_->Resize(kWidth, kHeight);
        page_ = Place(std::make_unique<CallListPage>(calls_, calls_));
        ContactRecord& anna = AddContact(u"Anna Berg", u"555123");
        if (c.categoryPicture)
            GiveCategoryPicture(anna, u"Friends", u"friends.bmp");
        CallList::Instance() = CallList();
        AddRecord(10, CallState::Connected, u"555123", 3);
        Rebuild();
        Paint();
        EXPECT_EQ(Backdrop(), c.expected);
        // The stored copy shows whether the category picture was decoded at all, which the pixel
        // alone can't tell when the skin's backdrop covers everything.
        EXPECT_EQ(FileExists(u"\\temp\\dlrp\\friends.bmp"), c.categoryPicture && !c.skinBackdrop)
            << "no category picture is made under the skin's backdrop";
    }
}

TEST_F(CallInfoViewTest, ACategoryPictureIsDecodedOncePerOrientationThenReadFromItsFolder)
{
    ContactRecord& anna = AddContact(u"Anna Berg", u"555123");
    GiveCategoryPicture(anna, u"Friends", u"friends.bmp");
    AddRecord(10, CallState::Connected, u"555123", 3);
    Rebuild();
    Paint();
    ASSERT_EQ(Backdrop(), Red());
    ASSERT_TRUE(FileExists(u"\\temp\\dlrp\\friends.bmp"));

    // Without its source the picture can only come from the folder.
    ASSERT_TRUE(DeleteFileW(u"\\friends.bmp"));
    view().SetVisible(false);
    view().SetVisible(true);
    // Showing the view again does not load the picture; that waits for the next paint.
    EXPECT_FALSE(view().pictureLoaded()) << "hiding dropped the picture";
    Paint();
    EXPECT_EQ(Backdrop(), Red());

    // Only the device's screen turns; the view keeps its portrait size. So the folder is chosen by
    // the screen metrics, and Backdrop() still reads a point inside the view.
    device().settings().SetScreen({.width = kHeight, .height = kWidth});
    UpdateScreenMetrics();
    view().OnResize(kWidth, kHeight);
    Paint();
    EXPECT_EQ(Backdrop(), TestSkinColor(SkinColorId::CallViewBackground).To565())
        << "the landscape folder has no copy and the source is gone";
    // A source that can't be read leaves no file behind.
    EXPECT_FALSE(FileExists(u"\\temp\\dlrl\\friends.bmp"));
}

// The files are counted before the new copy is added. With 3 categories, 2 old files stay and the
// copy makes 3, while 3 or 5 old files are wiped and the copy is left alone.
TEST_F(CallInfoViewTest, TheFolderIsWipedOnceItHoldsAPictureForEveryCategory)
{
    ContactRecord& anna = AddContact(u"Anna Berg", u"555123");
    GiveCategoryPicture(anna, u"Friends", u"friends.bmp");
    const size_t categories = CategoryDatabase::Categories().size();
    struct Case {
        const char* name;
        size_t others;
        bool wiped;
    };
    const Case cases[] = {
        {"room left", categories - 1, false},
        {"as many as categories", categories, true},
        {"more than categories", categories + 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also removes the copy from the case before, so the picture must be decoded again
        // from its source in the root folder.
        DeleteFolderTree(u"\\temp");
        CreateFolderTree(u"\\temp\\dlrp", FolderCreation::WithParents);
        // The files are no real pictures, as only their number matters. They are named olda.bmp,
        // oldb.bmp and so on.
        for (size_t i = 0; i < c.others; ++i)
            WriteUtf16File(u"\\temp\\dlrp\\old" + std::u16string(1, char16_t(u'a' + i)) + u".bmp", u"x");
        CallList::Instance() = CallList();
        AddRecord(10, CallState::Connected, u"555123", 3);
        Rebuild();
        // The same page serves all cases, so the picture still held from the case before has to go
        // for Paint to look in the folder again.
        view().OnResize(kWidth, kHeight);
        Paint();
        EXPECT_EQ(CountFilesInTree(u"\\temp\\dlrp"), c.wiped ? 1u : c.others + 1);
        EXPECT_TRUE(FileExists(u"\\temp\\dlrp\\friends.bmp"));
        EXPECT_EQ(Backdrop(), Red());
    }
}

TEST_F(CallInfoViewTest, TwoCallsShowPhotosAndMarkTheHeldOne)
{
    AddContact(u"Anna Berg", u"555123");
    AddRecord(10, CallState::Dialing, u"777");
    AddRecord(20, CallState::OnHold, u"555123", 60);
    Rebuild();
    ASSERT_EQ(page_->entries().size(), 2u);
    Paint();
    const uint16_t noPhoto = TestSkinPixel565(SkinImageId::CallerPhotoNone);
    const uint16_t mark = TestSkinPixel565(SkinImageId::HeldCallMark);
    const int rowHeight = kAreaHeight / 2;
    // The row of the held call is looked up, so the test does not depend on the order of the
    // entries. With two entries, 1 - held is the other row.
    const size_t held = size_t(page_->FindEntry(20));
    const int heldTop = int(held) * rowHeight;
    const int otherTop = int(1 - held) * rowHeight;
    EXPECT_EQ(At(kMarkSize / 2, heldTop + kMarkSize / 2), mark);
    // Near the lower right corner of the photo, away from the mark, which covers its upper left
    // corner.
    EXPECT_EQ(At(kNoPhotoSize - 5, heldTop + kNoPhotoSize - 5), noPhoto) << "a contact without a photo";
    EXPECT_EQ(At(kNoPhotoSize - 5, otherTop + kNoPhotoSize - 5), noPhoto) << "a caller without a contact";
    EXPECT_NE(At(kMarkSize / 2, otherTop + kMarkSize / 2), mark);
}

TEST_F(CallInfoViewTest, OneCallShowsItsNameNumberCompanyAndStateAsTheSettingsSay)
{
    ContactRecord& anna = AddContact(u"Berg, Anna", u"555123");
    anna.firstName = u"Anna";
    anna.lastName = u"Berg";
    anna.company = u"Acme";
    // Turns the stored "Berg, Anna" into "Anna Berg" from the name fields, so these must be filled
    // in first.
    ContactRecord::SetFileAsAllContacts(NameFormat::FirstLast);
    // The last argument is the call's length in seconds: 62 is shown as 01:02.
    AddRecord(10, CallState::Connected, u"555123", 62);
    Rebuild();
    struct Case {
        const char* name;
        bool company;
        std::vector<std::u16string> texts;
    };
    const Case cases[] = {
        {"name, number and state", false, {u"Anna Berg", u"555123", u"Connected 01:02"}},
        {"with the company line", true, {u"Anna Berg", u"555123", u"Acme", u"Connected 01:02"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No Rebuild follows, so the flag must take effect at the next paint.
        AppSettings::Instance().SetFlag(SettingsFlag::ShowCompany, c.company);
        EXPECT_EQ(PaintedTexts(), c.texts);
    }
}

TEST_F(CallInfoViewTest, ThePhoneKindIconFollowsItsSetting)
{
    AddContact(u"Anna Berg", u"555123");
    AddRecord(10, CallState::Connected, u"555123", 5);
    Rebuild();
    const uint16_t mobile = TestSkinPixel565(SkinImageId::PhoneTypeFirst);
    // Paints again, then searches the whole caller area for the icon's colour. Its exact place is
    // not checked.
    const auto iconShown = [&] {
        Paint();
        for (int y = 0; y < kAreaHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (At(x, y) == mobile)
                    return true;
        return false;
    };
    EXPECT_FALSE(iconShown());
    AppSettings::Instance().SetFlag(SettingsFlag::ShowContactNumber, true);
    EXPECT_TRUE(iconShown());
}

TEST_F(CallInfoViewTest, NameLinesFollowTheFileAsOrderBesideAPhoto)
{
    ContactRecord& anna = AddContact(u"Anna Berg", u"555123");
    anna.firstName = u"Anna";
    anna.middleName = u"Maria";
    anna.lastName = u"Berg";
    // Beside a photo every name part has a line of its own.
    Image photo;
    ASSERT_TRUE(photo.SetData(20, 20, nullptr, false));
    // PhotoPath() is asked for right after this, so the name has to be set first, and the file
    // must exist before Rebuild loads it.
    anna.photoFileName = u"anna.bmp";
    ASSERT_TRUE(photo.SaveFile(anna.PhotoPath()));
    AddRecord(10, CallState::Connected, u"555123", 5);
    Rebuild();
    ASSERT_NE(page_->entries().front().photo, nullptr);
    // The source is 20 by 20, so these heights show that the entry scales it to both sizes.
    EXPECT_EQ(page_->entries().front().photo->height(), uint32_t(kPhotoSize));
    ASSERT_NE(page_->entries().front().smallPhoto, nullptr);
    EXPECT_EQ(page_->entries().front().smallPhoto->height(), uint32_t(kSmallPhotoSize));
    struct Case {
        DWORD format;
        std::vector<std::u16string> texts;
    };
    const Case cases[] = {
        {NameFormat::FirstMiddleLast, {u"Anna", u"Maria", u"Berg", u"555123", u"Connected 00:05"}},
        {NameFormat::LastFirstMiddle, {u"Berg", u"Anna", u"Maria", u"555123", u"Connected 00:05"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Only the name order changes between the cases; the entry and its photo stay as they are.
        ContactRecord::SetFileAsAllContacts(c.format);
        EXPECT_EQ(PaintedTexts(), c.texts);
    }
}

// A connected call on its own keeps its running time, a dialing one changes to "Ending". With a
// held call beside it, the connected one also says "Ending" and the held one keeps its line.
TEST_F(CallInfoViewTest, WhileEndingTheStateLinesSayWhichCallsEnd)
{
    using enum CallState;
    struct Case {
        const char* name;
        std::vector<CallState> calls;
        std::vector<std::u16string> states;
    };
    const Case cases[] = {
        {"one connected call keeps its time", {Connected}, {u"Connected 00:05"}},
        {"one dialing call", {Dialing}, {u"Ending"}},
        {"a connected and a held call: the held one stays",
         {Connected, OnHold},
         {u"Ending", u"On hold (00:05)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ending state was set in the case before, so both the list and the page start afresh.
        CallList::Instance() = CallList();
        page_->Reset(true);
        HCALL handle = 10;
        for (const CallState state : c.calls)
            AddRecord(handle++, state, u"777", 5);
        Rebuild();
        view().SetEndingState();
        std::vector<std::u16string> states;
        // Leaves out the number, so what remains is one state line per call, from top to bottom.
        for (const std::u16string& text : PaintedTexts())
            if (text != u"777")
                states.push_back(text);
        EXPECT_EQ(states, c.states);
    }
}

} // namespace
