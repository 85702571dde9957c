// The contact card builds its rows, measuring every field's text, each time
// its window opens, switches views or changes a field: this measures a build
// for a contact with every field filled, and for the calls view of a number
// with 1,000 calls over 90 days, on the shipped 480 x 800 skin; and the
// whole opening of such a contact with a photo and 200 calls: the window
// made, the photo decoded, the card built and the first frame drawn.
#include "app/LanguageTable.h"
#include "app/ScreenMetrics.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "platform/base/wstring.h"
#include "platform/com/com.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/files/files.h"
#include "screens/contacts/ContactCardOwner.h"
#include "screens/contacts/ContactCardScreen.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "ui/AppSkin.h"
#include "ui/DirtyRegion.h"
#include "ui/Display.h"
#include "ui/SkinElement.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sets up a temporary device folder with a skin, a language file and a photo, fills one contact
// and its calls in memory, and times the real card classes on them. Two benchmarks build rows
// through ContactCardScreen, which asks a BenchOwner for its data; the third hands the same
// contact and part of the calls to ContactDetailsWindow. The fixture prepares the files before it
// starts the device, and takes everything down again after the run.
constexpr char kBuiltFiles[] = TOLVAR_DEVICE_FILES "/Program Files/Tolvar";
constexpr char kSkinName[] = "Quillent Default 480x800";
constexpr char kPhotoFile[] = TOLVAR_SOURCE_DIR "/resources/device/wallpapers/01.jpg";
constexpr uint64_t kNow = 134140680000000000ull;
constexpr uint64_t kMinute = 600000000ull;
constexpr int kCallCount = 1000;
// 90 days of calls, newest first.
constexpr uint64_t kCallSpacing = 90 * 24 * 60 * kMinute / kCallCount;

// Answers the card from plain members that the fixture fills directly. Photo, menu bar and panel
// are null and the actions do nothing, so a row build here involves no window around the card.
class BenchOwner : public ContactCardOwner {
public:
    Mode mode() const override { return Mode::View; }
    ContactRecord* contact() const override { return contact_.get(); }
    const std::vector<const CallLogEntry*>& calls() const override { return callPointers_; }
    const CallLogEntry* callToSelect() const override { return nullptr; }
    void ClearCallToSelect() override {}
    std::u16string Title() const override { return u"Contact"; }
    const BitmapImage* photo() const override { return nullptr; }
    MenuBar* menuBar() const override { return nullptr; }
    ContainerPanel* panel() const override { return nullptr; }
    std::vector<std::u16string>& categoryNames() override { return categoryNames_; }
    void Dial(const std::u16string&) override {}
    void ShowOverWindow(std::unique_ptr<SkinElement>) override {}
    void ShowPhoto() override {}
    void RunCommand(int) override {}

    std::unique_ptr<ContactRecord> contact_;
    std::vector<CallLogEntry> calls_;
    // Non-owning pointers into calls_: resizing that vector after these are filled could leave
    // them dangling, so it gets its full length first.
    std::vector<const CallLogEntry*> callPointers_;
    std::vector<std::u16string> categoryNames_;
};

class ContactCardFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-contact-card";
        // Leftovers of an aborted run must go first, because copy_file without an overwrite option
        // throws when its target exists.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "skins");
        std::filesystem::create_directories(root_ / "lang");
        std::filesystem::copy_file(std::string(kBuiltFiles) + "/skins/" + kSkinName + ".qlt",
                                   root_ / "skins" / (std::string(kSkinName) + ".qlt"));
        std::filesystem::copy_file(std::string(kBuiltFiles) + "/lang/1033.lng", root_ / "lang" / "1033.lng");
        std::filesystem::create_directories(root_ / "Data" / "images");
        std::filesystem::copy_file(kPhotoFile, root_ / "Data" / "images" / "alice.jpg");
        // The virtual clock starts at kNow, which is also the start of the newest call, so the
        // calls keep the same distance from the device's date whatever the host's clock says.
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual, .startTime = kNow});
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ContactsDatabase::SetDataFolder(u"\\Data");
        UpdateScreenMetrics();
        UpdateLayoutSpacings();
        LoadLanguageFile(u"\\lang\\1033.lng");
        skin_ = std::make_unique<AppSkin>();
        skin_->Load(u"\\skins", u"qlt", platform::ToUtf16(kSkinName));
        SkinElement::SetSkin(skin_.get());

        owner_.contact_ = std::make_unique<ContactRecord>();
        ContactRecord& contact = *owner_.contact_;
        contact.id = -1;
        contact.firstName = u"Alice";
        contact.lastName = u"Archer";
        // The index becomes the last digit, so the numbers differ: index 3 gives +49305550103.
        // This yields a digit only for indexes up to 9.
        for (int phone = 0; phone < kPhoneIndexCount; ++phone)
            contact.SetPhone(phone, u"+4930555010" + std::u16string(1, char16_t(u'0' + phone)));
        for (int n = 1; n <= 3; ++n) {
            contact.SetSecondaryField(n, u"alice.archer" + std::u16string(1, char16_t(u'0' + n)));
            contact.SetEmail(n, u"alice" + std::u16string(1, char16_t(u'0' + n)) + u"@harbour.example");
            contact.SetAddress(n, u"12 Long Harbour Road", u"Springfield", u"Westshire", u"12345",
                               u"Freedonia");
        }
        contact.webPage = u"https://harbour.example/alice";
        contact.workFax = u"+493055501999";
        contact.homeFax = u"+493055502999";
        contact.birthday = 30000.0;
        contact.anniversary = 40000.0;
        contact.ringTone = u"\\My Documents\\Tones\\Bells.wav";
        contact.categories = u"Business, Sailing club, Neighbours";
        for (CompactText* text :
             {&contact.manager, &contact.officeLocation, &contact.storeTextA9, &contact.storeTextAA,
              &contact.storeTextA6, &contact.spouse, &contact.assistant})
            *text = u"Somebody with a fairly long name";
        contact.notes =
            u"Met at the harbour fair; prefers calls after six, never on Sundays, and asks every time "
            u"about the boat, the garden and the grandchildren before getting to the point.";

        owner_.calls_.resize(kCallCount);
        for (int n = 0; n < kCallCount; ++n) {
            CallLogEntry& call = owner_.calls_[size_t(n)];
            // The spacing is 129.6 minutes, so call 0 starts at kNow and call 999 about 89.9 days
            // earlier. Counting backwards keeps the list newest first.
            const uint64_t start = kNow - uint64_t(n) * kCallSpacing;
            call.Kind = CallKind(n % 3);
            // One call in five, beginning with the newest, carries a number other than the
            // contact's mobile; the rest share the mobile number.
            call.Number = n % 5 == 0 ? u"+493099999999" : contact.mobilePhone.str();
            call.StartTime = {DWORD(start), DWORD(start >> 32)};
            // Three minutes is far below the spacing, so no two calls overlap.
            const uint64_t end = start + 3 * kMinute;
            call.EndTime = {DWORD(end), DWORD(end >> 32)};
            owner_.callPointers_.push_back(&call);
        }
    }
    void TearDown(const benchmark::State&) override
    {
        // The skin was handed over as a raw pointer, so it is withdrawn before the object behind
        // it is destroyed.
        SkinElement::SetSkin(nullptr);
        skin_.reset();
        // SetUp appends to callPointers_, and the fixture object can serve several runs; without
        // this reset the next run would add its thousand pointers to the old ones.
        owner_ = {};
        CoUninitialize();
        platform::Device::Stop();
        // The folder is the device's root, so it goes only after the device has stopped.
        std::filesystem::remove_all(root_);
    }

protected:
    std::filesystem::path root_;
    std::unique_ptr<AppSkin> skin_;
    BenchOwner owner_;
};

// The card is made and sized once outside the loop, leaving only BuildRows in the measured time.
// The counter shows how many rows the last build left.
BENCHMARK_F(ContactCardFixture, EveryFieldFilled)(benchmark::State& state)
{
    ContactCardScreen card(owner_, ContactCardOwner::View::Fields);
    card.Resize(480, 800);
    for (auto _ : state)
        card.BuildRows(ListControl::OffsetReset::Reset);
    state.counters["rows"] = double(card.rows().size());
}

// At 129.6 minutes apart, about 11 calls fall on each day, so the view is built from many days
// with several calls apiece rather than from one long day.
BENCHMARK_F(ContactCardFixture, ThousandCallsOverNinetyDays)(benchmark::State& state)
{
    ContactCardScreen card(owner_, ContactCardOwner::View::Calls);
    card.Resize(480, 800);
    for (auto _ : state)
        card.BuildRows(ListControl::OffsetReset::Reset);
    state.counters["rows"] = double(card.rows().size());
}

BENCHMARK_F(ContactCardFixture, OpenAContactWithAPhotoAnd200Calls)(benchmark::State& state)
{
    // Set here and not in SetUp, so that the other two benchmarks run without a photo name. The
    // name matches the copy that SetUp put under Data/images.
    owner_.contact_->photoFileName = u"alice.jpg";
    // The calls are newest first, so the first 200 are the latest ones and reach back about 18
    // days. Only pointers are copied; the entries stay in owner_.
    std::vector<const CallLogEntry*> calls(owner_.callPointers_.begin(), owner_.callPointers_.begin() + 200);
    Display display;
    display.Open();
    display.CreatePrimarySurface(480, 800);
    bool photoLoaded = false;
    for (auto _ : state) {
        // The window lives inside the loop body, so each pass pays for its construction and its
        // destruction as well as for the drawing.
        ContactDetailsWindow window(owner_.contact_.get(), calls, ContactCardOwner::View::Fields,
                                    calls.front());
        window.SetRect({0, 0, 480, 800});
        DirtyRegion::BeginPaint();
        window.DrawTree(display.backSurface(), 0, 0);
        photoLoaded = window.photo() != nullptr;
    }
    // A value of 0 tells that the last pass had no photo, and its time is then not that of an
    // opening with a decoded picture.
    state.counters["photo"] = photoLoaded ? 1 : 0;
}

} // namespace
