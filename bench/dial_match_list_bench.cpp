// The dial pad's match list is searched and laid out anew at every typed
// key, and must follow a key within a millisecond over ten thousand
// contacts. The whole update through the dial pad's number is timed, drawing
// left out: the first key of a number, which walks every contact, each
// further key of a five-key number, which looks only at the matches of the
// keys before, and a deletion, which goes back to what the shorter number
// found; beside them the plain walk's first key.
#include "app/AppSettings.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "screens/phone/dialpad/DialMatchList.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "screens/phone/incall/InCallStatus.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"

#include "DialMatchReference.h"
#include "GeneratedBook.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The five-key number the search-speed benchmark types.
constexpr std::u16string_view kNumber = u"56743";

class DialMatchFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        book_.emplace("tolvar-bench-dial-match");
        ContactsDatabase::SetReady(true);
        phone_ = std::make_unique<PhoneWindow>(calls_);
        pad_ = &phone_->pages().dialPad();
        ContactsListener::NotifyReloaded();
    }
    void TearDown(const benchmark::State&) override
    {
        pad_ = nullptr;
        phone_.reset();
        book_.reset();
    }

protected:
    // Types the number's first keys after a cleared field.
    void TypeFirst(size_t keys)
    {
        pad_->SetNumber(u"");
        for (size_t typed = 1; typed <= keys; ++typed)
            pad_->SetNumber(std::u16string(kNumber.substr(0, typed)));
    }
    void Count(benchmark::State& state) const { state.counters["matches"] = pad_->matchList().matchCount(); }

    // The dial pad lives on the pages of a phone window; no call is up.
    class NoCalls : public InCallStatus {
    public:
        std::u16string GetTitleText() const override { return {}; }
        bool showsCalls() const override { return false; }
        bool videoCallShown() const override { return false; }
        bool endedTimerRunning() const override { return false; }
        void StopEndedTimer(bool) override {}
    };

    NoCalls calls_;
    std::unique_ptr<PhoneWindow> phone_;
    DialPadScreen* pad_ = nullptr;

private:
    std::optional<GeneratedBook> book_;
};

} // namespace

// range(0): how many keys were typed before the timed one.
BENCHMARK_DEFINE_F(DialMatchFixture, Key)(benchmark::State& state)
{
    const size_t before = size_t(state.range(0));
    const std::u16string number(kNumber.substr(0, before + 1));
    state.SetLabel(before == 0 ? "first key" : "key " + std::to_string(before + 1));
    for (auto _ : state) {
        state.PauseTiming();
        TypeFirst(before);
        state.ResumeTiming();
        pad_->SetNumber(number);
    }
    Count(state);
}
BENCHMARK_REGISTER_F(DialMatchFixture, Key)->DenseRange(0, kNumber.size() - 1)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(DialMatchFixture, Deletion)(benchmark::State& state)
{
    const std::u16string shorter(kNumber.substr(0, kNumber.size() - 1));
    for (auto _ : state) {
        state.PauseTiming();
        TypeFirst(kNumber.size());
        state.ResumeTiming();
        pad_->SetNumber(shorter);
    }
    Count(state);
}
BENCHMARK_REGISTER_F(DialMatchFixture, Deletion)->Unit(benchmark::kMicrosecond);

// The plain walk over every contact's own keys, with the list laid out from
// its matches, for the first key.
BENCHMARK_DEFINE_F(DialMatchFixture, FirstKeyPlainWalk)(benchmark::State& state)
{
    const DialMatchList& list = pad_->matchList();
    const std::vector<ContactRecord*> byName(list.contactsByName().begin(), list.contactsByName().end());
    const std::vector<SearchField> fields = AppSettings::Instance().GetT9SearchFields();
    uint32_t matches = 0;
    for (auto _ : state) {
        const Reference::DialList laidOut =
            Reference::LayOutDialList(byName, kNumber.substr(0, 1), fields, true);
        matches = laidOut.matchCount;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
}
BENCHMARK_REGISTER_F(DialMatchFixture, FirstKeyPlainWalk)->Unit(benchmark::kMicrosecond);
