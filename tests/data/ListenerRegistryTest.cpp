#include "support/BoundedThread.h"

#include "data/ListenerRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using ::testing::ElementsAre;

namespace {

class Recorder {
public:
    Recorder(std::vector<int>& heard, int name) : heard_(heard), name_(name) {}

    void Hear()
    {
        heard_.push_back(name_);
        if (onHear)
            onHear();
    }

    std::function<void()> onHear;

private:
    std::vector<int>& heard_;
    int name_;
};

void Tell(ListenerRegistry<Recorder>& registry)
{
    registry.Notify([](Recorder& listener) { listener.Hear(); });
}

} // namespace

TEST(ListenerRegistryTest, ListenersAreToldInTheOrderTheyRegisteredNotInTheOrderOfTheirAddresses)
{
    std::vector<int> heard;
    // One array, so the addresses rise with the index; they register from the
    // highest address down.
    std::array<Recorder, 3> listeners{Recorder(heard, 0), Recorder(heard, 1), Recorder(heard, 2)};
    ListenerRegistry<Recorder> registry;
    registry.Add(listeners[2]);
    registry.Add(listeners[1]);
    registry.Add(listeners[0]);

    Tell(registry);
    EXPECT_THAT(heard, ElementsAre(2, 1, 0));

    heard.clear();
    registry.Remove(listeners[2]);
    registry.Add(listeners[2]);
    Tell(registry);
    EXPECT_THAT(heard, ElementsAre(1, 0, 2)) << "one that registers again comes last";
}

TEST(ListenerRegistryTest, AListenerThatUnregistersDuringANoticeIsNotCalledAgain)
{
    std::vector<int> heard;
    Recorder first(heard, 1);
    Recorder second(heard, 2);
    ListenerRegistry<Recorder> registry;
    registry.Add(first);
    registry.Add(second);
    first.onHear = [&] { registry.Remove(first); };

    Tell(registry);
    Tell(registry);

    EXPECT_THAT(heard, ElementsAre(1, 2, 2));
    EXPECT_FALSE(registry.contains(&first));
    EXPECT_EQ(registry.size(), 1u);
}

TEST(ListenerRegistryTest, AListenerDestroyedByAnEarlierOnesSlotIsNotCalled)
{
    std::vector<int> heard;
    Recorder first(heard, 1);
    std::optional<Recorder> second(std::in_place, heard, 2);
    Recorder third(heard, 3);
    ListenerRegistry<Recorder> registry;
    registry.Add(first);
    registry.Add(*second);
    registry.Add(third);
    // The second goes, and a new listener takes its very place: it registered
    // after the notice began, so the notice passes it by too.
    first.onHear = [&] {
        registry.Remove(*second);
        second.emplace(heard, 4);
        registry.Add(*second);
        first.onHear = nullptr;
    };

    Tell(registry);
    EXPECT_THAT(heard, ElementsAre(1, 3));

    heard.clear();
    Tell(registry);
    EXPECT_THAT(heard, ElementsAre(1, 3, 4));
}

TEST(ListenerRegistryTest, ListenersComeAndGoOnAnotherThreadWhileNoticesRun)
{
    constexpr int kRounds = 2000;
    struct Visitor {
        std::atomic<bool> gone = false;
        std::atomic<int> calls = 0;
    };
    ListenerRegistry<Visitor> registry;
    std::atomic<bool> done = false;
    std::atomic<int> callsAfterLeaving = 0;
    BoundedThread visitors([&] {
        for (int round = 0; round < kRounds; ++round) {
            auto visitor = std::make_unique<Visitor>();
            registry.Add(*visitor);
            registry.Remove(*visitor);
            // Once Remove has returned no call may be running or come.
            visitor->gone = true;
        }
        done = true;
    });
    Visitor resident;
    registry.Add(resident);

    int notices = 0;
    while (!done) {
        registry.Notify([&](Visitor& visitor) {
            if (visitor.gone)
                ++callsAfterLeaving;
            ++visitor.calls;
        });
        ++notices;
    }
    visitors.Join();

    EXPECT_EQ(callsAfterLeaving, 0);
    EXPECT_EQ(resident.calls, notices) << "the resident listener hears every notice";
    EXPECT_EQ(registry.size(), 1u);
}
