#include "CategoriesTest.h"

#include "data/CompanyListener.h"
#include "data/ContactsListener.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

constexpr char16_t kCompanyData[] = u"\\Data";
constexpr char16_t kCompanyFile[] = u"\\Data\\qlcompdb.qdb";
constexpr char16_t kCompanyCompanion[] = u"\\Data\\qlcompdbc.qdbc";
constexpr char16_t kCompanyPictures[] = u"\\Data\\imagescomp";

class CompanyHearing : public CompanyListener {
public:
    void OnCompanyAdded(CompanyRecord& company) override { Hear("added", company); }
    void OnCompanyChanged(CompanyRecord& company) override { Hear("changed", company); }
    void OnCompanyDeleted(CompanyRecord& company) override { Hear("deleted", company); }

    std::vector<std::string> heard;

private:
    void Hear(const std::string& what, const CompanyRecord& company)
    {
        heard.push_back(what + " " + platform::ToUtf8(company.name));
    }
};

struct FileCompany {
    std::u16string name;
    std::u16string picture;
    std::u16string ringTone;
};

std::string CompaniesFile(const std::vector<FileCompany>& companies, uint32_t version = 1)
{
    CacheBytes bytes;
    bytes.U32(version).U32(uint32_t(companies.size()));
    for (const FileCompany& company : companies)
        bytes.Text(company.name).Text(company.picture).Text(company.ringTone);
    return bytes.str();
}

class CompanyDatabaseTest : public CategoriesTest {
protected:
    bool Init() { return CompanyDatabase::Init(kCompanyData, nullptr); }

    CompanyRecord* Company(std::u16string_view name)
    {
        const auto found = CompanyDatabase::Companies().find(name);
        return found == CompanyDatabase::Companies().end() ? nullptr : found->second.get();
    }
    std::vector<std::u16string> Names()
    {
        std::vector<std::u16string> names;
        for (const auto& [name, company] : CompanyDatabase::Companies())
            names.push_back(name);
        return names;
    }
};

} // namespace

TEST_F(CompanyDatabaseTest, CompaniesDifferingOnlyInCaseAreTwo)
{
    ContactRecord& upper = AddContact(-5, u"", u"ACME");
    ContactRecord& lower = AddContact(-6, u"", u"Acme");
    AddContact(-7, u"", u"");

    ASSERT_TRUE(Init());

    EXPECT_THAT(Names(), ElementsAre(u"ACME", u"Acme"));
    EXPECT_THAT(Company(u"ACME")->members, ElementsAre(&upper));
    EXPECT_THAT(Company(u"Acme")->members, ElementsAre(&lower));
    EXPECT_EQ(CompanyDatabase::FindForContact(lower), Company(u"Acme"));
    EXPECT_EQ(ReadHostFile(kCompanyFile), CompaniesFile({{u"ACME"}, {u"Acme"}}));
    EXPECT_EQ(ReadHostFile(kCompanyCompanion), ReadHostFile(kCompanyFile));
}

TEST_F(CompanyDatabaseTest, AContactMovingAwayTakesItsLastCompanyWithItsPictureAlong)
{
    ContactRecord& ada = AddContact(-5, u"", u"Acme");
    ContactRecord& bert = AddContact(-6, u"", u"Initech");
    const std::u16string picture = AddPictureFile(kCompanyPictures, u"acme.dat");
    WriteHostFile(kCompanyFile, CompaniesFile({{u"Acme", u"acme.dat", u"\\acme.wav"}}));
    ASSERT_TRUE(Init());
    ContactsDatabase::SetReady(true);
    ASSERT_EQ(Company(u"Acme")->ringTone, u"\\acme.wav");
    CompanyHearing listener;

    ada.company = u"Initech";
    ContactsListener::NotifyChanged(ada, kContactCompanyChanged);
    EXPECT_THAT(Company(u"Initech")->members, UnorderedElementsAre(&ada, &bert));
    bert.company = u"Globex";
    ContactsListener::NotifyChanged(bert, kContactCompanyChanged);
    ContactsListener::NotifyDeleted(ada);

    EXPECT_THAT(Names(), ElementsAre(u"Globex"));
    EXPECT_FALSE(FileExists(picture));
    EXPECT_THAT(listener.heard, ElementsAre("deleted Acme", "added Globex", "deleted Initech"));
    // Membership alone does not rewrite the file.
    EXPECT_EQ(ReadHostFile(kCompanyFile),
              CompaniesFile({{u"Acme", u"acme.dat", u"\\acme.wav"}, {u"Initech"}}));
}

TEST_F(CompanyDatabaseTest, AFileOfAnotherVersionGivesWayToItsCompanionAndKeepsEveryPicture)
{
    AddContact(-5, u"", u"Acme");
    const std::u16string picture = AddPictureFile(kCompanyPictures, u"acme.dat");
    const std::string whole = CompaniesFile({{u"Acme", u"acme.dat", u"\\acme.wav"}});
    // One bit of the version word flipped, and a version no reader takes.
    for (const uint32_t version : {1u ^ 0x10000u, 2u}) {
        SCOPED_TRACE(version);
        WriteHostFile(kCompanyFile, CompaniesFile({{u"Acme", u"acme.dat"}}, version));
        WriteHostFile(kCompanyCompanion, whole);

        ASSERT_TRUE(Init());

        EXPECT_TRUE(FileExists(picture));
        EXPECT_EQ(Company(u"Acme")->pictureFileName, u"acme.dat");
        EXPECT_EQ(Company(u"Acme")->ringTone, u"\\acme.wav");
        EXPECT_EQ(ReadHostFile(kCompanyFile), whole) << "written again from the companion";
    }
}

TEST_F(CompanyDatabaseTest, WithTheFileMissingTheCompanionIsReadAndBothAreWrittenAgain)
{
    AddContact(-5, u"", u"Acme");
    WriteHostFile(kCompanyCompanion, CompaniesFile({{u"Acme", u"acme.dat", u"\\acme.wav"}}));

    ASSERT_TRUE(Init());

    EXPECT_EQ(Company(u"Acme")->pictureFileName, u"acme.dat");
    EXPECT_EQ(ReadHostFile(kCompanyFile), CompaniesFile({{u"Acme", u"acme.dat", u"\\acme.wav"}}));
    EXPECT_EQ(ReadHostFile(kCompanyCompanion), ReadHostFile(kCompanyFile));
}

TEST_F(CompanyDatabaseTest, CompaniesWithoutMembersAreDroppedAtStartWithTheirPictures)
{
    AddContact(-5, u"", u"Acme");
    const std::u16string picture = AddPictureFile(kCompanyPictures, u"gone.dat");
    WriteHostFile(kCompanyFile, CompaniesFile({{u"Acme"}, {u"Gone", u"gone.dat"}}));
    CompanyHearing listener;

    ASSERT_TRUE(Init());

    EXPECT_THAT(Names(), ElementsAre(u"Acme"));
    EXPECT_FALSE(FileExists(picture));
    EXPECT_THAT(listener.heard, IsEmpty()) << "nobody is told before the companies are ready";
    EXPECT_EQ(ReadHostFile(kCompanyFile), CompaniesFile({{u"Acme"}}));
}

TEST_F(CompanyDatabaseTest, AFileThatFailsGivesWayToItsCompanionAndOnlyCopiesThatAllFailGo)
{
    AddContact(-5, u"", u"Acme");
    const std::u16string picture = AddPictureFile(kCompanyPictures, u"acme.dat");
    const std::string whole = CompaniesFile({{u"Acme", u"acme.dat"}});
    const std::string cut = whole.substr(0, whole.size() - 1);

    WriteHostFile(kCompanyFile, cut);
    WriteHostFile(kCompanyCompanion, whole);
    ASSERT_TRUE(Init());
    EXPECT_EQ(Company(u"Acme")->pictureFileName, u"acme.dat");
    EXPECT_EQ(ReadHostFile(kCompanyFile), whole);

    // Nothing readable: a start fails, keeping the pictures, and the next
    // begins afresh rather than failing on them again.
    WriteHostFile(kCompanyFile, cut);
    WriteHostFile(kCompanyCompanion, CompaniesFile({{u"Acme", u"acme.dat"}}, 3));
    EXPECT_FALSE(Init());
    EXPECT_THAT(Log(), HasSubstr("Company: In error."));
    EXPECT_FALSE(CompanyDatabase::IsReady());
    EXPECT_TRUE(FileExists(picture));
    EXPECT_FALSE(FileExists(kCompanyFile));
    EXPECT_FALSE(FileExists(kCompanyCompanion));
    ASSERT_TRUE(Init());
    EXPECT_EQ(ReadHostFile(kCompanyFile), CompaniesFile({{u"Acme"}}));
}

TEST_F(CompanyDatabaseTest, PicturesAndRingTonesAreSavedAndAnnounced)
{
    AddContact(-5, u"", u"Acme");
    ASSERT_TRUE(Init());
    CompanyRecord& acme = *Company(u"Acme");
    CompanyHearing listener;

    acme.SetRingTone(u"\\acme.wav");
    ASSERT_TRUE(acme.SetPicture(&small_));
    const std::u16string written = acme.PicturePath();
    EXPECT_TRUE(FileExists(written));
    EXPECT_EQ(ReadHostFile(kCompanyFile), CompaniesFile({{u"Acme", acme.pictureFileName, u"\\acme.wav"}}));

    SetFreeSpace(100);
    EXPECT_FALSE(acme.SetPicture(&small_));
    EXPECT_EQ(acme.PicturePath(), written);
    EXPECT_TRUE(FileExists(written));

    EXPECT_TRUE(acme.SetPicture(nullptr));
    EXPECT_FALSE(FileExists(written));
    EXPECT_EQ(ReadHostFile(kCompanyFile), CompaniesFile({{u"Acme", u"", u"\\acme.wav"}}));
    EXPECT_THAT(listener.heard, ElementsAre("changed Acme", "changed Acme", "changed Acme", "changed Acme"));
}
