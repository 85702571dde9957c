// The dial pad searches every contact at every typed key, and every incoming
// call, call-log row and message sender looks its number up in the whole
// contact map: both must stay far inside a frame over ten thousand contacts,
// on a phone's core as on this one. Each is timed beside its plain form, so
// that the gain shows as a ratio in the same run.
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "platform/base/wstring.h"

#include "ContactSearchReference.h"
#include "GeneratedBook.h"

#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <string>

namespace {

constexpr int kContactCount = GeneratedBook::kContactCount;

class ContactSearchFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override { book_.emplace("tolvar-bench-contact-search"); }
    void TearDown(const benchmark::State&) override { book_.reset(); }

private:
    std::optional<GeneratedBook> book_;
};

// The fields the dial pad searches unless the settings say otherwise.
constexpr std::array<ContactsDatabase::KeySearch, 3> kDefaultFields = {{
    {kNameKey, PhoneNumber::SearchMode::WordStart},
    {kPhonesKey, PhoneNumber::SearchMode::Number},
    {kCompanyKey, PhoneNumber::SearchMode::WordStart},
}};

// What has been typed on the dial pad when the pass runs: one, two and five
// keys.
constexpr std::array<std::u16string_view, 3> kTyped = {u"5", u"62", u"56743"};

enum class Form { Table, Plain };

template <Form form> void DialPadPass(benchmark::State& state)
{
    const std::u16string_view typed = kTyped[size_t(state.range(0))];
    state.SetLabel(platform::ToUtf8(typed) + (form == Form::Table ? "" : " (plain form)"));
    size_t found = 0;
    const auto count = [&found](const ContactsDatabase::KeyFound&) { ++found; };
    for (auto _ : state) {
        found = 0;
        if constexpr (form == Form::Table)
            ContactsDatabase::SearchByKeys(typed, kDefaultFields, PhoneNumber::TypedAs::Keys, count);
        else
            Reference::SearchByKeys(typed, kDefaultFields, PhoneNumber::TypedAs::Keys, count);
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}

// A caller's number: one that a contact has, dialled in with the national
// prefix in place of the country code, or one that nobody has.
std::u16string Caller(const benchmark::State& state)
{
    if (state.range(0) != 0)
        return u"+1 555 000 0000";
    const ContactRecord& known = *ContactsDatabase::Contacts().begin()->second;
    std::u16string number(known.*kPhoneIndexFields[size_t(known.defaultPhoneIndex)].field);
    if (number[0] == u'+')
        number.replace(0, 3, u"0");
    return number;
}

template <Form form> void FindByNumber(benchmark::State& state)
{
    const std::u16string number = Caller(state);
    state.SetLabel(std::string(state.range(0) == 0 ? "known caller" : "unknown caller") +
                   (form == Form::Table ? "" : " (plain form)"));
    const ContactRecord* found = nullptr;
    for (auto _ : state) {
        if constexpr (form == Form::Table)
            found = ContactsDatabase::FindByNumber(number);
        else
            found = Reference::FindByNumber(number);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found ? 1 : 0;
}

} // namespace

BENCHMARK_DEFINE_F(ContactSearchFixture, DialPadPass)(benchmark::State& state)
{
    DialPadPass<Form::Table>(state);
}
BENCHMARK_REGISTER_F(ContactSearchFixture, DialPadPass)
    ->DenseRange(0, kTyped.size() - 1)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(ContactSearchFixture, DialPadPassPlainForm)(benchmark::State& state)
{
    DialPadPass<Form::Plain>(state);
}
BENCHMARK_REGISTER_F(ContactSearchFixture, DialPadPassPlainForm)
    ->DenseRange(0, kTyped.size() - 1)
    ->Unit(benchmark::kMicrosecond);

// A contact in the middle of the map changed, as a change notification
// brings it: the table follows before the next pass.
BENCHMARK_DEFINE_F(ContactSearchFixture, ContactChange)(benchmark::State& state)
{
    ContactsDatabase::FindByNumber(u"+79161234567");
    auto middle = ContactsDatabase::Contacts().begin();
    std::advance(middle, kContactCount / 2);
    ContactRecord& contact = *middle->second;
    for (auto _ : state)
        contact.RebuildSearchKeys();
}
BENCHMARK_REGISTER_F(ContactSearchFixture, ContactChange)->Unit(benchmark::kMicrosecond);

// The first pass after the map was loaded anew, which lays the table out.
BENCHMARK_DEFINE_F(ContactSearchFixture, DialPadPassAfterALoad)(benchmark::State& state)
{
    size_t found = 0;
    for (auto _ : state) {
        ContactsDatabase::RebuildSearchKeys();
        ContactsDatabase::SearchByKeys(kTyped.back(), kDefaultFields, PhoneNumber::TypedAs::Keys,
                                       [&found](const ContactsDatabase::KeyFound&) { ++found; });
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK_REGISTER_F(ContactSearchFixture, DialPadPassAfterALoad)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(ContactSearchFixture, FindByNumber)(benchmark::State& state)
{
    FindByNumber<Form::Table>(state);
}
BENCHMARK_REGISTER_F(ContactSearchFixture, FindByNumber)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(ContactSearchFixture, FindByNumberPlainForm)(benchmark::State& state)
{
    FindByNumber<Form::Plain>(state);
}
BENCHMARK_REGISTER_F(ContactSearchFixture, FindByNumberPlainForm)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond);
