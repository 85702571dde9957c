// The contact picker fills its contact set and lays its rows out when it
// opens, and lays the rows out anew at every keystroke of its search, over
// ten thousand contacts: opening must take less than 100 ms, a keystroke
// less than 10 ms. Opening sorts every contact with a number into the name
// order and builds a row and the index entries for each; a keystroke looks
// for the text in every contact's name and numbers and lays out the matches.
#include "app/AppSettings.h"
#include "data/ContactsDatabase.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/ContactPickerList.h"
#include "screens/contacts/ContactPickerWindow.h"
#include "screens/contacts/SearchBox.h"

#include "GeneratedBook.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

namespace {

class ContactPickerFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        book_.emplace("tolvar-bench-contact-picker");
        ContactsDatabase::SetReady(true);
        AppSettings::Instance().SetFlag(SettingsFlag::IndexBar, true);
    }
    void TearDown(const benchmark::State&) override
    {
        dialog_.reset();
        book_.reset();
    }

protected:
    // The picker as its owner shows it: sized, then told it shows.
    void Open(ContactPickerDialog::Mode mode)
    {
        dialog_ = std::make_unique<ContactPickerDialog>(12, mode, u"Choose contact");
        dialog_->Resize(480, 800);
        dialog_->Notify(NotifyCode::Shown);
    }

    std::unique_ptr<ContactPickerDialog> dialog_;

private:
    std::optional<GeneratedBook> book_;
};

} // namespace

// range(0): the mode, 1 the contacts with a number, 2 every contact.
BENCHMARK_DEFINE_F(ContactPickerFixture, Open)(benchmark::State& state)
{
    const auto mode = ContactPickerDialog::Mode(state.range(0));
    for (auto _ : state)
        Open(mode);
    state.counters["rows"] = dialog_->window().list().itemCount();
}
BENCHMARK_REGISTER_F(ContactPickerFixture, Open)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// range(0): the length of the search text after the keystroke.
BENCHMARK_DEFINE_F(ContactPickerFixture, Keystroke)(benchmark::State& state)
{
    Open(ContactPickerDialog::Mode::Favourite);
    const size_t length = size_t(state.range(0));
    const std::u16string typed = std::u16string(u"smi").substr(0, length);
    state.SetLabel("\"" + std::string("smi").substr(0, length) + "\"");
    SearchBox& box = dialog_->window().searchBox();
    for (auto _ : state)
        box.SetSearch(true, typed);
    state.counters["rows"] = dialog_->window().list().itemCount();
}
BENCHMARK_REGISTER_F(ContactPickerFixture, Keystroke)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
