/*
 * Pins down how ProgressTracker turns its open steps into one value that reaches 1000 at
 * completion. Steps nest: Advance counts a sub-step of the innermost one, and an inner step fills
 * the share of the outer sub-step under way. RecordingTracker stores what the two hooks receive,
 * and the tests drain that list with Take, so an expectation covers just the calls since the last
 * drain.
 */
#include "data/ProgressTracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A report as the tracker's hooks saw it; Finished stands for OnFinished.
constexpr DWORD Finished = 0xFFFFFFFF;

class RecordingTracker : public ProgressTracker {
public:
    std::vector<DWORD> reports;

    // The reports since the last call.
    std::vector<DWORD> Take() { return std::exchange(reports, {}); }

protected:
    void OnProgress(DWORD value) override { reports.push_back(value); }
    void OnFinished() override { reports.push_back(Finished); }
};

} // namespace

TEST(ProgressTrackerTest, EqualSharesReportEachSubStepTruncatedAndStopAtTheTotal)
{
    const struct {
        const char* name;
        DWORD total;
        std::vector<DWORD> expected;
    } cases[] = {
        {.name = "quarters", .total = 4, .expected = {250, 500, 750, 1000, 1000}},
        {.name = "thirds", .total = 3, .expected = {333, 666, 1000, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTracker tracker;
        tracker.BeginStep(ProgressStep(c.total));
        EXPECT_THAT(tracker.Take(), IsEmpty());
        // The list is one longer than the total, so the last Advance goes past the end: with four
        // sub-steps the fifth call reports 1000 again.
        for (size_t i = 0; i < c.expected.size(); ++i)
            tracker.Advance();
        EXPECT_EQ(tracker.Take(), c.expected);
    }
}

TEST(ProgressTrackerTest, NestedStepsShareTheirParentsSubStep)
{
    // In the first case the finished sub-step gives 800 and the next has a share of 50, of which 3
    // of 10 inner sub-steps fill 15: 815. An inner total of 0 fills its share at once: 250 + 250 =
    // 500. With weights 50 and 30 for four sub-steps, one done gives 500 + 150 = 650; with three
    // done the current sub-step has no weight, so the value stays at 800.
    const struct {
        const char* name;
        ProgressStep outer;
        DWORD outerDone;
        ProgressStep inner;
        DWORD innerDone;
        DWORD expected;
    } cases[] = {
        {.name = "weighted outer, plain inner",
         .outer = ProgressStep(5, u"contacts", {80, 5, 5, 5, 5}),
         .outerDone = 1,
         .inner = ProgressStep(10, u"cache"),
         .innerDone = 3,
         .expected = 815},
        {.name = "thirds truncate, and so does the inner scale",
         .outer = ProgressStep(3),
         .outerDone = 1,
         .inner = ProgressStep(2),
         .innerDone = 1,
         .expected = 333 + 333 / 2},
        {.name = "a complete outer step hides the open inner one",
         .outer = ProgressStep(2),
         .outerDone = 2,
         .inner = ProgressStep(10),
         .innerDone = 3,
         .expected = 1000},
        {.name = "an inner step of no sub-steps counts whole",
         .outer = ProgressStep(4),
         .outerDone = 1,
         .inner = ProgressStep(0),
         .innerDone = 0,
         .expected = 500},
        {.name = "weights shorter than the total, within them",
         .outer = ProgressStep(4, u"", {50, 30}),
         .outerDone = 1,
         .inner = ProgressStep(2),
         .innerDone = 1,
         .expected = 500 + 300 / 2},
        {.name = "weights shorter than the total, past them: no share",
         .outer = ProgressStep(4, u"", {50, 30}),
         .outerDone = 3,
         .inner = ProgressStep(2),
         .innerDone = 1,
         .expected = 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTracker tracker;
        tracker.BeginStep(c.outer);
        for (DWORD i = 0; i < c.outerDone; ++i)
            tracker.Advance();
        tracker.BeginStep(c.inner);
        for (DWORD i = 0; i < c.innerDone; ++i)
            tracker.Advance();
        // Drops the reports made by the Advance calls, so that only the one from Report is
        // compared.
        tracker.Take();
        tracker.Report();
        EXPECT_THAT(tracker.Take(), ElementsAre(c.expected));
    }
}

TEST(ProgressTrackerTest, EndingAStepFinishesItsParentsSubStepAndTheLastOneFinishesTheJob)
{
    RecordingTracker tracker;
    tracker.BeginStep(ProgressStep(2));
    tracker.BeginStep(ProgressStep(3));
    tracker.Advance();
    // One of three is 333 thousandths of the outer half, 500 * 333 / 1000, truncated to 166.
    EXPECT_THAT(tracker.Take(), ElementsAre(166u));

    // The inner step ends with two sub-steps undone and still counts whole for its parent; the
    // value 500 is reported twice.
    tracker.EndStep();
    EXPECT_THAT(tracker.Take(), ElementsAre(500u, 500u));

    // Advance now counts for the outer step and completes it at 1000. Ending that last step adds
    // OnFinished and no further value.
    tracker.Advance();
    tracker.EndStep();
    EXPECT_THAT(tracker.Take(), ElementsAre(1000u, Finished));
}

TEST(ProgressTrackerTest, WithoutAnOpenStepOnlyFinishingIsReported)
{
    RecordingTracker tracker;
    tracker.Advance();
    EXPECT_THAT(tracker.Take(), IsEmpty());
    // With no step open there is no value to give, so Report calls OnFinished, and so does an
    // EndStep that has nothing to close.
    tracker.Report();
    EXPECT_THAT(tracker.Take(), ElementsAre(Finished));
    tracker.EndStep();
    EXPECT_THAT(tracker.Take(), ElementsAre(Finished));
}

TEST(ProgressTrackerTest, AScopedStepEndsOnceWhetherEndedOrLeftByAFailure)
{
    RecordingTracker tracker;
    tracker.BeginStep(ProgressStep(2));
    try {
        // One of four sub-steps fills 125 of the parent's 500. The throw then leaves the scope,
        // whose destructor ends the step and brings the value to 500.
        ProgressStepScope step(&tracker, ProgressStep(4));
        tracker.Advance();
        throw 1;
    } catch (int) {
    }
    EXPECT_THAT(tracker.Take(), ElementsAre(125u, 500u, 500u))
        << "the failed step still counts as its parent's half";

    {
        ProgressStepScope step(&tracker, ProgressStep(1));
        // The destructor still runs at the closing brace. If it ended a step again, it would close
        // the outer one and report a finished job.
        step.End();
        EXPECT_THAT(tracker.Take(), ElementsAre(1000u, 1000u));
    }
    EXPECT_THAT(tracker.Take(), IsEmpty()) << "ended once";

    // A scope accepts a null tracker; End and the destructor then have nothing to report to.
    ProgressStepScope withoutTracker(nullptr, ProgressStep(1));
    withoutTracker.End();
}
