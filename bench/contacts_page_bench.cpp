// The contacts page is laid out anew at every keystroke of its search, and
// all over again when the contacts are reloaded, over ten thousand
// contacts: a keystroke must take less than 10 ms, a reload less than
// 100 ms. A reload sorts every contact into the page's name order and lays
// the rows out; a keystroke searches the enabled fields of every shown
// contact and lays the matches out.
#include "app/AppSettings.h"
#include "data/CategoryDatabase.h"
#include "data/CompanyDatabase.h"
#include "data/ContactsDatabase.h"
#include "platform/device/Device.h"
#include "platform/device/PimService.h"
#include "screens/TestTabPageHost.h"
#include "screens/contacts/ContactsPage.h"

#include "GeneratedBook.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

namespace {

class ContactsPageFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        book_.emplace("tolvar-bench-contacts-page");
        // A store with a category spares the categories' loading its
        // temporary contact.
        CEOID category = 0;
        platform::Device::Current().sharedPim()->AddCategory(u"Business", category);
        CategoryDatabase::Init(u"\\Data", nullptr);
        CompanyDatabase::Init(u"\\Data", nullptr);
        ContactsDatabase::SetReady(true);
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(SettingsFlag::LetterHeaders, true);
        settings.SetFlag(SettingsFlag::SimContacts, true);
        settings.SetContactsSearchFields(
            {{1, true}, {2, true}, {4, true}, {8, true}, {16, true}, {32, true}, {64, false}});
        page_ = std::make_unique<ContactsPage>(settings, pages_);
        page_->Resize(480, 700);
        page_->Reload(nullptr);
    }
    void TearDown(const benchmark::State&) override
    {
        page_.reset();
        CompanyDatabase::Clear();
        book_.reset();
    }

protected:
    // No pages window around the page: nothing is dialled or shown over it.
    TestTabPageHost pages_;
    std::unique_ptr<ContactsPage> page_;

private:
    std::optional<GeneratedBook> book_;
};

} // namespace

BENCHMARK_DEFINE_F(ContactsPageFixture, Reload)(benchmark::State& state)
{
    for (auto _ : state)
        page_->Reload(nullptr);
    state.counters["rows"] = page_->itemCount();
}
BENCHMARK_REGISTER_F(ContactsPageFixture, Reload)->Unit(benchmark::kMillisecond);

// range(0): the length of the search text after the keystroke.
BENCHMARK_DEFINE_F(ContactsPageFixture, Keystroke)(benchmark::State& state)
{
    const size_t length = size_t(state.range(0));
    const std::u16string typed = std::u16string(u"smi").substr(0, length);
    state.SetLabel("\"" + std::string("smi").substr(0, length) + "\"");
    for (auto _ : state)
        page_->SetSearchMode(true, typed);
    state.counters["rows"] = page_->itemCount();
}
BENCHMARK_REGISTER_F(ContactsPageFixture, Keystroke)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
