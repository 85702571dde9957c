// The dial pad searches every contact at every typed key, and every incoming
// call, call-log row and message sender looks its number up in the whole
// contact map: both must stay well inside a frame over ten thousand contacts.
#include "app/AppSettings.h"
#include "data/ContactsDatabase.h"
#include "data/KeyLetters.h"
#include "data/PhoneNumber.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int kContactCount = 10000;

const KeyLetters::Entries kKeyLetters = {
    u"0+", u"1", u"2abc", u"3def", u"4ghi", u"5jkl", u"6mno", u"7pqrs", u"8tuv", u"9wxyz", u"*", u"#",
};
constexpr std::array<std::u16string_view, 16> kSyllables = {
    u"an",  u"na", u"ma", u"ri",  u"el", u"sa", u"to", u"ber",
    u"gus", u"li", u"ko", u"ven", u"da", u"mi", u"ra", u"son",
};
constexpr std::array<std::u16string_view, 6> kCompanySuffixes = {u" GmbH",  u" Ltd", u" & Co",
                                                                 u" Group", u"",     u" AG"};

std::u16string Digits(std::mt19937& random, int count)
{
    std::u16string digits;
    for (int i = 0; i < count; ++i)
        digits += char16_t(u'0' + random() % 10);
    return digits;
}

std::u16string Word(std::mt19937& random)
{
    std::u16string word;
    for (unsigned syllables = 2 + random() % 2; syllables > 0; --syllables)
        word += kSyllables[random() % kSyllables.size()];
    word[0] = char16_t(word[0] - u'a' + u'A');
    return word;
}

// Contacts as an address book holds them: a name, one to three numbers, in
// local and international form, and a company for every third.
void FillContacts()
{
    std::mt19937 random(20260105);
    for (int n = 0; n < kContactCount; ++n) {
        auto contact = std::make_unique<ContactRecord>();
        contact->id = -1 - n;
        contact->firstName = Word(random);
        contact->lastName = Word(random);
        contact->fileAs = contact->lastName.str() + u", " + contact->firstName.str();
        contact->mobilePhone = u"+7916" + Digits(random, 7);
        if (n % 2 == 0)
            contact->homePhone = u"8495" + Digits(random, 7);
        if (n % 5 == 0)
            contact->workPhone = u"+4930" + Digits(random, 8);
        if (n % 3 == 0)
            contact->company =
                Word(random) + std::u16string(kCompanySuffixes[random() % kCompanySuffixes.size()]);
        contact->FixDefaultPhone();
        ContactsDatabase::AddToMap(std::move(contact));
    }
}

class ContactSearchFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-contact-search";
        std::filesystem::create_directories(root_);
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        KeyLetters::Program().Assign(kKeyLetters);
        PhoneNumber::SetPatterns(AppSettings().GetNumberMasks());
        FillContacts();
    }
    void TearDown(const benchmark::State&) override
    {
        ContactsDatabase::Reset();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

private:
    std::filesystem::path root_;
};

// What has been typed on the dial pad when the pass runs.
constexpr std::array<std::u16string_view, 4> kTyped = {u"5", u"627", u"62746", u"9161"};

} // namespace

// One pass of the dial pad's search after a key: the name and the company at
// word starts by key letters, the phones by digits.
BENCHMARK_DEFINE_F(ContactSearchFixture, DialPadPassOverTenThousandContacts)(benchmark::State& state)
{
    using PhoneNumber::SearchMode;
    using PhoneNumber::TypedAs;
    const std::u16string_view typed = kTyped[size_t(state.range(0))];
    state.SetLabel(platform::ToUtf8(typed));
    DWORD start = 0;
    DWORD end = 0;
    std::u16string matched;
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
            const auto& keys = contact->searchKeys;
            bool any = PhoneNumber::FindDigitsInText(SearchMode::WordStart, TypedAs::Keys, keys[kNameKey],
                                                     typed, start, end, matched);
            any |= PhoneNumber::FindDigitsInText(SearchMode::Number, TypedAs::Keys, keys[kPhonesKey], typed,
                                                 start, end, matched);
            any |= PhoneNumber::FindDigitsInText(SearchMode::WordStart, TypedAs::Keys, keys[kCompanyKey],
                                                 typed, start, end, matched);
            found += any ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}
BENCHMARK_REGISTER_F(ContactSearchFixture, DialPadPassOverTenThousandContacts)
    ->DenseRange(0, kTyped.size() - 1)
    ->Unit(benchmark::kMicrosecond);

// A caller's number looked up in the whole map: one that a contact has, in
// another form than stored, and one that nobody has.
BENCHMARK_DEFINE_F(ContactSearchFixture, FindByNumberOverTenThousandContacts)(benchmark::State& state)
{
    const ContactRecord& known = *ContactsDatabase::Contacts().begin()->second;
    // The known caller dials in with the national prefix in place of "+7".
    std::u16string number = known.mobilePhone.str();
    number.replace(0, 2, u"8");
    if (state.range(0) != 0)
        number = u"+1 555 000 0000";
    state.SetLabel(state.range(0) == 0 ? "known caller" : "unknown caller");
    for (auto _ : state)
        benchmark::DoNotOptimize(ContactsDatabase::FindByNumber(number));
}
BENCHMARK_REGISTER_F(ContactSearchFixture, FindByNumberOverTenThousandContacts)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond);
