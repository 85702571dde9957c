// The favourites page collects its favourites from every contact whenever
// the contacts are reloaded, and paints a screenful of tiles whenever the
// grid is laid out anew: with 200 favourites among ten thousand contacts the
// collection must take less than 20 ms, and one full painting of the tiles
// with their pictures at 480 x 800 less than 8 ms.
#include "app/AppSettings.h"
#include "app/ScreenMetrics.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "image/Image.h"
#include "platform/base/wstring.h"
#include "screens/TestTabPageHost.h"
#include "screens/contacts/FavouritesPage.h"
#include "ui/AppSkin.h"
#include "ui/Display.h"
#include "ui/SkinElement.h"

#include "GeneratedBook.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr char kFolder[] = "tolvar-bench-favourites-page";
constexpr char kSkinName[] = "Quillent Default 480x800";
constexpr int kFavouriteCount = 200;
constexpr int kPageHeight = 700;

class FavouritesPageFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        book_.emplace(kFolder);
        const std::filesystem::path root = std::filesystem::temp_directory_path() / kFolder;
        std::filesystem::create_directories(root / "skins");
        std::filesystem::copy_file(std::string(TOLVAR_DEVICE_FILES) + "/Program Files/Tolvar/skins/" +
                                       kSkinName + ".qlt",
                                   root / "skins" / (std::string(kSkinName) + ".qlt"),
                                   std::filesystem::copy_options::overwrite_existing);
        UpdateScreenMetrics();
        skin_ = std::make_unique<AppSkin>();
        skinLoaded_ = skin_->Load(u"\\skins", u"qlt", platform::ToUtf16(kSkinName));
        SkinElement::SetSkin(skin_.get());

        // Every fiftieth contact's first number, ranked from the last.
        const int step = GeneratedBook::kContactCount / kFavouriteCount;
        DWORD rank = kFavouriteCount;
        int n = 0;
        for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
            if (n++ % step == 0)
                contact->favouriteSlots[0] = rank--;
        }
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(SettingsFlag::FavouritesGrid, false);
        settings.SetFlag(SettingsFlag::FavouritesCaptions, true);
        settings.SetCoverStyle(1);
        page_ = std::make_unique<FavouritesPage>(settings, pages_);
        page_->Resize(480, kPageHeight);
    }
    void TearDown(const benchmark::State&) override
    {
        page_.reset();
        SkinElement::SetSkin(nullptr);
        skin_.reset();
        book_.reset();
    }

protected:
    TestTabPageHost pages_;
    bool skinLoaded_ = false;
    std::unique_ptr<FavouritesPage> page_;

private:
    std::optional<GeneratedBook> book_;
    std::unique_ptr<AppSkin> skin_;
};

} // namespace

// In list mode the reload makes no tile pictures; no store is logged on, so
// the favourites category writes nothing.
BENCHMARK_DEFINE_F(FavouritesPageFixture, CollectOnReload)(benchmark::State& state)
{
    for (auto _ : state)
        page_->OnContactsReloaded();
    state.counters["favourites"] = double(page_->favourites().size());
}
BENCHMARK_REGISTER_F(FavouritesPageFixture, CollectOnReload)->Unit(benchmark::kMillisecond);

// range(0): the cover style, 0 for plain tiles.
BENCHMARK_DEFINE_F(FavouritesPageFixture, DrawScreenfulOfTiles)(benchmark::State& state)
{
    // Without the artwork the tiles would draw next to nothing.
    if (!skinLoaded_) {
        state.SkipWithError("the shipped skin did not load");
        return;
    }
    AppSettings::Instance().SetCoverStyle(DWORD(state.range(0)));
    AppSettings::Instance().SetFlag(SettingsFlag::FavouritesGrid, true);
    page_->OnContactsReloaded();
    // Every favourite gets a picture of its own, as photos would give them.
    Image picture;
    picture.SetData(uint32_t(page_->pictureSize()), uint32_t(page_->pictureSize()), nullptr, false);
    for (uint32_t y = 0; y < picture.height(); ++y)
        for (uint32_t x = 0; x < picture.width(); ++x)
            picture.SetPixel(x, y, 0xFF000000u | (x * 0x010203u) | (y << 8));
    for (const FavouritesPage::Entry& entry : page_->favourites())
        page_->pictures().SavePicture(entry.contact->id, picture);
    Display display;
    display.Open();
    display.CreatePrimarySurface(480, 800);
    for (auto _ : state) {
        page_->InvalidateItem(-1);
        page_->Draw(display.backSurface(), 0, 0);
    }
    state.counters["columns"] = page_->gridColumns();
    state.counters["tile"] = page_->tileSize();
}
BENCHMARK_REGISTER_F(FavouritesPageFixture, DrawScreenfulOfTiles)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);
