#include "CategoriesTest.h"
#include "CategoryHearing.h"

#include "data/CategoryListener.h"
#include "data/ContactsListener.h"
#include "data/PimVolume.h"
#include "platform/device/DeviceSettings.h"
#include "platform/kernel/handles.h"
#include "platform/windows/metrics.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

using BuiltIn = CategoryDatabase::BuiltIn;

constexpr char16_t kData[] = u"\\Data";
constexpr char16_t kFile[] = u"\\Data\\qlcatdb.qdb";
constexpr char16_t kCompanion[] = u"\\Data\\qlcatdbc.qdbc";
constexpr char16_t kPictures[] = u"\\Data\\imagescat";

// One entry of a categories file.
struct FileEntry {
    uint32_t id = 0;
    std::u16string picture;
    std::u16string sound;
};

CacheBytes& Entry(CacheBytes& bytes, const FileEntry& entry)
{
    return bytes.U32(entry.id).Text(entry.picture).Text(entry.sound);
}

// A version-6 file of the entries and four built-ins.
std::string Version6(const std::vector<FileEntry>& entries,
                     const std::vector<FileEntry>& builtIns = {{}, {}, {}, {}}, uint32_t version = 6)
{
    CacheBytes bytes;
    bytes.U32(version).U32(uint32_t(entries.size()));
    for (const FileEntry& entry : entries)
        Entry(bytes, entry);
    for (const FileEntry& entry : builtIns)
        Entry(bytes, entry);
    return bytes.str();
}

class CategoryDatabaseTest : public CategoriesTest {
protected:
    bool Init() { return CategoryDatabase::Init(kData, nullptr); }

    CategoryRecord* Category(DWORD id)
    {
        const auto found = CategoryDatabase::Categories().find(id);
        return found == CategoryDatabase::Categories().end() ? nullptr : found->second;
    }
    static CategoryRecord& BuiltInRecord(BuiltIn which) { return CategoryDatabase::BuiltInRecord(which); }

    std::vector<std::u16string> PictureFiles()
    {
        std::vector<FolderEntry> entries;
        ListFolder(kPictures, entries, u"*");
        std::vector<std::u16string> names;
        for (const FolderEntry& entry : entries)
            names.push_back(entry.name);
        return names;
    }

    // The names CategoriesFromNames gives.
    std::vector<std::u16string> NamesFor(const ContactRecord* contact)
    {
        std::vector<CategoryRecord*> categories;
        CategoryDatabase::CategoriesFromNames(contact, categories);
        std::vector<std::u16string> names;
        for (const CategoryRecord* category : categories)
            names.push_back(category->name);
        return names;
    }
    std::vector<std::u16string> CategoriesOf(const ContactRecord& contact)
    {
        std::vector<CategoryRecord*> categories;
        CategoryDatabase::CategoriesOfContact(contact, categories);
        std::vector<std::u16string> names;
        for (const CategoryRecord* category : categories)
            names.push_back(category->name);
        return names;
    }
};

} // namespace

TEST_F(CategoryDatabaseTest, AFileOfAVersionNotReadGivesWayToItsCompanionAndKeepsEveryPicture)
{
    const DWORD golf = AddStoreCategory(u"Golf");
    const std::u16string picture = AddPictureFile(kPictures, u"golf.dat");
    const std::string whole = Version6({{.id = golf, .picture = u"golf.dat", .sound = u"\\golf.wav"}});
    // One bit of the version word flipped, and versions no reader takes.
    for (const uint32_t version : {6u ^ 0x100u, 3u, 7u}) {
        SCOPED_TRACE(version);
        WriteHostFile(kFile, Version6({{.id = golf, .picture = u"golf.dat"}}, {{}, {}, {}, {}}, version));
        WriteHostFile(kCompanion, whole);

        ASSERT_TRUE(Init());

        EXPECT_FALSE(CategoryDatabase::NoFile());
        EXPECT_TRUE(FileExists(picture));
        ASSERT_NE(Category(golf), nullptr);
        EXPECT_EQ(Category(golf)->picture, u"golf.dat");
        EXPECT_EQ(Category(golf)->sound, u"\\golf.wav");
        EXPECT_EQ(ReadHostFile(kFile), whole) << "written again from the companion";
    }
}

TEST_F(CategoryDatabaseTest, WithTheFileMissingTheCompanionIsReadAndBothAreWrittenAgain)
{
    const DWORD golf = AddStoreCategory(u"Golf");
    WriteHostFile(kCompanion, Version6({{.id = golf, .picture = u"golf.dat", .sound = u"\\golf.wav"}}));

    ASSERT_TRUE(Init());

    EXPECT_FALSE(CategoryDatabase::NoFile());
    EXPECT_EQ(Category(golf)->picture, u"golf.dat");
    EXPECT_EQ(Category(golf)->sound, u"\\golf.wav");
    EXPECT_EQ(ReadHostFile(kFile), ReadHostFile(kCompanion));
    EXPECT_EQ(ReadHostFile(kFile), Version6({{.id = golf, .picture = u"golf.dat", .sound = u"\\golf.wav"}}));
}

TEST_F(CategoryDatabaseTest, NoFileAtAllRaisesTheNoFileFlag)
{
    ASSERT_TRUE(Init());
    EXPECT_TRUE(CategoryDatabase::NoFile());
    EXPECT_TRUE(CategoryDatabase::IsReady());
    EXPECT_TRUE(FileExists(kFile));
}

TEST_F(CategoryDatabaseTest, AnEntryOfACategoryDeletedOnThePhoneLosesItsPictureFromVersion5On)
{
    const DWORD golf = AddStoreCategory(u"Golf");
    const DWORD gone = golf + 10;
    const struct {
        const char* name;
        std::string file;
        bool pictureDeleted;
    } cases[] = {
        {"version 4 drops the entry",
         CacheBytes()
             .U32(4)
             .Raw(std::string(8, '\0'))
             .U32(1)
             .U32(gone)
             .Text(u"gone.dat")
             .Text(u"")
             .U32(0)
             .Text(u"")
             .Text(u"")
             .U32(0)
             .Text(u"")
             .Text(u"")
             .str(),
         false},
        {"version 5", Version6({{.id = gone, .picture = u"gone.dat"}}, {{}, {}}, 5), true},
        {"version 6", Version6({{.id = gone, .picture = u"gone.dat"}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string picture = AddPictureFile(kPictures, u"gone.dat");
        WriteHostFile(kFile, c.file);

        ASSERT_TRUE(Init());

        EXPECT_EQ(FileExists(picture), !c.pictureDeleted);
        EXPECT_EQ(Category(gone), nullptr);
        EXPECT_EQ(ReadHostFile(kFile), Version6({{.id = golf}}));
    }
}

TEST_F(CategoryDatabaseTest, OlderVersionsGiveTheirPicturesAndSoundsToTheFirstTwoBuiltIns)
{
    const DWORD golf = AddStoreCategory(u"Golf");
    const struct {
        const char* name;
        std::string file;
        DWORD firstId;
        DWORD secondId;
    } cases[] = {
        {"version 4 takes the built-ins' texts only",
         CacheBytes()
             .U32(4)
             .Raw(std::string(8, 'x'))
             .U32(1)
             .U32(golf)
             .Text(u"golf.dat")
             .Text(u"\\golf.wav")
             .U32(41)
             .Text(u"all.dat")
             .Text(u"\\all.wav")
             .U32(42)
             .Text(u"unfiled.dat")
             .Text(u"\\unfiled.wav")
             .str(),
         0, 0},
        {"version 5 takes their ids too",
         Version6({{.id = golf, .picture = u"golf.dat", .sound = u"\\golf.wav"}},
                  {{41, u"all.dat", u"\\all.wav"}, {42, u"unfiled.dat", u"\\unfiled.wav"}}, 5),
         41, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CategoryDatabase::BuiltInRecord(BuiltIn::First).id = 0;
        CategoryDatabase::BuiltInRecord(BuiltIn::Second).id = 0;
        WriteHostFile(kFile, c.file);

        ASSERT_TRUE(Init());

        EXPECT_EQ(Category(golf)->picture, u"golf.dat");
        EXPECT_EQ(Category(golf)->sound, u"\\golf.wav");
        const CategoryRecord& first = BuiltInRecord(BuiltIn::First);
        const CategoryRecord& second = BuiltInRecord(BuiltIn::Second);
        EXPECT_EQ(first.id, c.firstId);
        EXPECT_EQ(first.picture, u"all.dat");
        EXPECT_EQ(first.sound, u"\\all.wav");
        EXPECT_EQ(second.id, c.secondId);
        EXPECT_EQ(second.picture, u"unfiled.dat");
        EXPECT_EQ(second.sound, u"\\unfiled.wav");
    }
}

TEST_F(CategoryDatabaseTest, Version6GivesAllFourBuiltInsTheirEntriesButClearsTheSecondOnesPictureAndSound)
{
    const std::u16string unfiled = AddPictureFile(kPictures, u"unfiled.dat");
    WriteHostFile(kFile, Version6({}, {{5, u"all.dat", u"\\all.wav"},
                                       {6, u"unfiled.dat", u"\\unfiled.wav"},
                                       {7, u"callers.dat", u"\\callers.wav"},
                                       {8, u"fourth.dat", u"\\fourth.wav"}}));

    ASSERT_TRUE(Init());

    const CategoryRecord& first = BuiltInRecord(BuiltIn::First);
    const CategoryRecord& second = BuiltInRecord(BuiltIn::Second);
    const CategoryRecord& third = BuiltInRecord(BuiltIn::Third);
    const CategoryRecord& fourth = BuiltInRecord(BuiltIn::Fourth);
    EXPECT_EQ(first.id, 5u);
    EXPECT_EQ(first.picture, u"all.dat");
    EXPECT_EQ(first.sound, u"\\all.wav");
    EXPECT_EQ(second.id, 6u);
    EXPECT_THAT(second.picture, IsEmpty());
    EXPECT_THAT(second.sound, IsEmpty());
    EXPECT_FALSE(FileExists(unfiled));
    EXPECT_EQ(third.id, 7u);
    EXPECT_EQ(third.sound, u"\\callers.wav");
    EXPECT_EQ(fourth.id, 8u);
    EXPECT_EQ(fourth.picture, u"fourth.dat");
}

TEST_F(CategoryDatabaseTest, Version6IsWrittenWithThePlatformEntriesInMapOrderThenTheFourBuiltIns)
{
    const DWORD golf = AddStoreCategory(u"Golf");
    const DWORD work = AddStoreCategory(u"Work");
    ASSERT_TRUE(Init());
    ASSERT_EQ(CategoryDatabase::Categories().size(), 4u);
    Category(work)->sound = u"\\work.wav";
    Category(golf)->picture = u"golf.dat";
    BuiltInRecord(BuiltIn::First).picture = u"all.dat";
    BuiltInRecord(BuiltIn::Third).sound = u"\\callers.wav";
    BuiltInRecord(BuiltIn::Fourth).id = 9;

    CategoryDatabase::Save();

    const std::string expected =
        Version6({{.id = golf, .picture = u"golf.dat"}, {.id = work, .sound = u"\\work.wav"}},
                 {{0, u"all.dat", u""}, {}, {0, u"", u"\\callers.wav"}, {9, u"", u""}});
    EXPECT_EQ(ReadHostFile(kFile), expected);
    EXPECT_EQ(ReadHostFile(kCompanion), expected);
}

TEST_F(CategoryDatabaseTest, AFileThatFailsGivesWayToItsCompanionAndOnlyCopiesThatAllFailGo)
{
    const DWORD golf = AddStoreCategory(u"Golf");
    const std::u16string picture = AddPictureFile(kPictures, u"golf.dat");
    const std::string whole = Version6({{.id = golf, .picture = u"golf.dat"}});
    const std::string cut = whole.substr(0, whole.size() - 3);

    WriteHostFile(kFile, cut);
    WriteHostFile(kCompanion, whole);
    ASSERT_TRUE(Init());
    EXPECT_EQ(Category(golf)->picture, u"golf.dat");
    EXPECT_EQ(ReadHostFile(kFile), whole);

    // Nothing readable: a start fails, keeping the pictures, and the next
    // begins afresh rather than failing on them again.
    WriteHostFile(kFile, cut);
    WriteHostFile(kCompanion, cut);
    EXPECT_FALSE(Init());
    EXPECT_THAT(Log(), HasSubstr("Category: IN error."));
    EXPECT_FALSE(CategoryDatabase::IsReady());
    EXPECT_TRUE(FileExists(picture));
    EXPECT_FALSE(FileExists(kFile));
    EXPECT_FALSE(FileExists(kCompanion));
    ASSERT_TRUE(Init());
    EXPECT_TRUE(CategoryDatabase::NoFile());
}

TEST_F(CategoryDatabaseTest, CategoriesFromNamesGivesTheKnownNamesThenTheBuiltIns)
{
    AddStoreCategory(u"Golf");
    AddStoreCategory(u"Work");
    AddStoreCategory(u"golf");
    ASSERT_TRUE(Init());
    const struct {
        const char* name;
        std::u16string categories;
        std::vector<std::u16string> expected;
    } cases[] = {
        {"known names in the contact's order", u"Work, Golf", {u"Work", u"Golf", u"All"}},
        {"unknown names are skipped", u"Chess, Golf", {u"Golf", u"All"}},
        {"names are matched exactly", u"GOLF", {u"Unfiled", u"All"}},
        {"only unknown names", u"Chess,Tennis", {u"Unfiled", u"All"}},
        {"no names", u"", {u"Unfiled", u"All"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactRecord contact;
        contact.categories = c.categories;
        EXPECT_EQ(NamesFor(&contact), c.expected);
    }
    EXPECT_THAT(NamesFor(nullptr), ElementsAre(u"Callers"));
}

TEST_F(CategoryDatabaseTest, TheBuiltInsAreNamedFromTheLanguageTableWhichMayLackThem)
{
    LoadLanguage({});
    ASSERT_TRUE(Init());
    for (const BuiltIn which : {BuiltIn::First, BuiltIn::Second, BuiltIn::Third, BuiltIn::Fourth})
        EXPECT_THAT(BuiltInRecord(which).name, IsEmpty());

    LoadLanguage(kCategoryNames);
    CategoryDatabase::SetBuiltInNames();
    EXPECT_EQ(BuiltInRecord(BuiltIn::First).name, u"All");
    EXPECT_EQ(BuiltInRecord(BuiltIn::Second).name, u"Unfiled");
    EXPECT_EQ(BuiltInRecord(BuiltIn::Third).name, u"Callers");
    EXPECT_EQ(BuiltInRecord(BuiltIn::Fourth).name, u"Callers");
    EXPECT_EQ(BuiltInRecord(BuiltIn::First).kind, kCategoryKindAll);
    EXPECT_EQ(BuiltInRecord(BuiltIn::Second).kind, kCategoryKindUnknown);
    EXPECT_EQ(BuiltInRecord(BuiltIn::Third).kind, kCategoryKindNoContact);
    EXPECT_EQ(BuiltInRecord(BuiltIn::Fourth).kind, kCategoryKindFourth);

    // A language that lacks them keeps the names given.
    LoadLanguage({});
    CategoryDatabase::SetBuiltInNames();
    EXPECT_EQ(BuiltInRecord(BuiltIn::First).name, u"All");
}

TEST_F(CategoryDatabaseTest, ResetKeepsTheFourBuiltInsWithoutTheirMembers)
{
    const DWORD golf = AddStoreCategory(u"Golf");
    AddContact(-5, u"Golf");
    ASSERT_TRUE(Init());
    CategoryRecord& first = BuiltInRecord(BuiltIn::First);
    first.picture = u"all.dat";
    ASSERT_EQ(first.members.size(), 1u);

    CategoryDatabase::Reset();

    EXPECT_FALSE(CategoryDatabase::IsReady());
    EXPECT_THAT(CategoryDatabase::Categories(), IsEmpty());
    EXPECT_EQ(&BuiltInRecord(BuiltIn::First), &first);
    EXPECT_EQ(first.picture, u"all.dat");
    EXPECT_EQ(first.name, u"All");
    EXPECT_THAT(first.members, IsEmpty()) << "the contacts go with the reset";
    EXPECT_EQ(Category(golf), nullptr);
}

TEST_F(CategoryDatabaseTest, MembershipFollowsTheContacts)
{
    AddStoreCategory(u"Golf");
    AddStoreCategory(u"Work");
    ContactRecord& ada = AddContact(-5, u"Golf");
    ASSERT_TRUE(Init());
    ContactsDatabase::SetReady(true);
    EXPECT_THAT(CategoriesOf(ada), ElementsAre(u"Golf", u"All"));

    ada.categories = u"Work";
    ContactsListener::NotifyChanged(ada, kContactCategoriesChanged);
    EXPECT_THAT(CategoriesOf(ada), ElementsAre(u"Work", u"All"));

    ContactRecord& bert = AddContact(-6, u"Chess");
    ContactsListener::NotifyAdded(bert);
    // The built-ins have the largest keys, the first one's the largest.
    EXPECT_THAT(CategoriesOf(bert), ElementsAre(u"Unfiled", u"All"));

    ContactsListener::NotifyDeleted(ada);
    EXPECT_THAT(CategoriesOf(ada), IsEmpty());
    EXPECT_THAT(BuiltInRecord(BuiltIn::First).members, UnorderedElementsAre(&bert));
}

TEST_F(CategoryDatabaseTest, ALoadingStartFindsTheStoresCategoriesAndMembers)
{
    const DWORD golf = AddStoreCategory(u"Golf");
    const StoreItem ada = AddStoreContact({Text(0x84, u"Ada"), Text(0x101D, u"Golf")});

    Load();

    ASSERT_NE(Category(golf), nullptr);
    EXPECT_EQ(Category(golf)->name, u"Golf");
    ASSERT_NE(Contact(ada.id()), nullptr);
    EXPECT_THAT(CategoriesOf(*Contact(ada.id())), ElementsAre(u"Golf", u"All"));
    EXPECT_TRUE(CategoryDatabase::IsReady());
    EXPECT_TRUE(ContactsDatabase::IsReady());

    ContactsDatabase::Reset();
    EXPECT_FALSE(CategoryDatabase::IsReady());
    EXPECT_THAT(CategoryDatabase::Categories(), IsEmpty());
}

TEST_F(CategoryDatabaseTest, DiscoveryOnAStoreWithoutCategoriesLeavesNoTraceOfItsTemporaryContact)
{
    const CEOID categories = StoreDatabase(u"categories");
    ASSERT_NE(categories, 0u);

    ASSERT_TRUE(CategoryDatabase::FindCategoriesDatabase());

    EXPECT_EQ(CategoryDatabase::CategoriesDatabaseId(), categories);
    DWORD contacts = 1;
    EXPECT_EQ(store().ItemCount(platform::kContactItem, contacts), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(contacts, 0u);
    PimVolume volume;
    const DatabaseHandle database(volume.Open(categories));
    ASSERT_TRUE(database.open());
    EXPECT_EQ(CeSeekDatabaseEx(database.get(), CEDB_SEEK_BEGINNING, 0, 0, nullptr), 0u)
        << "no category is left";
}

TEST_F(CategoryDatabaseTest, StoreChangesReachTheMapAndTheListeners)
{
    const DWORD golf = AddStoreCategory(u"Golf");
    ASSERT_TRUE(Init());
    Category(golf)->picture = u"golf.dat";
    const std::u16string golfPicture = AddPictureFile(kPictures, u"golf.dat");
    CategoryHearing listener;
    PimVolume volume;
    const DatabaseHandle database(volume.Open(CategoryDatabase::CategoriesDatabaseId()));
    ASSERT_TRUE(database.open());

    CEOID work = 0;
    ASSERT_EQ(store().AddCategory(u"Work", work), DWORD(ERROR_SUCCESS));
    CategoryDatabase::AddFromStore(database.get(), work);
    ASSERT_NE(CategoryDatabase::FindByName(u"Work"), nullptr);

    // Announced again, the category stays the one the map holds.
    CategoryRecord* golfRecord = Category(golf);
    CEOID golfOid = golfRecord->objectId;
    store().WriteRecord(CategoryDatabase::CategoriesDatabaseId(), golfOid,
                        {{.id = platform::kCategoryNameProperty, .text = u"Golfing"}});
    CategoryDatabase::AddFromStore(database.get(), golfOid);
    EXPECT_EQ(Category(golf), golfRecord);
    EXPECT_EQ(golfRecord->name, u"Golfing");
    EXPECT_EQ(golfRecord->picture, u"golf.dat");

    store().WriteRecord(CategoryDatabase::CategoriesDatabaseId(), golfOid,
                        {{.id = platform::kCategoryNameProperty, .text = u"Golf"}});
    CategoryDatabase::UpdateFromStore(database.get(), golfOid);
    EXPECT_EQ(golfRecord->name, u"Golf");

    // A category the map never held changes nothing.
    CEOID chess = 0;
    ASSERT_EQ(store().AddCategory(u"Chess", chess), DWORD(ERROR_SUCCESS));
    CategoryDatabase::UpdateFromStore(database.get(), chess);
    EXPECT_EQ(CategoryDatabase::FindByName(u"Chess"), nullptr);

    CategoryDatabase::RemoveByOid(golfOid);
    EXPECT_EQ(Category(golf), nullptr);
    EXPECT_FALSE(FileExists(golfPicture));

    EXPECT_THAT(listener.heard, ElementsAre("added Work", "changed Golfing", "changed Golf", "deleted Golf"));
    EXPECT_EQ(ReadHostFile(kFile).substr(4, 4), std::string("\x01\0\0\0", 4)) << "saved with Work alone";
}

TEST_F(CategoryDatabaseTest, APictureLargerThanTheScreenIsStoredScaledAndDithered)
{
    device().settings().SetImageEncoderOrder({u"image/bmp", u"image/jpeg"});
    const uint32_t screenWidth = uint32_t(GetSystemMetrics(SM_CXSCREEN));
    const uint32_t screenHeight = uint32_t(GetSystemMetrics(SM_CYSCREEN));
    const DWORD golf = AddStoreCategory(u"Golf");
    ASSERT_TRUE(Init());
    CategoryRecord& category = *Category(golf);
    CategoryHearing listener;

    const Image large = Stripes(screenWidth * 2, screenHeight, true);
    ASSERT_TRUE(category.SetPicture(&large));

    ASSERT_FALSE(category.picture.empty());
    Image stored;
    ASSERT_TRUE(stored.LoadFile(category.PicturePath()));
    EXPECT_EQ(stored.width(), screenWidth);
    EXPECT_EQ(stored.height(), screenHeight / 2);
    EXPECT_TRUE(stored.IsExact565());
    EXPECT_THAT(listener.heard, ElementsAre("changed Golf"));
    EXPECT_NE(ReadHostFile(kFile).find(std::string("\x0C\0\0\0", 4)), std::string::npos) << "the name saved";

    std::unique_ptr<Image> scaled;
    ASSERT_TRUE(category.LoadPictureScaled(20, PictureFill::Inside, &scaled));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->width(), 20u);
    EXPECT_LT(scaled->height(), 20u);
}

TEST_F(CategoryDatabaseTest, WithTooLittleFreeSpaceSetPictureFailsAndTheOldPictureStays)
{
    const DWORD golf = AddStoreCategory(u"Golf");
    ASSERT_TRUE(Init());
    CategoryRecord& category = *Category(golf);
    ASSERT_TRUE(category.SetPicture(&small_));
    const std::u16string old = category.picture;
    const std::string oldBytes = ReadHostFile(category.PicturePath());

    for (const uint64_t free : {uint64_t(300), uint64_t(0)}) {
        SCOPED_TRACE(free);
        SetFreeSpace(free);
        EXPECT_FALSE(category.SetPicture(&small_));
        EXPECT_EQ(category.picture, old);
        EXPECT_EQ(ReadHostFile(category.PicturePath()), oldBytes);
        EXPECT_EQ(PictureFiles().size(), 1u);
    }
    ASSERT_TRUE(platform::WriteDiskSpaceSetting(device().stateFolder(),
                                                {.kind = platform::DiskSpaceSetting::Kind::Failing}));
    EXPECT_FALSE(category.SetPicture(&small_));
    EXPECT_EQ(category.picture, old);

    SetFreeSpace(301);
    ASSERT_TRUE(category.SetPicture(&small_));
    EXPECT_NE(category.picture, old);
    EXPECT_EQ(PictureFiles().size(), 1u) << "the old file goes once the new one is written";

    EXPECT_TRUE(category.SetPicture(nullptr));
    EXPECT_THAT(category.picture, IsEmpty());
    EXPECT_THAT(PictureFiles(), IsEmpty());
}

TEST_F(CategoryDatabaseTest, SetSoundPathSetsAndClearsTheSound)
{
    const DWORD golf = AddStoreCategory(u"Golf");
    ASSERT_TRUE(Init());
    CategoryHearing listener;

    Category(golf)->SetSoundPath(u"\\golf.wav");
    EXPECT_EQ(ReadHostFile(kFile), Version6({{.id = golf, .sound = u"\\golf.wav"}}));
    Category(golf)->SetSoundPath({});
    EXPECT_EQ(ReadHostFile(kFile), Version6({{.id = golf}}));
    EXPECT_THAT(listener.heard, ElementsAre("changed Golf", "changed Golf"));
}
