// The contacts filter screen is opened over ten thousand contacts with their
// companies and fifty categories, and the contacts page narrows itself to
// what it chose: each must take less than 100 ms on the shipped 480 x 800
// skin. Opening gathers the page's initial letters, builds the letter grid
// and both lists (sorted by their collation keys, without pictures) and
// lays the screen out; applying a company reloads the page with the filter.
#include "app/AppSettings.h"
#include "app/ScreenMetrics.h"
#include "app/SettingsFlags.h"
#include "data/CategoryDatabase.h"
#include "data/CompanyDatabase.h"
#include "data/ContactsDatabase.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/PimService.h"
#include "screens/TestTabPageHost.h"
#include "screens/contacts/CategoriesList.h"
#include "screens/contacts/CompaniesList.h"
#include "screens/contacts/ContactsFilter.h"
#include "screens/contacts/ContactsFilterScreen.h"
#include "screens/contacts/ContactsPage.h"
#include "ui/AppSkin.h"
#include "ui/SkinElement.h"

#include "GeneratedBook.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

// Names both the generated book's folder and the one the skin is copied into. The two must agree,
// or the skin would not be found as \skins on the device.
constexpr char kBenchFolder[] = "tolvar-bench-contacts-filter";
constexpr char kSkinName[] = "Quillent Default 480x800";
// Also the modulus when contacts are given their categories, so every name they carry is one that
// was added to the store.
constexpr int kCategoryCount = 50;

// Used for the store and for the contacts' own text alike, which keeps the two spellings
// identical: 7 gives "Group 7" in both.
std::u16string BenchCategoryName(int n)
{
    return u"Group " + platform::ToUtf16(std::to_string(n));
}

class ContactsFilterFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        // Comes first, because the steps below use the current device and walk the contacts, and
        // this fixture sets up neither itself.
        book_.emplace(kBenchFolder);
        const std::filesystem::path skins = std::filesystem::temp_directory_path() / kBenchFolder / "skins";
        std::filesystem::create_directories(skins);
        // SetUp runs more than once, and without overwrite_existing the copy would fail on a file
        // left by an earlier run.
        std::filesystem::copy_file(
            TOLVAR_DEVICE_FILES "/Program Files/Tolvar/skins/" + std::string(kSkinName) + ".qlt",
            skins / (std::string(kSkinName) + ".qlt"), std::filesystem::copy_options::overwrite_existing);
        UpdateScreenMetrics();
        skin_ = std::make_unique<AppSkin>();
        skin_->Load(u"\\skins", u"qlt", platform::ToUtf16(kSkinName));
        // Hands over a plain pointer; the fixture keeps ownership, so TearDown has to withdraw it
        // before the skin is freed.
        SkinElement::SetSkin(skin_.get());

        // Every contact in one or two of the categories.
        for (int n = 0; n < kCategoryCount; ++n) {
            CEOID category = 0;
            platform::Device::Current().sharedPim()->AddCategory(BenchCategoryName(n), category);
        }
        int n = 0;
        for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
            // Contact 12 gets "Group 12", and being divisible by three also 12 * 7 % 50, "Group
            // 34". At 0, 75, 150 and so on both formulas give the same group, which is then named
            // twice.
            std::u16string names = BenchCategoryName(n % kCategoryCount);
            if (n % 3 == 0)
                names += u", " + BenchCategoryName(n * 7 % kCategoryCount);
            contact->categories = names;
            ++n;
        }
        // Both databases are set up after the store and the contacts have their categories, and
        // before the page is made.
        CategoryDatabase::Init(u"\\Data", nullptr);
        CompanyDatabase::Init(u"\\Data", nullptr);
        ContactsDatabase::SetReady(true);
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(SettingsFlag::ShowPictures, false);
        settings.SetFlag(SettingsFlag::LetterHeaders, true);
        settings.SetContactsFilter(ContactsFilterScreen::Companies);
        page_ = std::make_unique<ContactsPage>(settings, pages_);
        page_->Resize(480, 700);
        // An unfiltered first load, so that the page has contacts to give initial letters for when
        // the Open benchmark asks.
        page_->Reload(nullptr);
    }
    void TearDown(const benchmark::State&) override
    {
        // Takes things down from user to used: the page goes before the skin and the companies,
        // and the book, which the rest was built on, goes last.
        page_.reset();
        SkinElement::SetSkin(nullptr);
        skin_.reset();
        CompanyDatabase::Clear();
        book_.reset();
    }

protected:
    TestTabPageHost pages_;
    std::unique_ptr<ContactsPage> page_;

private:
    std::optional<GeneratedBook> book_;
    std::unique_ptr<AppSkin> skin_;
};

} // namespace

BENCHMARK_DEFINE_F(ContactsFilterFixture, Open)(benchmark::State& state)
{
    // Kept outside the loop because the screen is destroyed at the end of each pass; that
    // destruction is timed along with the opening.
    size_t rows = 0;
    for (auto _ : state) {
        ContactsFilterScreen screen(8, {}, {}, page_->InitialLetters(), 0);
        screen.companiesList().Notify(NotifyCode::Shown);
        rows = screen.categoriesList().entries().size() + screen.companiesList().entries().size();
    }
    state.counters["rows"] = double(rows);
}
// The separate define and register steps allow the unit to be set, so that results read directly
// against the 100 ms limit.
BENCHMARK_REGISTER_F(ContactsFilterFixture, Open)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(ContactsFilterFixture, ApplyCompany)(benchmark::State& state)
{
    // Takes whichever company the map holds first, so there must be at least one. The filter only
    // borrows the record, which stays valid until TearDown clears the companies.
    CompanyRecord* company = CompanyDatabase::Companies().begin()->second.get();
    const ContactsFilter filter{.companies = {company}};
    for (auto _ : state)
        page_->Reload(&filter);
    // Read after the last reload, so it counts the rows left by the filter, not those of the whole
    // book.
    state.counters["rows"] = page_->itemCount();
}
BENCHMARK_REGISTER_F(ContactsFilterFixture, ApplyCompany)->Unit(benchmark::kMillisecond);
