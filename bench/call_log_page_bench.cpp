// The call-log page reloads its rows on every toggle, contact deletion and
// phone change and after every series of calls: this measures a reload of a
// full history (5001 calls of a few hundred numbers, half of them callers of
// the address book) over ten thousand contacts, grouped and split by day,
// beside the plain form that looks every call's number up again and walks
// the number groups for each call.
#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/DateTime.h"
#include "data/CallLogDatabase.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/phone/CallLogRecords.h"
#include "screens/TestTabPageHost.h"
#include "screens/phone/calllog/CallLogPage.h"

#include "ContactGenerator.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kContactCount = 10000;
constexpr int kNumberCount = 300;
constexpr uint64_t kFirstStart = 134140680000000000ull;
constexpr uint64_t kMinute = 600000000ull;
// Calls about every two hours and a half: the history spans a year and a half.
constexpr uint64_t kCallSpacing = 157 * kMinute;

class CallLogPageFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        root_ = std::filesystem::temp_directory_path() / "tolvar-bench-calllog-page";
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        SetAppFolder(kDataFolder, u"\\data");
        Reference::ContactGenerator generator(20261213);
        std::vector<ContactRecord*> contacts;
        for (int n = 1; n <= kContactCount; ++n)
            contacts.push_back(ContactsDatabase::AddToMap(generator.Contact(-n)));
        ContactsDatabase::SetReady(true);

        std::vector<std::u16string> numbers;
        for (int n = 0; n < kNumberCount; ++n)
            numbers.push_back(n % 2 ? generator.Number(true)
                                    : generator.CallerFor(*contacts[size_t(n) * 31 % contacts.size()]));
        CEOID record = 0;
        platform::WriteCallLogRecord(
            *platform::Device::Current().sharedPim(),
            {.start = kFirstStart, .end = kFirstStart + kMinute, .number = numbers[0]}, record);
        CallLogDatabase::Init(nullptr);
        for (size_t i = 1; i < CallLogDatabase::kMaxCalls; ++i) {
            auto entry = std::make_unique<CallLogEntry>();
            entry->Kind = CallKind(i % 3);
            entry->Number = numbers[generator.random()() % numbers.size()];
            const uint64_t start = kFirstStart - i * kCallSpacing;
            entry->StartTime = {DWORD(start), DWORD(start >> 32)};
            entry->EndTime = {DWORD(start + kMinute), DWORD((start + kMinute) >> 32)};
            CallLogDatabase::AddCall(std::move(entry), CallLogDatabase::DuplicateCheck::Off);
        }
        settings_.SetFlag(SettingsFlag::CallLogGroupCalls, true);
        settings_.SetFlag(SettingsFlag::CallLogSplitByDay, true);
        settings_.SetFlag(SettingsFlag::CallLogMissedOnly, false);
    }
    void TearDown(const benchmark::State&) override
    {
        ContactsDatabase::Reset();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }

protected:
    AppSettings settings_;
    // No pages window around the page: nothing is dialled or shown over it.
    TestTabPageHost pages_;

private:
    std::filesystem::path root_;
};

// The rows as the plain form gathers them: a look-up for every call and a
// walk of the number groups for every call of no contact.
size_t PlainReload()
{
    struct Row {
        ContactRecord* contact;
        std::vector<const CallLogEntry*> calls;
    };
    const auto later = [](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
        return CompareFileTime(&a->calls[0]->StartTime, &b->calls[0]->StartTime) > 0;
    };
    std::multiset<std::unique_ptr<Row>, decltype(later)> rows(later);
    std::map<ContactRecord*, std::vector<const CallLogEntry*>> contactGroups;
    std::list<std::pair<std::u16string, std::vector<const CallLogEntry*>>> numberGroups;
    const auto emit = [&rows](ContactRecord* contact, std::vector<const CallLogEntry*>& calls) {
        rows.insert(std::make_unique<Row>(Row{contact, std::move(calls)}));
        calls.clear();
    };
    for (const auto& owned : CallLogDatabase::Calls()) {
        const CallLogEntry& call = *owned;
        if (ContactRecord* contact = ContactsDatabase::FindByNumber(call.Number)) {
            std::vector<const CallLogEntry*>& group = contactGroups[contact];
            if (!group.empty() && !IsSameLocalDay(group.front()->StartTime, call.StartTime))
                emit(contact, group);
            group.push_back(&call);
            continue;
        }
        auto group = std::ranges::find_if(numberGroups, [&call](const auto& present) {
            return PhoneNumber::Equal(present.first, call.Number);
        });
        if (group == numberGroups.end()) {
            numberGroups.emplace_back(call.Number, std::vector<const CallLogEntry*>{&call});
            continue;
        }
        if (!IsSameLocalDay(group->second.front()->StartTime, call.StartTime))
            emit(nullptr, group->second);
        group->second.push_back(&call);
    }
    for (auto& [contact, calls] : contactGroups) {
        if (!calls.empty())
            emit(contact, calls);
    }
    for (auto& [number, calls] : numberGroups) {
        if (!calls.empty())
            emit(nullptr, calls);
    }
    return rows.size();
}

} // namespace

BENCHMARK_F(CallLogPageFixture, ReloadGroupedAndSplitByDay)(benchmark::State& state)
{
    CallLogPage page(settings_, pages_);
    for (auto _ : state)
        page.Reload();
    state.counters["calls"] = double(CallLogDatabase::Calls().size());
    state.counters["rows"] = double(page.rows().size());
}

BENCHMARK_F(CallLogPageFixture, PlainReloadGroupedAndSplitByDay)(benchmark::State& state)
{
    size_t rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = PlainReload());
    state.counters["calls"] = double(CallLogDatabase::Calls().size());
    state.counters["rows"] = double(rows);
}
